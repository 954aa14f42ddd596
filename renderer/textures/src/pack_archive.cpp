/*
 * Gives access to the entries of a zip archive that lies in memory. Opening walks the central
 * directory once, turns each entry name into a clean relative path, checks its offsets against the
 * archive's size and fills a list plus a map from name to list index. Lookups return pointers into
 * that list, and reading decodes one entry into a vector and compares its CRC. The caller's data
 * pointer is kept, not copied, so the memory has to outlive later reads. Reading trusts the
 * offsets checked at opening, so an entry must come from the same open archive.
 */
#include "lumbrix/pack_archive.h"

#include "lumbrix/little_endian.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Lumbrix {

namespace {

// Signatures as little-endian reads give them: 0x06054B50 stands in the file as the bytes 50 4B 05
// 06.
constexpr std::uint32_t endOfDirectorySignature = 0x06054B50;
constexpr std::uint32_t directorySignature = 0x02014B50;
constexpr std::uint32_t localSignature = 0x04034B50;
// These are the fixed parts of the records; names, extra fields and comments of variable length
// follow them and are added separately.
constexpr std::uint64_t endOfDirectorySize = 22;
constexpr std::uint64_t directoryRecordSize = 46;
constexpr std::uint64_t localRecordSize = 30;
constexpr std::uint64_t longestComment = 0xFFFF;

// Folds ASCII letters only, whatever the locale, so the bytes of a UTF-8 sequence stay as they
// are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Sizes of a zip without zip64 are 32-bit, as zlib's counts are.
bool inflateRaw(const std::uint8_t* in, std::uint64_t inSize, std::vector<std::uint8_t>& out) {
    z_stream stream{};
    // Negative window bits make zlib expect a bare deflate stream, which is how zip stores it,
    // without a zlib header or checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    // zlib refuses a null output pointer even when no room is offered, so an empty entry points at
    // this byte.
    std::uint8_t none = 0;
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inSize);
    stream.next_out = out.empty() ? &none : out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // A stream that needs more room than the entry declares stops short of
    // its end and is refused.
    const int status = inflate(&stream, Z_FINISH);
    // Both tests are needed: a stream that ends after 90 bytes of a declared 100 leaves avail_out
    // at 10 and is refused too.
    const bool whole = status == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    return whole;
}

}  // namespace

// Resolves "." and ".." on a stack of parts, so "a\b/../c.png" becomes "a/c.png", while
// "a/../../b" fails because its second ".." finds the stack empty. An empty result is refused as
// well, as for "a/..".
std::optional<std::string> packRelativePath(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string slashed(name);
    // Backslashes are turned first, so that the root check and the split below also catch names
    // such as "\x" and "..\x".
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (slashed.front() == '/') return std::nullopt;
    if (slashed.size() >= 2 && slashed[1] == ':') return std::nullopt;  // a drive
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound is inclusive: after a trailing slash, start equals the size and gives one last
    // empty part, which is skipped.
    while (start <= slashed.size()) {
        std::size_t end = slashed.find('/', start);
        if (end == std::string::npos) end = slashed.size();
        const std::string part = slashed.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return std::nullopt;
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += '/';
        joined += part;
    }
    return joined;
}

// The directory may fail after some entries were already stored, hence the clearing here. The
// limit applies to the unpacked size that an entry declares.
bool PackArchive::open(const std::uint8_t* data, std::uint64_t size, std::string& error, std::uint64_t entryLimit) {
    if (readDirectory(data, size, error, entryLimit)) return true;
    files.clear();  // a refused archive holds nothing
    byName.clear();
    return false;
}

