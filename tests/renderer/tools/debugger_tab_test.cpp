// The Debugger tab's body in a Dear ImGui context without back ends: the
// pause button, the view sliders held to the frame's limits and copied into
// the renderer state's record, the totals, a warning that reveals its draw
// call in the tree, and an empty frame.
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>

#include "fake_view_cache.h"
#include "headless_imgui.h"
#include "scripted_dialogs.h"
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
            // Closes the pair before it when a new one begins. The last pair stays open, so
            // closedPairCount ends at 1 with two pairs.
            if (w->pairCount > 0) w->closedPairCount = w->pairCount;
            w->addFramebufferPair(address, 0, 2, 320, 0x00300000);
            w->currentFramebufferPair().addProjection(0, Projection::Rectangle);
            DrawCall call;
            // One rectangle of two triangles per pair gives the totals the slider test expects: 2
            // calls and 2 x 2 = 4 triangles.
            call.rect = FixedRect(0, 0, 40, 40);
            call.triangleCount = 2;
            w->currentFramebufferPair().addDrawCall(call);
            w->drawCallCounter++;
        }
    }

    // Draws the tab once. Presses, entered numbers and opened headers are set on the widgets
    // beforehand and take effect during this draw. Without a context the tab gets no free camera
    // and no texture view.
    void frame(DebuggerTabContext* context = nullptr) {
        // Starts a new record of shown labels, so wasShown speaks of the latest frame.
        widgets.beginFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("Game editor");
        drawDebuggerTab(*w, debugger, view, selection, widgets, &vi, context);
        ImGui::End();
        // Dear ImGui needs each NewFrame closed by Render or EndFrame before the next one starts,
        // even though nothing here draws the result.
        ImGui::Render();
    }

    // Declared first, so the ImGui context is created before the other members and destroyed after
    // them.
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
    // The button was drawn with its old label in the frame that toggled the state, so the new
    // label needs one more frame.
    frame();
    EXPECT_TRUE(widgets.wasShown("Resume (F4)"));
    widgets.press("Resume (F4)");
    frame();
    EXPECT_FALSE(debugger.paused);
}

TEST_F(DebuggerTab, TheViewSlidersStayInsideTheFrameAndReachTheRenderer) {
    // The framebuffer slider holds a zero-based index, so 5 is cut to 2 - 1 = 1. The draw call
    // slider holds a count, so 9 is cut to 2.
    widgets.enterNumber("View Framebuffer", 5);
    widgets.enterNumber("View Draw Call", 9);
    widgets.press("View Depth Buffer");
    frame();
    EXPECT_EQ(view.viewFramebuffer, 1);  // two pairs
    EXPECT_EQ(view.viewDrawCall, 2);     // two draw calls
    // The clamped values must reach the debugger's record in the same draw, not one frame later.
    EXPECT_EQ(debugger.view.viewFramebuffer, 1);
    EXPECT_EQ(debugger.view.viewDrawCall, 2);
    EXPECT_TRUE(debugger.view.viewDepthBuffer);
    // The pair's color image is at 0x00200000. Its depth address is taken because the depth view
    // was pressed in this same frame.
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
    // Names the second pair. The other indices keep their defaults, and the selection checked
    // below is pair 1, projection 0, call 0.
    message.index0 = 1;
    w->messages.push_back(message);
    widgets.openHeader("Warnings");
    frame();
    EXPECT_FALSE(widgets.wasShown("Call #0"));  // the tree starts closed
    widgets.openHeader("Warnings");
    widgets.press("A rectangle without a texture");
    frame();  // the warnings come before the tree: it opens down to the call in the same draw
    // The press turns the message's indices into the tree's selection, and the reveal flag then
    // opens the headers on the way down to it.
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
    // The name is searched for inside each line because the register view writes it after a label,
    // as "Type: TYPE_32_BIT".
    bool typeShown = false;
    for (const std::string& line : widgets.shown()) typeShown = typeShown || line.find("TYPE_32_BIT") != std::string::npos;
    EXPECT_TRUE(typeShown);
}

