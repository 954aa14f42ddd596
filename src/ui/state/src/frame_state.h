// What the UI's start-up and its frames share inside the UI state target.
#pragma once

#include <SDL.h>

#include "zephrui/ui_hooks.h"

namespace zephrui {

const BuiltInMenus& current_built_in_menus();
// Takes the oldest queued event; false when the queue is empty.
bool take_queued_event(SDL_Event& event);
// Forgets the repeating key and the last drawn size (a new UI state starts
// without them); under the UI mutex.
void reset_frame_memory();
// Forgets which background-input mode was applied, so the next frame applies it.
void reset_background_input_memory();

}  // namespace zephrui
