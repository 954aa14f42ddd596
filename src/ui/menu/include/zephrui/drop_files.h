// Installing mod packages dropped on the window (or chosen in the mod
// menu's install dialog): the installer checks and stages them while a
// "Please Wait" notice is up, its errors are reported together, replacing
// an installed mod's files is asked first, and then the staged files are
// moved into place and the mod list is scanned again. Only before the game
// has started.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zephr/mod_types.h"
#include "zephr/project_version.h"
#include "zephrui/ids.h"

namespace zephrui {

struct StagedModPackage {
    std::string mod_id;
    std::string display_name;
    zephr::ProjectVersion version;
    std::filesystem::path path;                      // the package file
    std::vector<std::filesystem::path> further_paths;  // its other files
    bool overwrite = false;                          // a target file exists already
};

struct ModInstallationResult {
    std::vector<std::string> errors;
    std::vector<StagedModPackage> staged;
};

// One line of the overwrite question.
struct OverwriteEntry {
    std::string installed_name;
    std::string new_name;
    std::string installed_id;
    std::string new_id;
    zephr::ProjectVersion installed_version;
    zephr::ProjectVersion new_version;
};

// What the installation uses of its neighbours: the installer, the mod
// list, the runtime's mod queries and the configuration menu.
class ModInstallServices {
public:
    virtual ~ModInstallServices() = default;
    // Checks every path and stages each package it accepts as ".new" files.
    virtual void install_mods(const std::vector<std::filesystem::path>& paths,
                              const std::function<void(float)>& progress, ModInstallationResult& result) = 0;
    // Removes every staged ".new" file.
    virtual void discard_mod_installation(const ModInstallationResult& result, std::vector<std::string>& errors);
    // Moves every staged file into place ("Unable to rename <name>." per failure).
    virtual void commit_mod_installation(const ModInstallationResult& result, std::vector<std::string>& errors);
    // Asks the mod menu, when there is one, to rebuild its list.
    virtual void update_mod_list(bool scan_mods);
    virtual std::string get_mod_id_for_file(const std::filesystem::path& file_name);
    virtual std::optional<zephr::mods::ModDetails> get_mod_details(const std::string& mod_id);
    virtual void clear_opened_mods();
    // The configuration menu: its context (none until it exists) and its tabs.
    virtual ContextId get_config_menu_context_id();
    virtual void open_config_tab(int tab);
};

// The services in use: this build's own unless others are installed
// (nullptr puts them back). Its installer cannot install mods: every path is
// answered with one error line.
void set_mod_install_services(ModInstallServices* services);
ModInstallServices& mod_install_services();

// The overwrite question's line of one entry.
std::string overwrite_line(const OverwriteEntry& entry);

void drop_files(const std::vector<std::filesystem::path>& paths);

}  // namespace zephrui
