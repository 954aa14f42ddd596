// The user's cartridge dump: checked once (byte order, digest, header name),
// stored in the user data folder as "<game id>.z64" in big-endian order, and
// re-proved at every start; a stored copy that no longer matches is deleted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zephr/game_entry.h"

namespace zephr {

enum class RomCheckResult : int {
    ok = 0,              // the expected image; it was stored
    cannot_read = 1,     // missing, unreadable or empty file
    not_a_rom = 2,       // the first word is none of the three byte orders
    another_game = 3,    // wrong digest and another header name
    not_supported = 4,   // kept for a registered game that is not supported; never produced
    wrong_version = 5,   // wrong digest but the game's header name
    unknown_error = 6,   // the game id is not registered, or the copy could not be stored
};

RomCheckResult check_and_store_rom(const std::filesystem::path& path, const std::string& game_id);

// Whether the entry's stored ROM has the entry's digest; deletes it when not
// (a missing file counts as an empty image). A failed deletion raises the
// file-system error.
bool is_stored_rom_valid(const GameEntry& entry);

// Adds every registered game whose stored ROM is valid to the valid set,
// which is never emptied.
void refresh_valid_roms();
bool is_rom_valid(const std::string& game_id);

// Installs the stored ROM as the cartridge image, expanded by the entry's
// decompression hook when the entry is marked compressed. False when the id
// is not registered, the stored file cannot be read or is empty, or the
// expansion fails (its reason goes to standard error).
bool load_stored_rom(const std::string& game_id);

std::filesystem::path stored_rom_path(const std::string& game_id);

// The check's steps. Pads `image` with zero bytes to a multiple of 4 and
// brings it into big-endian order; false when the first word is none of the
// three known byte orders.
bool convert_to_big_endian(std::vector<uint8_t>& image);
uint64_t rom_digest(std::span<const uint8_t> image);

// A dump's digests as the check sees it: of its big-endian image. Nothing
// when the file cannot be read or is not a cartridge image.
struct DumpDigests {
    uint64_t xxh3;
    std::string sha1;
};
std::optional<DumpDigests> dump_digests(const std::filesystem::path& path);

void reset_valid_roms_for_tests();

}  // namespace zephr
