/*
 * Turns the bytes of a mod's JSON manifest into a ModManifest and reports the first problem as a
 * ModOpenError. Once the JSON is known to be an object, error_param carries the field name or the
 * text at fault. parse_mod_manifest reads the fields in a fixed order and stops at the first
 * error, so the manifest may then be partly filled and is complete only when the result is Good.
 * The field readers share one lookup that treats a non-object as having no fields. Dependencies
 * and config options sit in vectors in file order, with a map from id to vector index.
 */
#include "zephr/mod_manifest.h"

#include <map>

#include <nlohmann/json.hpp>

namespace zephr {
namespace {

using json = nlohmann::json;

// The -1 numbers mark a version that has not been read, which keeps it distinct from the 0, 0, 0
// that parse_dependency gives a dependency without a version.
ProjectVersion unset_version() { return ProjectVersion{-1, -1, -1, ""}; }

// Plain range comparisons, so the answer does not depend on the locale and a negative char, such
// as a byte of a UTF-8 sequence, is simply refused.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Accepts identifiers in the style of C: "my_mod2" passes, while "2mod", "my-mod" and the empty
// string do not.
bool is_dependency_id(const std::string& id) {
    // These two ids would fail the identifier rule below, so they are let through before it.
    if (id == "*" || id == ".") return true;
    if (id.empty() || !(is_ascii_letter(id[0]) || id[0] == '_')) return false;
    for (char c : id)
        if (!(is_ascii_letter(c) || is_ascii_digit(c) || c == '_')) return false;
    return true;
}

// Returns a pointer into object, valid only while object lives unchanged. A value that is no
// object gives null, so callers report it as a missing field instead of reaching find on the wrong
// JSON type.
const json* member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A present field of one JSON type: its value; absent: the default, or
// missing when required.
template <typename T>
ModOpenError get_scalar_field(T& out, const json& object, const char* key, bool required, std::string& error_param,
                              const T& default_value, bool (json::*is_type)() const noexcept) {
    const json* value = member(object, key);
    if (value == nullptr) {
        if (required) {
            error_param = key;
            return ModOpenError::MissingManifestField;
        }
        out = default_value;
        return ModOpenError::Good;
    }
    // The type test is passed in as a member function of json, so one body serves strings and
    // booleans. It has to come before get, which throws on a value of another type.
    if (!(value->*is_type)()) {
        error_param = key;
        return ModOpenError::IncorrectManifestFieldType;
    }
    out = value->get<T>();
    return ModOpenError::Good;
}

// Called once for each of the two dependency lists, and both append to the same vector and map. An
// absent list leaves texts empty, so the loop does nothing and the result is Good.
ModOpenError read_dependencies(ModManifest& manifest, const json& object, const char* key, bool optional,
                               std::string& error_param) {
    std::vector<std::string> texts;
    if (ModOpenError e = get_string_array_field(texts, object, key, false, error_param); e != ModOpenError::Good)
        return e;
    for (const std::string& text : texts) {
        mods::Dependency dependency;
        if (!parse_dependency(text, dependency)) {
            // Here the whole dependency text is reported, not the key, so the user sees which
            // entry of the list is wrong.
            error_param = text;
            return ModOpenError::InvalidDependencyString;
        }
        dependency.optional = optional;
        // The map entry is made before the push, when size() is still the index the dependency is
        // about to get, and before the move empties mod_id. With two dependencies already stored,
        // the third is recorded as 2. A repeated id keeps its first index, though each entry is
        // still stored in the vector.
        manifest.dependencies_by_id.try_emplace(dependency.mod_id, manifest.dependencies.size());
        manifest.dependencies.push_back(std::move(dependency));
    }
    return ModOpenError::Good;
}

ModOpenError read_native_libraries(ModManifest& manifest, const json& object, std::string& error_param) {
    const json* libraries = member(object, "native_libraries");
    if (libraries == nullptr) return ModOpenError::Good;
    // Every refusal also drops the libraries read so far, so a failed read leaves none behind. The
    // field reported is "native_libraries" whichever library or export was wrong.
    auto refuse = [&](ModOpenError error) {
        manifest.native_libraries.clear();
        error_param = "native_libraries";
        return error;
    };
    if (!libraries->is_object()) return refuse(ModOpenError::IncorrectManifestFieldType);
    // The members come in the JSON library's key order: by name, byte order.
    for (const auto& [name, exports] : libraries->items()) {
        mods::NativeLibraryManifest library;
        library.name = name;
        if (!exports.is_array()) return refuse(ModOpenError::IncorrectManifestFieldType);
        for (const json& e : exports) {
            if (!e.is_string()) return refuse(ModOpenError::IncorrectManifestFieldType);
            library.exports.push_back(e.get<std::string>());
        }
        // The name becomes a library file beside the package: one plain
        // component, so it cannot name a file elsewhere.
        if (!is_plain_file_name(library.name)) return refuse(ModOpenError::InvalidManifestSchema);
        manifest.native_libraries.push_back(std::move(library));
    }
    return ModOpenError::Good;
}

// The schema itself is optional, but once it is present it must have an "options" array, which may
// be empty. Options parsed before a failing one stay in manifest.config_schema.
ModOpenError read_config_schema(ModManifest& manifest, const json& object, std::string& error_param) {
    const json* schema = member(object, "config_schema");
    if (schema == nullptr) return ModOpenError::Good;
    if (!schema->is_object()) {
        error_param = "config_schema";
        return ModOpenError::IncorrectManifestFieldType;
    }
    const json* options = member(*schema, "options");
    if (options == nullptr) {
        error_param = "options";
        return ModOpenError::MissingConfigSchemaField;
    }
    if (!options->is_array()) {
        error_param = "options";
        return ModOpenError::IncorrectManifestFieldType;
    }
    for (const json& option : *options)
        if (ModOpenError e = parse_config_option(option, manifest.config_schema, error_param); e != ModOpenError::Good)
            return e;
    return ModOpenError::Good;
}

// Option field readers: the same rules as the manifest's, with the schema codes.
ModOpenError schema_string(std::string& out, const json& object, const char* key, bool required,
                           std::string& error_param) {
    const json* value = member(object, key);
    if (value == nullptr) {
        // An absent optional field leaves out as it was, unlike get_scalar_field, which writes a
        // default. The caller's initial value therefore serves as the default.
        if (!required) return ModOpenError::Good;
        error_param = key;
        return ModOpenError::MissingConfigSchemaField;
    }
    if (!value->is_string()) {
        error_param = key;
        return ModOpenError::IncorrectConfigSchemaFieldType;
    }
    out = value->get<std::string>();
    return ModOpenError::Good;
}

ModOpenError schema_number(double& out, const json& object, const char* key, std::string& error_param) {
    const json* value = member(object, key);
    if (value == nullptr) return ModOpenError::Good;
    // Integers and fractions both pass, so 5 in the file is read as 5.0.
    if (!value->is_number()) {
        error_param = key;
        return ModOpenError::IncorrectConfigSchemaFieldType;
    }
    out = value->get<double>();
    return ModOpenError::Good;
}

const std::map<std::string, ConfigOptionType>& option_types() {
    static const std::map<std::string, ConfigOptionType> table = {
        {"Enum", ConfigOptionType::Enum}, {"Number", ConfigOptionType::Number}, {"String", ConfigOptionType::String}};
    return table;
}

// The options must be read before the default, because the default is written in the file as text
// but stored as an index into them.
ModOpenError parse_enum(ConfigOptionEnum& out, const json& object, std::string& error_param) {
    if (const json* options = member(object, "options")) {
        if (!is_string_array(*options)) {
            error_param = "options";
            return ModOpenError::IncorrectConfigSchemaFieldType;
        }
        for (const json& o : *options) out.options.push_back(o.get<std::string>());
    }
    if (const json* value = member(object, "default")) {
        if (!value->is_string()) {
            error_param = "default";
            return ModOpenError::IncorrectConfigSchemaFieldType;
        }
        const std::string text = value->get<std::string>();
        // A linear search for the first equal option, with case significant. For options "Low" and
        // "High", the default "High" stops at index 1. Without a match index ends at the size,
        // which also happens for any default when the option list is empty.
        std::size_t index = 0;
        while (index < out.options.size() && out.options[index] != text) ++index;
        if (index == out.options.size()) {
            error_param = "default";
            return ModOpenError::InvalidConfigSchemaDefault;
        }
        out.default_value = static_cast<uint32_t>(index);
    }
    return ModOpenError::Good;
}

ModOpenError parse_number(ConfigOptionNumber& out, const json& object, std::string& error_param) {
    if (ModOpenError e = schema_number(out.min, object, "min", error_param); e != ModOpenError::Good) return e;
    if (ModOpenError e = schema_number(out.max, object, "max", error_param); e != ModOpenError::Good) return e;
    if (ModOpenError e = schema_number(out.step, object, "step", error_param); e != ModOpenError::Good) return e;
    if (const json* value = member(object, "precision")) {
        // True for signed and unsigned integers alike, but not for a number written with a
        // fraction, such as 2.0.
        if (!value->is_number_integer()) {
            error_param = "precision";
            return ModOpenError::IncorrectConfigSchemaFieldType;
        }
        // The JSON library keeps non-negative integers as unsigned and negative ones as signed, so
        // each is fetched in its own type. Only the low 32 bits are then kept: -1 stays -1, and
        // 4294967297 becomes 1.
        const uint64_t bits = value->is_number_unsigned() ? value->get<uint64_t>()
                                                          : static_cast<uint64_t>(value->get<int64_t>());
        out.precision = static_cast<int32_t>(static_cast<uint32_t>(bits));
    }
    if (const json* value = member(object, "percent")) {
        if (!value->is_boolean()) {
            error_param = "percent";
            return ModOpenError::IncorrectConfigSchemaFieldType;
        }
        out.percent = value->get<bool>();
    }
    return schema_number(out.default_value, object, "default", error_param);
}

}  // namespace

// The result points into the options vector, so adding another option to the schema can invalidate
// it. When ids repeat, the first option with the id is found.
const ConfigOption* ModConfigSchema::find(const std::string& option_id) const {
    auto it = options_by_id.find(option_id);
    return it == options_by_id.end() ? nullptr : &options[it->second];
}

ModManifest::ModManifest() : minimum_zephr_version(unset_version()), version(unset_version()) {}

// An empty array passes, since it has no element of another type.
bool is_string_array(const json& value) {
    if (!value.is_array()) return false;
    for (const json& element : value)
        if (!element.is_string()) return false;
    return true;
}

// Refuses whatever could turn a name into a path: both slash styles on every platform, and the two
// dot names. Control characters are refused as well; names such as "a.b" or "..a" pass.
bool is_plain_file_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would count as
        // below 0x20, so they are compared as unsigned.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

ModOpenError get_string_field(std::string& out, const json& object, const char* key, bool required,
                              std::string& error_param, const std::string& default_value) {
    return get_scalar_field(out, object, key, required, error_param, default_value, &json::is_string);
}

ModOpenError get_string_array_field(std::vector<std::string>& out, const json& object, const char* key,
                                    bool required, std::string& error_param) {
    const json* value = member(object, key);
    if (value == nullptr) {
        // An absent optional array leaves out untouched, while a value of the wrong type empties
        // it.
        if (!required) return ModOpenError::Good;
        error_param = key;
        return ModOpenError::MissingManifestField;
    }
    if (!is_string_array(*value)) {
        out.clear();
        error_param = key;
        return ModOpenError::IncorrectManifestFieldType;
    }
    out.clear();
    for (const json& element : *value) out.push_back(element.get<std::string>());
    return ModOpenError::Good;
}

ModOpenError get_bool_field(bool& out, const json& object, const char* key, bool required, std::string& error_param,
                            bool default_value) {
    return get_scalar_field(out, object, key, required, error_param, default_value, &json::is_boolean);
}

// The field is always required. A missing or non-string value gives the general field errors with
// the key; text that does not parse gives the caller's error_code with the text itself, so the two
// version fields can be told apart.
ModOpenError get_version_field(ProjectVersion& out, const json& object, const char* key, std::string& error_param,
                               ModOpenError error_code) {
    std::string text;
    if (ModOpenError e = get_string_field(text, object, key, true, error_param); e != ModOpenError::Good) return e;
    if (!ProjectVersion::from_string(text, out)) {
        error_param = text;
        return error_code;
    }
    return ModOpenError::Good;
}

// Splits "id:version" at the first colon. "core:1.2.0" gives the id "core" and the version text
// "1.2.0"; "core" alone gives version 0, 0, 0. The results go into locals first, so dependency is
// unchanged when false is returned.
bool parse_dependency(const std::string& text, mods::Dependency& dependency) {
    if (text.empty()) return false;
    const std::size_t colon = text.find(':');
    // Without a colon, colon is npos and substr returns the whole text.
    std::string id = text.substr(0, colon);
    ProjectVersion version{0, 0, 0, ""};
    if (colon != std::string::npos && !ProjectVersion::from_string(text.substr(colon + 1), version)) return false;
    if (!is_dependency_id(id)) return false;
    dependency.mod_id = std::move(id);
    dependency.version = version;
    return true;
}

// Builds the option in a local and adds it to the schema only at the end, so a bad option never
// gets in. An array element that is no object fails at "id" as a missing field.
ModOpenError parse_config_option(const json& object, ModConfigSchema& schema, std::string& error_param) {
    ConfigOption option;
    if (ModOpenError e = schema_string(option.id, object, "id", true, error_param); e != ModOpenError::Good) return e;
    if (ModOpenError e = schema_string(option.name, object, "name", true, error_param); e != ModOpenError::Good)
        return e;
    if (ModOpenError e = schema_string(option.description, object, "description", false, error_param);
        e != ModOpenError::Good)
        return e;
    std::string type_text;
    if (ModOpenError e = schema_string(type_text, object, "type", true, error_param); e != ModOpenError::Good)
        return e;
    auto type = option_types().find(type_text);
    // The type names are matched exactly, so "enum" is refused although "Enum" is known.
    if (type == option_types().end()) {
        error_param = "type";
        return ModOpenError::IncorrectConfigSchemaFieldType;
    }
    option.type = type->second;

    ModOpenError result = ModOpenError::Good;
    switch (option.type) {
        case ConfigOptionType::Enum: {
            ConfigOptionEnum e;
            result = parse_enum(e, object, error_param);
            option.variant = std::move(e);
            break;
        }
        case ConfigOptionType::Number: {
            ConfigOptionNumber n;
            result = parse_number(n, object, error_param);
            option.variant = n;
            break;
        }
        case ConfigOptionType::String: {
            ConfigOptionString s;
            result = schema_string(s.default_value, object, "default", false, error_param);
            option.variant = std::move(s);
            break;
        }
    }
    if (result != ModOpenError::Good) return result;
    // The index is taken before the push and the id is read before the move, so the two lines
    // cannot be swapped. A repeated id keeps the map on the earlier option.
    schema.options_by_id.try_emplace(option.id, schema.options.size());
    schema.options.push_back(std::move(option));
    return ModOpenError::Good;
}

ModOpenError parse_mod_manifest(ModManifest& manifest, const std::vector<uint8_t>& bytes, std::string& error_param) {
    // The arguments after the null callback turn off exceptions and comments: bad JSON, including
    // empty input or a file with comments, comes back as a discarded value that the next line
    // tests.
    const json object = json::parse(bytes.begin(), bytes.end(), nullptr, false, false);
    if (object.is_discarded()) return ModOpenError::ManifestParseFailed;
    if (!object.is_object()) return ModOpenError::InvalidManifestSchema;

    std::string game_id;
    if (ModOpenError e = get_string_field(game_id, object, "game_id", true, error_param); e != ModOpenError::Good)
        return e;
    // Appended, not assigned, so the manifest passed in should be a fresh one, as it should for
    // the dependency and option lists below.
    manifest.mod_game_ids.push_back(std::move(game_id));
    if (ModOpenError e = get_string_field(manifest.mod_id, object, "id", true, error_param); e != ModOpenError::Good)
        return e;
    // The id names the mod's configuration file and save folder: one plain
    // component keeps them inside their folders. An empty id is allowed.
    if (!manifest.mod_id.empty() && !is_plain_file_name(manifest.mod_id)) {
        error_param = "id";
        return ModOpenError::InvalidManifestSchema;
    }
    if (ModOpenError e = get_string_field(manifest.display_name, object, "display_name", true, error_param);
        e != ModOpenError::Good)
        return e;
    if (ModOpenError e = get_string_field(manifest.description, object, "description", false, error_param);
        e != ModOpenError::Good)
        return e;
    if (ModOpenError e = get_string_field(manifest.short_description, object, "short_description", false, error_param);
        e != ModOpenError::Good)
        return e;
    if (ModOpenError e = get_version_field(manifest.version, object, "version", error_param,
                                           ModOpenError::InvalidVersionString);
        e != ModOpenError::Good)
        return e;
    if (ModOpenError e = get_string_array_field(manifest.authors, object, "authors", true, error_param);
        e != ModOpenError::Good)
        return e;
    if (ModOpenError e = get_version_field(manifest.minimum_zephr_version, object, "minimum_zephr_version",
                                           error_param, ModOpenError::InvalidMinimumZephrVersionString);
        e != ModOpenError::Good)
        return e;
    if (ModOpenError e = get_bool_field(manifest.enabled_by_default, object, "enabled_by_default", false, error_param,
                                        true);
        e != ModOpenError::Good)
        return e;
    if (ModOpenError e = read_dependencies(manifest, object, "dependencies", false, error_param);
        e != ModOpenError::Good)
        return e;
    // Read after the required list, so for a mod named in both lists dependencies_by_id leads to
    // the required entry.
    if (ModOpenError e = read_dependencies(manifest, object, "optional_dependencies", true, error_param);
        e != ModOpenError::Good)
        return e;
    if (ModOpenError e = read_native_libraries(manifest, object, error_param); e != ModOpenError::Good) return e;
    return read_config_schema(manifest, object, error_param);
}

}  // namespace zephr
