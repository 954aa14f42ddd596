#include "zephr/mod_context.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace zephr {

std::size_t ModContext::register_game(const std::string& mod_game_id) {
    auto it = std::find(game_ids_.begin(), game_ids_.end(), mod_game_id);
    if (it != game_ids_.end()) return static_cast<std::size_t>(it - game_ids_.begin());
    game_ids_.push_back(mod_game_id);
    return game_ids_.size() - 1;
}

std::optional<std::size_t> ModContext::game_index(const std::string& mod_game_id) const {
    auto it = std::find(game_ids_.begin(), game_ids_.end(), mod_game_id);
    if (it == game_ids_.end()) return std::nullopt;
    return static_cast<std::size_t>(it - game_ids_.begin());
}

void ModContext::set_mod_file_paths(const std::filesystem::path& mods_json,
                                    const std::filesystem::path& config_folder) {
    std::lock_guard lock(config_mutex_);
    mods_json_ = mods_json;
    config_folder_ = config_folder;
}

std::filesystem::path ModContext::mods_json_path() const {
    std::lock_guard lock(config_mutex_);
    return mods_json_;
}

std::filesystem::path ModContext::mod_config_folder() const {
    std::lock_guard lock(config_mutex_);
    return config_folder_;
}

std::vector<ModOpenError> ModContext::scan_mod_folder(const std::filesystem::path& mods_folder) {
    // This build has no mod loader, so no package can be opened. Rather than
    // pass over what the user put into the mods folder without a word, every
    // file and folder in it is reported as a package that failed to open, with
    // a text saying that mod loading is not available; nothing becomes an
    // opened mod. Entries are reported in path order so the output is stable.
    std::vector<ModOpenError> errors;
    std::error_code ec;
    std::filesystem::directory_iterator it(mods_folder, ec);
    if (ec) return errors;
    for (const auto& entry : it) {
        std::error_code type_ec;
        if (!entry.is_regular_file(type_ec) && !entry.is_directory(type_ec)) continue;
        errors.push_back({entry.path(), mod_open_loading_unavailable, "this build loads no mods"});
    }
    std::sort(errors.begin(), errors.end(), [](const ModOpenError& a, const ModOpenError& b) { return a.path < b.path; });
    return errors;
}

void ModContext::load_mods_config() {
    std::lock_guard lock(config_mutex_);
    enabled_.clear();
    order_.clear();
    std::ifstream file(mods_json_);
    if (!file) return;
    // A file that is not the expected JSON is not fatal: it counts as absent,
    // and so does any entry that is not a string. Nothing here writes the
    // file, so the user's file stays as it was.
    const nlohmann::json doc = nlohmann::json::parse(file, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return;
    auto strings = [&](const char* key) {
        std::vector<std::string> out;
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_array()) return out;
        for (const auto& v : *it)
            if (v.is_string()) out.push_back(v.get<std::string>());
        return out;
    };
    for (auto& id : strings("enabled_mods")) enabled_.insert(std::move(id));
    for (auto& id : strings("mod_order"))
        if (std::find(order_.begin(), order_.end(), id) == order_.end()) order_.push_back(std::move(id));
}

std::set<std::string> ModContext::enabled_mod_ids() const {
    std::lock_guard lock(config_mutex_);
    return enabled_;
}

std::vector<std::string> ModContext::mod_order() const {
    std::lock_guard lock(config_mutex_);
    return order_;
}

std::vector<ModLoadError> ModContext::load_mods(const std::string&, uint8_t*, uint32_t, uint32_t& bytes_used) {
    if (mods_loaded_) {
        bytes_used = bytes_used_;
        return {ModLoadError{"", mod_load_already_loaded, ""}};
    }
    // No mod is ever opened in this build, so no enabled mod is placed.
    mods_loaded_ = true;
    bytes_used_ = 0;
    bytes_used = bytes_used_;
    return {};
}

void ModContext::unload_mods() {
    mods_loaded_ = false;
    bytes_used_ = 0;
}

// Without opened mods every query below is about an id or index that is not
// opened, and answers the empty or default value; the changes have nothing to
// change.
void ModContext::close_mods() {}
void ModContext::enable_mod(const std::string&, bool) {}
bool ModContext::is_mod_auto_enabled(const std::string&) const { return false; }
bool ModContext::is_mod_enabled(const std::string&) const { return false; }
ModConfigSchema ModContext::get_mod_config_schema(const std::string&) const { return {}; }
std::vector<uint8_t> ModContext::get_mod_thumbnail(const std::string&) const { return {}; }
void ModContext::set_mod_config_value(const std::string&, const std::string&, const ModConfigValue&) {}
ModConfigValue ModContext::get_mod_config_value(std::size_t, const std::string&) const { return {}; }
ModConfigValue ModContext::get_mod_config_value_by_id(const std::string&, const std::string&) const { return {}; }
std::string ModContext::get_mod_id_from_filename(const std::filesystem::path&) const { return {}; }
std::optional<ModDetails> ModContext::get_details_for_mod(const std::string&) const { return std::nullopt; }
std::vector<ModDetails> ModContext::get_mod_details(const std::string&) const { return {}; }
void ModContext::set_mod_index(const std::string&, const std::string&, int) {}
std::string ModContext::get_mod_display_name_by_index(std::size_t) const { return {}; }
std::string ModContext::get_mod_id_by_index(std::size_t) const { return {}; }
std::filesystem::path ModContext::get_mod_file_path_by_index(std::size_t) const { return {}; }
// No mod is opened, so every index answers 0.0.0.
ProjectVersion ModContext::get_mod_version_by_index(std::size_t) const { return {0, 0, 0, {}}; }
std::string ModContext::get_mod_dependency_id(std::size_t, std::size_t) const { return {}; }
// A mod that is not opened declares no dependencies, so whatever is asked
// about is "not a declared dependency" rather than "met".
int ModContext::is_mod_dependency_met(std::size_t, const std::string&) const { return mod_dependency_not_declared; }

ModContext& mod_context() {
    // Never destroyed: threads still running at exit may reach it.
    static ModContext* context = new ModContext();
    return *context;
}

namespace {
// Created during static initialisation, before main runs.
[[maybe_unused]] ModContext& g_created_before_main = mod_context();
}  // namespace

}  // namespace zephr
