// The UI engine's system interface on SDL (elapsed time, mouse cursors, the
// clipboard) and the feeding of SDL input events to an engine context: SDL
// key codes, modifier state and mouse buttons in the engine's terms.
#pragma once

#include <SDL.h>

#include "rml/Context.h"
#include "rml/Input.h"
#include "rml/SystemInterface.h"

namespace zephrui {

class SystemInterface_SDL : public Rml::SystemInterface {
public:
    // The cursors in the order they are made.
    enum class CursorKind { Arrow, Move, Pointer, Resize, Cross, Text, Unavailable, Count };

    SystemInterface_SDL();
    ~SystemInterface_SDL() override;
    SystemInterface_SDL(const SystemInterface_SDL&) = delete;
    SystemInterface_SDL& operator=(const SystemInterface_SDL&) = delete;

    void set_window(SDL_Window* window) { window_ = window; }
    SDL_Window* window() const { return window_; }

    // Seconds since the first call in the process.
    double GetElapsedTime() override;
    // "" and "arrow", "move", "pointer", "resize", "cross", "text",
    // "unavailable", and any name beginning with "rmlui-scroll" (the move
    // cursor); other names leave the cursor as it is.
    void SetMouseCursor(const Rml::String& cursor_name) override;
    void SetClipboardText(const Rml::String& text) override;
    void GetClipboardText(Rml::String& text) override;

    // The cursor the last recognised name selected (arrow at first).
    CursorKind selected_cursor() const { return selected_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Cursor* cursors_[static_cast<int>(CursorKind::Count)] = {};
    CursorKind selected_ = CursorKind::Arrow;
};

// Feeds one SDL event to the context; returns the context's result, or true
// for events it does not hand on.
bool process_sdl_input_event(Rml::Context* context, const SDL_Event& event);
Rml::Input::KeyIdentifier convert_sdl_key(SDL_Keycode key);
int get_sdl_key_modifiers();
int convert_sdl_mouse_button(int button);

// Replaces SDL_CaptureMouse (null restores it): the dummy video driver has
// no capture, so tests watch the requests here.
void set_mouse_capture_for_tests(void (*capture)(bool enabled));

}  // namespace zephrui
