/*
 * Joins SDL to the UI engine in both directions. The engine calls SystemInterface_SDL for time,
 * cursor and clipboard, while process_sdl_input_event takes SDL events the other way, translating
 * keys, buttons and modifiers through the conversion functions before handing them to an Rml
 * context. Mouse capture on press and release passes through one replaceable function pointer,
 * shared by the whole process.
 */
#include "zephrui/system_interface_sdl.h"

#include <string_view>

namespace zephrui {

namespace {

// Null means the real SDL call is used.
void (*g_capture_for_tests)(bool) = nullptr;

void capture_mouse(bool enabled) {
    if (g_capture_for_tests) g_capture_for_tests(enabled);
    else SDL_CaptureMouse(enabled ? SDL_TRUE : SDL_FALSE);
}

}  // namespace

// The replacement stays in force until the next call; passing null brings SDL's own capture back.
void set_mouse_capture_for_tests(void (*capture)(bool)) { g_capture_for_tests = capture; }

// SDL's video subsystem must be running by now, since system cursors can't be created without it.
SystemInterface_SDL::SystemInterface_SDL() {
    // Indexed by CursorKind, so the entries must follow that enum's order. A new kind needs an
    // entry here, or the loop below reads past the end.
    static constexpr SDL_SystemCursor system_cursors[] = {
        SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_SIZEALL, SDL_SYSTEM_CURSOR_HAND, SDL_SYSTEM_CURSOR_SIZENWSE,
        SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,   SDL_SYSTEM_CURSOR_NO,
    };
    // SDL returns null for a cursor it can't create; the null is kept, and both later users of the
    // array check for it.
    for (int i = 0; i < static_cast<int>(CursorKind::Count); ++i) cursors_[i] = SDL_CreateSystemCursor(system_cursors[i]);
}

SystemInterface_SDL::~SystemInterface_SDL() {
    for (SDL_Cursor* cursor : cursors_)
        if (cursor) SDL_FreeCursor(cursor);
}

double SystemInterface_SDL::GetElapsedTime() {
    // Taken on the first call, not at construction, so time starts near 0 then and is shared by
    // all instances.
    static const Uint64 start = SDL_GetPerformanceCounter();
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // Ticks are subtracted as integers before the conversion, which keeps precision when the
    // counter is large. At 10,000,000 ticks a second, 25,000,000 elapsed ticks give 2.5.
    return static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
}

// Several names can share a kind: those starting with "rmlui-scroll", which the engine uses while
// autoscrolling, show the move cursor. An unknown name returns early and leaves both the selection
// and the visible cursor as they were.
void SystemInterface_SDL::SetMouseCursor(const Rml::String& cursor_name) {
    const std::string_view name = cursor_name;
    CursorKind kind;
    if (name.empty() || name == "arrow") kind = CursorKind::Arrow;
    else if (name == "move") kind = CursorKind::Move;
    else if (name == "pointer") kind = CursorKind::Pointer;
    else if (name == "resize") kind = CursorKind::Resize;
    else if (name == "cross") kind = CursorKind::Cross;
    else if (name == "text") kind = CursorKind::Text;
    else if (name == "unavailable") kind = CursorKind::Unavailable;
    else if (name.starts_with("rmlui-scroll")) kind = CursorKind::Move;
    else return;
    // Recorded even if the cursor failed to load, in which case the one on screen doesn't change.
    selected_ = kind;
    if (SDL_Cursor* cursor = cursors_[static_cast<int>(kind)]) SDL_SetCursor(cursor);
}

void SystemInterface_SDL::SetClipboardText(const Rml::String& text) { SDL_SetClipboardText(text.c_str()); }

// SDL hands over a buffer that the caller must release with SDL_free, so the text is copied first.
// A null result gives empty text, and freeing null does nothing.
void SystemInterface_SDL::GetClipboardText(Rml::String& text) {
    char* clipboard = SDL_GetClipboardText();
    text = clipboard ? clipboard : "";
    SDL_free(clipboard);
}

// Reads SDL's current state, not a state stored in the event. Each mask covers the left and right
// key alike, so either Ctrl sets KM_CTRL.
int get_sdl_key_modifiers() {
    const SDL_Keymod state = SDL_GetModState();
    int modifiers = 0;
    if (state & KMOD_CTRL) modifiers |= Rml::Input::KM_CTRL;
    if (state & KMOD_SHIFT) modifiers |= Rml::Input::KM_SHIFT;
    if (state & KMOD_ALT) modifiers |= Rml::Input::KM_ALT;
    if (state & KMOD_CAPS) modifiers |= Rml::Input::KM_CAPSLOCK;
    if (state & KMOD_NUM) modifiers |= Rml::Input::KM_NUMLOCK;
    return modifiers;
}

// The engine numbers right before middle, the reverse of SDL. Buttons beyond these three all
// become 3 and can't be told apart.
int convert_sdl_mouse_button(int button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return 3;
    }
}

