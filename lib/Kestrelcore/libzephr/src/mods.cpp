#include "zephr/mod_context.h"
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
    locked([&](ModContext& c) {
        c.set_mods_config_path(user.empty() ? user : user / "mods.json");
        c.set_mod_config_directory(user.empty() ? user : user / "mod_config");
    });
}

void scan_mods_folder() {
    const std::filesystem::path folder = get_mods_directory();
    const std::vector<ModOpenFailure> failures = locked([&](ModContext& c) { return c.scan_mod_folder(folder); });
    // The path is printed as it is stored (%s): the native path encoding here.
    for (const ModOpenFailure& f : failures)
        std::printf("Error opening mod %s: %s (%s)\n", f.mod_path.c_str(), mod_open_error_text(f.error).c_str(),
                    f.details.c_str());
    std::fflush(stdout);
    // Under the mod mutex as well: the menus read the enabled sets and the
    // order under that mutex alone, so changing them without it would race.
    locked([](ModContext& c) { c.load_mods_config(); });
}

void start_mod_config_saving() {
    locked([](ModContext& c) { c.start_config_save_thread(); });
}

void stop_mod_config_saving() {
    // Not under the mod mutex: the thread takes the context's own locks
    // while it writes the last batch, and a wrapper call must not wait on it.
    mod_context().stop_config_save_thread();
}

void reset_mods_for_next_start() {
    // A failed load has already undone itself; a successful one stays, so
    // the next start finds the mods in place.
    forget_zephr_heap();
}

std::mutex& mod_mutex() { return g_mod_mutex; }

ModContentTypeId register_content_type(const ModContentType& type) {
    return locked([&](ModContext& c) { return c.register_content_type(type); });
}
bool register_container_type(const std::string& extension, const std::vector<ModContentTypeId>& content_types,
                             bool requires_manifest) {
    return locked([&](ModContext& c) { return c.register_container_type(extension, content_types, requires_manifest); });
}
std::string get_mod_display_name(std::size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_display_name(mod_index); });
}
std::filesystem::path get_mod_path(std::size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_path(mod_index); });
}
int get_dependency_status(std::size_t mod_index, const std::string& dependency_id) {
    return locked([&](ModContext& c) { return c.get_dependency_status(mod_index, dependency_id); });
}
void enable_mod(const std::string& mod_id, bool enabled) {
    locked([&](ModContext& c) { c.enable_mod(mod_id, enabled, true); });
}
bool is_mod_enabled(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.is_mod_enabled(mod_id); });
}
bool is_mod_auto_enabled(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.is_mod_auto_enabled(mod_id); });
}
ModConfigSchema get_mod_config_schema(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_mod_config_schema(mod_id); });
}
std::vector<uint8_t> get_mod_thumbnail(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_mod_thumbnail(mod_id); });
}
void set_mod_config_value(std::size_t mod_index, const std::string& option_id, const ConfigValueVariant& value) {
    locked([&](ModContext& c) { c.set_mod_config_value(mod_index, option_id, value); });
}
void set_mod_config_value(const std::string& mod_id, const std::string& option_id, const ConfigValueVariant& value) {
    locked([&](ModContext& c) { c.set_mod_config_value(mod_id, option_id, value); });
}
ConfigValueVariant get_mod_config_value(std::size_t mod_index, const std::string& option_id) {
    return locked([&](ModContext& c) { return c.get_mod_config_value(mod_index, option_id); });
}
ConfigValueVariant get_mod_config_value(const std::string& mod_id, const std::string& option_id) {
    return locked([&](ModContext& c) { return c.get_mod_config_value(mod_id, option_id); });
}
std::string get_mod_id_from_filename(const std::filesystem::path& filename) {
    return locked([&](ModContext& c) { return c.get_mod_id_from_filename(filename); });
}
std::filesystem::path get_mod_filename(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_mod_filename(mod_id); });
}
std::size_t get_mod_order_index(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_mod_order_index(mod_id); });
}
std::size_t get_mod_order_index(std::size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_order_index(mod_index); });
}
std::optional<mods::ModDetails> get_details_for_mod(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_details_for_mod(mod_id); });
}
std::vector<mods::ModDetails> get_mod_details(const std::string& mod_game_id) {
    return locked([&](ModContext& c) { return c.get_mod_details(mod_game_id); });
}
ProjectVersion get_mod_version(std::size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_version(mod_index); });
}
std::string get_mod_id(std::size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_id(mod_index); });
}
void set_mod_index(const std::string& mod_game_id, const std::string& mod_id, std::size_t index) {
    locked([&](ModContext& c) { c.set_mod_index(mod_game_id, mod_id, index); });
}
void clear_opened_mods() {
    locked([](ModContext& c) { c.clear_opened_mods(); });
}

}  // namespace zephr
