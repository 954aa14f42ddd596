/*
 * Checks a ROM file picked for a registered game, keeps a big-endian copy in the user data folder
 * and later loads that copy as the running ROM. Every dump is brought to big-endian order before
 * it is hashed, so one digest per game covers three byte orders. Stored copies are hashed again by
 * refresh_valid_roms, which fills the mutex-guarded set of ids that is_rom_valid consults. Storing
 * a ROM does not touch that set, so a refresh must follow before the game counts as valid.
 */
#include "zephr/stored_rom.h"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>

#include "zephr/rom_image.h"
#include "zephr/safe_write.h"
#include "zephr/sha1.h"
#include "zephr/user_data_folder.h"

namespace zephr {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t header_name_offset = 0x20;

struct ValidRoms {
    std::mutex mutex;
    std::set<std::string> ids;
};

// The set is built on first use, and the language makes that initialisation thread-safe.
ValidRoms& valid_roms() {
    static ValidRoms v;
    return v;
}

// The whole file; empty when it is missing, unreadable or empty.
std::vector<uint8_t> read_whole_file(const fs::path& path) {
    std::vector<uint8_t> data;
    std::ifstream in(path, std::ios::binary);
    if (!in) return data;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // Only a hint that avoids regrowth; a failed size query is ignored and the loop below still
    // reads to the end.
    if (!ec) data.reserve(static_cast<std::size_t>(size));
    char chunk[1 << 16];
    // The last, partial chunk makes read() fail while gcount() is still positive, so testing both
    // keeps the tail of the file.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        data.insert(data.end(), chunk, chunk + in.gcount());
    return data;
}

// An empty name matches any image. Otherwise the image must reach past the name: a 10-character
// name needs at least 42 bytes.
bool header_name_matches(std::span<const uint8_t> image, const std::string& name) {
    if (name.empty()) return true;
    if (image.size() < header_name_offset + name.size()) return false;
    return std::memcmp(image.data() + header_name_offset, name.data(), name.size()) == 0;
}

// Writes the image exactly as given, so callers must pass it already converted;
// is_stored_rom_valid hashes the file without converting it.
bool store_rom(const std::string& game_id, std::span<const uint8_t> image) {
    const fs::path path = stored_rom_path(game_id);
    std::string error;
    const bool stored = write_file_safely(path, std::ios::binary, [&](std::ostream& out) {
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }, error);
    if (!stored) {
        std::fprintf(stderr, "[rom] could not store the ROM: %s\n", error.empty() ? path.string().c_str() : error.c_str());
        std::fflush(stderr);
    }
    return stored;
}

}  // namespace

fs::path stored_rom_path(const std::string& game_id) {
    return get_user_data_folder() / (game_id + ".z64");
}

// Works in place and tells the byte order from the first four bytes. On false the bytes are not
// reordered, but the zero padding may already have been added.
bool convert_to_big_endian(std::vector<uint8_t>& image) {
    // Rounds the size up to a multiple of 4 (5 becomes 8) so the swap loop never runs past the
    // end. The padding is part of what is hashed and stored.
    image.resize((image.size() + 3) & ~std::size_t{3}, 0);
    if (image.size() < 4) return false;
    const uint8_t* first = image.data();
    auto starts_with = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return first[0] == a && first[1] == b && first[2] == c && first[3] == d;
    };
    if (starts_with(0x80, 0x37, 0x12, 0x40)) return true;
    const bool word_swapped = starts_with(0x40, 0x12, 0x37, 0x80);
    const bool half_swapped = starts_with(0x37, 0x80, 0x40, 0x12);
    if (!word_swapped && !half_swapped) return false;
    for (std::size_t i = 0; i < image.size(); i += 4) {
        uint32_t word;
        std::memcpy(&word, image.data() + i, 4);
        // Half-swapped data needs the two bytes of each 16-bit half exchanged: 37 80 40 12 becomes
        // 80 37 12 40. Both swaps give the same bytes on either host byte order.
        word = word_swapped ? __builtin_bswap32(word) : (((word & 0x00FF00FFu) << 8) | ((word >> 8) & 0x00FF00FFu));
        std::memcpy(image.data() + i, &word, 4);
    }
    return true;
}