Rml::Input::KeyIdentifier convert_sdl_key(SDL_Keycode key) {
    using namespace Rml::Input;
    // Range mapping works because both sides number these keys consecutively: SDLK_c is SDLK_a +
    // 2, giving KI_A + 2. SDL reports letters by their unshifted code, so capitals arrive here
    // too.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyIdentifier>(KI_A + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyIdentifier>(KI_0 + (key - SDLK_0));
    // Keypad 0 is left to the switch, because SDL places it after 9 and the engine before 1.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<KeyIdentifier>(KI_NUMPAD1 + (key - SDLK_KP_1));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyIdentifier>(KI_F1 + (key - SDLK_F1));
    // A range apart from F1 to F12, since SDL's codes jump between F12 and F13.
    if (key >= SDLK_F13 && key <= SDLK_F15) return static_cast<KeyIdentifier>(KI_F13 + (key - SDLK_F13));
    switch (key) {
    case SDLK_KP_0: return KI_NUMPAD0;
    case SDLK_BACKSPACE: return KI_BACK;
    case SDLK_TAB: return KI_TAB;
    case SDLK_RETURN: return KI_RETURN;
    case SDLK_ESCAPE: return KI_ESCAPE;
    case SDLK_SPACE: return KI_SPACE;
    case SDLK_DELETE: return KI_DELETE;
    case 34: return KI_OEM_7;  // the quotation mark
    case SDLK_PLUS: return KI_OEM_PLUS;
    case SDLK_COMMA: return KI_OEM_COMMA;
    case SDLK_MINUS: return KI_OEM_MINUS;
    case SDLK_PERIOD: return KI_OEM_PERIOD;
    case SDLK_SLASH: return KI_OEM_2;
    case SDLK_SEMICOLON: return KI_OEM_1;
    case SDLK_LEFTBRACKET: return KI_OEM_4;
    case SDLK_BACKSLASH: return KI_OEM_5;
    case SDLK_RIGHTBRACKET: return KI_OEM_6;
    case 96: return KI_OEM_3;  // the back-tick
    case SDLK_CAPSLOCK: return KI_CAPITAL;
    case SDLK_SCROLLLOCK: return KI_SCROLL;
    case SDLK_PAUSE: return KI_PAUSE;
    case SDLK_INSERT: return KI_INSERT;
    case SDLK_HOME: return KI_HOME;
    case SDLK_PAGEUP: return KI_PRIOR;
    case SDLK_END: return KI_END;
    case SDLK_PAGEDOWN: return KI_NEXT;
    case SDLK_RIGHT: return KI_RIGHT;
    case SDLK_LEFT: return KI_LEFT;
    case SDLK_DOWN: return KI_DOWN;
    case SDLK_UP: return KI_UP;
    case SDLK_HELP: return KI_HELP;
    case SDLK_CLEAR: return KI_CLEAR;
    case SDLK_NUMLOCKCLEAR: return KI_NUMLOCK;
    case SDLK_KP_DIVIDE: return KI_DIVIDE;
    case SDLK_KP_MULTIPLY: return KI_MULTIPLY;
    case SDLK_KP_MINUS: return KI_SUBTRACT;
    case SDLK_KP_PLUS: return KI_ADD;
    case SDLK_KP_ENTER: return KI_NUMPADENTER;
    case SDLK_KP_PERIOD: return KI_DECIMAL;
    case SDLK_KP_EQUALS: return KI_OEM_NEC_EQUAL;
    case SDLK_LCTRL: return KI_LCONTROL;
    case SDLK_LSHIFT: return KI_LSHIFT;
    case SDLK_LALT: return KI_LMENU;
    case SDLK_LGUI: return KI_LMETA;
    case SDLK_RCTRL: return KI_RCONTROL;
    case SDLK_RSHIFT: return KI_RSHIFT;
    case SDLK_RALT: return KI_RMENU;
    case SDLK_RGUI: return KI_RMETA;
    // The key events are still forwarded with this identifier.
    default: return KI_UNKNOWN;
    }
}

// The context must not be null. For input events the result is the engine's: true means no element
// consumed it. Event types not handled here also return true.
bool process_sdl_input_event(Rml::Context* context, const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION: return context->ProcessMouseMove(event.motion.x, event.motion.y, get_sdl_key_modifiers());
    case SDL_MOUSEBUTTONDOWN: {
        const bool result =
            context->ProcessMouseButtonDown(convert_sdl_mouse_button(event.button.button), get_sdl_key_modifiers());
        // Capture lets a drag keep reporting motion outside the window. It starts whether or not
        // the press was consumed, and the result was saved beforehand.
        capture_mouse(true);
        return result;
    }
    case SDL_MOUSEBUTTONUP:
        capture_mouse(false);
        return context->ProcessMouseButtonUp(convert_sdl_mouse_button(event.button.button), get_sdl_key_modifiers());
    case SDL_MOUSEWHEEL:
        // SDL counts scrolling up as positive, the engine scrolling down, so a wheel step of 1 is
        // sent as -1.
        return context->ProcessMouseWheel(-static_cast<float>(event.wheel.y), get_sdl_key_modifiers());
    case SDL_KEYDOWN: {
        const SDL_Keycode key = event.key.keysym.sym;
        bool result = context->ProcessKeyDown(convert_sdl_key(key), get_sdl_key_modifiers());
        // SDL sends no text event for Enter, so the newline is supplied here. ProcessTextInput
        // stands left of && so that it runs even when the key press was consumed; the result is
        // true only if both were left unconsumed.
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) result = context->ProcessTextInput("\n") && result;
        return result;
    }
    case SDL_KEYUP: return context->ProcessKeyUp(convert_sdl_key(event.key.keysym.sym), get_sdl_key_modifiers());
    case SDL_TEXTINPUT: return context->ProcessTextInput(event.text.text);
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            context->SetDimensions({event.window.data1, event.window.data2});
        else if (event.window.event == SDL_WINDOWEVENT_LEAVE)
            context->ProcessMouseLeave();
        // Window changes are never reported as consumed, whatever the context did with them.
        return true;
    default: return true;
    }
}

}  // namespace zephrui
