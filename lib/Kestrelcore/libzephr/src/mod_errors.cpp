#include <array>
#include <string_view>

#include "zephr/mod_types.h"

namespace zephr {
namespace {

constexpr std::array<std::string_view, 18> open_texts = {
    "Good",
    "Mod does not exist",
    "Mod is not a file or folder",
    "Error reading mod file(s)",
    "Mod is an invalid zip file",
    "Mod is missing a mod.json",
    "Failed to parse mod's mod.json",
    "Mod's mod.json has an invalid schema",
    "Incorrect type for field in mod.json",
    "Missing required field in config schema in mod.json",
    "Incorrect type for field in config schema in mod.json",
    "Invalid default for option in config schema in mod.json",
    "Invalid version string in mod.json",
    "Invalid minimum zephr version string in mod.json",
    "Invalid dependency string in mod.json",
    "Missing required field in mod.json",
    "Duplicate mod found",
    "Mod is for a different game",
};

constexpr std::array<std::string_view, 8> load_texts = {
    "Good",
    "Invalid game",
    "Mod requires a newer version of this project",
    "Missing dependency",
    "Wrong dependency version",
    "Failed to load mod code",
    "ROM patch mod conflict",
    "Invalid ROM patch",
};

constexpr std::array<std::string_view, 24> code_texts = {
    "Good",
    "Code mod loading internal error",
    "Mod has a symbol file but no binary file",
    "Mod has a binary file but no symbol file",
    "Failed to parse mod symbol file",
    "Dependency is present in mod symbols but not in the manifest",
    "Failed to load offline mod library",
    "Failed to load mod library",
    "Failed to find native export",
    "Failed to zephrile mod",
    "Reference symbol does not exist",
    "Imported function not found",
    "Event for callback not found",
    "Function to be replaced does not exist",
    "Function hooks are currently unavailable in this project",
    "Function to be hooked does not exist",
    "Function is not hookable",
    "Failed to find replacement function",
    "Attempted to replace a function that's been patched by the base zephr",
    "Conflicts with other mod",
    "Duplicate exports in mod",
    "Offline zephriled mod has a function hooked by another mod",
    "Mod DLL does not specify an API version",
    "Mod DLL has an unsupported API version",
};

}  // namespace

std::string mod_open_error_text(ModOpenError error) {
    const auto value = static_cast<uint32_t>(error);
    if (value < open_texts.size()) return std::string(open_texts[value]);
    return "Unknown mod opening error: " + std::to_string(value);
}

std::string mod_load_error_text(ModLoadError error) {
    const auto value = static_cast<uint32_t>(error);
    if (value < load_texts.size()) return std::string(load_texts[value]);
    return "Unknown mod loading error " + std::to_string(value);
}

std::string code_mod_load_error_text(CodeModLoadError error) {
    const auto value = static_cast<uint32_t>(error);
    // The enumeration has no other values; a stray one gets no text.
    return value < code_texts.size() ? std::string(code_texts[value]) : std::string{};
}

}  // namespace zephr
