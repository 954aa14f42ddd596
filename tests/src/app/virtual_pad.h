// SDL virtual game controllers for the input tests: a standard pad with
// every SDL button and axis, and its removal.
#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

#include "virtual_pad_device.h"

namespace host_test {

// Attaches and opens a pad; `rumble` (with `userdata`) hears its rumble.
inline SDL_Joystick* attach_virtual_pad(int(SDLCALL* rumble)(void*, Uint16, Uint16) = nullptr,
                                        void* userdata = nullptr) {
    const int index = attach_virtual_pad_device(rumble, userdata);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    return joystick;
}

// Closes and detaches it; device indexes move up when a device goes, so the
// pad is found by its id.
inline void detach_virtual_pad(SDL_Joystick* joystick) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            EXPECT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
        }
    }
}

}  // namespace host_test
