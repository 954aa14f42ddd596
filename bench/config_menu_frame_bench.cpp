// The configuration menu's UI frame on the CPU: the program's own document,
// style sheet, fonts and models, shown on a recording device, one draw-hook
// frame an iteration at 720p, 1080p and 2160p. Targets: at least 1,000
// steady frames a second at 1080p, and at least 200 when every variable of
// "graphics_model" is marked dirty before each frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "rml/FontEngine.h"
#include "testbench/fake_ui_device.h"
#include "velquora/config/model_handles.h"
#include "velquora/menu/built_in_menus.h"
#include "velquora/menu/config_menu.h"
#include "velquora/menu/config_menu_models.h"
#include "velquora/menu/launcher_menu.h"
#include "zephr/runtime.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_hooks.h"

namespace {

const std::filesystem::path assets = VQ_MENU_ASSETS_DIR;

class MenuFrames {
public:
    MenuFrames(int width, int height) : framebuffer{static_cast<uint32_t>(width), static_cast<uint32_t>(height)} {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        zephrui::set_message_box_presenter_for_tests([](const char*) {});
        velquora::menu::LauncherServices services = velquora::menu::default_launcher_services();
        services.asset_path = [](const std::string& name) { return assets / name; };
        velquora::menu::set_launcher_services_for_tests(services);
        zephrui::set_built_in_menus(velquora::menu::built_in_menus());
        zephrui::init_hook(&render_interface, &device);
        // The bench has no assets folder beside it: the program's faces and sheet.
        for (const char* face : {"/usr/share/fonts/truetype/lato/Lato-Regular.ttf",
                                 "/usr/share/fonts/truetype/lato/Lato-Bold.ttf", VQ_PROMPTFONT_PATH})
            Rml::LoadFontFace(face);
        zephrui::load_style_sheet((assets / "zephr.rcss").string());
        velquora::menu::open_config_tab(2);  // graphics
        zephrui::show_context(velquora::menu::get_config_menu_context_id());
        frame();
        frame();
    }
    ~MenuFrames() {
        zephrui::shutdown();
        zephrui::set_built_in_menus({});
        zephrui::reset_prompt_for_tests();
        zephrui::reset_autosave_indicator_for_tests();
        velquora::menu::reset_config_menu_models_for_tests();
        velquora::menu::reset_config_menu_for_tests();
        velquora::menu::reset_launcher_for_tests();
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
    uitest::FakeFramebuffer framebuffer;
};

void Report(benchmark::State& state) {
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ConfigMenuFrame(benchmark::State& state) {
    MenuFrames menu(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) menu.frame();
    Report(state);
}
BENCHMARK(BM_ConfigMenuFrame)->Args({1280, 720})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

void BM_ConfigMenuFrameGraphicsDirty(benchmark::State& state) {
    MenuFrames menu(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        velquora::config::graphics_model_handle.dirty_all_variables();
        menu.frame();
    }
    Report(state);
}
BENCHMARK(BM_ConfigMenuFrameGraphicsDirty)->Args({1280, 720})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
