// "mod.json" and its options: the codes and culprits of bad input, and the
// records good input gives.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "zephr/mod_manifest.h"
#include "zephr/mod_types.h"

namespace {

using json = nlohmann::json;
using zephr::ModOpenError;

// A manifest that parses, with `changes` merged in (a null value removes the key).
std::string manifest_text(const json& changes = json::object()) {
    json base = {{"game_id", "velquora"},
                 {"id", "my_mod"},
                 {"display_name", "My Mod"},
                 {"version", "1.2.3"},
                 {"authors", json::array({"Ann"})},
                 {"minimum_zephr_version", "0.1.0"}};
    base.merge_patch(changes);
    return base.dump();
}

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

struct ParseResult {
    ModOpenError error;
    std::string error_param;
    zephr::ModManifest manifest;
};

ParseResult parse(const std::string& text) {
    ParseResult r;
    r.error_param = "untouched";
    r.error = zephr::parse_mod_manifest(r.manifest, bytes_of(text), r.error_param);
    return r;
}

struct ManifestCase {
    const char* name;
    std::string text;
    ModOpenError error;
    std::string error_param;
};

void PrintTo(const ManifestCase& c, std::ostream* os) { *os << c.name; }

class ManifestErrors : public testing::TestWithParam<ManifestCase> {};

TEST_P(ManifestErrors, GiveTheirCodeAndCulprit) {
    const ManifestCase& c = GetParam();
    const ParseResult r = parse(c.text);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.error_param, c.error_param);
}

json option(const json& fields) {
    json o = {{"id", "opt"}, {"name", "Option"}};
    if (fields.is_object()) o.merge_patch(fields);
    return o;
}

std::string with_options(const std::vector<json>& options) {
    json list = json::array();
    for (const json& o : options) list.push_back(o);
    return manifest_text({{"config_schema", {{"options", list}}}});
}

