// The main thread's drain of SDL's event queue: quit requests, keys and
// controllers for the input layer, and the cursor by whether the game has
// started.
#pragma once

#include <SDL_events.h>

namespace velquora::host {

// Drains the queue; a quit request (SDL's quit or the window's close) ends
// the drain and calls zephr::quit_game. Then the cursor is shown and free
// before the game starts, hidden and in relative mode once it has.
void poll_sdl_events();

// One event to the input layer; true when it asks to quit. A binding
// capture takes the presses it scans first; F11 and Alt+Enter also toggle
// fullscreen. The files of one drop go to the mod installation together
// when the drop is complete.
bool handle_sdl_event(const SDL_Event& event);

// Forgets the cursor state applied and that the input layer was opened.
void reset_sdl_events_for_tests();

}  // namespace velquora::host
