// An SDL virtual game controller with every SDL button and axis, for the
// input tests and for the process tests' build of the program (which plugs
// one in itself: SDL's virtual devices live inside one process).
#pragma once

#include <SDL.h>

namespace host_test {

// Attaches a pad and gives its device index (negative when SDL refused);
// `rumble` (with `userdata`) hears its rumble.
inline int attach_virtual_pad_device(int(SDLCALL* rumble)(void*, Uint16, Uint16) = nullptr, void* userdata = nullptr) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "velquora test pad";
    desc.userdata = userdata;
    desc.Rumble = rumble;
    return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace host_test
