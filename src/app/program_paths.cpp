/*
 * Locates files relative to the executable through SDL's base path.
 */
#include "program_paths.h"

#include <SDL.h>

namespace velquora::app {

std::filesystem::path get_program_directory() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return {};
    std::filesystem::path folder(base);
    // SDL allocated the string; the path holds its own copy by now.
    SDL_free(base);
    return folder;
}

std::filesystem::path get_asset_path(const std::string& name) {
    // With an empty program directory this is the relative path assets/name, resolved against the
    // working directory.
    return get_program_directory() / "assets" / name;
}

}  // namespace velquora::app
