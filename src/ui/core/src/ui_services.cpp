// The shown-context stack, documents in the engine context and the error
// message box.
#include "zephrui/ui_services.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

#include "rml/Core.h"
#include "zephrui/system_interface_sdl.h"
#include "zephrui/ui_context.h"

namespace zephrui {
namespace {

// The program window's title (the box has no parent window).
constexpr const char* message_box_title = "Velquora: Zephred";

// The null parent lets the box appear even when no window exists.
void show_sdl_box(const char* text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, message_box_title, text, nullptr);
}

std::atomic<MessageBoxPresenter> g_presenter{show_sdl_box};

// A plain pointer: no static destructor ends the state; the UI's exit
// handler does (zephrui/ui_hooks.h), under the mutex.
UIState*& state_slot() {
    static UIState* state = nullptr;
    return state;
}

}  // namespace

UIState::UIState() = default;
UIState::~UIState() = default;

// Recursive because functions here call each other with it held, as show_context does with
// is_context_shown.
std::recursive_mutex& ui_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// Takes no lock itself; hold ui_mutex for as long as the returned state is used.
UIState* ui_state() { return state_slot(); }

// Hands the previous state back to the caller, who then owns it and decides when it ends.
// Installing null leaves no UI, and the other functions here then do nothing or return false or
// null.
std::unique_ptr<UIState> install_ui_state(std::unique_ptr<UIState> state) {
    std::lock_guard lock(ui_mutex());
    return std::unique_ptr<UIState>(std::exchange(state_slot(), state.release()));
}

void show_context(ContextId id) {
    // Declared before the lock, so its destructor runs after the UI mutex has been released.
    ContextSetAside reopen;
    std::lock_guard lock(ui_mutex());
    UIState* state = ui_state();
    if (!state) return;
    // Only reports the repeat and goes on, so the id is then on the stack twice; hide_context
    // removes every entry with that id.
    if (is_context_shown(id)) message_box("Attemped to show the same context twice");
    Rml::ElementDocument* document = id.get_document();
    state->shown_contexts.push_back({id, document});
    if (document) {
        document->PullToFront();
        document->Show(Rml::ModalFlag::None, Rml::FocusFlag::Auto);
    }
    // Runs after Show, whose Auto flag may move the focus itself, so the context's own autofocus
    // element has the last word.
    if (Element* autofocus = id.get_autofocus_element()) autofocus->get_base()->Focus(false);
}

void hide_context(ContextId id) {
    ContextSetAside reopen;
    std::lock_guard lock(ui_mutex());
    UIState* state = ui_state();
    if (!state) return;
    auto& stack = state->shown_contexts;
    const auto removed = std::erase_if(stack, [id](const ShownContext& shown) { return shown.id == id; });
    if (removed == 0) message_box("Attemped to hide a context that isn't shown");
    // Happens even when the id wasn't on the stack. The context must still exist, since
    // get_document ends in an error otherwise.
    if (Rml::ElementDocument* document = id.get_document()) document->Hide();
}

void hide_all_contexts() {
    std::lock_guard lock(ui_mutex());
    UIState* state = ui_state();
    if (!state) return;
    // Uses the documents stored by show_context, so no context has to be looked up or opened.
    for (const ShownContext& shown : state->shown_contexts)
        if (shown.document) shown.document->Hide();
    state->shown_contexts.clear();
}

bool is_any_context_shown() {
    std::lock_guard lock(ui_mutex());
    return ui_state() && !ui_state()->shown_contexts.empty();
}

bool is_context_shown(ContextId id) {
    std::lock_guard lock(ui_mutex());
    if (!ui_state()) return false;
    const auto& stack = ui_state()->shown_contexts;
    return std::any_of(stack.begin(), stack.end(), [id](const ShownContext& shown) { return shown.id == id; });
}

namespace {
// Walks the stack from the bottom and stops at the first context whose flag
// is set.
bool any_shown_context(bool (ContextId::*flag)() const) {
    // The flag getters take the table lock while this mutex is held, so code holding the table
    // lock must not ask for the UI mutex.
    std::lock_guard lock(ui_mutex());
    if (!ui_state()) return false;
    for (ShownContext shown : ui_state()->shown_contexts)
        if ((shown.id.*flag)()) return true;
    return false;
}
}  // namespace

bool any_shown_context_captures_input() { return any_shown_context(&ContextId::captures_input); }

bool any_shown_context_captures_mouse() { return any_shown_context(&ContextId::captures_mouse); }

void update_shown_contexts() {
    std::lock_guard lock(ui_mutex());
    if (!ui_state()) return;
    // A copy: an update may show or hide contexts.
    const std::vector<ShownContext> stack = ui_state()->shown_contexts;
    // The calling thread must have no context open. A context hidden by an earlier update in this
    // pass is still updated, one shown during it waits for the next pass, and one destroyed during
    // it would end in open's error.
    for (ShownContext shown : stack) {
        shown.id.open();
        shown.id.process_updates();
        shown.id.close();
    }
}

void message_box(const char* text) {
    g_presenter.load()(text);
    std::printf("[ERROR] %s\n", text);
    // context_error ends the program right after this call, and abort need not flush buffered
    // output.
    std::fflush(stdout);
}

void set_message_box_presenter_for_tests(MessageBoxPresenter presenter) {
    g_presenter.store(presenter ? presenter : show_sdl_box);
}

// Null when there is no UI state or no engine context, as well as when the engine can't load the
// file. create_context_from_file copes with null.
Rml::ElementDocument* load_document(const std::string& path) {
    std::lock_guard lock(ui_mutex());
    UIState* state = ui_state();
    return state && state->context ? state->context->LoadDocument(path) : nullptr;
}

Rml::ElementDocument* create_empty_document() {
    std::lock_guard lock(ui_mutex());
    UIState* state = ui_state();
    return state && state->context ? state->context->CreateDocument("body") : nullptr;
}

namespace {
// The mutex covers only the read of the pointer; the queue is called after its release.
ImageQueue* image_queue() {
    std::lock_guard lock(ui_mutex());
    return ui_state() ? ui_state()->render_interface : nullptr;
}
}  // namespace

// Without a UI the image is dropped without a message.
void queue_image_from_bytes_file(const std::string& name, std::vector<uint8_t> bytes) {
    if (ImageQueue* queue = image_queue()) queue->queue_image_from_bytes_file(name, std::move(bytes));
}

void queue_image_from_bytes_rgba32(const std::string& name, std::vector<uint8_t> pixels, int32_t width, int32_t height) {
    if (ImageQueue* queue = image_queue()) queue->queue_image_from_bytes_rgba32(name, std::move(pixels), width, height);
}

// Under the UI mutex: the draw hook samples the engine's textures.
void release_image(const std::string& name) {
    const std::lock_guard lock(ui_mutex());
    Rml::ReleaseTexture(name);
}

}  // namespace zephrui
