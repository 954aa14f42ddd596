// The Debugger tab's body in a Dear ImGui context without back ends: the
// pause button, the view sliders held to the frame's limits and copied into
// the renderer state's record, the totals, a warning that reveals its draw
// call in the tree, and an empty frame.
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>

#include "headless_imgui.h"
#include "lumbrix/debugger_tab.h"
#include "lumbrix/state.h"
#include "lumbrix/vi.h"
#include "lumbrix/workload.h"

namespace {

using namespace Lumbrix;

class DebuggerTab : public testing::Test {
protected:
    void SetUp() override {
        w = std::make_unique<Workload>();
        for (std::uint32_t address : {0x00100000u, 0x00200000u}) {
            if (w->pairCount > 0) w->closedPairCount = w->pairCount;
            w->addFramebufferPair(address, 0, 2, 320, 0x00300000);
            w->currentFramebufferPair().addProjection(0, Projection::Rectangle);
            DrawCall call;
            call.rect = FixedRect(0, 0, 40, 40);
            call.triangleCount = 2;
            w->currentFramebufferPair().addDrawCall(call);
            w->drawCallCounter++;
        }
    }

    void frame() {
        widgets.beginFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("Game editor");
        drawDebuggerTab(*w, debugger, view, selection, widgets, &vi);
        ImGui::End();
        ImGui::Render();
    }

    panel_tests::HeadlessImGui imgui;
    std::unique_ptr<Workload> w;
    FrameDebugger debugger;
    VI vi;
    FrameDebuggerView view;
    DebuggerSelection selection;
    InspectorWidgets widgets;
};

TEST_F(DebuggerTab, ThePauseButtonTogglesAndNamesTheNextAction) {
    frame();
    EXPECT_TRUE(widgets.wasShown("Pause (F4)"));
    widgets.press("Pause (F4)");
    frame();
    EXPECT_TRUE(debugger.paused);
    frame();
    EXPECT_TRUE(widgets.wasShown("Resume (F4)"));
    widgets.press("Resume (F4)");
    frame();
    EXPECT_FALSE(debugger.paused);
}

TEST_F(DebuggerTab, TheViewSlidersStayInsideTheFrameAndReachTheRenderer) {
    widgets.enterNumber("View Framebuffer", 5);
    widgets.enterNumber("View Draw Call", 9);
    widgets.press("View Depth Buffer");
    frame();
    EXPECT_EQ(view.viewFramebuffer, 1);  // two pairs
    EXPECT_EQ(view.viewDrawCall, 2);     // two draw calls
    EXPECT_EQ(debugger.view.viewFramebuffer, 1);
    EXPECT_EQ(debugger.view.viewDrawCall, 2);
    EXPECT_TRUE(debugger.view.viewDepthBuffer);
    EXPECT_EQ(debugger.view.viewFramebufferAddress, 0x00300000u);  // the viewed pair's depth image
    EXPECT_TRUE(widgets.wasShown("Draw calls: 2"));
    EXPECT_TRUE(widgets.wasShown("Triangles: 4"));
    EXPECT_TRUE(widgets.wasShown("Framebuffer Pairs: 2"));
    EXPECT_TRUE(widgets.wasShown("RDRAM Synchronizations: 1"));  // the last pair
}

TEST_F(DebuggerTab, AWarningRevealsItsDrawCallInTheTreeOnce) {
    WorkloadMessage message;
    message.kind = WorkloadMessage::DrawCall;
    message.text = "A rectangle without a texture";
    message.index0 = 1;
    w->messages.push_back(message);
    widgets.openHeader("Warnings");
    frame();
    EXPECT_FALSE(widgets.wasShown("Call #0"));  // the tree starts closed
    widgets.openHeader("Warnings");
    widgets.press("A rectangle without a texture");
    frame();  // the warnings come before the tree: it opens down to the call in the same draw
    EXPECT_EQ(selection.selected, (CallIndices{1, 0, 0}));
    EXPECT_TRUE(widgets.wasShown("Rectangle #0"));
    EXPECT_TRUE(widgets.wasShown("Call #0"));
    EXPECT_FALSE(selection.revealSelection);  // cleared at the end of the draw
}

TEST_F(DebuggerTab, TheVIHeaderOpensOnTheRegisterView) {
    vi.status = 0x3;
    frame();
    EXPECT_TRUE(widgets.wasShown("VI"));
    EXPECT_FALSE(widgets.wasShown("TYPE_32_BIT"));
    widgets.openHeader("VI");
    frame();
    bool typeShown = false;
    for (const std::string& line : widgets.shown()) typeShown = typeShown || line.find("TYPE_32_BIT") != std::string::npos;
    EXPECT_TRUE(typeShown);
}

TEST_F(DebuggerTab, AnOpenPerspectiveProjectionShowsItsViewportGroupAndMatrices) {
    w = std::make_unique<Workload>();
    w->resetDrawData();  // the neutral transform 0
    w->viewports[0] = RSPViewport{{160, 120, 511}, {160, 120, 511}};
    w->viewportClipRatios[0] = {2, 2, -2, -2};
    w->addFramebufferPair(0x00100000, 0, 2, 320, 0x00300000);
    w->currentFramebufferPair().addProjection(0, Projection::Perspective);
    FramebufferPair& pair = w->currentFramebufferPair();
    pair.projections[0].scissor = FixedRect(0, 0, 1280, 960);
    DrawCall call;
    call.triangleCount = 1;
    pair.addDrawCall(call);
    w->drawCallCounter = 1;
    widgets.openHeader("Framebuffers #0");
    frame();
    widgets.openHeader("Perspective #0");
    frame();
    EXPECT_TRUE(widgets.wasShown("Scissor: 0 0 1280 960"));
    EXPECT_TRUE(widgets.wasShown("Viewport Scale: 160.000000 120.000000 511.000000"));
    EXPECT_TRUE(widgets.wasShown("Viewport Clip Ratios: 2 2 -2 -2"));
    // (160 - 2 x 160) x 4 = -640 to (160 + 2 x 160) x 4 = 1920, and so on.
    EXPECT_TRUE(widgets.wasShown("Viewport Rect: -640 -480 1920 1440"));
    EXPECT_TRUE(widgets.wasShown("Matrix group:"));
    EXPECT_TRUE(widgets.wasShown("View (estimate):"));
    EXPECT_TRUE(widgets.wasShown("Merged projection (RSP):"));
    EXPECT_TRUE(widgets.wasShown("1.000000 0.000000 0.000000 0.000000"));
}

TEST_F(DebuggerTab, AnEmptyFrameShowsZeroTotalsAndNoTree) {
    w = std::make_unique<Workload>();
    widgets.enterNumber("View Framebuffer", 3);
    frame();
    EXPECT_EQ(view.viewFramebuffer, -1);
    EXPECT_TRUE(widgets.wasShown("Draw calls: 0"));
    EXPECT_TRUE(widgets.wasShown("Framebuffer Pairs: 0"));
    EXPECT_FALSE(widgets.wasShown("Framebuffers #0"));
    EXPECT_TRUE(widgets.wasDisabled("View Depth Buffer") || !view.viewDepth);
}

}  // namespace
