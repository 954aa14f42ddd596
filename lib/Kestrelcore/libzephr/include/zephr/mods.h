// The runtime's side of the mod manager: the one mod context, the mod mutex
// held around every call into it, the preparation of the mod folders at
// start, the scan of the mods folder, the config save thread's start and
// end, the per-start load, and the wrappers through which the launcher, the
// menus, the UI and the mod API reach it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "zephr/mod_manifest.h"
#include "zephr/mod_types.h"

namespace zephr {

struct GameEntry;
struct ModContentType;
struct ModContainerType;
using ModContentTypeId = uint64_t;

// Gives the mod manager the mod game id's index (registration order).
void register_mod_game(const std::string& mod_game_id);
std::optional<std::size_t> find_mod_game_index(const std::string& mod_game_id);
void forget_mod_games_for_tests();

// Once at start: the folders "mods" and "mod_config" in the user data folder,
// the paths of "mods.json" and "mod_config" handed to the mod manager. (The
// live translator's decoder has one fixed set of pseudo forms, so there are
// no decoder options to set here.)
void read_mods_file();
// Opens every package in the mods folder, prints each failure, then applies
// the enabled mods and their order from "mods.json".
void scan_mods_folder();
std::filesystem::path get_mods_directory();

// The config save thread: started by the runtime start, ended by its
// shut-down, which writes what is still pending.
void start_mod_config_saving();
void stop_mod_config_saving();

// The runtime's mod mutex, held around every call into the mod manager.
std::mutex& mod_mutex();

// Loads the enabled mods of a game from guest address `base` up, under the
// mod mutex; `bytes_used` receives the size they take. An empty list is success.
std::vector<ModLoadErrorDetails> load_mods(const std::string& mod_game_id, uint8_t* rdram, uint32_t base,
                                           uint32_t& bytes_used);
std::vector<ModLoadErrorDetails> load_mods(const GameEntry& game, uint8_t* rdram, uint32_t base, uint32_t& bytes_used);

// Undoes a successful load (tests that load more than once in one process).
void unload_mods_for_tests();

// The mod manager's exports for mod code, registered once by the runtime
// start after the heap exports (the hook return exports: zephr/mod_hooks.h):
// configuration values, the mod's version, its save file, three paths and
// whether a dependency is met.
void register_mod_config_exports();
// The mod-heap block a returned string of that length takes (always larger
// than the length, a multiple of 16).
uint32_t guest_string_block_size(std::size_t length);

// Before each game start: forgets the mod heap's place, so a start after a
// failed mod load places it anew (a failed load has undone itself; mods that
// loaded stay loaded).
void reset_mods_for_next_start();

// The wrappers; each holds the mod mutex for the whole call. Unknown ids and
// indices give the empty or default value. Schemas and thumbnails are copies.
ModContentTypeId register_content_type(const ModContentType& type);
bool register_container_type(const std::string& extension, const std::vector<ModContentTypeId>& content_types,
                             bool requires_manifest);
std::string get_mod_display_name(std::size_t mod_index);
std::filesystem::path get_mod_path(std::size_t mod_index);
int get_dependency_status(std::size_t mod_index, const std::string& dependency_id);
void enable_mod(const std::string& mod_id, bool enabled);
bool is_mod_enabled(const std::string& mod_id);
bool is_mod_auto_enabled(const std::string& mod_id);
ModConfigSchema get_mod_config_schema(const std::string& mod_id);
std::vector<uint8_t> get_mod_thumbnail(const std::string& mod_id);
void set_mod_config_value(std::size_t mod_index, const std::string& option_id, const ConfigValueVariant& value);
void set_mod_config_value(const std::string& mod_id, const std::string& option_id, const ConfigValueVariant& value);
ConfigValueVariant get_mod_config_value(std::size_t mod_index, const std::string& option_id);
ConfigValueVariant get_mod_config_value(const std::string& mod_id, const std::string& option_id);
std::string get_mod_id_from_filename(const std::filesystem::path& filename);
std::filesystem::path get_mod_filename(const std::string& mod_id);
std::size_t get_mod_order_index(const std::string& mod_id);
std::size_t get_mod_order_index(std::size_t mod_index);
std::optional<mods::ModDetails> get_details_for_mod(const std::string& mod_id);
std::vector<mods::ModDetails> get_mod_details(const std::string& mod_game_id);
ProjectVersion get_mod_version(std::size_t mod_index);
std::string get_mod_id(std::size_t mod_index);
void set_mod_index(const std::string& mod_game_id, const std::string& mod_id, std::size_t index);
void clear_opened_mods();

}  // namespace zephr
