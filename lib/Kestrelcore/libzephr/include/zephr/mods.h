// The runtime's side of the mod manager: the one mod context, the mod mutex
// held around every call into it, the preparation of the mod folders at
// start, the scan of the mods folder, the per-start load, and the wrappers
// through which the launcher, the menus, the UI and the mod API reach it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zephr {

struct ModLoadError {
    std::string mod_id;
    int code = 0;
    std::string detail;
};

// Gives the mod manager the mod game id's index (registration order).
void register_mod_game(const std::string& mod_game_id);

// Once at start: decoder options for the live translator, the folders "mods"
// and "mod_config" in the user data folder, the paths of "mods.json" and
// "mod_config" handed to the mod manager.
void read_mods_file();
// Opens every package in the mods folder (errors printed), then reads the
// enabled mods and their order from "mods.json".
void scan_mods_folder();
std::filesystem::path get_mods_directory();

// Loads the enabled mods of a game from guest address `base` up, under the
// mod mutex; `bytes_used` receives the size they take. An empty list is success.
std::vector<ModLoadError> load_mods(const std::string& mod_game_id, uint8_t* rdram, uint32_t base,
                                    uint32_t& bytes_used);
std::string mod_load_error_to_string(int code);
std::string mod_open_error_to_string(int code);

// The display name of a known mod, for messages; empty when the id is not opened.
std::optional<std::string> get_mod_display_name(const std::string& mod_id);

// The mod manager's exports for mod code, registered once by the runtime
// start after the heap exports.
void register_mod_config_exports();
void register_hook_exports();

}  // namespace zephr
