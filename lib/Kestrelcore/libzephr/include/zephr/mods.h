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

#include "zephr/mod_types.h"

namespace zephr {

struct ModLoadError {
    std::string mod_id;
    int code = 0;
    std::string detail;
};

// Gives the mod manager the mod game id's index (registration order).
void register_mod_game(const std::string& mod_game_id);
std::optional<std::size_t> find_mod_game_index(const std::string& mod_game_id);
void forget_mod_games_for_tests();

// Once at start: the folders "mods" and "mod_config" in the user data folder,
// the paths of "mods.json" and "mod_config" handed to the mod manager. (The
// live translator's decoder has one fixed set of pseudo forms, so there are
// no decoder options to set here.)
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

// Before each game start: forgets what an earlier start loaded (the loaded
// flag, the bytes the mods took, the heap's place), so a start after a failed
// mod load places mods and heap anew instead of reporting "Mods already loaded!".
void reset_mods_for_next_start();

// The wrappers through which the launcher, the menus, the UI and the mod API
// reach the mod manager; each holds the mod mutex for the whole call. Unknown
// ids and indices give the empty or default value.
void close_mods();
void enable_mod(const std::string& mod_id, bool enabled);
bool is_mod_auto_enabled(const std::string& mod_id);
bool is_mod_enabled(const std::string& mod_id);
ModConfigSchema get_mod_config_schema(const std::string& mod_id);
std::vector<uint8_t> get_mod_thumbnail(const std::string& mod_id);
void set_mod_config_value(const std::string& mod_id, const std::string& option_id, const ModConfigValue& value);
ModConfigValue get_mod_config_value(std::size_t mod_index, const std::string& option_id);
ModConfigValue get_mod_config_value_by_id(const std::string& mod_id, const std::string& option_id);
std::string get_mod_id_from_filename(const std::filesystem::path& filename);
std::optional<ModDetails> get_details_for_mod(const std::string& mod_id);
std::vector<ModDetails> get_mod_details(const std::string& mod_game_id);
void set_mod_index(const std::string& mod_game_id, const std::string& mod_id, int index);
std::string get_mod_display_name_by_index(std::size_t mod_index);
std::string get_mod_id_by_index(std::size_t mod_index);
std::filesystem::path get_mod_file_path_by_index(std::size_t mod_index);
ProjectVersion get_mod_version_by_index(std::size_t mod_index);
std::string get_mod_dependency_id(std::size_t mod_index, std::size_t dependency_index);
int is_mod_dependency_met(std::size_t mod_index, const std::string& dependency_id);

}  // namespace zephr
