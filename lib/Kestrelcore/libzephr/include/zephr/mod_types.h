// What the mod manager and the runtime's mod glue say about mods: error codes,
// versions, details and configuration values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "zephr/project_version.h"

namespace zephr {

// Error codes of opening a package.
enum ModOpenErrorCode : int {
    mod_open_good = 0,
    mod_open_loading_unavailable = 1,
};

// Error codes of loading a mod at a game start.
enum ModLoadErrorCode : int {
    mod_load_good = 0,
    mod_load_already_loaded = 1,
};

struct ModOpenError {
    std::filesystem::path path;
    int code = mod_open_good;
    std::string detail;
};

// A mod that another needs, with the lowest version that satisfies it.
struct ModDependency {
    std::string mod_id;
    ProjectVersion version;
    bool optional = false;
};

// What the menus know of one mod.
struct ModDetails {
    std::string mod_id;
    std::string display_name;
    std::string description;
    std::string short_description;
    ProjectVersion version;
    std::vector<std::string> authors;
    std::vector<ModDependency> dependencies;
    bool runtime_toggleable = false;
    bool enabled_by_default = false;
};

// A configuration value: none, u32, double or string.
using ModConfigValue = std::variant<std::monostate, uint32_t, double, std::string>;

struct ModConfigOption {
    std::string id;
    std::string name;
    ModConfigValue default_value;
};

struct ModConfigSchema {
    std::vector<ModConfigOption> options;
};

// Results of is_mod_dependency_met.
enum ModDependencyStatus : int {
    mod_dependency_met = 0,
    mod_dependency_not_declared = 1,
    mod_dependency_missing = 2,
    mod_dependency_wrong_version = 3,
};

}  // namespace zephr
