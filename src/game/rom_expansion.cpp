/*
 * Turns the stored cartridge image, whose files may be compressed, into a larger image that holds
 * them expanded. expand_rom checks the size and the game code, copies the input into a zeroed
 * buffer and lets expand_file_table walk the file table, which lays the files one after another
 * and rewrites their entries. The result is then sized to a power of two and can be given new
 * header checksums. A failure yields an empty result, with the reason left in the error string.
 */
#include "velquora/rom_expansion.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "velquora/compressed_file.h"
#include "velquora/rom_identity.h"

namespace velquora {
namespace {

constexpr std::size_t game_code_offset = 0x3B;
constexpr char game_code[] = "NXKE";
constexpr std::size_t crc1_offset = 0x10;
constexpr std::size_t crc2_offset = 0x14;

// The caller must make sure that four bytes exist at this offset. The casts come before the shifts
// because a byte of 0x80 or more, shifted by 24 as a signed int, would not fit.
uint32_t read_be32(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

void write_be32(std::span<uint8_t> bytes, std::size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<uint8_t>(value);
}

std::string hex(std::size_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%zX", value);
    return text;
}

std::string file_name(uint32_t id, uint32_t start) {
    return "file " + std::to_string(id) + " (ROM " + hex(start) + ")";
}

}  // namespace

std::optional<uint32_t> expand_file_table(std::span<const uint8_t> input, std::span<uint8_t> output,
                                          std::string& error) {
    auto entry_at = [](uint32_t id) { return std::size_t{file_rom_table_offset} + 4 * std::size_t{id}; };
    if (entry_at(2) + 4 > input.size() || input.size() > output.size()) {
        error = "the file table lies outside the image";
        return std::nullopt;
    }
    // The first file keeps its stored position, so what lies before it stays where the whole-image
    // copy put it. Later files move as the expanded lengths add up.
    uint32_t out = read_be32(input, entry_at(1)) & ~compressed_file_flag;
    if (out > input.size()) {
        error = file_name(1, out) + " lies outside the image";
        return std::nullopt;
    }
    for (uint32_t id = 1; entry_at(id + 1) + 4 <= input.size(); ++id) {
        // Offsets are read from the input because the previous turn has already overwritten this
        // entry in the output with the file's new position.
        const uint32_t entry = read_be32(input, entry_at(id));
        const uint32_t next_entry = read_be32(input, entry_at(id + 1));
        // A file ends where the next entry starts, so the last nonzero entry only marks an end and
        // has no file of its own. At that point out is the padded end of the last file.
        if (entry == 0 || next_entry == 0) return out;
        const uint32_t start = entry & ~compressed_file_flag;
        const uint32_t next = next_entry & ~compressed_file_flag;
        if (next < start || next > input.size()) {
            error = file_name(id, start) + " ends at " + hex(next) + ", outside the image";
            return std::nullopt;
        }
        const std::span<const uint8_t> stored = input.subspan(start, next - start);
        std::size_t length = stored.size();
        if ((entry & compressed_file_flag) != 0) {
            const DecodeResult decoded = expand_file(stored, start, output.subspan(out));
            if (!decoded.ok()) {
                error = file_name(id, start) + " cannot be expanded: " + describe_decode_error(decoded.error) +
                        " (at byte " + hex(decoded.input_offset) + " of the file)";
                return std::nullopt;
            }
            length = decoded.length;
        } else {
            if (length > output.size() - out) {
                error = file_name(id, start) + " does not fit in the expanded image";
                return std::nullopt;
            }
            std::memmove(output.data() + out, stored.data(), length);
        }
        // The new position carries no compressed flag, so the entry now describes a plain file.
        write_be32(output, entry_at(id), out);
        // The bytes from the file's end to the next multiple of 16 are zeroed
        // rather than left holding the copy of the input there (bytes of
        // other, compressed files). A load reads a file's ROM range up to its
        // RAM size, so these bytes land in the space the game expects its
        // loader to zero-fill: on the cartridge the decompressor writes
        // exactly the file's bytes and the loader zeroes the rest. Nothing
        // reads them as data, so only the zeros change.
        const std::size_t padded = (out + length + 15) & ~std::size_t{15};
        // With out 0x1000 and length 0x123 the file ends at 0x1123, padded is 0x1130, and 13 bytes
        // are zeroed.
        std::fill(output.begin() + static_cast<std::ptrdiff_t>(out + length),
                  output.begin() + static_cast<std::ptrdiff_t>(padded), uint8_t{0});
        out = static_cast<uint32_t>(padded);
        // This gives the file its end. It matters for the closing entry, which no later turn
        // rewrites.
        write_be32(output, entry_at(id + 1), out);
    }
    error = "the file table has no end inside the image";
    return std::nullopt;
}

std::vector<uint8_t> expand_rom(std::span<const uint8_t> stored_rom, std::optional<HeaderChecksums> checksums,
                                std::string& error) {
    if (stored_rom.size() != stored_rom_size) {
        error = "the stored ROM is " + hex(stored_rom.size()) + " bytes long, not " + hex(stored_rom_size);
        return {};
    }
    if (std::memcmp(stored_rom.data() + game_code_offset, game_code, 4) != 0) {
        error = std::string("the stored ROM does not carry the game code ") + game_code;
        return {};
    }
    std::vector<uint8_t> output(expanded_rom_capacity, 0);
    std::memcpy(output.data(), stored_rom.data(), stored_rom.size());
    const std::optional<uint32_t> total = expand_file_table(stored_rom, output, error);
    if (!total) return {};
    // A total of 0x1800010, for example, gives an image of 0x2000000 bytes; the tail past the last
    // file is zero.
    output.resize(std::bit_ceil(std::max<std::size_t>(*total, 1)));
    if (checksums) {
        write_be32(output, crc1_offset, checksums->crc1);
        write_be32(output, crc2_offset, checksums->crc2);
    }
    return output;
}

std::vector<uint8_t> decompress_rom(std::span<const uint8_t> stored_rom, std::string& error) {
    return expand_rom(stored_rom, expanded_rom_checksums, error);
}

}  // namespace velquora
