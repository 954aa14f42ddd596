#include "sdl_events.h"

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "input.h"
#include "velquora/cursor_state.h"
#include "velquora/input_scanner.h"
#include "velquora/menu/config_menu.h"
#include "velquora/menu/config_menu_models.h"
#include "zephr/runtime.h"
#include "zephrui/drop_files.h"
#include "zephrui/mod_menu.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_hooks.h"

namespace velquora::host {
namespace {

bool input_opened = false;
// The cursor state applied last: {shown, relative}.
std::optional<std::pair<bool, bool>> cursor_applied;
// The files of the drop in progress; handed over when SDL says it is complete.
std::vector<std::filesystem::path> dropped_files;
// Whether the mod menu has been told that the game started.
bool mod_menu_told = false;

// In play the mouse is relative unless a shown UI context takes it; the
// cursor shows only while the UI is in mouse mode and the mouse is not
// relative.
void apply_cursor(bool started) {
    const bool relative = started && !zephrui::any_shown_context_captures_mouse();
    const bool shown = input::is_cursor_visible() && !relative;
    const std::pair<bool, bool> wanted{shown, relative};
    if (cursor_applied == wanted) return;
    cursor_applied = wanted;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    // Refused where the video driver has no relative mode; the cursor is
    // then only hidden.
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

// Everything but quit requests and drops (whose file texts the pump frees)
// is also the UI's.
bool is_for_the_ui(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_DROPBEGIN:
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
        case SDL_DROPCOMPLETE:
            return false;
        default:
            return true;
    }
}

bool is_fullscreen_toggle(const SDL_KeyboardEvent& key) {
    if (key.repeat != 0) return false;
    if (key.keysym.scancode == SDL_SCANCODE_F11) return true;
    const bool enter = key.keysym.scancode == SDL_SCANCODE_RETURN || key.keysym.scancode == SDL_SCANCODE_KP_ENTER;
    return enter && (key.keysym.mod & KMOD_ALT) != 0;
}

// Closing the window during play asks first: the quit prompt's Quit ends the
// game. Without a prompt to ask with (no UI), or before a start, it quits.
// SDL sends a quit request after the close of its last window too; the
// second opening only shows the same prompt again.
bool quit_requested() {
    if (!zephr::is_game_started() || zephrui::prompt_parts().context == zephrui::no_context) return true;
    velquora::open_quit_game_prompt();
    return false;
}

}  // namespace

bool handle_sdl_event(const SDL_Event& event) {
    // A press that a binding capture takes goes nowhere else.
    if (input::scan_input_event(event)) return false;
    if (is_for_the_ui(event)) zephrui::queue_event(event);
    switch (event.type) {
        case SDL_QUIT:
            return quit_requested();
        case SDL_WINDOWEVENT:
            // The releases of keys held while the focus goes elsewhere never
            // reach the window, so losing it releases them all.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input::release_all_keys();
            return event.window.event == SDL_WINDOWEVENT_CLOSE && quit_requested();
        case SDL_KEYDOWN:
            if (is_fullscreen_toggle(event.key)) menu::toggle_fullscreen();
            [[fallthrough]];
        case SDL_KEYUP:
            input::key_changed(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
            return false;
        case SDL_DROPBEGIN:
            dropped_files.clear();
            return false;
        case SDL_DROPFILE:
            if (event.drop.file) {
                dropped_files.emplace_back(event.drop.file);
                SDL_free(event.drop.file);
            }
            return false;
        case SDL_DROPCOMPLETE: {
            std::vector<std::filesystem::path> paths = std::move(dropped_files);
            dropped_files.clear();
            if (!paths.empty()) zephrui::drop_files(paths);
            return false;
        }
        case SDL_CONTROLLERDEVICEADDED:
            input::controller_added(event.cdevice.which);
            return false;
        case SDL_CONTROLLERDEVICEREMOVED:
            input::controller_removed(event.cdevice.which);
            return false;
        default:
            return false;
    }
}

void poll_sdl_events() {
    if (!input_opened) {
        input_opened = true;
        input::open_input_layer();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (handle_sdl_event(event)) {
            zephr::quit_game();
            break;
        }
    }
    const bool started = zephr::is_game_started();
    apply_cursor(started);
    // Once, on the first frame of a started game: the mod menu then locks
    // what a running game must not change (installing, rescanning, the
    // switches of mods that cannot be toggled in play).
    if (started && !mod_menu_told) {
        mod_menu_told = true;
        zephrui::update_mod_menu();
    }
}

void reset_sdl_events_for_tests() {
    input_opened = false;
    cursor_applied.reset();
    dropped_files.clear();
    mod_menu_told = false;
}

}  // namespace velquora::host
