// The runtime's user data folder: the stored ROM, the saves and the mods live
// under it. The program's entry sets it once at start; tests point it at a
// temporary folder.
#pragma once

#include <filesystem>

namespace zephr {

void set_user_data_folder(const std::filesystem::path& folder);
std::filesystem::path get_user_data_folder();

}  // namespace zephr
