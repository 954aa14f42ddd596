// The UI state's services: the UI mutex, the stack of shown contexts (which
// contexts are on screen, in which order, and whether one of them captures
// input or the mouse), documents in the engine context "main", and the
// error message box. Without a UI state (before the UI starts and after it
// stops) every operation is a no-op giving false, null or nothing.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <cstdint>
#include <vector>

#include "rml/Context.h"
#include "zephrui/ids.h"

namespace zephrui {

class UiEventListenerInstancer;

struct ShownContext {
    ContextId id;
    Rml::ElementDocument* document;  // the context's document when it was shown
};

// The built-in menus (launcher, configuration menu).
class MenuController {
public:
    virtual ~MenuController() = default;
    // Loads the menu's document into a new UI context and keeps its id.
    virtual void load_document() = 0;
    // Binds the menu's event names.
    virtual void register_events(UiEventListenerInstancer& instancer) = 0;
    // Builds the menu's data models.
    virtual void make_bindings(Rml::Context* context) = 0;
};

// The UI render interface's queue of named images: it accepts images from
// any thread and turns them into textures when the engine next asks for
// one, on the present thread.
class ImageQueue {
public:
    virtual ~ImageQueue() = default;
    virtual void queue_image_from_bytes_file(const std::string& name, std::vector<uint8_t> bytes) = 0;
    virtual void queue_image_from_bytes_rgba32(const std::string& name, std::vector<uint8_t> pixels, int32_t width,
                                               int32_t height) = 0;
};

class SystemInterface_SDL;

// The one UI state: the built-in menus, the shown-context stack, what the
// input routing of each frame remembers, the engine's system interface and
// context. The UI start-up (zephrui/ui_hooks.h) makes it with the render
// interface and the event-listener instancer beside these members; the
// services here only need these. Members are destroyed in reverse order.
struct UIState {
    UIState();
    virtual ~UIState();
    UIState(const UIState&) = delete;
    UIState& operator=(const UIState&) = delete;

    bool mouse_active_changed = false;  // mouse_active flipped in this frame
    std::unique_ptr<MenuController> launcher_menu;
    std::unique_ptr<MenuController> config_menu;
    std::vector<ShownContext> shown_contexts;  // the last entry is the top
    bool input_seen = false;                   // some input has been routed; never cleared
    bool mouse_active = false;                 // mouse mode: cursor shown, focus not forced
    bool cont_active = false;                  // the last frame with input had controller input
    bool axis_held[2] = {false, false};        // left stick X, Y past the press threshold
    int32_t last_mouse_x = 0;
    int32_t last_mouse_y = 0;
    std::unique_ptr<SystemInterface_SDL> system_interface;
    ImageQueue* render_interface = nullptr;  // the render interface's image queue; not owned
    Rml::Context* context = nullptr;         // the engine context "main"
};

// Guards the UI state pointer and everything reached through it. Recursive:
// the frame holds it while event handlers call back in here.
std::recursive_mutex& ui_mutex();
// The current UI state (null when there is none); read under the UI mutex.
UIState* ui_state();
// Makes `state` the current UI state, returning the previous one.
std::unique_ptr<UIState> install_ui_state(std::unique_ptr<UIState> state);

void show_context(ContextId id);
void hide_context(ContextId id);
void hide_all_contexts();
bool is_any_context_shown();
bool is_context_shown(ContextId id);
bool any_shown_context_captures_input();
bool any_shown_context_captures_mouse();
void update_shown_contexts();

// A blocking error message box titled with the window title, then
// "[ERROR] <text>" on standard output.
void message_box(const char* text);
// Tests replace the box (the standard-output line stays).
using MessageBoxPresenter = void (*)(const char* text);
void set_message_box_presenter_for_tests(MessageBoxPresenter presenter);

Rml::ElementDocument* load_document(const std::string& path);
Rml::ElementDocument* create_empty_document();

// Hand named images to the render interface (the UI mutex is held only to
// reach it).
void queue_image_from_bytes_file(const std::string& name, std::vector<uint8_t> bytes);
void queue_image_from_bytes_rgba32(const std::string& name, std::vector<uint8_t> pixels, int32_t width, int32_t height);
// Releases the engine's texture loaded from that source name; the next use
// of the name loads it again, from the first image registered under it.
void release_image(const std::string& name);

}  // namespace zephrui
