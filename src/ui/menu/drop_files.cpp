/*
 * Installs mod files dropped on the window, in two stages. drop_files has the service stage new
 * files under a ".new" suffix, then either discards them after an error, commits them at once, or
 * asks first when installed mods would be overwritten. The service can be replaced through
 * set_mod_install_services, and the built-in one only reports errors. After a commit the mod list
 * is scanned again, with the thread's open context closed for that time.
 */
#include "zephrui/drop_files.h"

#include "velquora/menu/config_menu.h"

#include <memory>

#include "zephr/mods.h"
#include "zephr/runtime.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_services.h"

namespace zephrui {
namespace {

namespace fs = std::filesystem;

// The same index for which ConfigTabsetListener calls the mods navigation hook; the two have to
// change together.
constexpr int mods_tab = 4;

// Appends to the file name and keeps the extension: "pack.zip" becomes "pack.zip.new".
fs::path with_suffix(const fs::path& path, const char* suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// A package can consist of several files. Commit and discard both go through this list, so they
// treat the same set.
std::vector<fs::path> package_files(const StagedModPackage& package) {
    std::vector<fs::path> files{package.path};
    files.insert(files.end(), package.further_paths.begin(), package.further_paths.end());
    return files;
}

// This build has no installer of packages yet.
class BuiltInServices final : public ModInstallServices {
public:
    // Adds one error for each path and stages nothing, so drop_files ends in its error prompt.
    void install_mods(const std::vector<fs::path>& paths, const std::function<void(float)>&,
                      ModInstallationResult& result) override {
        for (const fs::path& path : paths)
            result.errors.push_back(path.filename().string() + ": this build cannot install mods.");
    }
};

BuiltInServices built_in;
// Never null: set_mod_install_services puts the built-in object back when it is given null.
ModInstallServices* installed = &built_in;

// Closes the calling thread's open context, asks for the rescan, reopens it.
void rescan_mod_list(ModInstallServices& services) {
    const ContextId open = try_close_current_context();
    services.update_mod_list(true);
    if (open != no_context) open.open();
}

}  // namespace

// Deletes the staged ".new" files and leaves the installed ones alone. A file that cannot be
// removed is not reported, so the error list comes back empty.
void ModInstallServices::discard_mod_installation(const ModInstallationResult& result, std::vector<std::string>& errors) {
    errors.clear();
    for (const StagedModPackage& package : result.staged)
        for (const fs::path& file : package_files(package)) {
            std::error_code ignored;
            fs::remove(with_suffix(file, ".new"), ignored);
        }
}

// Works file by file: a failed rename adds an error and the loop goes on with the remaining files,
// so part of a package may be committed.
void ModInstallServices::commit_mod_installation(const ModInstallationResult& result, std::vector<std::string>& errors) {
    errors.clear();
    for (const StagedModPackage& package : result.staged)
        for (const fs::path& file : package_files(package)) {
            std::error_code error;
            const fs::path old = with_suffix(file, ".old");
            // False for a first installation, which has nothing to move aside and goes straight to
            // renaming the staged file.
            const bool existed = fs::exists(file, error);
            if (existed) {
                fs::rename(file, old, error);
                if (error) {
                    errors.push_back("Unable to rename " + file.filename().string() + ".");
                    // The installed file could not be moved aside, so it stays in use and its
                    // staged file keeps the ".new" name.
                    continue;
                }
            }
            fs::rename(with_suffix(file, ".new"), file, error);
            if (error) errors.push_back("Unable to rename " + file.filename().string() + ".");
            if (existed) fs::remove(old, error);
        }
}

void ModInstallServices::update_mod_list(bool) {}
std::string ModInstallServices::get_mod_id_for_file(const fs::path& file_name) {
    return zephr::get_mod_id_from_filename(file_name);
}
std::optional<zephr::mods::ModDetails> ModInstallServices::get_mod_details(const std::string& mod_id) {
    return zephr::get_details_for_mod(mod_id);
}
void ModInstallServices::clear_opened_mods() { zephr::clear_opened_mods(); }
ContextId ModInstallServices::get_config_menu_context_id() { return velquora::menu::get_config_menu_context_id(); }
void ModInstallServices::open_config_tab(int tab) { velquora::menu::open_config_tab(tab); }

void set_mod_install_services(ModInstallServices* services) { installed = services ? services : &built_in; }
ModInstallServices& mod_install_services() { return *installed; }

// A renamed mod shows both names, as in "Map (old) -> Atlas (new)"; an unchanged name is written
// once, as in "Map (old -> new)".
std::string overwrite_line(const OverwriteEntry& e) {
    if (e.installed_name != e.new_name)
        return e.installed_name + " (" + e.installed_version.to_string() + ") -> " + e.new_name + " (" +
               e.new_version.to_string() + ")";
    return e.installed_name + " (" + e.installed_version.to_string() + " -> " + e.new_version.to_string() + ")";
}

void drop_files(const std::vector<fs::path>& paths) {
    // Drops are ignored once the game has started.
    if (zephr::is_game_started()) return;
    ModInstallServices& services = mod_install_services();

    services.open_config_tab(mods_tab);
    const ContextId menu = services.get_config_menu_context_id();
    // The other contexts are hidden only if the menu is not already visible, so a drop onto the
    // open menu just switches the tab.
    if (menu != no_context && !is_context_shown(menu)) {
        hide_all_contexts();
        show_context(menu);
    }

    open_notification("Installing Mods", "Please Wait", "");
    auto result = std::make_shared<ModInstallationResult>();
    // Runs to completion before the next line. The empty function means no progress is reported.
    services.install_mods(paths, {}, *result);
    close_prompt();

    // A single error discards everything staged in this drop, including packages that had no
    // problem.
    if (!result->errors.empty()) {
        std::string text;
        for (const std::string& error : result->errors) text += (text.empty() ? "" : "\n") + error;
        open_info_prompt("Error Installing Mods", text, "OK", {}, ButtonVariant::Tertiary, "");
        std::vector<std::string> ignored;
        services.discard_mod_installation(*result, ignored);
        return;
    }

    std::vector<OverwriteEntry> entries;
    for (const StagedModPackage& package : result->staged) {
        if (!package.overwrite) continue;
        // The installed side starts as "?" with version zero, which is what the question shows
        // when the installed mod cannot be identified.
        OverwriteEntry entry{"?", package.display_name, "", package.mod_id, {0, 0, 0, ""}, package.version};
        const std::string installed_id = services.get_mod_id_for_file(package.path.filename());
        if (!installed_id.empty()) {
            if (std::optional<zephr::mods::ModDetails> details = services.get_mod_details(installed_id)) {
                entry.installed_name = details->display_name;
                entry.installed_id = details->mod_id;
                entry.installed_version = details->version;
            }
        }
        entries.push_back(std::move(entry));
    }

    // Nothing installed would be replaced, so no question is needed.
    if (entries.empty()) {
        std::vector<std::string> ignored;
        services.commit_mod_installation(*result, ignored);
        rescan_mod_list(services);
        return;
    }

    std::string question;
    for (const OverwriteEntry& entry : entries) question += (question.empty() ? "" : "\n") + overwrite_line(entry);
    // The callbacks run after drop_files may have returned, so each takes its own copy of the
    // staged result. The service is held by pointer only and must stay alive until the prompt is
    // answered.
    ModInstallServices* chosen = &services;
    open_choice_prompt(
        "Overwrite Mods?", question, "Overwrite", "Cancel",
        [chosen, staged = *result] {
            // Opened mods are cleared before their files are replaced, and the rescan comes last
            // so that it reads the new files.
            chosen->clear_opened_mods();
            std::vector<std::string> ignored;
            chosen->commit_mod_installation(staged, ignored);
            rescan_mod_list(*chosen);
        },
        [chosen, staged = *result] {
            std::vector<std::string> ignored;
            chosen->discard_mod_installation(staged, ignored);
        },
        ButtonVariant::Success, ButtonVariant::Danger, 1, "");
}

}  // namespace zephrui
