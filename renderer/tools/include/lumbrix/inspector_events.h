// Whether the inspector uses up a window event, by the event's type: mouse
// events while the UI wants the mouse, key events while it wants the
// keyboard; every other event (text input, window, controller) reaches the
// rest of the program.
#pragma once

#include <cstdint>

namespace Lumbrix {

// SDL event types: 0x300 key down, 0x301 key up, 0x400 to 0x403 mouse
// motion, button down, button up and wheel.
constexpr bool inspectorUsesSdlEvent(std::uint32_t type, bool uiWantsMouse, bool uiWantsKeyboard) {
    if (type >= 0x400 && type <= 0x403) return uiWantsMouse;
    if (type == 0x300 || type == 0x301) return uiWantsKeyboard;
    return false;
}

// F4 (SDL scancode 61) down or up while the Debugger tab is shown pauses the
// debugger there, so the program's F4 hot key does not see it.
constexpr bool inspectorUsesDebuggerKey(std::uint32_t type, std::int32_t scancode, bool debuggerShown) {
    return debuggerShown && (type == 0x300 || type == 0x301) && scancode == 61;
}

}  // namespace Lumbrix
