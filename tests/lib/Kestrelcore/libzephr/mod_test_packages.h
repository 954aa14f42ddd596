// Mod packages for the mod manager's tests: manifests as JSON text, and
// packages written into a mods folder as zip files or loose folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testbench/temp_folder.h"
#include "testbench/zip_builder.h"
#include "zephr/mods.h"
#include "zephr/user_data_folder.h"

namespace mod_test {

// A manifest that parses, with `changes` merged in (null removes a key).
inline std::string manifest(const std::string& id, const nlohmann::json& changes = nlohmann::json::object()) {
    nlohmann::json m = {{"game_id", "velquora"},    {"id", id},        {"display_name", "Mod " + id},
                        {"version", "1.0.0"},       {"authors", nlohmann::json::array({"t"})}, {"minimum_zephr_version", "0.1.0"}};
    if (changes.is_object()) m.merge_patch(changes);
    return m.dump();
}

inline void folder_mod(const std::filesystem::path& path, const std::string& manifest_text,
                       std::vector<testbench::ZipEntry> more = {}) {
    more.push_back({"mod.json", manifest_text, false, {}});
    testbench::write_entries_to_folder(path, more);
}

inline void zip_mod(const std::filesystem::path& path, const std::string& manifest_text,
                    std::vector<testbench::ZipEntry> more = {}) {
    more.insert(more.begin(), {"mod.json", manifest_text, true, {}});
    testbench::write_file(path, testbench::build_zip(more));
}

// An option schema: "quality" (Enum Low, Medium, High; default Medium),
// "scale" (Number, default 1.5), "name" (String, default "none").
inline nlohmann::json options_schema() {
    return {{"config_schema",
             {{"options",
               {{{"id", "quality"}, {"name", "Quality"}, {"type", "Enum"}, {"options", {"Low", "Medium", "High"}},
                 {"default", "Medium"}},
                {{"id", "scale"}, {"name", "Scale"}, {"type", "Number"}, {"default", 1.5}},
                {{"id", "name"}, {"name", "Name"}, {"type", "String"}, {"default", "none"}}}}}}};
}

// The one mod manager made fresh for a test that loads mods: the user data
// folder given (its "mods" and "mod_config" made), nothing opened or loaded,
// the game "velquora" registered; undone again when it ends.
class FreshModManager {
public:
    explicit FreshModManager(const std::filesystem::path& user_folder)
        : previous_folder_(zephr::get_user_data_folder()) {
        zephr::set_user_data_folder(user_folder);
        zephr::unload_mods_for_tests();
        zephr::clear_opened_mods();
        zephr::forget_mod_games_for_tests();
        zephr::register_mod_game("velquora");
        zephr::read_mods_file();
    }
    ~FreshModManager() {
        zephr::unload_mods_for_tests();
        zephr::clear_opened_mods();
        zephr::forget_mod_games_for_tests();
        zephr::set_user_data_folder(previous_folder_);
    }
    FreshModManager(const FreshModManager&) = delete;
    FreshModManager& operator=(const FreshModManager&) = delete;

private:
    std::filesystem::path previous_folder_;
};

}  // namespace mod_test
