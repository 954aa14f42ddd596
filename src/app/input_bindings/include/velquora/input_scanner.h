// The input scanner: while the controls menu waits for a new binding, the
// next key, button or stick deflection of the device being scanned becomes
// the scanned binding. The menu starts a scan on the UI thread, the main
// thread's event pump feeds it, and the UI frame takes the result; the state
// is atomic for that reason.
#pragma once

#include <SDL_events.h>

#include "velquora/input_bindings.h"

namespace velquora::input {

// Drops the last scanned binding and scans `device`.
void start_scanning_input(InputDevice device);
// Stops scanning (the device becomes "none").
void stop_scanning_input();
bool is_scanning_input();
// The binding a finished scan stored (empty when none), cleared.
InputBinding take_scanned_input();
// Whether a scan was cancelled since the last call, cleared.
bool take_scanning_cancelled();

// How far a stick or trigger must move to be scanned (of 32768).
inline constexpr int scan_axis_threshold = 16384;

// One event of the pump. While the keyboard is scanned, a key press ends the
// scan with that key, Escape cancels it. While a controller is scanned, a
// button press ends it with that button, unless the button is bound to
// TOGGLE_MENU, which cancels (as does Escape); a stick or trigger moved past
// the threshold ends it with that direction, and for the left stick posts
// SDL user event 0 (X) or 1 (Y) so that the UI does not also navigate with
// the same deflection. True when the scanner took the event.
bool scan_input_event(const SDL_Event& event);

}  // namespace velquora::input