TEST_F(DebuggerTab, AnOpenPerspectiveProjectionShowsItsViewportGroupAndMatrices) {
    w = std::make_unique<Workload>();
    w->resetDrawData();  // the neutral transform 0
    // Scale and translation are equal, so the plain viewport runs from 0 to 320 by 0 to 240. The
    // clip ratios then widen it to the rectangle checked below.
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
    // A projection's header is drawn inside its open pair, so the pair is opened in one frame and
    // the projection in the next.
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
    // A row of the neutral transform, the identity, printed with six decimals.
    EXPECT_TRUE(widgets.wasShown("1.000000 0.000000 0.000000 0.000000"));
}

TEST_F(DebuggerTab, AnEmptyFrameShowsZeroTotalsAndNoTree) {
    w = std::make_unique<Workload>();
    widgets.enterNumber("View Framebuffer", 3);
    frame();
    // The upper limit is the pair count minus 1. With no pairs it is 0 - 1 = -1, so the entered 3
    // becomes -1 and no pair is viewed.
    EXPECT_EQ(view.viewFramebuffer, -1);
    EXPECT_TRUE(widgets.wasShown("Draw calls: 0"));
    EXPECT_TRUE(widgets.wasShown("Framebuffer Pairs: 0"));
    EXPECT_FALSE(widgets.wasShown("Framebuffers #0"));
    EXPECT_TRUE(widgets.wasDisabled("View Depth Buffer") || !view.viewDepth);
}

TEST_F(DebuggerTab, AnOpenPairShowsItsFramebufferOperationListsThatAreNotEmpty) {
    // The first argument is the operation's kind and the last its tile id. Kind 1 prints as
    // WriteChanges and kind 2 as CreateTileCopy, so the two entries can be told apart by their
    // text.
    w->framebufferPairs[0].startOperations.push_back(FramebufferOperation(1, 0x00100000, 3));
    w->framebufferPairs[0].startOperations.push_back(FramebufferOperation(2, 0x00100000, 4));
    widgets.openHeader("Framebuffers #0");
    frame();
    EXPECT_TRUE(widgets.wasShown("Framebuffer Operations(Start)"));
    EXPECT_FALSE(widgets.wasShown("Framebuffer Operations(End)"));  // an empty list is skipped
    // The list is a closed header of its own, so its entries are not drawn until it opens, and
    // each entry again hides its fields until it is opened.
    EXPECT_FALSE(widgets.wasShown("Operation #0"));
    widgets.openHeader("Framebuffer Operations(Start)");
    frame();
    EXPECT_TRUE(widgets.wasShown("Operation #1"));
    EXPECT_FALSE(widgets.wasShown("WriteChanges"));
    widgets.openHeader("Operation #0");
    frame();
    EXPECT_TRUE(widgets.wasShown("WriteChanges"));
    EXPECT_TRUE(widgets.wasShown("Tile ID: 3"));
    EXPECT_FALSE(widgets.wasShown("CreateTileCopy"));  // operation #1 stays closed
}

// An identity marked by its x shift, so that a test can tell which transform was taken.
float4x4 translated(float x) {
    float4x4 m = identity();
    m.m[3][0] = x;
    return m;
}

