// One UI frame that routes 1,024 queued mouse motions over a menu-sized
// document (an options page of about 300 elements) and then updates and
// draws it on a recording device; every motion counts (mouse mode). The
// target is at least 1 million routed events a second for a sweep of the
// pointer; the case where every motion changes the hover is measured too.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "rml/Core.h"
#include "rml/ElementDocument.h"
#include "testbench/fake_ui_device.h"
#include "zephr/runtime.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_hooks.h"

namespace {

std::string OptionsPage() {
    std::string body = "<rml><head><style>div { display: block; }</style></head><body><div id='window' "
                       "style='display: flex; flex-direction: column; width: 100%; height: 100%; overflow-y: auto;'>";
    for (int row = 0; row < 42; ++row) {
        body += "<div style='display: flex; flex-direction: row; height: 24px; tab-index: auto;'>"
                "<div style='flex: 1 1 0%'><div style='height: 10px'/><div style='height: 10px'/></div>"
                "<div style='display: flex; width: 300px'>"
                "<div style='width: 90px; border: 1px #ffffff'/><div style='width: 90px; border: 1px #ffffff'/>"
                "<div style='width: 90px; border: 1px #ffffff'/></div></div>";
    }
    return body + "</div></body></rml>";
}

zephrui::ContextId page_context = zephrui::no_context;

class PageMenu : public zephrui::MenuController {
public:
    void load_document() override {
        std::lock_guard lock(zephrui::ui_mutex());
        page_context = zephrui::create_context_slot(zephrui::ui_state()->context->LoadDocumentFromMemory(OptionsPage()));
    }
    void register_events(zephrui::UiEventListenerInstancer&) override {}
    void make_bindings(Rml::Context*) override {}
};

// The page shown in mouse mode, on a recording device.
class PageFrames {
public:
    PageFrames() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        zephrui::set_message_box_presenter_for_tests([](const char*) {});
        zephrui::BuiltInMenus menus;
        menus.create_launcher_menu = []() -> std::unique_ptr<zephrui::MenuController> {
            return std::make_unique<PageMenu>();
        };
        menus.get_launcher_context_id = [] { return page_context; };
        zephrui::set_built_in_menus(menus);
        zephrui::init_hook(&render_interface, &device);
        frame();  // the page appears
    }
    ~PageFrames() {
        zephrui::shutdown();
        zephrui::set_built_in_menus({});
        zephrui::reset_prompt_for_tests();
        zephrui::reset_autosave_indicator_for_tests();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void frame() {
        list.clear();
        zephrui::draw_hook(&list, &framebuffer);
    }

private:
    testbench::RecordingRenderInterface render_interface{torvid::RenderShaderFormat::SPIRV};
    uitest::FakeUiDevice device;
    uitest::FrameList list;
    uitest::FakeFramebuffer framebuffer{1920, 1080};
};

constexpr int motions = 1024;

void Report(benchmark::State& state) {
    state.counters["events_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * motions, benchmark::Counter::kIsRate);
}

// 1,024 motions of the pointer sweeping down the page a pixel a motion, as
// a hand moves it: the hover changes at each row's edge (about every 24
// motions).
void QueueSweep() {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    for (int i = 0; i < motions; ++i) {
        event.motion.x = 100 + i % 2;
        event.motion.y = i;
        zephrui::queue_event(event);
    }
}

// 1,024 motions that each jump between two rows: the worst case, every one
// changes the hover chain and restyles both rows.
void QueueJumps() {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    for (int i = 0; i < motions; ++i) {
        event.motion.x = 100;
        event.motion.y = (i & 1) ? 300 : 60;
        zephrui::queue_event(event);
    }
}

// The routing of one frame's queue (the target's measure).
template <void (*Queue)()>
void BM_Route(benchmark::State& state) {
    PageFrames page;
    for (auto _ : state) {
        state.PauseTiming();
        page.frame();  // the frame's update and drawing of the previous motions
        Queue();
        state.ResumeTiming();
        zephrui::route_queued_events();
    }
    Report(state);
}
BENCHMARK_TEMPLATE(BM_Route, QueueSweep)->Name("BM_RouteASweep")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Route, QueueJumps)->Name("BM_RouteHoverChanges")->Unit(benchmark::kMicrosecond);

// The whole frame: routing, then the update and drawing of the page.
void BM_FrameWithASweep(benchmark::State& state) {
    PageFrames page;
    for (auto _ : state) {
        QueueSweep();
        page.frame();
    }
    Report(state);
}
BENCHMARK(BM_FrameWithASweep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
