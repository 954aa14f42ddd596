// One UI frame on the renderer's present thread: the background-input hint,
// the menus' per-frame duties, the launcher when nothing is shown, the
// queued input routed to the engine, navigation repeat, the device that
// drives the hints, mouse mode and focus, and the shown documents drawn.
#include <atomic>
#include <cmath>

#include "frame_state.h"
#include "rml/Debugger.h"
#include "rml/FocusNavigation.h"
#include "vantrel/host_clock.h"
#include "velquora/config/settings.h"
#include "velquora/cursor_state.h"
#include "velquora/input_bindings.h"
#include "velquora/input_scanner.h"
#include "velquora/menu/config_menu_models.h"
#include "zephr/runtime.h"
#include "zephrui/gpu_driver_tab.h"
#include "zephrui/mod_menu_services.h"
#include "zephrui/prompt.h"
#include "zephrui/saves_tab.h"
#include "zephrui/system_interface_sdl.h"

namespace zephrui {
namespace {

using velquora::input::GameInput;
using velquora::input::InputBinding;
using velquora::input::InputDevice;
using velquora::input::InputType;

// With these two values a held key first repeats 500 ms after it was sent and then every 50 ms, at
// most 20 steps a second.
constexpr int64_t first_repeat_ns = 500'000'000;
constexpr int64_t repeat_interval_ns = 50'000'000;
// The gap between press and release keeps a stick resting near one threshold from sending key
// after key: at 0.3 the axis stays in whichever state it was.
constexpr float stick_press = 0.5f;
constexpr float stick_release = 0.15f;
// Compared as a square, so no root is needed: the limit is 100 * 100 = 10000.
constexpr int mouse_jitter_px = 100;
constexpr int debugger_scancode = SDL_SCANCODE_F8;    // 65
constexpr int menu_scancode = SDL_SCANCODE_ESCAPE;    // 41

// Guarded by the UI mutex (only the draw hook uses them).
SDL_Keycode held_key = 0;
// Only means something while held_key is not 0.
int64_t next_repeat_ns = 0;
// The size last given to the engine's context. Zeros make the next drawn frame set it.
uint32_t drawn_width = 0, drawn_height = 0;
// 2 is no mode, so the first frame applies the hint.
std::atomic<int32_t> applied_background_mode{2};

// What the events of one frame told.
struct FrameInput {
    // The three "used" flags choose the device for the hints after the queue is drained;
    // mouse_moved and non_mouse_input choose mouse mode and focus.
    bool keyboard_used = false;
    bool controller_used = false;
    bool mouse_used = false;
    bool mouse_moved = false;
    bool non_mouse_input = false;
    // Starts true when a configuration menu is already shown, and once true it keeps the rest of
    // the frame's events from opening one.
    bool menu_open = false;
};

// A controller binding in slot 0 or 1 of the input is this button. Only
// button bindings count: an axis binding's id is an axis, not a button.
bool button_matches(GameInput input, int button) {
    for (int slot = 0; slot < 2; ++slot) {
        const InputBinding binding =
            velquora::input::get_input_binding(static_cast<int>(input), slot, InputDevice::Controller);
        if (binding.input_type == static_cast<uint32_t>(InputType::ControllerDigital) && binding.input_id == button)
            return true;
    }
    return false;
}

// The exchange stores the new mode and yields the old one, so SDL is told only when the mode
// changes. Mode 0 allows background events, every other mode forbids them.
void apply_background_input_hint() {
    const auto mode = static_cast<int32_t>(velquora::config::get_background_input_mode());
    if (applied_background_mode.exchange(mode) == mode) return;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, mode == 0 ? "1" : "0");
}

int64_t now_ns() { return vantrel::host_clock().now_ns(); }

// The 0 stands for no modifier keys.
void send_key(Rml::Context* context, SDL_Keycode key) { context->ProcessKeyDown(convert_sdl_key(key), 0); }

// There is one repeat slot: a newer key replaces the older one, and its wait starts afresh.
void send_and_repeat(Rml::Context* context, SDL_Keycode key) {
    send_key(context, key);
    held_key = key;
    next_repeat_ns = now_ns() + first_repeat_ns;
}

ContextId config_menu_context_id() {
    const BuiltInMenus& menus = current_built_in_menus();
    return menus.get_config_menu_context_id ? menus.get_config_menu_context_id() : no_context;
}

// Turns a deflection into one key press per push. Values from 0.15 to 0.5 change nothing.
void route_stick(UIState& state, FrameInput& frame, const SDL_ControllerAxisEvent& motion, bool captures_input) {
    const int axis = motion.axis;
    // SDL's range of -32768 to 32767 becomes -1.0 to just under 1.0, so a raw value of 16384 is
    // exactly 0.5 and does not yet press.
    const float value = static_cast<float>(motion.value) / 32768.0f;
    if (std::fabs(value) > stick_press) {
        frame.controller_used = frame.non_mouse_input = true;
        if (!state.axis_held[axis]) {
            // Set even when no context captures input, so a stick already pushed when a menu
            // appears sends nothing until it has been let go and pushed again.
            state.axis_held[axis] = true;
            if (captures_input) send_and_repeat(state.context, map_axis_to_key(axis, value));
        }
    } else if (std::fabs(value) < stick_release && state.axis_held[axis]) {
        state.axis_held[axis] = false;
        // Either direction of the axis stops: a stick coming back may rest
        // just past the centre, on the other side.
        if (held_key == map_axis_to_key(axis, -1.0f) || held_key == map_axis_to_key(axis, 1.0f)) held_key = 0;
    }
}

// Which capture an event is forwarded under.
enum class Capture { Input, Mouse };

// Handles one event in three steps: a button release ends its repeat, the switch notes the device
// and forwards the event, and the last part may open the configuration menu.
void route_event(UIState& state, FrameInput& frame, const SDL_Event& event) {
    // The capture flags are read anew for each event (an earlier one may have
    // shown or hidden a context), and only the one the event needs.
    auto captured = [](Capture capture) {
        return capture == Capture::Input ? any_shown_context_captures_input() : any_shown_context_captures_mouse();
    };
    Rml::Context* context = state.context;
    auto forward_if = [&](Capture capture) {
        if (captured(capture)) process_sdl_input_event(context, event);
    };

    // Stands outside the scanning test, so a button let go during a binding scan still ends its
    // repeat. An unmapped button gives 0, which matches only when nothing repeats, and then the
    // assignment changes nothing.
    if (event.type == SDL_CONTROLLERBUTTONUP && map_controller_button_to_key(event.cbutton.button) == held_key)
        held_key = 0;

    // While a new binding is being scanned, the switch is skipped: the event is not forwarded and
    // does not count as use of a device.
    if (!velquora::input::is_scanning_input()) {
        switch (event.type) {
            case SDL_KEYDOWN:
                frame.keyboard_used = true;
                if (event.key.keysym.scancode == debugger_scancode && velquora::config::get_debug_mode())
                    Rml::Debugger::SetVisible(!Rml::Debugger::IsVisible());
                frame.non_mouse_input = true;
                forward_if(Capture::Input);
                break;
            // Outside mouse mode the distance is measured from the last accepted position, not
            // from the last event, so slow movement adds up until it counts. A move of (60, 80)
            // gives 3600 + 6400 = 10000 and counts; (60, 79) gives 9841 and does not.
            case SDL_MOUSEMOTION: {
                const int64_t dx = int64_t{event.motion.x} - state.last_mouse_x;
                const int64_t dy = int64_t{event.motion.y} - state.last_mouse_y;
                if (!state.mouse_active && dx * dx + dy * dy < int64_t{mouse_jitter_px} * mouse_jitter_px) {
                    forward_if(Capture::Input);
                    break;
                }
                state.last_mouse_x = event.motion.x;
                state.last_mouse_y = event.motion.y;
                // While the controller is the device in use, movement updates the position but
                // does not count as mouse use; a mouse button or a key has to take over first.
                // cont_active changes only after the queue is drained, so this is the previous
                // frame's device.
                if (state.cont_active) {
                    forward_if(Capture::Input);
                    break;
                }
                frame.mouse_used = frame.mouse_moved = true;
                forward_if(Capture::Mouse);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                // A press counts as movement too, so a click can start mouse mode without the
                // mouse having travelled.
                frame.mouse_used = frame.mouse_moved = true;
                forward_if(Capture::Mouse);
                break;
            // Releases and the wheel reach the engine but do not change the device or the mouse
            // mode.
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL:
                forward_if(Capture::Mouse);
                break;
            case SDL_CONTROLLERAXISMOTION:
                // Only the left stick navigates. SDL numbers its axes 0 and 1, which route_stick
                // uses as indexes into axis_held.
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    route_stick(state, frame, event.caxis, captured(Capture::Input));
                forward_if(Capture::Input);
                break;
            case SDL_CONTROLLERBUTTONDOWN: {
                frame.controller_used = true;
                const SDL_Keycode key = map_controller_button_to_key(event.cbutton.button);
                // The navigation key goes first and the button event itself is forwarded after it.
                // The capture is asked again for the second step, because the key may have shown
                // or hidden a context.
                if (key != 0 && captured(Capture::Input)) send_and_repeat(context, key);
                frame.non_mouse_input = true;
                forward_if(Capture::Input);
                break;
            }
            case SDL_USEREVENT:
                // Marks the axis as held without sending a key, so the stick does not navigate
                // until it has come back below the release threshold.
                if (event.user.code == 0 || event.user.code == 1) state.axis_held[event.user.code] = true;
                forward_if(Capture::Input);
                break;
            default:
                forward_if(Capture::Input);
                break;
        }
    }

    // menu_open was read before the first event, so an Escape that has just closed the menu
    // through the forwarding above does not open it again here.
    if (frame.menu_open || !zephr::is_game_started()) return;
    const bool menu_button =
        event.type == SDL_CONTROLLERBUTTONDOWN && button_matches(GameInput::TOGGLE_MENU, event.cbutton.button);
    // A scancode names the key's place on the keyboard, so the layout does not matter here.
    const bool menu_key = event.type == SDL_KEYDOWN && event.key.keysym.scancode == menu_scancode;
    if (menu_button || menu_key) {
        show_context(config_menu_context_id());
        frame.menu_open = true;
    }
}

// The topmost shown context that takes the mouse, or null.
const ShownContext* top_mouse_context(const UIState& state) {
    // The last entry is the topmost, hence the reverse walk. The result points into the list and
    // must not be kept across a change to it.
    for (auto it = state.shown_contexts.rbegin(); it != state.shown_contexts.rend(); ++it)
        if (it->id.captures_mouse()) return &*it;
    return nullptr;
}

// Keyboard or controller input wins over mouse movement in the same frame. Runs before
// update_focus, which reads mouse_active_changed.
void update_mouse_active(UIState& state, bool mouse_moved, bool non_mouse_input) {
    state.mouse_active_changed = false;
    if (non_mouse_input) {
        if (state.mouse_active) {
            state.mouse_active = false;
            state.mouse_active_changed = true;
        }
        state.input_seen = true;
    } else if (mouse_moved) {
        if (!state.mouse_active) {
            state.mouse_active = true;
            state.mouse_active_changed = true;
        }
        state.input_seen = true;
    }
    // Until some input has been seen, the cursor is left as it is.
    if (state.input_seen) velquora::input::set_cursor_visible(state.mouse_active);
    const ShownContext* shown = top_mouse_context(state);
    if (!shown || !shown->document) return;
    Rml::Element* window = shown->document->GetElementById("window");
    if (!window) return;
    // Compared every frame rather than only when the mode changes, because the topmost document
    // may be another one than before. The attribute is written only when it differs.
    const bool marked = window->HasAttribute("mouse-active");
    if (state.mouse_active && !marked) window->SetAttribute("mouse-active", Rml::Variant(true));
    else if (!state.mouse_active && marked) window->RemoveAttribute("mouse-active");
}

void update_focus(UIState& state, bool mouse_moved, bool non_mouse_input) {
    (void)mouse_moved;
    const ShownContext* shown = top_mouse_context(state);
    if (!shown || !shown->document) return;
    Rml::ElementDocument* document = shown->document;
    Rml::Element* focused = document->GetFocusLeafNode();
    if (non_mouse_input) {
        if (focused && can_focus_element(focused) == 0) return;
        if (Rml::Element* autofocus = find_autofocus_element(document)) autofocus->Focus(false);
    } else if (state.cont_active) {
        return;
    } else if (state.mouse_active && state.mouse_active_changed && focused) {
        // Only in the frame that starts mouse mode; focus gained later, for instance by a click,
        // stays.
        focused->Blur();
    }
}

FrameInput route_queued_events(UIState& state) {
    FrameInput frame;
    // The submenu counts as the configuration menu being open. Both are read once, before any
    // event is routed.
    frame.menu_open = is_context_shown(config_menu_context_id()) || is_context_shown(get_config_sub_menu_context_id());
    SDL_Event event;
    while (take_queued_event(event)) route_event(state, frame, event);
    return frame;
}

}  // namespace

// Locks for the overload above, which expects the mutex to be held. The frame's flags are dropped,
// so the device and mouse mode are not updated from them.
void route_queued_events() {
    std::lock_guard lock(ui_mutex());
    if (UIState* state = ui_state()) route_queued_events(*state);
}

void reset_frame_memory() {
    held_key = 0;
    next_repeat_ns = 0;
    // Makes the next drawn frame give its size to a new context even if the framebuffer has not
    // changed.
    drawn_width = drawn_height = 0;
}

void reset_background_input_memory() { applied_background_mode.store(2); }

SDL_Keycode held_navigation_key() {
    std::lock_guard lock(ui_mutex());
    return held_key;
}

int64_t next_navigation_repeat_ns() {
    std::lock_guard lock(ui_mutex());
    return next_repeat_ns;
}

SDL_Keycode map_controller_button_to_key(int button) {
    // Bindings come before the fixed D-pad keys, so a D-pad button bound to accept gives Return,
    // not an arrow. A button bound to several inputs takes the first match.
    if (button_matches(GameInput::ACCEPT_MENU, button)) return SDLK_RETURN;
    if (button_matches(GameInput::APPLY_MENU, button)) return SDLK_f;
    if (button_matches(GameInput::TOGGLE_MENU, button)) return SDLK_ESCAPE;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return SDLK_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return SDLK_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return SDLK_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return SDLK_RIGHT;
        default: return 0;
    }
}

