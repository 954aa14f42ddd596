// The record that describes the one game this program plays, and the map of
// registered games with the one selected to run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zephr/func.h"

namespace zephr {

using DecompressionHook = std::vector<uint8_t> (*)(const std::vector<uint8_t>& image);
using ContextHook = void (*)(uint8_t* rdram, zephr_context* ctx);

struct GameEntry {
    uint64_t digest = 0;
    std::string internal_name;
    std::string game_id;
    std::string mod_game_id;
    int32_t save_type = 0;
    bool name_test = false;
    DecompressionHook decompression_hook = nullptr;
    bool compressed = false;
    gpr entry_address = 0;
    zephr_func_t* entry_function = nullptr;
    ContextHook thread_create_hook = nullptr;  // before each guest thread's first function
    ContextHook on_init_hook = nullptr;        // after the boot image is in place
};

// Inserts a copy under its game id; an id already present keeps its first entry.
bool register_game(const GameEntry& entry);
std::optional<GameEntry> find_game(const std::string& game_id);

// The game chosen to run. Empty until one is selected.
void select_game(const std::string& game_id);
std::optional<GameEntry> selected_game();

void reset_games_for_tests();

}  // namespace zephr
