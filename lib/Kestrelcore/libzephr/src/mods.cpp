#include "zephr/mods.h"

#include <cstdio>
#include <mutex>
#include <system_error>

#include "zephr/mod_context.h"
#include "zephr/mod_heap.h"
#include "zephr/user_data_folder.h"

namespace zephr {
namespace {

// std::mutex is constant-initialised: it exists before any code runs.
std::mutex g_mod_mutex;

template <typename F>
auto locked(F&& f) {
    std::lock_guard lock(g_mod_mutex);
    return f(mod_context());
}

}  // namespace

void register_mod_game(const std::string& mod_game_id) {
    locked([&](ModContext& c) { c.register_game(mod_game_id); });
}

std::optional<std::size_t> find_mod_game_index(const std::string& mod_game_id) {
    return locked([&](ModContext& c) { return c.game_index(mod_game_id); });
}

void forget_mod_games_for_tests() {
    locked([](ModContext& c) { c.forget_games(); });
}

std::filesystem::path get_mods_directory() {
    return get_user_data_folder() / "mods";
}

void read_mods_file() {
    const std::filesystem::path user = get_user_data_folder();
    // Without a user data folder there is no place for the folders: they are
    // not made in the working folder instead.
    if (!user.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(user / "mods", ec);
        std::filesystem::create_directories(user / "mod_config", ec);
    }
    locked([&](ModContext& c) { c.set_mod_file_paths(user / "mods.json", user / "mod_config"); });
}

void scan_mods_folder() {
    const std::filesystem::path folder = get_mods_directory();
    const std::vector<ModOpenError> errors = locked([&](ModContext& c) { return c.scan_mod_folder(folder); });
    // The path is printed as UTF-8 text (%s): the native path encoding here.
    for (const auto& e : errors)
        std::printf("Error opening mod %s: %s (%s)\n", e.path.string().c_str(),
                    mod_open_error_to_string(e.code).c_str(), e.detail.c_str());
    std::fflush(stdout);
    // The manager's own lock guards the configuration it reads.
    mod_context().load_mods_config();
}

std::vector<ModLoadError> load_mods(const std::string& mod_game_id, uint8_t* rdram, uint32_t base,
                                    uint32_t& bytes_used) {
    return locked([&](ModContext& c) { return c.load_mods(mod_game_id, rdram, base, bytes_used); });
}

void reset_mods_for_next_start() {
    locked([](ModContext& c) { c.unload_mods(); });
    forget_zephr_heap();
}

std::string mod_open_error_to_string(int code) {
    switch (code) {
        case mod_open_good: return "Good";
        case mod_open_loading_unavailable: return "Mod loading is not available in this build";
        default: return "Unknown error";
    }
}

std::string mod_load_error_to_string(int code) {
    switch (code) {
        case mod_load_good: return "Good";
        case mod_load_already_loaded: return "Mods already loaded!";
        default: return "Unknown error";
    }
}

std::optional<std::string> get_mod_display_name(const std::string& mod_id) {
    auto details = get_details_for_mod(mod_id);
    if (!details) return std::nullopt;
    return details->display_name;
}

// The configuration, save-path and mod-information exports and the
// return-hook exports take their arguments and the calling mod from the mod
// loader's binding of each mod, which this build does not have; what they read
// from registers is defined by that loader. So there is nothing to register
// yet, and mods (which cannot be loaded here) find none of them.
void register_mod_config_exports() {}
void register_hook_exports() {}

void close_mods() {
    locked([](ModContext& c) { c.close_mods(); });
}
void enable_mod(const std::string& mod_id, bool enabled) {
    locked([&](ModContext& c) { c.enable_mod(mod_id, enabled); });
}
bool is_mod_auto_enabled(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.is_mod_auto_enabled(mod_id); });
}
bool is_mod_enabled(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.is_mod_enabled(mod_id); });
}
ModConfigSchema get_mod_config_schema(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_mod_config_schema(mod_id); });
}
std::vector<uint8_t> get_mod_thumbnail(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_mod_thumbnail(mod_id); });
}
void set_mod_config_value(const std::string& mod_id, const std::string& option_id, const ModConfigValue& value) {
    locked([&](ModContext& c) { c.set_mod_config_value(mod_id, option_id, value); });
}
ModConfigValue get_mod_config_value(std::size_t mod_index, const std::string& option_id) {
    return locked([&](ModContext& c) { return c.get_mod_config_value(mod_index, option_id); });
}
ModConfigValue get_mod_config_value_by_id(const std::string& mod_id, const std::string& option_id) {
    return locked([&](ModContext& c) { return c.get_mod_config_value_by_id(mod_id, option_id); });
}
std::string get_mod_id_from_filename(const std::filesystem::path& filename) {
    return locked([&](ModContext& c) { return c.get_mod_id_from_filename(filename); });
}
std::optional<ModDetails> get_details_for_mod(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_details_for_mod(mod_id); });
}
std::vector<ModDetails> get_mod_details(const std::string& mod_game_id) {
    return locked([&](ModContext& c) { return c.get_mod_details(mod_game_id); });
}
void set_mod_index(const std::string& mod_game_id, const std::string& mod_id, int index) {
    locked([&](ModContext& c) { c.set_mod_index(mod_game_id, mod_id, index); });
}
std::string get_mod_display_name_by_index(std::size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_display_name_by_index(mod_index); });
}
std::string get_mod_id_by_index(std::size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_id_by_index(mod_index); });
}
std::filesystem::path get_mod_file_path_by_index(std::size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_file_path_by_index(mod_index); });
}
ProjectVersion get_mod_version_by_index(std::size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_version_by_index(mod_index); });
}
std::string get_mod_dependency_id(std::size_t mod_index, std::size_t dependency_index) {
    return locked([&](ModContext& c) { return c.get_mod_dependency_id(mod_index, dependency_index); });
}
int is_mod_dependency_met(std::size_t mod_index, const std::string& dependency_id) {
    return locked([&](ModContext& c) { return c.is_mod_dependency_met(mod_index, dependency_id); });
}

}  // namespace zephr