uint64_t rom_digest(std::span<const uint8_t> image) {
    return XXH3_64bits(image.data(), image.size());
}

// Hashes the converted image, not the raw file, so the results can be compared with a registered
// digest.
std::optional<DumpDigests> dump_digests(const fs::path& path) {
    std::vector<uint8_t> image = read_whole_file(path);
    if (image.empty() || !convert_to_big_endian(image)) return std::nullopt;
    return DumpDigests{rom_digest(image), sha1_hex(image)};
}

// The order of the tests decides the answer: unknown game, unreadable or empty file, unrecognised
// first bytes, then the digest. Only a digest match writes anything to disk.
RomCheckResult check_and_store_rom(const fs::path& path, const std::string& game_id) {
    const std::optional<GameEntry> entry = find_game(game_id);
    if (!entry) return RomCheckResult::unknown_error;
    std::vector<uint8_t> image = read_whole_file(path);
    if (image.empty()) return RomCheckResult::cannot_read;
    if (!convert_to_big_endian(image)) return RomCheckResult::not_a_rom;
    if (rom_digest(image) == entry->digest) {
        // A copy that could not be stored is reported as a failure: the
        // user would otherwise be asked for the ROM again at the next start.
        return store_rom(game_id, image) ? RomCheckResult::ok : RomCheckResult::unknown_error;
    }
    // Without the name test every mismatch is another game.
    if (entry->name_test && header_name_matches(image, entry->internal_name)) return RomCheckResult::wrong_version;
    return RomCheckResult::another_game;
}

// Has a side effect: a stored file whose digest differs is deleted. A missing file is hashed as
// empty input, and removing a path that does not exist is not an error.
bool is_stored_rom_valid(const GameEntry& entry) {
    const fs::path path = stored_rom_path(entry.game_id);
    if (rom_digest(read_whole_file(path)) == entry.digest) return true;
    fs::remove(path);
    return false;
}

// Only adds ids; one that was valid earlier stays in the set even if its file now fails. Files are
// read and hashed before the lock is taken, so is_rom_valid waits only for the insert.
void refresh_valid_roms() {
    for (const GameEntry& entry : registered_games()) {
        if (!is_stored_rom_valid(entry)) continue;
        auto& v = valid_roms();
        std::lock_guard lock(v.mutex);
        v.ids.insert(entry.game_id);
    }
}

bool is_rom_valid(const std::string& game_id) {
    auto& v = valid_roms();
    std::lock_guard lock(v.mutex);
    return v.ids.count(game_id) != 0;
}

// Does not check the digest again, so it relies on an earlier validity check. The current ROM
// contents are replaced only after every step has succeeded.
bool load_stored_rom(const std::string& game_id) {
    const std::optional<GameEntry> entry = find_game(game_id);
    if (!entry) return false;
    std::vector<uint8_t> image = read_whole_file(stored_rom_path(game_id));
    if (image.empty()) return false;
    // The digest belongs to the compressed form kept on disk; the expanded image exists only in
    // memory.
    if (entry->compressed && entry->decompression_hook != nullptr) {
        std::string error;
        std::vector<uint8_t> expanded = entry->decompression_hook(image, error);
        if (expanded.empty()) {
            std::fprintf(stderr, "[rom] the stored ROM could not be expanded: %s\n", error.c_str());
            std::fflush(stderr);
            return false;
        }
        image = std::move(expanded);
    }
    set_rom_contents(std::move(image));
    return true;
}

void reset_valid_roms_for_tests() {
    auto& v = valid_roms();
    std::lock_guard lock(v.mutex);
    v.ids.clear();
}

}  // namespace zephr
