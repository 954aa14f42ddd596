// The graphics thread's graphics-ready update while the UI thread runs
// frames over the graphics model: the update takes the UI mutex, as the
// frames do.
#include <atomic>
#include <mutex>
#include <thread>

#include "config_menu_fixture.h"
#include "zephrui/ui_services.h"

namespace {

using menutest::ModelsTest;

TEST_F(ModelsTest, GraphicsSupportFromAnotherThreadDuringFrames) {
    Rml::ElementDocument* tab = Load(
        "<div data-model='graphics_model'><p id='msaa'>{{ msaa4x_supported }}</p><p id='res'>{{ res_option }}</p>"
        "<p id='changed'>{{ options_changed }}</p></div>");
    tab->Show();
    vantrel::store_device_support(3, true);
    std::atomic<bool> done{false};
    std::thread graphics([&] {
        for (int i = 0; i < 200; ++i) velquora::menu::update_graphics_support();
        done = true;
    });
    int frames = 0;
    while (!done || frames < 10) {
        std::lock_guard lock(zephrui::ui_mutex());
        context->Update();
        ++frames;
    }
    graphics.join();
    std::lock_guard lock(zephrui::ui_mutex());
    context->Update();
    EXPECT_EQ(FirstText(tab->GetElementById("msaa")), "true");
    EXPECT_EQ(FirstText(tab->GetElementById("res")), "Auto");
    EXPECT_EQ(FirstText(tab->GetElementById("changed")), "false");
}

}  // namespace
