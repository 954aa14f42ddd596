/*
 * Builds ZIP archives in memory from a list of entries, and can write the same entries to a folder
 * as plain files. build_zip goes over the entries once: local header and data go to out, while the
 * matching directory record collects in central, which is appended after the last entry and
 * followed by the end record. An entry may declare a size other than its data's; the headers then
 * carry the declared size, while the checksum and stored bytes follow the real data.
 */
#include "testbench/zip_builder.h"

#include <stdexcept>

#include <zlib.h>
#include <zstd.h>

#include "testbench/temp_folder.h"

namespace testbench {
namespace {

// Writes the low byte first, as ZIP needs: 0x0021 becomes 21 00. Bits above the lower 16 are
// dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void put64(std::vector<uint8_t>& out, uint64_t v) {
    put32(out, static_cast<uint32_t>(v));
    put32(out, static_cast<uint32_t>(v >> 32));
}

std::string deflate_raw(const std::string& data) {
    z_stream stream{};
    // Negative window bits make zlib write a bare deflate stream, without its own header and
    // checksum, which is the form ZIP stores.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // The buffer has deflateBound's worst-case size, so one call with Z_FINISH has to reach the
    // end of the stream; any other result is an error.
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string zstd_compress(const std::string& data) {
    std::string out(ZSTD_compressBound(data.size()), '\0');
    const std::size_t made = ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3);
    if (ZSTD_isError(made)) throw std::runtime_error("ZSTD_compress");
    out.resize(made);
    return out;
}

}  // namespace

// 8 and 93 are ZIP's method numbers for deflate and Zstandard. Any other number leaves both flags
// off, and the data is stored as it is.
ZipEntry zip_entry(std::string name, std::string data, int method) {
    ZipEntry made;
    made.name = std::move(name);
    made.data = std::move(data);
    made.deflate = method == 8;
    made.zstd = method == 93;
    return made;
}

std::vector<uint8_t> build_zip(const std::vector<ZipEntry>& entries) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> central;
    for (const ZipEntry& entry : entries) {
        // Deflate wins if both flags are set; the method number below is chosen in the same order,
        // so it matches the stored bytes.
        const std::string stored = entry.deflate ? deflate_raw(entry.data)
                                   : entry.zstd  ? zstd_compress(entry.data)
                                                 : entry.data;
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
        const uint64_t size = entry.declared_size.value_or(entry.data.size());
        const bool zip64 = size > 0xFFFFFFFFull;
        std::vector<uint8_t> extra;
        // A size beyond 32 bits moves to a ZIP64 extra field: for 0x100000000 the field is 12
        // bytes (id 1, length 8, the size), and the 32-bit size in the headers becomes 0xFFFFFFFF.
        if (zip64) {
            put16(extra, 0x0001);
            put16(extra, 8);
            put64(extra, size);
        }
        const uint32_t size32 = zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
        const uint32_t method = entry.deflate ? 8 : entry.zstd ? 93 : 0;
        const uint32_t needed = zip64 ? 45 : 20;
        // Taken before the local header is written, because the directory record must point at
        // that header's start.
        const auto offset = static_cast<uint32_t>(out.size());

        put32(out, 0x04034B50);
        put16(out, needed);
        put16(out, 0);  // flags
        put16(out, method);
        put16(out, 0);       // time
        put16(out, 0x0021);  // 1980-01-01
        put32(out, crc);
        put32(out, static_cast<uint32_t>(stored.size()));
        put32(out, size32);
        put16(out, static_cast<uint32_t>(entry.name.size()));
        put16(out, static_cast<uint32_t>(extra.size()));
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.insert(out.end(), extra.begin(), extra.end());
        out.insert(out.end(), stored.begin(), stored.end());

        // The directory record repeats the local header's values, so a change to one must be made
        // in the other as well.
        put32(central, 0x02014B50);
        put16(central, needed);
        put16(central, needed);
        put16(central, 0);
        put16(central, method);
        put16(central, 0);
        put16(central, 0x0021);
        put32(central, crc);
        put32(central, static_cast<uint32_t>(stored.size()));
        put32(central, size32);
        put16(central, static_cast<uint32_t>(entry.name.size()));
        put16(central, static_cast<uint32_t>(extra.size()));
        put16(central, 0);  // comment
        put16(central, 0);  // disk
        put16(central, 0);  // internal attributes
        put32(central, 0);  // external attributes
        put32(central, offset);
        central.insert(central.end(), entry.name.begin(), entry.name.end());
        central.insert(central.end(), extra.begin(), extra.end());
    }
    // Taken before the directory is appended, since the end record must give the directory's
    // start.
    const auto central_offset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(entries.size()));
    put16(out, static_cast<uint32_t>(entries.size()));
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, central_offset);
    put16(out, 0);
    return out;
}

void write_entries_to_folder(const std::filesystem::path& folder, const std::vector<ZipEntry>& entries) {
    std::filesystem::create_directories(folder);
    for (const ZipEntry& entry : entries) {
        // A name ending in a slash makes a folder, and its data is not used. For a file the parent
        // folders are made first, so the list needs no entries for them.
        if (!entry.name.empty() && entry.name.back() == '/') {
            std::filesystem::create_directories(folder / entry.name);
        } else {
            std::filesystem::create_directories((folder / entry.name).parent_path());
            write_text_file(folder / entry.name, entry.data);
        }
    }
}

}  // namespace testbench
