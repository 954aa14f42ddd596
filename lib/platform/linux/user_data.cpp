/*
 * Picks the data folder in a fixed order: the portable marker, then XDG_DATA_HOME, then the home
 * folder. An empty path passes up through each step as "not known", so callers must test for it
 * before appending names.
 */
#include "platform/user_data.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace platform {
namespace {

std::filesystem::path home_folder() {
    // A set HOME wins over the password database, which is asked only when the variable is missing
    // or empty.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] != '\0')
        return found->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path default_user_data_folder() {
    // A test that fails (or a working directory that cannot be read) counts
    // as no marker, so the start never stops on it.
    std::error_code error;
    if (std::filesystem::exists("portable.txt", error)) {
        std::filesystem::path working = std::filesystem::current_path(error);
        // When the marker is found but the working directory cannot be read, control falls through
        // to the XDG folder.
        if (!error) return working;
    }

    std::filesystem::path data_home = xdg_data_home();
    if (data_home.empty()) return {};
    return data_home / user_data_folder_name;
}

std::filesystem::path xdg_data_home() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) return xdg;
    std::filesystem::path home = home_folder();
    if (home.empty()) return {};
    return home / ".local" / "share";
}

}  // namespace platform