TEST_F(DebuggerTab, SwitchingTheFreeCameraOnTakesTheLastPairsPerspectiveView) {
    w = std::make_unique<Workload>();
    w->resetDrawData();
    // Projections name their transforms by index, so the entry marked 1 belongs to transform 0, 2
    // to transform 1 and 3 to transform 2.
    w->viewTransforms = {translated(1), translated(2), translated(3)};
    w->projTransforms = {identity(), identity(), identity()};
    w->addFramebufferPair(0x00100000, 0, 2, 320, 0x00300000);
    w->currentFramebufferPair().addProjection(0, Projection::Orthographic);
    w->currentFramebufferPair().addProjection(1, Projection::Perspective);
    w->currentFramebufferPair().addDrawCall(DrawCall{});  // a pair without calls would be taken again
    w->closedPairCount = 1;
    w->addFramebufferPair(0x00200000, 0, 2, 320, 0x00300000);
    // The last perspective projection of the frame. It uses transform 2, whose view is marked 3,
    // and the pair after it has a rectangle projection alone.
    w->currentFramebufferPair().addProjection(2, Projection::Perspective);
    w->currentFramebufferPair().addDrawCall(DrawCall{});
    w->closedPairCount = 2;
    w->addFramebufferPair(0x00200000, 0, 2, 320, 0x00300000);  // no perspective projection
    w->currentFramebufferPair().addProjection(0, Projection::Rectangle);
    w->currentFramebufferPair().addDrawCall(DrawCall{});
    w->drawCallCounter = 3;
    // Checks the setup itself: had a pair been reused, the count would be lower and the camera
    // checks would test another frame.
    ASSERT_EQ(w->pairCount, 3u);
    // Lives across all the draws below because it holds the free camera's state between frames.
    DebuggerTabContext context;
    const auto draw = [&] { frame(&context); };
    draw();
    EXPECT_TRUE(widgets.wasShown("Free Camera Enabled"));
    EXPECT_FALSE(debugger.freeCameraEnabled);
    widgets.press("Free Camera Enabled");
    draw();
    EXPECT_TRUE(debugger.freeCameraEnabled);
    // The search passes over the third pair, which has no perspective projection, and stops at the
    // second.
    EXPECT_EQ(debugger.freeCameraView, translated(3));  // the second pair's, not the first's
    EXPECT_EQ(debugger.freeCameraGroup, 0u);

    // Moved away and switched off and on again: taken from the frame again.
    context.freeCamera.view = translated(9);
    widgets.press("Free Camera Enabled");
    draw();
    // The same checkbox now switches the camera off. The draw still copies the camera's moved view
    // into the debugger but doesn't take the frame's view again.
    EXPECT_FALSE(debugger.freeCameraEnabled);
    EXPECT_EQ(debugger.freeCameraView, translated(9));  // kept while off
    widgets.press("Free Camera Enabled");
    draw();
    // Switching on is what takes the view from the frame, so the marker goes from 9 back to 3.
    EXPECT_EQ(debugger.freeCameraView, translated(3));

    // Switched off by the editor (the inspector opened again): the box follows.
    debugger.freeCameraEnabled = false;
    draw();
    // The debugger's flag wins over the context's. The last press had left the camera enabled, and
    // one draw brings it into line.
    EXPECT_FALSE(context.freeCamera.enabled);
}

TEST_F(DebuggerTab, AFrameWithoutPairsLeavesTheFreeCamerasMatricesWhenSwitchedOn) {
    w = std::make_unique<Workload>();
    DebuggerTabContext context;
    context.freeCamera.view = translated(5);
    widgets.press("Free Camera Enabled");
    frame(&context);
    EXPECT_TRUE(debugger.freeCameraEnabled);
    // With no projection to start from, the camera still switches on and its own view, marked 5,
    // goes to the debugger.
    EXPECT_EQ(debugger.freeCameraView, translated(5));
}

// A frame whose S2DEX objects drew two runs of calls: pair 0 has calls 0–2
// in its first projection and call 0 in its second, pair 1 one call. The
// first run starts at pair 0's call 1 and goes on into the second
// projection; the second is pair 1's call.
class DebuggerTabS2D : public DebuggerTab {
protected:
    // Replaces the base fixture's frame completely, since the base SetUp is not called.
    void SetUp() override {
        w = std::make_unique<Workload>();
        w->drawCallTiles.assign(2, DrawCallTile{});
        w->drawCallTiles[0].texture = 0xAB;
        w->drawCallTiles[1].texture = 0xCD;
        // Rows are pairs and columns are projections. A 0 means the projection isn't added, so
        // pair 1 has a single projection and the frame has 3 + 1 + 1 = 5 calls.
        const std::uint32_t callsPerProjection[][2] = {{3, 1}, {1, 0}};
        for (std::uint32_t p = 0; p < 2; p++) {
            if (w->pairCount > 0) w->closedPairCount = w->pairCount;
            w->addFramebufferPair(0x00100000 + p * 0x100000, 0, 2, 320, 0x00300000);
            FramebufferPair& pair = w->currentFramebufferPair();
            for (std::uint32_t j = 0; j < 2; j++) {
                if (callsPerProjection[p][j] == 0) continue;
                pair.addProjection(j, Projection::Rectangle);
                for (std::uint32_t c = 0; c < callsPerProjection[p][j]; c++) {
                    DrawCall call;
                    call.triangleCount = 2;
                    // Only this call of pair 0 has a tile, and it keeps the default tile index 0.
                    // Pair 1's call uses tile 1, so each run leads to a different texture hash.
                    if (p == 0 && j == 0 && c == 1) call.tileCount = 1;  // tile 0
                    if (p == 1) call.tileIndex = 1, call.tileCount = 1;
                    pair.addDrawCall(call);
                    w->drawCallCounter++;
                }
            }
        }
        // Each group gives the pair, projection and call where it starts, then its number of
        // calls. Three calls from {0, 0, 1} are {0, 0, 1}, {0, 0, 2} and {0, 1, 0}, so the count
        // carries on over the end of a projection.
        w->callGroups = {{0, 0, 1, 3, nullptr}, {1, 0, 0, 1, nullptr}};
        // The context keeps a plain pointer. The cache is declared before it in the fixture and so
        // outlives it.
        context.details.textureView.cache = &cache;
    }

