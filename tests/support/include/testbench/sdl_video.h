// Starting SDL's X11 video driver in window tests. The test X server now and
// then refuses a connection while it is still accepting an earlier one
// (EAGAIN), and SDL then falls back to a driver without windows; a few tries
// give the X11 one.
#pragma once

#include <SDL.h>

#include <cstring>

namespace testbench {

inline bool startSdlX11Video() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            const char* driver = SDL_GetCurrentVideoDriver();
            if (driver != nullptr && std::strcmp(driver, "x11") == 0) return true;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        SDL_Delay(20);
    }
    return false;
}

}  // namespace testbench
