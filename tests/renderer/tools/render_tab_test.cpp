// The game editor's "Render" tab in a Dear ImGui context without back
// ends: the plot's lines and legend, the averages only while the plot is
// visible, the ubershader switches and the API line.
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <vector>

#include "lumbrix/render_tab.h"
#include "headless_imgui.h"

namespace {

using namespace Lumbrix;

class RenderTab : public testing::Test {
protected:
    void SetUp() override {
        for (std::size_t i = 0; i < timers.size(); i++) {
            timers[i] = std::make_unique<ProfilingTimer>(4);
            for (int k = 0; k < 4; k++) timers[i]->log(20.0);
            sources.timers[i] = timers[i].get();
        }
        sources.ubershadersOnly = &only;
        sources.ubershadersVisible = &visible;
    }

    // One frame of the tab in a 600 x 500 window, after `above` pixels of
    // other content.
    void frame(float above = 0.0f) {
        widgets.beginFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 500));
        ImGui::Begin("Game editor");
        if (above > 0.0f) ImGui::Dummy(ImVec2(10, above));
        drawRenderTab(sources, plot, widgets);
        ImGui::End();
        ImGui::Render();
    }

    panel_tests::HeadlessImGui imgui;
    std::array<std::unique_ptr<ProfilingTimer>, 10> timers;
    std::atomic<bool> only{false};
    std::atomic<bool> visible{false};
    RenderTabSources sources;
    FrameTimePlot plot;
    InspectorWidgets widgets;
};

TEST_F(RenderTab, UpdateScreenAPIStartsHiddenAndTheLegendShowsAndHidesLines) {
    frame();
    EXPECT_TRUE(widgets.wasShown("line Present"));
    EXPECT_TRUE(widgets.wasShown("line Update Screen (CPU)"));
    EXPECT_FALSE(widgets.wasShown("line Update Screen (API)"));
    widgets.press("Update Screen (API)");
    widgets.press("Present");
    frame();
    frame();
    EXPECT_TRUE(widgets.wasShown("line Update Screen (API)"));
    EXPECT_FALSE(widgets.wasShown("line Present"));
    // The axis fits the shown data: 20 ms with room above.
    EXPECT_EQ(plot.yMin, 0.0f);
    EXPECT_FLOAT_EQ(plot.yMax, 22.0f);
}

TEST_F(RenderTab, TheAveragesShowOnlyWhileThePlotIsVisible) {
    frame();
    EXPECT_TRUE(widgets.wasShown("Average Present (OS): 20.000000ms (50.0 FPS)\n"));
    EXPECT_TRUE(widgets.wasShown("Average Update Screen (CPU): 20.000000ms (50.0 FPS)\n"));
    frame(4000.0f);  // the plot lies below the window's visible region
    EXPECT_FALSE(widgets.wasShown("Average Present (OS): 20.000000ms (50.0 FPS)\n"));
    EXPECT_TRUE(widgets.wasShown("Specialized Shaders: 0"));
}

TEST_F(RenderTab, TheUbershaderSwitchesAreStoredInTheQueueFlags) {
    widgets.press("Ubershaders Only");
    frame();
    EXPECT_TRUE(only.load());
    EXPECT_FALSE(visible.load());
    visible = true;
    widgets.press("Ubershaders Visible");
    frame();
    EXPECT_FALSE(visible.load());
}

TEST_F(RenderTab, TheAPILineNamesTheRunningAPI) {
    struct Case {
        GraphicsAPI api;
        const char* line;
    };
    for (const Case c : {Case{GraphicsAPI::D3D12, "Graphics API: D3D12"}, Case{GraphicsAPI::Vulkan, "Graphics API: Vulkan"},
                         Case{GraphicsAPI::Metal, "Graphics API: Metal"},
                         Case{GraphicsAPI::Automatic, "Graphics API: Unknown"}}) {
        sources.runningAPI = c.api;
        frame();
        EXPECT_TRUE(widgets.wasShown(c.line)) << c.line;
    }
}

}  // namespace
