// The mod manager as the runtime sees it: one object that knows the games mods
// can target, the mod packages found in the mods folder, the enabled set and
// order read from "mods.json", and the per-start load of the enabled mods.
//
// This build carries no mod loader: no package is ever opened, so every query
// about a mod id or index answers its empty or default value. The interface is
// the one the real loader provides, so it can replace these insides without
// touching the runtime's glue (zephr/mods.h), which calls every operation here
// under the mod mutex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "zephr/mod_types.h"
#include "zephr/mods.h"

namespace zephr {

class ModContext {
public:
    // Gives a mod game id the next game index (0 for the first); an id already
    // known keeps its index.
    std::size_t register_game(const std::string& mod_game_id);
    std::optional<std::size_t> game_index(const std::string& mod_game_id) const;
    void forget_games() { game_ids_.clear(); }

    void set_mod_file_paths(const std::filesystem::path& mods_json, const std::filesystem::path& config_folder);
    std::filesystem::path mods_json_path() const;
    std::filesystem::path mod_config_folder() const;

    // Opens every package and folder in `mods_folder`; the ones that failed.
    std::vector<ModOpenError> scan_mod_folder(const std::filesystem::path& mods_folder);
    // Reads "mods.json" ("enabled_mods", "mod_order"). Runs without the mod
    // mutex, so the configuration has a lock of its own.
    void load_mods_config();
    std::set<std::string> enabled_mod_ids() const;
    std::vector<std::string> mod_order() const;

    // Places the enabled mods of a game from guest address `base` up.
    std::vector<ModLoadError> load_mods(const std::string& mod_game_id, uint8_t* rdram, uint32_t base,
                                        uint32_t& bytes_used);
    // Forgets what the previous game start loaded, so the next start loads anew.
    void unload_mods();
    bool mods_loaded() const { return mods_loaded_; }
    uint32_t bytes_used() const { return bytes_used_; }

    void close_mods();
    void enable_mod(const std::string& mod_id, bool enabled);
    bool is_mod_auto_enabled(const std::string& mod_id) const;
    bool is_mod_enabled(const std::string& mod_id) const;
    ModConfigSchema get_mod_config_schema(const std::string& mod_id) const;
    std::vector<uint8_t> get_mod_thumbnail(const std::string& mod_id) const;
    void set_mod_config_value(const std::string& mod_id, const std::string& option_id, const ModConfigValue& value);
    ModConfigValue get_mod_config_value(std::size_t mod_index, const std::string& option_id) const;
    ModConfigValue get_mod_config_value_by_id(const std::string& mod_id, const std::string& option_id) const;
    std::string get_mod_id_from_filename(const std::filesystem::path& filename) const;
    std::optional<ModDetails> get_details_for_mod(const std::string& mod_id) const;
    std::vector<ModDetails> get_mod_details(const std::string& mod_game_id) const;
    void set_mod_index(const std::string& mod_game_id, const std::string& mod_id, int index);
    std::string get_mod_display_name_by_index(std::size_t mod_index) const;
    std::string get_mod_id_by_index(std::size_t mod_index) const;
    std::filesystem::path get_mod_file_path_by_index(std::size_t mod_index) const;
    ProjectVersion get_mod_version_by_index(std::size_t mod_index) const;
    std::string get_mod_dependency_id(std::size_t mod_index, std::size_t dependency_index) const;
    int is_mod_dependency_met(std::size_t mod_index, const std::string& dependency_id) const;

private:
    std::vector<std::string> game_ids_;
    std::filesystem::path mods_json_;
    std::filesystem::path config_folder_;
    bool mods_loaded_ = false;
    uint32_t bytes_used_ = 0;

    mutable std::mutex config_mutex_;
    std::set<std::string> enabled_;
    std::vector<std::string> order_;
};

// The one mod manager: created before main runs and never destroyed. Call
// it only under the mod mutex (the wrappers of zephr/mods.h do).
ModContext& mod_context();

}  // namespace zephr
