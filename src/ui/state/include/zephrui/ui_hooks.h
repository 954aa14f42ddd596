// The UI's start, frame and end as the renderer drives them: the set-up hook
// makes the one UI state (the engine and its context "main", the built-in
// menus, the prompt and the autosave badge), the draw hook routes the SDL
// input queued since the last frame to the shown documents and draws them
// over the game's picture, and the shut-down hook takes it all down again.
//
// Input: the main thread's event pump queues every SDL event for the UI
// (lock-free; it never waits for a frame). Each frame the draw hook drains
// the queue on the present thread: keys, mouse and controller events go to
// the engine while a shown context captures them, controller buttons and
// the left stick become navigation keys with auto-repeat, the UI switches
// between mouse mode and keyboard/controller mode by the device in use, and
// Escape or the menu button opens the configuration menu during play.
//
// Exit: two exit handlers registered at program start run at an ordinary
// exit, the one that destroys the event queue and then the one that
// destroys a UI state still there (the engine is not shut down). The end of
// a run skips them: the program ends at once.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "torvid/render_objects.h"
#include "zephrui/rml_render_interface.h"
#include "zephrui/ui_event_listener.h"
#include "zephrui/ui_services.h"

namespace zephrui {

// The built-in menus the UI start-up makes and the frame shows; a missing
// entry is skipped (no menu of that kind).
struct BuiltInMenus {
    std::unique_ptr<MenuController> (*create_launcher_menu)() = nullptr;
    std::unique_ptr<MenuController> (*create_config_menu)() = nullptr;
    ContextId (*get_launcher_context_id)() = nullptr;
    ContextId (*get_config_menu_context_id)() = nullptr;
    // Hides the configuration menu's restart button (called every frame).
    void (*hide_restart_button)() = nullptr;
    // Registers the engine element instancers of the mod menu's tags; runs
    // before the engine starts.
    void (*register_mod_menu_element_instancers)() = nullptr;
};
// Set before the renderer starts.
void set_built_in_menus(const BuiltInMenus& menus);

// The program window the UI state is made over (its size and the system
// interface's window); set before the renderer starts.
void set_ui_window(SDL_Window* window);

// The UI state as the set-up hook makes it: the shared members, then the
// render interface handle and the listener instancer.
struct RenderingUIState final : UIState {
    RenderingUIState(SDL_Window* window, torvid::RenderInterface* renderer, torvid::RenderDevice* device);
    ~RenderingUIState() override;

    RmlRenderInterface_Lumbrix render_handle;
    UiEventListenerInstancer listener_instancer;
};

// ---- the renderer's hooks ---------------------------------------------------
void init_hook(torvid::RenderInterface* render_interface, torvid::RenderDevice* device);
void draw_hook(torvid::RenderCommandList* command_list, torvid::RenderFramebuffer* framebuffer);
void shutdown();
// Hands the three hooks to the renderer in one call.
void register_render_hooks();

// ---- input --------------------------------------------------------------------
// Copies the event into the UI event queue (any thread, no lock).
void queue_event(const SDL_Event& event);
// Switches the UI to mouse mode at once (as after a mouse movement) and
// updates the focus; under the UI mutex.
void update_input_state();

// The navigation key of a controller button: ACCEPT_MENU Return, APPLY_MENU
// F, TOGGLE_MENU Escape (bindings in controller slots 0 and 1), the D-pad
// the arrows, anything else 0.
SDL_Keycode map_controller_button_to_key(int button);
// The arrow of a left-stick deflection: axis 0 Left below 0, else Right;
// axis 1 Up below 0, else Down.
SDL_Keycode map_axis_to_key(int axis, float value);
// The first element from `start` in tab order (the start element first)
// with the attribute "autofocus"; without one, the first focusable element
// after the start; null when there is none or `start` is null.
Rml::Element* find_autofocus_element(Rml::Element* start);

// ---- tests and benchmarks -------------------------------------------------
// Drains the queue and routes each event as a frame does, without the
// frame's other duties (the menus' duties, repeat, mouse mode, drawing).
void route_queued_events();
// The repeating navigation key (0: none) and when it repeats next.
SDL_Keycode held_navigation_key();
int64_t next_navigation_repeat_ns();
// Events waiting in the UI event queue.
std::size_t queued_event_count();
// Empties the queue and forgets the repeat, the drawn size and the applied
// background-input mode.
void reset_ui_hooks_for_tests();
// Called by the two exit handlers with what each did: "UI state destroyed"
// or "no UI state left", and "UI event queue destroyed".
void set_exit_trace_for_tests(void (*trace)(const char* what));

}  // namespace zephrui
