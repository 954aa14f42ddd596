// Where the program keeps the user's settings, the stored ROM, saves and mods.
#pragma once

#include <filesystem>

namespace platform {

// The name of the program's own folder under the user's data folder.
inline constexpr const char* user_data_folder_name = "Velquora";

// The working directory when a file or folder "portable.txt" stands there
// (portable mode); otherwise $XDG_DATA_HOME/Velquora, with ~/.local/share in
// place of XDG_DATA_HOME when that is unset, empty or not absolute. An empty
// path when no home folder is known. Decided anew on every call; never
// raises: a portable test that fails, or a working directory that cannot be
// read, counts as no marker.
std::filesystem::path default_user_data_folder();

// The user's data folder by the XDG rule: $XDG_DATA_HOME when it is set and
// absolute, else ~/.local/share; empty when no home folder is known.
std::filesystem::path xdg_data_home();

}  // namespace platform
