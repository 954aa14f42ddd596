// The program's own folders: where the executable lies and its assets folder.
#pragma once

#include <filesystem>
#include <string>

namespace velquora::app {

// The executable's folder (SDL's base path); empty when SDL cannot tell it.
std::filesystem::path get_program_directory();
// get_program_directory() / "assets" / name.
std::filesystem::path get_asset_path(const std::string& name);

}  // namespace velquora::app
