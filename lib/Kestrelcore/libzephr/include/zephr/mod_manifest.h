// A mod's description of itself, "mod.json", and the options it lets the user
// configure: the records it is parsed into, the parser with its field
// readers, and the grammar of dependency strings. Bad content never throws:
// every problem is a ModOpenError with the culprit in `error_param`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "zephr/mod_file_handle.h"
#include "zephr/mod_types.h"

namespace zephr {

enum class ConfigOptionType : uint32_t { Enum = 1, Number = 2, String = 3 };

struct ConfigOptionEnum {
    std::vector<std::string> options;
    uint32_t default_value = 0;
};

struct ConfigOptionNumber {
    double min = 0.0;
    double max = 0.0;
    double step = 0.0;
    int32_t precision = 0;
    bool percent = false;
    double default_value = 0.0;
};

struct ConfigOptionString {
    std::string default_value;
};

struct ConfigOption {
    std::string id;
    std::string name;
    std::string description;
    ConfigOptionType type = ConfigOptionType::Enum;
    std::variant<ConfigOptionEnum, ConfigOptionNumber, ConfigOptionString> variant;
};

struct ModConfigSchema {
    std::vector<ConfigOption> options;
    // Each id to its first option; a repeated id stays in `options` unreachable.
    std::unordered_map<std::string, std::size_t> options_by_id;

    const ConfigOption* find(const std::string& option_id) const;
};

namespace mods {

struct NativeLibraryManifest {
    std::string name;
    std::vector<std::string> exports;
};

}  // namespace mods

struct ModManifest {
    ModManifest();
    ModManifest(ModManifest&&) noexcept = default;
    ModManifest& operator=(ModManifest&&) noexcept = default;
    ModManifest(const ModManifest&) = delete;
    ModManifest& operator=(const ModManifest&) = delete;
    ~ModManifest() = default;

    std::filesystem::path mod_root_path;
    std::vector<std::string> mod_game_ids;
    std::string mod_id;
    std::string display_name;
    std::string description;
    std::string short_description;
    std::vector<std::string> authors;
    std::vector<mods::Dependency> dependencies;
    std::unordered_map<std::string, std::size_t> dependencies_by_id;
    ModConfigSchema config_schema;
    ProjectVersion minimum_zephr_version;
    ProjectVersion version;
    bool enabled_by_default = false;
    std::vector<mods::NativeLibraryManifest> native_libraries;
    std::unique_ptr<mods::ModFileHandle> file_handle;
};

ModOpenError parse_mod_manifest(ModManifest& manifest, const std::vector<uint8_t>& bytes, std::string& error_param);
ModOpenError parse_config_option(const nlohmann::json& json, ModConfigSchema& schema, std::string& error_param);
bool parse_dependency(const std::string& text, mods::Dependency& dependency);

// The field readers of the manifest: the only places that decide its field errors.
ModOpenError get_string_field(std::string& out, const nlohmann::json& json, const char* key, bool required,
                              std::string& error_param, const std::string& default_value = {});
ModOpenError get_string_array_field(std::vector<std::string>& out, const nlohmann::json& json, const char* key,
                                    bool required, std::string& error_param);
ModOpenError get_bool_field(bool& out, const nlohmann::json& json, const char* key, bool required,
                            std::string& error_param, bool default_value);
ModOpenError get_version_field(ProjectVersion& out, const nlohmann::json& json, const char* key,
                               std::string& error_param, ModOpenError error_code);

// Whether `value` is an array whose every element is a string.
bool is_string_array(const nlohmann::json& value);

// Whether `name` can stand as one file-name component: not empty, not "."
// or "..", no "/", "\", NUL or other control character.
bool is_plain_file_name(const std::string& name);

}  // namespace zephr
