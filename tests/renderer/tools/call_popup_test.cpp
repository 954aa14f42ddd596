// The call popup in a Dear ImGui context without back ends: a pick that hits
// lists the calls nearest first and opens it, a pick that misses changes
// nothing, a hovered entry names its call, choosing one selects and reveals
// it and closes the popup, and calls a newer frame lacks are left out.
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>

#include "lumbrix/call_popup.h"
#include "lumbrix/workload.h"
#include "headless_imgui.h"

namespace {

using namespace Lumbrix;

class CallPopupTest : public testing::Test {
protected:
    void SetUp() override {
        w = std::make_unique<Workload>();
        w->addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
        w->currentFramebufferPair().addProjection(0, Projection::Rectangle);
        for (const FixedRect rect : {FixedRect(0, 0, 40, 40), FixedRect(16, 16, 80, 80)}) {
            DrawCall call;
            call.rect = rect;
            call.triangleCount = 2;
            FramebufferPair& pair = w->currentFramebufferPair();
            pair.projections[pair.projectionCount - 1].addDrawCall(call);
            w->drawCallCounter++;
        }
    }

    bool frame() {
        widgets.beginFrame();
        ImGui::NewFrame();
        const bool reveal = popup.draw(*w, view, selection, widgets);
        ImGui::Render();
        return reveal;
    }

    panel_tests::HeadlessImGui imgui;
    std::unique_ptr<Workload> w;
    CallPopup popup;
    FrameDebuggerView view;
    DebuggerSelection selection;
    InspectorWidgets widgets;
};

TEST_F(CallPopupTest, AHitListsTheCallsNearestFirstAndAChoiceSelectsAndRevealsOne) {
    popup.pick(*w, 8.0f, 8.0f);
    EXPECT_FALSE(frame());
    ASSERT_EQ(widgets.shown().size(), 2u);
    EXPECT_EQ(widgets.shown()[0], "Framebuffers #0 - Rectangle #0 - Call #1");  // drawn later: nearer
    EXPECT_EQ(widgets.shown()[1], "Framebuffers #0 - Rectangle #0 - Call #0");
    widgets.hover("Framebuffers #0 - Rectangle #0 - Call #0");
    frame();
    ASSERT_TRUE(view.hovered.has_value());
    EXPECT_EQ(*view.hovered, (CallIndices{0, 0, 0}));
    widgets.hover("");
    widgets.press("Framebuffers #0 - Rectangle #0 - Call #1");
    selection.selectedTextureTile = 3;
    EXPECT_TRUE(frame());
    EXPECT_EQ(selection.selected, (CallIndices{0, 0, 1}));
    EXPECT_EQ(selection.selectedTextureTile, -1);
    EXPECT_EQ(selection.selectedLoadOperation, -1);
    frame();  // closed: the list is emptied
    EXPECT_TRUE(popup.popupCalls.empty());
    EXPECT_TRUE(widgets.shown().empty());
}

TEST_F(CallPopupTest, AMissChangesNothingAndStaleCallsAreLeftOut) {
    popup.pick(*w, 300.0f, 200.0f);
    frame();
    EXPECT_TRUE(widgets.shown().empty());
    popup.pick(*w, 8.0f, 8.0f);
    frame();
    popup.pick(*w, 300.0f, 200.0f);  // a miss keeps the open list
    frame();
    EXPECT_EQ(popup.popupCalls.size(), 2u);
    // The next frame has one call only: the other entry is not drawn.
    FramebufferPair& pair = w->currentFramebufferPair();
    pair.projections[pair.projectionCount - 1].drawCallCount = 1;
    frame();
    EXPECT_EQ(widgets.shown(), (std::vector<std::string>{"Framebuffers #0 - Rectangle #0 - Call #0"}));
}

}  // namespace