    // The calls whose tint is the hovered one, in tree order.
    std::vector<CallIndices> tinted() const {
        // The draw writes its tint into the calls of the workload, so the hovered calls can be
        // read back from there after a frame.
        std::vector<CallIndices> calls;
        for (std::uint32_t p = 0; p < w->pairCount; p++) {
            const FramebufferPair& pair = w->framebufferPairs[p];
            for (std::uint32_t j = 0; j < pair.projectionCount; j++)
                for (std::uint32_t c = 0; c < pair.projections[j].drawCallCount; c++)
                    if (pair.projections[j].drawCalls[c].highlightColor == DebuggerTint::hovered())
                        calls.push_back({p, j, c});
        }
        return calls;
    }

    panel_tests::FakeViewCache cache;
    panel_tests::ScriptedDialogs dialogs;
    DebuggerTabContext context;
};

TEST_F(DebuggerTab, AFrameWithoutCallGroupsHasNoS2DCommands) {
    frame();
    EXPECT_FALSE(widgets.wasShown("S2D Commands"));
    EXPECT_TRUE(w->s2dCommands.empty());
}

TEST_F(DebuggerTabS2D, TheHoveredHeaderTintsEveryCommandsCallsAndACommandItsOwn) {
    frame(&context);
    EXPECT_TRUE(widgets.wasShown("S2D Commands"));
    EXPECT_FALSE(widgets.wasShown("Command #0"));  // closed
    EXPECT_TRUE(tinted().empty());

    widgets.hover("S2D Commands");
    frame(&context);
    // The frame's first call, {0, 0, 0}, stays untinted because it lies before the first run.
    EXPECT_EQ(tinted(), (std::vector<CallIndices>{{0, 0, 1}, {0, 0, 2}, {0, 1, 0}, {1, 0, 0}}));

    widgets.openHeader("S2D Commands");
    widgets.hover("Command #0");
    frame(&context);
    EXPECT_TRUE(widgets.wasShown("Command #1"));
    EXPECT_EQ(tinted(), (std::vector<CallIndices>{{0, 0, 1}, {0, 0, 2}, {0, 1, 0}}));
    widgets.hover("Command #1");
    frame(&context);
    EXPECT_EQ(tinted(), (std::vector<CallIndices>{{1, 0, 0}}));
    // Hovers nothing. The tint must go away in the next draw, although the calls it was written to
    // live on in the workload.
    widgets.hover("");
    frame(&context);
    EXPECT_TRUE(tinted().empty());
}

TEST_F(DebuggerTabS2D, AnOpenCommandShowsItsTexturesViewWithTheAutoShift) {
    widgets.openHeader("S2D Commands");
    frame(&context);
    EXPECT_FALSE(widgets.wasShown("Replace"));
    widgets.openHeader("Command #1");
    frame(&context);
    EXPECT_TRUE(widgets.wasShown("Hash: 0x00000000000000cd"));
    EXPECT_FALSE(widgets.wasShown("Hash: 0x00000000000000ab"));  // command #0 stays closed
    // The answer has to be queued before the frame, since the press opens the dialog while the tab
    // is being drawn.
    dialogs.answers.push_back("/packs/mine/menus/title.png");
    widgets.press("Replace");
    frame(&context);
    // Stops here if nothing was added, because the next lines read the first entry.
    ASSERT_EQ(cache.added.size(), 1u);
    EXPECT_EQ(cache.added[0].hash, 0xCDu);
    // The replacement is recorded without the leading /packs/mine of the path the dialog gave.
    EXPECT_EQ(cache.added[0].path, "menus/title.png");
    EXPECT_EQ(cache.added[0].shift, ReplacementShift::Auto);  // shift 2
}

}  // namespace
