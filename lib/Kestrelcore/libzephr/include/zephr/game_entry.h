// The record that describes the one game this program plays, and the map of
// registered games with the one selected to run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zephr/func.h"

namespace zephr {

// Expands a stored cartridge image into the image the game runs from. An
// empty result means the image could not be expanded; `error` then says why.
using DecompressionHook = std::vector<uint8_t> (*)(std::span<const uint8_t> image, std::string& error);
using ContextHook = void (*)(uint8_t* rdram, zephr_context* ctx);

struct GameEntry {
    uint64_t digest = 0;        // XXH3 (64-bit, no seed) of the expected big-endian cartridge image
    std::string internal_name;  // the cartridge header's name field at offset 0x20
    std::string game_id;        // key of the game map; names the stored ROM and the save file
    std::string mod_game_id;    // the id mods declare; empty when the game takes no mods
    int32_t save_type = 0;
    bool name_test = false;     // a digest mismatch is told apart by the header name
    DecompressionHook decompression_hook = nullptr;
    bool compressed = false;    // the stored image goes through the decompression hook
    gpr entry_address = 0;
    zephr_func_t* entry_function = nullptr;
    ContextHook thread_create_hook = nullptr;  // before each guest thread's first function
    ContextHook on_init_hook = nullptr;        // after the boot image is in place
};

// Inserts a copy under its game id; an id already present keeps its first
// entry. A non-empty mod game id is registered for mods as well.
bool register_game(const GameEntry& entry);
std::optional<GameEntry> find_game(const std::string& game_id);
std::vector<GameEntry> registered_games();

// The index mods know a mod game id by: registration order, from 0.
std::optional<std::size_t> mod_game_index(const std::string& mod_game_id);

// The game chosen to run. Empty until one is selected.
void select_game(const std::string& game_id);
std::optional<GameEntry> selected_game();

// The save type of the game that runs (1 and 2 EEPROM, 3 SRAM, 4 flash,
// 5 all of them); the PI's save region is served only with SRAM.
void set_save_type(int32_t save_type);
int32_t get_save_type();
bool save_type_has_sram();

void reset_games_for_tests();

}  // namespace zephr