SDL_Keycode map_axis_to_key(int axis, float value) {
    if (axis == 0) return value < 0 ? SDLK_LEFT : SDLK_RIGHT;
    return value < 0 ? SDLK_UP : SDLK_DOWN;
}

Rml::Element* find_autofocus_element(Rml::Element* start) {
    if (!start) return nullptr;
    if (start->HasAttribute("autofocus")) return start;
    Rml::Element* first = find_next_tab_element(start, true);
    if (!first) return nullptr;
    Rml::Element* element = first;
    // Walks the tab order until it runs out or comes round to the first element or the start.
    do {
        if (element->HasAttribute("autofocus")) return element;
        element = find_next_tab_element(element, true);
    } while (element && element != first && element != start);
    return first;
}

void update_input_state() {
    std::lock_guard lock(ui_mutex());
    UIState* state = ui_state();
    if (!state) return;
    // Passes a mouse movement that no event reported; update_focus then sees the mode change made
    // here.
    update_mouse_active(*state, true, false);
    update_focus(*state, true, false);
}

void draw_hook(torvid::RenderCommandList* command_list, torvid::RenderFramebuffer* framebuffer) {
    apply_background_input_hint();
    {
        std::lock_guard lock(ui_mutex());
        if (!ui_state()) return;
    }
    const BuiltInMenus& menus = current_built_in_menus();
    if (menus.hide_restart_button) menus.hide_restart_button();
    update_gpu_driver_state();
    update_saves_game_state();
    update_autosave_indicator();
    // Brings up the launcher only before a game has started and while no context is shown, so it
    // does not cover a menu.
    if (!is_any_context_shown() && !zephr::is_game_started() && menus.get_launcher_context_id) {
        const ContextId launcher = menus.get_launcher_context_id();
        if (launcher != no_context) show_context(launcher);
    }

    std::lock_guard lock(ui_mutex());
    // Read again, because the mutex was released after the first test and the state may have been
    // taken down since.
    auto* state = static_cast<RenderingUIState*>(ui_state());
    if (!state) return;
    FrameInput frame = route_queued_events(*state);

    // One repeat a frame at most; the next is due 50 ms after the previous
    // one was due, so a stalled frame catches up one step per frame.
    if (held_key != 0 && now_ns() >= next_repeat_ns) {
        // For example, a key due at 1000 ms and sent at 1120 ms is next due at 1050 ms, so the
        // following frames send the missed steps one by one.
        send_key(state->context, held_key);
        next_repeat_ns += repeat_interval_ns;
    }
    // A frame without device use keeps the previous device. If the controller was used along with
    // another device, the controller wins.
    if (frame.keyboard_used || frame.controller_used || frame.mouse_used) state->cont_active = frame.controller_used;
    velquora::menu::set_nav_help_device(state->cont_active);
    velquora::menu::poll_binding_capture();
    update_mouse_active(*state, frame.mouse_moved, frame.non_mouse_input);
    update_focus(*state, frame.mouse_moved, frame.non_mouse_input);

    // Nothing is drawn without a shown context, but the input above has been routed and the queue
    // emptied.
    if (state->shown_contexts.empty()) return;
    update_shown_contexts();
    const uint32_t width = framebuffer->getWidth();
    const uint32_t height = framebuffer->getHeight();
    // Sizes are laid out for a height of 1080: a framebuffer 2160 high gives a ratio of 2.0, one
    // 720 high about 0.67.
    state->context->SetDensityIndependentPixelRatio(static_cast<float>(height) / 1080.0f);
    state->render_handle.start(command_list, static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (width != drawn_width || height != drawn_height) {
        state->context->SetDimensions({static_cast<int>(width), static_cast<int>(height)});
        drawn_width = width;
        drawn_height = height;
    }
    // Update settles styles and layout and must come before Render, which draws their result.
    state->context->Update();
    state->context->Render();
    state->render_handle.end(command_list, framebuffer);
}

}  // namespace zephrui
