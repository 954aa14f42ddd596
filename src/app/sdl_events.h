// The main thread's drain of SDL's event queue: quit requests, keys and
// controllers for the input layer, every input and window event for the UI,
// and the cursor by whether the game has started and what the UI shows.
#pragma once

#include <SDL_events.h>

namespace velquora::host {

// Drains the queue; a quit request (SDL's quit or the window's close) ends
// the drain and calls zephr::quit_game. Then the mouse is relative once the
// game has started, unless a shown UI context takes the mouse, and the
// cursor is shown while the UI is in mouse mode and the mouse is not
// relative. On the first call that finds the game started it tells the mod
// menu so (zephrui::update_mod_menu), once.
void poll_sdl_events();

// One event to the input layer and the UI's event queue; true when it asks
// to quit. During play a quit request (the window's close) opens the quit
// prompt instead, when the UI has one. A binding capture takes the presses it scans first (they reach
// neither); F11 and Alt+Enter also toggle
// fullscreen. The files of one drop go to the mod installation together
// when the drop is complete.
bool handle_sdl_event(const SDL_Event& event);

// Forgets the cursor state applied, that the input layer was opened and that
// the mod menu was told of the start.
void reset_sdl_events_for_tests();

}  // namespace velquora::host
