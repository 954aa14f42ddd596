// What the mod loader, the runtime's mod glue and the menus say about mods:
// the three error enumerations with their user texts, the details record the
// menus show, and one configuration value.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "zephr/project_version.h"

namespace zephr {

// Opening a package: its file handle, its manifest, its registration.
enum class ModOpenError : uint32_t {
    Good = 0,
    DoesNotExist,
    NotFileOrFolder,
    FileReadError,
    InvalidZip,
    ManifestMissing,
    ManifestParseFailed,
    InvalidManifestSchema,
    IncorrectManifestFieldType,
    MissingConfigSchemaField,
    IncorrectConfigSchemaFieldType,
    InvalidConfigSchemaDefault,
    InvalidVersionString,
    InvalidMinimumZephrVersionString,
    InvalidDependencyString,
    MissingManifestField,
    DuplicateMod,
    WrongGame,
};

// Loading an enabled mod at a game start.
enum class ModLoadError : uint32_t {
    Good = 0,
    InvalidGame,
    NewerVersionRequired,
    MissingDependency,
    WrongDependencyVersion,
    CodeLoadFailed,
    RomPatchConflict,
    InvalidRomPatch,
};

// Loading a mod's code (symbol file, libraries, imports, hooks).
enum class CodeModLoadError : uint32_t {
    Good = 0,
    InternalError,
    SymbolFileWithoutBinary,
    BinaryWithoutSymbolFile,
    SymbolFileParseFailed,
    DependencyNotInManifest,
    OfflineLibraryLoadFailed,
    LibraryLoadFailed,
    NativeExportNotFound,
    TranslationFailed,
    ReferenceSymbolMissing,
    ImportNotFound,
    CallbackEventNotFound,
    ReplacedFunctionMissing,
    HooksUnavailable,
    HookedFunctionMissing,
    FunctionNotHookable,
    ReplacementNotFound,
    ReplacesBasePatch,
    ConflictsWithOtherMod,
    DuplicateExports,
    OfflineModFunctionHooked,
    LibraryApiVersionMissing,
    LibraryApiVersionUnsupported,
};

std::string mod_open_error_text(ModOpenError error);
std::string mod_load_error_text(ModLoadError error);
std::string code_mod_load_error_text(CodeModLoadError error);

// One problem of a game start's mod load.
struct ModLoadErrorDetails {
    std::string mod_id;
    ModLoadError error = ModLoadError::Good;
    std::string details;
};

// One configuration value: none, an enum option's entry index, a number
// option's value, a string option's value.
using ConfigValueVariant = std::variant<std::monostate, uint32_t, double, std::string>;

namespace mods {

// A mod that another needs, with the lowest version that satisfies it.
struct Dependency {
    std::string mod_id;
    ProjectVersion version;
    bool optional = false;
    bool operator==(const Dependency&) const = default;
};

// What the menus show of one opened mod.
struct ModDetails {
    std::string mod_id;
    std::string display_name;
    std::string description;
    std::string short_description;
    ProjectVersion version;
    std::vector<std::string> authors;
    std::vector<Dependency> dependencies;
    bool runtime_toggleable = false;
    bool enabled_by_default = false;
};

}  // namespace mods

using ModDetails = mods::ModDetails;
using ModDependency = mods::Dependency;

// Results of get_dependency_status.
enum ModDependencyStatus : int {
    mod_dependency_met = 0,
    mod_dependency_not_declared = 1,
    mod_dependency_missing = 2,
    mod_dependency_wrong_version = 3,
};

}  // namespace zephr
