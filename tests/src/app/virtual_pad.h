// SDL virtual game controllers for the input tests: a standard pad with
// every SDL button and axis, and its removal.
#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

namespace host_test {

// Attaches and opens a pad; `rumble` (with `userdata`) hears its rumble.
inline SDL_Joystick* attach_virtual_pad(int(SDLCALL* rumble)(void*, Uint16, Uint16) = nullptr,
                                        void* userdata = nullptr) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "velquora test pad";
    desc.userdata = userdata;
    desc.Rumble = rumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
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
