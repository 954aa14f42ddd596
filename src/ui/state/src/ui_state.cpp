// The UI state's making and ending, the renderer's hooks and the UI event
// queue.
#include <concurrentqueue/concurrentqueue.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "frame_state.h"
#include "lumbrix/render_hooks.h"
#include "program_paths.h"
#include "rml/Core.h"
#include "rml/Debugger.h"
#include "rml/Factory.h"
#include "rml/FontEngine.h"
#include "zephrui/color_parser.h"
#include "zephrui/prompt.h"
#include "zephrui/system_interface_sdl.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_hooks.h"

namespace zephrui {
namespace {

struct FontFace {
    const char* file;
    bool fallback;
};
constexpr std::array<FontFace, 7> font_faces = {{
    {"LatoLatin-Regular.ttf", false},
    {"LatoLatin-Italic.ttf", false},
    {"LatoLatin-Bold.ttf", false},
    {"LatoLatin-BoldItalic.ttf", false},
    {"InterVariable.ttf", false},
    {"NotoEmoji-Regular.ttf", true},
    {"promptfont/promptfont.ttf", false},
}};

// Room for 1024 events at first; it grows when full. While no frame drains
// it (before the renderer draws, or a renderer that never calls the draw
// hook) it stops taking events at a bound instead of growing without end.
constexpr std::size_t initial_queue_room = 1024;
constexpr std::size_t queue_bound = 65536;

using EventQueue = moodycamel::ConcurrentQueue<SDL_Event>;

// Made on first use (at the latest by the registration below) and ended only
// by its exit handler.
EventQueue*& event_queue_slot() {
    static EventQueue* queue = new EventQueue(initial_queue_room);
    return queue;
}

EventQueue& event_queue() { return *event_queue_slot(); }

std::atomic<void (*)(const char*)> exit_trace{nullptr};

void trace_exit(const char* what) {
    if (void (*trace)(const char*) = exit_trace.load()) trace(what);
}

// The engine is not shut down here: the state's objects go, the engine's
// own are left to the process's end.
void destroy_ui_state_at_exit() {
    std::lock_guard lock(ui_mutex());
    std::unique_ptr<UIState> left = install_ui_state(nullptr);
    const bool existed = left != nullptr;
    left.reset();
    trace_exit(existed ? "UI state destroyed" : "no UI state left");
}

void destroy_event_queue_at_exit() {
    delete std::exchange(event_queue_slot(), nullptr);
    trace_exit("UI event queue destroyed");
}

// At program start. The mutex is made before the handlers are registered,
// so it outlives them. They run in the reverse order of their registration:
// the queue goes first, then the state.
bool register_exit_handlers() {
    ui_mutex();
    event_queue();
    return std::atexit(destroy_ui_state_at_exit) == 0 && std::atexit(destroy_event_queue_at_exit) == 0;
}
[[maybe_unused]] const bool exit_handlers_registered = register_exit_handlers();

BuiltInMenus& built_in_menus() {
    static BuiltInMenus menus;
    return menus;
}

std::atomic<SDL_Window*> ui_window{nullptr};

std::string utf8_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace

void set_built_in_menus(const BuiltInMenus& menus) {
    std::lock_guard lock(ui_mutex());
    built_in_menus() = menus;
}

const BuiltInMenus& current_built_in_menus() { return built_in_menus(); }

void set_ui_window(SDL_Window* window) { ui_window.store(window); }

RenderingUIState::RenderingUIState(SDL_Window* window, torvid::RenderInterface* renderer,
                                   torvid::RenderDevice* device) {
    const BuiltInMenus& menus = built_in_menus();
    if (menus.create_launcher_menu) launcher_menu = menus.create_launcher_menu();
    if (menus.create_config_menu) config_menu = menus.create_config_menu();
    system_interface = std::make_unique<SystemInterface_SDL>();
    system_interface->set_window(window);
    render_handle.init(renderer, device);
    render_interface = &render_handle;
    if (launcher_menu) launcher_menu->register_events(listener_instancer);
    if (config_menu) config_menu->register_events(listener_instancer);
    Rml::SetSystemInterface(system_interface.get());
    Rml::SetRenderInterface(render_handle.get_rml_interface());
    Rml::Factory::RegisterEventListenerInstancer(&listener_instancer);
    if (menus.register_mod_menu_element_instancers) menus.register_mod_menu_element_instancers();
    Rml::Initialise();
    install_color_parser_hack();
    int width = 0, height = 0;
    if (window) SDL_GetWindowSizeInPixels(window, &width, &height);
    context = Rml::CreateContext("main", {width, height});
    if (launcher_menu) launcher_menu->make_bindings(context);
    if (config_menu) config_menu->make_bindings(context);
    Rml::Debugger::Initialise(context);
    // A face that does not load is left out; the others serve.
    for (const FontFace& face : font_faces)
        Rml::LoadFontFace(utf8_path(velquora::app::get_asset_path(face.file)), face.fallback);
}

RenderingUIState::~RenderingUIState() = default;

void init_hook(torvid::RenderInterface* render_interface, torvid::RenderDevice* device) {
    {
        std::lock_guard lock(ui_mutex());
        reset_frame_memory();
        auto state = std::make_unique<RenderingUIState>(ui_window.load(), render_interface, device);
        install_ui_state(std::move(state));
    }
    load_style_sheet(utf8_path(velquora::app::get_asset_path("zephr.rcss")));
    UIState* state = nullptr;
    {
        std::lock_guard lock(ui_mutex());
        state = ui_state();
    }
    if (state->launcher_menu) state->launcher_menu->load_document();
    if (state->config_menu) state->config_menu->load_document();
    init_prompt_context();
    init_autosave_indicator();
}

void shutdown() {
    destroy_all_contexts();
    std::lock_guard lock(ui_mutex());
    auto* state = static_cast<RenderingUIState*>(ui_state());
    if (!state) return;
    Rml::Debugger::Shutdown();
    Rml::Shutdown();
    state->render_handle.destroy();
    install_ui_state(nullptr);
}

void register_render_hooks() { Lumbrix::setRenderHooks(init_hook, draw_hook, shutdown); }

void queue_event(const SDL_Event& event) {
    moodycamel::ConcurrentQueue<SDL_Event>& queue = event_queue();
    if (queue.size_approx() >= queue_bound) return;
    queue.enqueue(event);
}

bool take_queued_event(SDL_Event& event) { return event_queue().try_dequeue(event); }

std::size_t queued_event_count() { return event_queue().size_approx(); }

void set_exit_trace_for_tests(void (*trace)(const char* what)) { exit_trace.store(trace); }

void reset_ui_hooks_for_tests() {
    SDL_Event event;
    while (take_queued_event(event)) {
    }
    std::lock_guard lock(ui_mutex());
    reset_frame_memory();
    reset_background_input_memory();
}

}  // namespace zephrui