INSTANTIATE_TEST_SUITE_P(
    Table, ManifestErrors,
    testing::Values(
        ManifestCase{"not_json", "{\"game_id\": ", ModOpenError::ManifestParseFailed, "untouched"},
        ManifestCase{"comments_refused", "// c\n" + manifest_text(), ModOpenError::ManifestParseFailed, "untouched"},
        ManifestCase{"non_utf8", "{\"game_id\": \"\xff\"}", ModOpenError::ManifestParseFailed, "untouched"},
        ManifestCase{"top_level_array", "[1]", ModOpenError::InvalidManifestSchema, "untouched"},
        ManifestCase{"empty_object", "{}", ModOpenError::MissingManifestField, "game_id"},
        ManifestCase{"game_id_number", manifest_text({{"game_id", 3}}), ModOpenError::IncorrectManifestFieldType,
                     "game_id"},
        ManifestCase{"id_missing", manifest_text({{"id", nullptr}}), ModOpenError::MissingManifestField, "id"},
        ManifestCase{"display_name_missing", manifest_text({{"display_name", nullptr}}),
                     ModOpenError::MissingManifestField, "display_name"},
        ManifestCase{"description_number", manifest_text({{"description", 1}}),
                     ModOpenError::IncorrectManifestFieldType, "description"},
        ManifestCase{"short_description_array", manifest_text({{"short_description", json::array()}}),
                     ModOpenError::IncorrectManifestFieldType, "short_description"},
        ManifestCase{"version_missing", manifest_text({{"version", nullptr}}), ModOpenError::MissingManifestField,
                     "version"},
        ManifestCase{"version_two_parts", manifest_text({{"version", "1.0"}}), ModOpenError::InvalidVersionString,
                     "1.0"},
        ManifestCase{"version_bad_suffix", manifest_text({{"version", "1.2.3beta"}}),
                     ModOpenError::InvalidVersionString, "1.2.3beta"},
        ManifestCase{"version_too_big", manifest_text({{"version", "1.65536.0"}}),
                     ModOpenError::InvalidVersionString, "1.65536.0"},
        ManifestCase{"authors_missing", manifest_text({{"authors", nullptr}}), ModOpenError::MissingManifestField,
                     "authors"},
        ManifestCase{"authors_number", manifest_text({{"authors", json::array({"a", 2})}}),
                     ModOpenError::IncorrectManifestFieldType, "authors"},
        ManifestCase{"minimum_missing", manifest_text({{"minimum_zephr_version", nullptr}}),
                     ModOpenError::MissingManifestField, "minimum_zephr_version"},
        ManifestCase{"minimum_bad", manifest_text({{"minimum_zephr_version", "x"}}),
                     ModOpenError::InvalidMinimumZephrVersionString, "x"},
        ManifestCase{"enabled_by_default_number", manifest_text({{"enabled_by_default", 1}}),
                     ModOpenError::IncorrectManifestFieldType, "enabled_by_default"},
        ManifestCase{"dependencies_string", manifest_text({{"dependencies", "other"}}),
                     ModOpenError::IncorrectManifestFieldType, "dependencies"},
        ManifestCase{"dependency_digit_id", manifest_text({{"dependencies", json::array({"1mod"})}}),
                     ModOpenError::InvalidDependencyString, "1mod"},
        ManifestCase{"dependency_hyphen", manifest_text({{"dependencies", json::array({"my-mod"})}}),
                     ModOpenError::InvalidDependencyString, "my-mod"},
        ManifestCase{"dependency_empty_id", manifest_text({{"dependencies", json::array({":1.0.0"})}}),
                     ModOpenError::InvalidDependencyString, ":1.0.0"},
        ManifestCase{"dependency_empty_version", manifest_text({{"optional_dependencies", json::array({"other:"})}}),
                     ModOpenError::InvalidDependencyString, "other:"},
        ManifestCase{"dependency_empty", manifest_text({{"dependencies", json::array({""})}}),
                     ModOpenError::InvalidDependencyString, ""},
        ManifestCase{"native_libraries_array", manifest_text({{"native_libraries", {"a"}}}),
                     ModOpenError::IncorrectManifestFieldType, "native_libraries"},
        ManifestCase{"native_library_exports_number", manifest_text({{"native_libraries", {{"lib", {1}}}}}),
                     ModOpenError::IncorrectManifestFieldType, "native_libraries"},
        ManifestCase{"config_schema_array", manifest_text({{"config_schema", json::array()}}),
                     ModOpenError::IncorrectManifestFieldType, "config_schema"},
        ManifestCase{"config_schema_empty", manifest_text({{"config_schema", json::object()}}),
                     ModOpenError::MissingConfigSchemaField, "options"},
        ManifestCase{"options_object", manifest_text({{"config_schema", {{"options", json::object()}}}}),
                     ModOpenError::IncorrectManifestFieldType, "options"},
        // The first failing key wins: "id" is read before "version".
        ManifestCase{"first_failure_wins", manifest_text({{"id", 5}, {"version", "bad"}}),
                     ModOpenError::IncorrectManifestFieldType, "id"},
        // Ids and library names that are not one plain file-name component.
        ManifestCase{"id_with_slash", manifest_text({{"id", "../evil"}}), ModOpenError::InvalidManifestSchema, "id"},
        ManifestCase{"id_with_backslash", manifest_text({{"id", "a\\b"}}), ModOpenError::InvalidManifestSchema, "id"},
        ManifestCase{"id_dot_dot", manifest_text({{"id", ".."}}), ModOpenError::InvalidManifestSchema, "id"},
        ManifestCase{"id_dot", manifest_text({{"id", "."}}), ModOpenError::InvalidManifestSchema, "id"},
        ManifestCase{"id_control", manifest_text({{"id", "a\nb"}}), ModOpenError::InvalidManifestSchema, "id"},
        ManifestCase{"id_nul", manifest_text({{"id", std::string("a\0b", 3)}}), ModOpenError::InvalidManifestSchema,
                     "id"},
        ManifestCase{"library_with_slash", manifest_text({{"native_libraries", {{"../lib.so", json::array()}}}}),
                     ModOpenError::InvalidManifestSchema, "native_libraries"},
        ManifestCase{"library_dot_dot", manifest_text({{"native_libraries", {{"..", json::array()}}}}),
                     ModOpenError::InvalidManifestSchema, "native_libraries"},
        // Options.
        ManifestCase{"option_not_object", with_options({5}), ModOpenError::MissingConfigSchemaField, "id"},
        ManifestCase{"option_id_number", with_options({option({{"id", 1}, {"type", "String"}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "id"},
        ManifestCase{"option_name_missing", with_options({option({{"name", nullptr}, {"type", "String"}})}),
                     ModOpenError::MissingConfigSchemaField, "name"},
        ManifestCase{"option_description_bool", with_options({option({{"description", true}, {"type", "String"}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "description"},
        ManifestCase{"option_type_missing", with_options({option({})}), ModOpenError::MissingConfigSchemaField,
                     "type"},
        ManifestCase{"option_type_lower_case", with_options({option({{"type", "enum"}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "type"},
        ManifestCase{"enum_options_not_strings", with_options({option({{"type", "Enum"}, {"options", json::array({"a", 1})}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "options"},
        ManifestCase{"enum_default_number", with_options({option({{"type", "Enum"}, {"options", json::array({"a"})}, {"default", 0}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "default"},
        ManifestCase{"enum_default_unknown",
                     with_options({option({{"type", "Enum"}, {"options", json::array({"red", "green"})}, {"default", "blue"}})}),
                     ModOpenError::InvalidConfigSchemaDefault, "default"},
        ManifestCase{"enum_without_options_any_default", with_options({option({{"type", "Enum"}, {"default", ""}})}),
                     ModOpenError::InvalidConfigSchemaDefault, "default"},
        ManifestCase{"number_min_string", with_options({option({{"type", "Number"}, {"min", "0"}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "min"},
        ManifestCase{"number_max_bool", with_options({option({{"type", "Number"}, {"max", true}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "max"},
        ManifestCase{"number_step_array", with_options({option({{"type", "Number"}, {"step", json::array()}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "step"},
        ManifestCase{"number_precision_float", with_options({option({{"type", "Number"}, {"precision", 2.0}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "precision"},
        ManifestCase{"number_percent_number", with_options({option({{"type", "Number"}, {"percent", 1}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "percent"},
        ManifestCase{"number_default_string", with_options({option({{"type", "Number"}, {"default", "1"}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "default"},
        ManifestCase{"string_default_number", with_options({option({{"type", "String"}, {"default", 1}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "default"},
        ManifestCase{"later_option_fails", with_options({option({{"type", "String"}}), option({{"type", "Text"}})}),
                     ModOpenError::IncorrectConfigSchemaFieldType, "type"}));

TEST(Manifest, AGoodManifestFillsEveryField) {
    const ParseResult r = parse(manifest_text({{"description", "Long"},
                                               {"short_description", "Short"},
                                               {"version", "1.2.3-beta"},
                                               {"authors", json::array()},
                                               {"dependencies", json::array({"other_mod", "versioned:1.2.0", "*"})},
                                               {"optional_dependencies", json::array({"other_mod:2.0.0", "."})},
                                               {"native_libraries", {{"zlib", {"inflate"}}, {"alpha", json::array()}}},
                                               {"unknown_key", 1}}));
    ASSERT_EQ(r.error, ModOpenError::Good);
    EXPECT_EQ(r.error_param, "untouched");
    const zephr::ModManifest& m = r.manifest;
    EXPECT_EQ(m.mod_game_ids, std::vector<std::string>{"velquora"});
    EXPECT_EQ(m.mod_id, "my_mod");
    EXPECT_EQ(m.display_name, "My Mod");
    EXPECT_EQ(m.description, "Long");
    EXPECT_EQ(m.short_description, "Short");
    EXPECT_EQ(m.version, (zephr::ProjectVersion{1, 2, 3, "-beta"}));
    EXPECT_EQ(m.minimum_zephr_version, (zephr::ProjectVersion{0, 1, 0, ""}));
    EXPECT_TRUE(m.authors.empty());
    EXPECT_TRUE(m.enabled_by_default);  // absent: true

    ASSERT_EQ(m.dependencies.size(), 5u);
    const struct {
        const char* id;
        zephr::ProjectVersion version;
        bool optional;
    } deps[] = {{"other_mod", {0, 0, 0, ""}, false},
                {"versioned", {1, 2, 0, ""}, false},
                {"*", {0, 0, 0, ""}, false},
                {"other_mod", {2, 0, 0, ""}, true},
                {".", {0, 0, 0, ""}, true}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(m.dependencies[i].mod_id, deps[i].id) << i;
        EXPECT_EQ(m.dependencies[i].version, deps[i].version) << i;
        EXPECT_EQ(m.dependencies[i].optional, deps[i].optional) << i;
    }
    EXPECT_EQ(m.dependencies_by_id.at("other_mod"), 0u);  // the required entry
    EXPECT_EQ(m.dependencies_by_id.at("."), 4u);
    EXPECT_EQ(m.dependencies_by_id.size(), 4u);

    ASSERT_EQ(m.native_libraries.size(), 2u);
    EXPECT_EQ(m.native_libraries[0].name, "alpha");
    EXPECT_EQ(m.native_libraries[1].name, "zlib");
    EXPECT_EQ(m.native_libraries[1].exports, std::vector<std::string>{"inflate"});
}

TEST(Manifest, AFreshRecordHasUnsetVersionsAndAnEmptyIdIsAccepted) {
    const zephr::ModManifest fresh;
    EXPECT_EQ(fresh.version, (zephr::ProjectVersion{-1, -1, -1, ""}));
    EXPECT_EQ(fresh.minimum_zephr_version, (zephr::ProjectVersion{-1, -1, -1, ""}));
    EXPECT_FALSE(fresh.enabled_by_default);

    const ParseResult r = parse(manifest_text({{"id", ""}, {"enabled_by_default", false}}));
    EXPECT_EQ(r.error, ModOpenError::Good);
    EXPECT_EQ(r.manifest.mod_id, "");
    EXPECT_FALSE(r.manifest.enabled_by_default);
}

TEST(Manifest, MovingItTakesTheFileHandleAlong) {
    zephr::ModManifest a;
    ModOpenError error;
    static const char not_a_zip[] = "x";
    a.file_handle = std::make_unique<zephr::mods::ZipModFileHandle>(not_a_zip, 1, error);
    a.mod_id = "a";
    zephr::ModManifest b(std::move(a));
    EXPECT_NE(b.file_handle, nullptr);
    EXPECT_EQ(a.file_handle, nullptr);  // NOLINT(bugprone-use-after-move): the moved-from state is the point
    EXPECT_EQ(b.mod_id, "a");
}

TEST(ConfigOptions, GoodOptionsGetTheirDefaultsAndFields) {
    const ParseResult r = parse(with_options({
        option({{"id", "colour"}, {"type", "Enum"}, {"options", json::array({"red", "green"})}, {"default", "green"}}),
        option({{"id", "bare_number"}, {"type", "Number"}}),
        option({{"id", "number"},
                {"type", "Number"},
                {"min", 5},
                {"max", -1.5},
                {"step", 0},
                {"precision", 2},
                {"percent", true},
                {"default", 10000000000ull},
                {"description", "d"}}),
        option({{"id", "text"}, {"type", "String"}}),
        option({{"id", "colour"}, {"type", "String"}, {"default", "later"}}),
        option({{"id", "bare_enum"}, {"type", "Enum"}}),
        option({{"id", "wide_precision"}, {"type", "Number"}, {"precision", 4294967297ull}}),
    }));
    ASSERT_EQ(r.error, ModOpenError::Good) << r.error_param;
    const zephr::ModConfigSchema& schema = r.manifest.config_schema;
    ASSERT_EQ(schema.options.size(), 7u);

    const auto& colour = schema.options[0];
    EXPECT_EQ(colour.type, zephr::ConfigOptionType::Enum);
    EXPECT_EQ(static_cast<uint32_t>(colour.type), 1u);
    EXPECT_EQ(std::get<zephr::ConfigOptionEnum>(colour.variant).default_value, 1u);
    EXPECT_EQ(std::get<zephr::ConfigOptionEnum>(colour.variant).options, (std::vector<std::string>{"red", "green"}));

    const auto& bare = std::get<zephr::ConfigOptionNumber>(schema.options[1].variant);
    EXPECT_EQ(bare.min, 0.0);
    EXPECT_EQ(bare.max, 0.0);
    EXPECT_EQ(bare.step, 0.0);
    EXPECT_EQ(bare.precision, 0);
    EXPECT_FALSE(bare.percent);
    EXPECT_EQ(bare.default_value, 0.0);

    const auto& number = std::get<zephr::ConfigOptionNumber>(schema.options[2].variant);
    EXPECT_EQ(schema.options[2].description, "d");
    EXPECT_EQ(static_cast<uint32_t>(schema.options[2].type), 2u);
    EXPECT_EQ(number.min, 5.0);  // min above max is kept
    EXPECT_EQ(number.max, -1.5);
    EXPECT_EQ(number.precision, 2);
    EXPECT_TRUE(number.percent);
    EXPECT_EQ(number.default_value, 1e10);

    EXPECT_EQ(static_cast<uint32_t>(schema.options[3].type), 3u);
    EXPECT_EQ(std::get<zephr::ConfigOptionString>(schema.options[3].variant).default_value, "");
    EXPECT_TRUE(std::get<zephr::ConfigOptionEnum>(schema.options[5].variant).options.empty());
    EXPECT_EQ(std::get<zephr::ConfigOptionNumber>(schema.options[6].variant).precision, 1);  // low 32 bits

    // A repeated id stays in the list; the map gives the first.
    EXPECT_EQ(schema.options_by_id.at("colour"), 0u);
    EXPECT_EQ(schema.find("colour"), &schema.options[0]);
    EXPECT_EQ(schema.find("missing"), nullptr);
}

TEST(ErrorTexts, EachCodeHasItsTextAndStrayValuesSaySo) {
    EXPECT_EQ(zephr::mod_open_error_text(ModOpenError::Good), "Good");
    EXPECT_EQ(zephr::mod_open_error_text(ModOpenError::DoesNotExist), "Mod does not exist");
    EXPECT_EQ(zephr::mod_open_error_text(ModOpenError::ManifestParseFailed), "Failed to parse mod's mod.json");
    EXPECT_EQ(zephr::mod_open_error_text(ModOpenError::InvalidMinimumZephrVersionString),
              "Invalid minimum zephr version string in mod.json");
    EXPECT_EQ(zephr::mod_open_error_text(ModOpenError::WrongGame), "Mod is for a different game");
    EXPECT_EQ(static_cast<uint32_t>(ModOpenError::WrongGame), 17u);
    EXPECT_EQ(static_cast<uint32_t>(ModOpenError::MissingManifestField), 15u);
    EXPECT_EQ(zephr::mod_open_error_text(static_cast<ModOpenError>(18)), "Unknown mod opening error: 18");

    EXPECT_EQ(zephr::mod_load_error_text(zephr::ModLoadError::Good), "Good");
    EXPECT_EQ(zephr::mod_load_error_text(zephr::ModLoadError::NewerVersionRequired),
              "Mod requires a newer version of this project");
    EXPECT_EQ(zephr::mod_load_error_text(zephr::ModLoadError::InvalidRomPatch), "Invalid ROM patch");
    EXPECT_EQ(static_cast<uint32_t>(zephr::ModLoadError::InvalidRomPatch), 7u);
    EXPECT_EQ(zephr::mod_load_error_text(static_cast<zephr::ModLoadError>(8)), "Unknown mod loading error 8");

    EXPECT_EQ(zephr::code_mod_load_error_text(zephr::CodeModLoadError::Good), "Good");
    EXPECT_EQ(zephr::code_mod_load_error_text(zephr::CodeModLoadError::TranslationFailed), "Failed to zephrile mod");
    EXPECT_EQ(zephr::code_mod_load_error_text(zephr::CodeModLoadError::ReplacesBasePatch),
              "Attempted to replace a function that's been patched by the base zephr");
    EXPECT_EQ(zephr::code_mod_load_error_text(zephr::CodeModLoadError::LibraryApiVersionUnsupported),
              "Mod DLL has an unsupported API version");
    EXPECT_EQ(static_cast<uint32_t>(zephr::CodeModLoadError::LibraryApiVersionUnsupported), 23u);
}

}  // namespace