bool PackArchive::readDirectory(const std::uint8_t* data, std::uint64_t size, std::string& error,
                                std::uint64_t entryLimit) {
    bytes = data;
    byteCount = size;
    files.clear();
    byName.clear();
    if (data == nullptr || size < endOfDirectorySize) {
        error = "not a zip file";
        return false;
    }
    // The end record stands in the last 22 bytes plus a comment.
    std::uint64_t end = size - endOfDirectorySize;
    // A comment length has 16 bits, which bounds the backward search: in a file of 70000 bytes it
    // runs from 69978 down to 4443.
    const std::uint64_t lowest = end > longestComment ? end - longestComment : 0;
    for (;;) {
        // The signature could also occur inside the comment, so the record counts only if its
        // comment ends exactly at the end of the file.
        if (readLittle32(data + end) == endOfDirectorySignature &&
            end + endOfDirectorySize + readLittle16(data + end + 20) == size)
            break;
        if (end == lowest) {
            error = "not a zip file";
            return false;
        }
        end--;
    }
    const std::uint8_t* record = data + end;
    const std::uint16_t disk = readLittle16(record + 4), directoryDisk = readLittle16(record + 6);
    const std::uint16_t diskEntries = readLittle16(record + 8), count = readLittle16(record + 10);
    const std::uint32_t directorySize = readLittle32(record + 12), directoryOffset = readLittle32(record + 16);
    // These values mark fields whose real content is in a zip64 record, so a plain archive of
    // exactly 65535 entries is refused too.
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        error = "zip64 archives are not supported";
        return false;
    }
    if (disk != 0 || directoryDisk != 0 || diskEntries != count) {
        error = "split archives are not supported";
        return false;
    }
    // Adding in 64 bits keeps two large 32-bit values from wrapping. The directory has to end at
    // or before the end record, which keeps the record reads below inside the data.
    if (std::uint64_t{directoryOffset} + directorySize > end) {
        error = "the central directory is cut short";
        return false;
    }
    std::uint64_t at = directoryOffset;
    const std::uint64_t directoryEnd = std::uint64_t{directoryOffset} + directorySize;
    files.reserve(count);
    for (std::uint32_t i = 0; i < count; i++) {
        if (at + directoryRecordSize > directoryEnd || readLittle32(data + at) != directorySignature) {
            error = "the central directory is cut short";
            return false;
        }
        const std::uint8_t* entry = data + at;
        const std::uint16_t nameLength = readLittle16(entry + 28), extraLength = readLittle16(entry + 30),
                            commentLength = readLittle16(entry + 32);
        const std::uint64_t next = at + directoryRecordSize + nameLength + extraLength + commentLength;
        if (next > directoryEnd) {
            error = "the central directory is cut short";
            return false;
        }
        const std::string_view rawName(reinterpret_cast<const char*>(entry + directoryRecordSize), nameLength);
        PackArchiveEntry file;
        file.flags = readLittle16(entry + 8);
        file.method = readLittle16(entry + 10);
        file.crc = readLittle32(entry + 16);
        file.compressedSize = readLittle32(entry + 20);
        file.uncompressedSize = readLittle32(entry + 24);
        const std::uint64_t localOffset = readLittle32(entry + 42);
        // Advanced before the folder case, whose continue would otherwise read the same record
        // again.
        at = next;
        if (!rawName.empty() && (rawName.back() == '/' || rawName.back() == '\\') &&
            rawName.find('\0') == std::string_view::npos && file.uncompressedSize == 0) {
            if (!packRelativePath(rawName)) {
                error = "the entry name \"" + std::string(rawName.substr(0, rawName.find('\0'))) + "\" leaves the pack";
                return false;
            }
            continue;  // a folder
        }
        const std::optional<std::string> name = packRelativePath(rawName);
        // One bad name refuses the whole archive rather than just its entry.
        if (!name) {
            std::string shown(rawName);
            std::replace(shown.begin(), shown.end(), '\0', '?');
            error = "the entry name \"" + shown + "\" is not a relative name inside the pack";
            return false;
        }
        // Checked here because read allocates the declared size before it decodes anything.
        if (file.uncompressedSize > entryLimit) {
            error = "the entry \"" + *name + "\" declares " + std::to_string(file.uncompressedSize) +
                    " bytes, more than the limit of " + std::to_string(entryLimit);
            return false;
        }
        if (localOffset + localRecordSize > size || readLittle32(data + localOffset) != localSignature) {
            error = "the entry \"" + *name + "\" lies past the end of the file";
            return false;
        }
        // The local header has its own name and extra lengths, which may differ from those in the
        // directory. With the header at 1000, a name of 8 and an extra field of 4, the data starts
        // at 1042.
        file.dataOffset = localOffset + localRecordSize + readLittle16(data + localOffset + 26) +
                          readLittle16(data + localOffset + 28);
        if (file.dataOffset + file.compressedSize > size) {
            error = "the entry \"" + *name + "\" lies past the end of the file";
            return false;
        }
        file.name = *name;
        // A name seen twice keeps its first entry.
        if (byName.emplace(file.name, files.size()).second) files.push_back(std::move(file));
    }
    return true;
}

// Matches the cleaned name exactly. The pointer refers into the list, so opening again makes it
// invalid.
const PackArchiveEntry* PackArchive::find(std::string_view name) const {
    const auto found = byName.find(std::string(name));
    return found == byName.end() ? nullptr : &files[found->second];
}

// Scans in directory order and returns the first match, so of "A.png" and "a.png" the earlier one
// wins.
const PackArchiveEntry* PackArchive::findAnyCase(std::string_view name) const {
    for (const PackArchiveEntry& file : files) {
        if (file.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; i++) same = lower(file.name[i]) == lower(name[i]);
        if (same) return &file;
    }
    return nullptr;
}

// On every failure the output is left empty and the error is set.
bool PackArchive::read(const PackArchiveEntry& entry, std::vector<std::uint8_t>& out, std::string& error) const {
    out.clear();
    if ((entry.flags & 1) != 0) {
        error = "\"" + entry.name + "\" is encrypted";
        return false;
    }
    const std::uint8_t* in = bytes + entry.dataOffset;
    out.resize(entry.uncompressedSize);
    bool decoded = false;
    switch (entry.method) {
    // The copy takes the unpacked size, but only the compressed size was checked against the file,
    // so the two must agree first.
    case methodStored:
        decoded = entry.compressedSize == entry.uncompressedSize;
        if (decoded) std::memcpy(out.data(), in, out.size());
        break;
    case methodDeflate:
        decoded = inflateRaw(in, entry.compressedSize, out);
        break;
    case methodZstd: {
        const std::size_t made = ZSTD_decompress(out.data(), out.size(), in, entry.compressedSize);
        decoded = !ZSTD_isError(made) && made == out.size();
        break;
    }
    default:
        error = "\"" + entry.name + "\" uses the unknown compression method " + std::to_string(entry.method);
        out.clear();
        return false;
    }
    if (!decoded) {
        error = "\"" + entry.name + "\" is damaged";
        out.clear();
        return false;
    }
    uLong crc = crc32(0, Z_NULL, 0);
    // zlib takes lengths as uInt, so a larger output is summed in pieces, each continuing from the
    // previous CRC.
    for (std::uint64_t done = 0; done < out.size();) {
        const std::uint64_t chunk = std::min<std::uint64_t>(out.size() - done, UINT_MAX);
        crc = crc32(crc, out.data() + done, static_cast<uInt>(chunk));
        done += chunk;
    }
    if (static_cast<std::uint32_t>(crc) != entry.crc) {
        error = "\"" + entry.name + "\" fails its CRC check";
        out.clear();
        return false;
    }
    return true;
}

}  // namespace Lumbrix
