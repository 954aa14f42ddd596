// The game entry's decompression hook: turns the stored cartridge image into
// the image the game runs from, in which every file of the game's file ROM
// table is stored plain, 16-byte aligned, and the table points at the plain
// copies. The file loader then copies each file straight from the image.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velquora {

inline constexpr std::size_t stored_rom_size = 0x1000000;
inline constexpr std::size_t expanded_rom_capacity = 0x4000000;
inline constexpr uint32_t file_rom_table_offset = 0x39BEC;  // entry 0; the walk starts at entry 1
inline constexpr uint32_t compressed_file_flag = 0x80000000u;

struct HeaderChecksums {
    uint32_t crc1;
    uint32_t crc2;
};

// The hook: an empty result, with `error` set, for an input that is not
// this game's 16 MiB image or holds a file that cannot be expanded.
std::vector<uint8_t> decompress_rom(std::span<const uint8_t> stored_rom, std::string& error);

// The same with explicit header checksum words (none: the cartridge's stay).
std::vector<uint8_t> expand_rom(std::span<const uint8_t> stored_rom, std::optional<HeaderChecksums> checksums,
                                std::string& error);

// Expands every file of the input's table into `output` (which already holds
// a copy of the input) and rewrites the output's table. Returns the end of
// the last file in the output, or nothing (with `error` set).
std::optional<uint32_t> expand_file_table(std::span<const uint8_t> input, std::span<uint8_t> output,
                                          std::string& error);

}  // namespace velquora
