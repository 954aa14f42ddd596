// The game editor's whole frame over a renderer state, with the real
// inspector built without a device (its frames are made, nothing is drawn)
// and recording stand-ins of the GPU side: nothing happens without an open
// inspector, the inspector's just-opened mark switches the free camera off
// once, and a changed setting reaches the shared state with the save
// request, from the Textures and Render tabs as well.
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <vector>

#include "lumbrix/application.h"
#include "lumbrix/game_editor_frame.h"
#include "lumbrix/inspector.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/state.h"
#include "ntsc_vi.h"
#include "testbench/lumbrix_fakes.h"

namespace {

using namespace Lumbrix;

// A 640 x 480 swap chain that is never shown.
class SizedSwapChain : public torvid::RenderSwapChain {
public:
    bool present(std::uint32_t, torvid::RenderCommandSemaphore**, std::uint32_t) override { return true; }
    void wait() override {}
    bool resize() override { return true; }
    bool needsResize() const override { return false; }
    void setVsyncEnabled(bool) override {}
    bool isVsyncEnabled() const override { return false; }
    std::uint32_t getWidth() const override { return 640; }
    std::uint32_t getHeight() const override { return 480; }
    torvid::RenderTexture* getTexture(std::uint32_t) override { return nullptr; }
    std::uint32_t getTextureCount() const override { return 0; }
    bool acquireTexture(torvid::RenderCommandSemaphore*, std::uint32_t*) override { return false; }
    torvid::RenderWindow getWindow() const override { return {}; }
    bool isEmpty() const override { return false; }
    std::uint32_t getRefreshRate() const override { return 60; }
};

class GameEditorFrame : public testing::Test {
protected:
    void SetUp() override {
        rdram.assign(4 << 20, 0);
        state = std::make_unique<State>(rdram.data(), &interrupt, nullptr);
        StateExternal& e = state->external;
        e.userConfig = &user;
        e.emulatorConfig = &emulator;
        e.enhancementConfig = &enhancement;
        e.presentQueue = &presentQueue;
        e.sharedState = &shared;
        e.tools = &tools;
    }
    void TearDown() override {
        presentQueue.inspector = nullptr;
        inspector.reset();
        state.reset();
    }
    void open() {
        inspector = std::make_unique<Inspector>(nullptr, nullptr, GraphicsAPI::Vulkan, nullptr);
        presentQueue.inspector = inspector.get();
    }

    std::vector<std::uint8_t> rdram;
    std::uint32_t interrupt = 0;
    std::unique_ptr<State> state;
    UserConfiguration user;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
    PresentQueue presentQueue;
    RendererSharedState shared;
    InspectorTools tools;
    std::unique_ptr<Inspector> inspector;
};

TEST_F(GameEditorFrame, WithoutAnOpenInspectorNothingIsDrawnOrHandedOver) {
    tools.panels.widgets.press("Post Blend Noise");
    tools.runGameEditor(*state);
    EXPECT_TRUE(tools.panels.widgets.shown().empty());
    EXPECT_TRUE(emulator.postBlendNoise);
}

TEST_F(GameEditorFrame, AChangedSettingIsSavedAndHandedOverAfterTheInspectorsFrame) {
    open();
    tools.runGameEditor(*state);
    EXPECT_TRUE(tools.panels.widgets.wasShown("Graphics API"));
    tools.panels.widgets.enterNumber("Downsample Multiplier", 4);
    tools.panels.widgets.press("Post Blend Noise");
    tools.runGameEditor(*state);
    EXPECT_EQ(state->configurationSavePending, 1);
    EXPECT_EQ(shared.userConfig.downsampleMultiplier, 4);
    EXPECT_FALSE(shared.emulatorConfig.postBlendNoise);
    // The frame was closed: the inspector has draw data and another frame
    // can begin.
    tools.runGameEditor(*state);
    EXPECT_TRUE(tools.panels.widgets.wasShown("Graphics API"));
}

TEST_F(GameEditorFrame, ACallPickedOnTheFrameIsListedBeforeTheWindow) {
    Workload& w = state->workloadQueue().workloads[state->lastWorkloadIndex];
    w.addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
    w.currentFramebufferPair().addProjection(0, Projection::Rectangle);
    DrawCall call;
    call.rect = FixedRect(0, 0, 40, 40);
    call.triangleCount = 2;
    FramebufferPair& pair = w.currentFramebufferPair();
    pair.projections[pair.projectionCount - 1].addDrawCall(call);
    w.drawCallCounter = 1;
    open();
    tools.runGameEditor(*state);  // the window is there before the pick
    tools.panels.popup.pick(w, 4.0f, 4.0f);
    tools.runGameEditor(*state);
    ASSERT_FALSE(tools.panels.widgets.shown().empty());
    EXPECT_EQ(tools.panels.widgets.shown()[0], "Framebuffers #0 - Rectangle #0 - Call #0");
    tools.panels.widgets.press("Framebuffers #0 - Rectangle #0 - Call #0");
    tools.runGameEditor(*state);
    EXPECT_TRUE(tools.panels.selection.revealSelection);
}

TEST_F(GameEditorFrame, ARightClickOnThePicturePicksTheCallsUnderIt) {
    Workload& w = state->workloadQueue().workloads[state->lastWorkloadIndex];
    w.addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
    w.currentFramebufferPair().addProjection(0, Projection::Rectangle);
    DrawCall call;
    call.rect = FixedRect(0, 0, 40, 40);  // pixels 0 to 10 of the picture
    call.triangleCount = 2;
    FramebufferPair& pair = w.currentFramebufferPair();
    pair.projections[pair.projectionCount - 1].addDrawCall(call);
    w.drawCallCounter = 1;
    SizedSwapChain chain;
    state->external.swapChain = &chain;
    state->lastVI = presentation_tests::ntscVI();
    open();
    tools.runGameEditor(*state);
    // (16, 16) of the 640 x 480 window is (8, 8) of the 320 x 240 picture.
    ImGui::GetIO().MousePos = ImVec2(16, 16);
    ImGui::GetIO().MouseDown[1] = true;
    tools.runGameEditor(*state);
    ImGui::GetIO().MouseDown[1] = false;
    EXPECT_EQ(tools.panels.popup.popupCalls, (std::vector<CallIndices>{{0, 0, 0}}));
    tools.panels.popup.popupCalls.clear();
    ImGui::GetIO().MousePos = ImVec2(600, 400);  // away from the call: nothing
    ImGui::GetIO().MouseDown[1] = true;
    tools.runGameEditor(*state);
    EXPECT_TRUE(tools.panels.popup.popupCalls.empty());
    state->external.swapChain = nullptr;
}

TEST_F(GameEditorFrame, TheInspectorsOpeningSwitchesTheFreeCameraOffOnce) {
    ApplicationConfiguration configuration;
    configuration.detectDataPath = false;
    Application application(ApplicationCore{}, configuration);
    application.chosenGraphicsAPI = GraphicsAPI::Vulkan;
    application.inspectorOpened = true;
    state->external.application = &application;
    state->debugger.freeCameraEnabled = true;
    open();
    tools.runGameEditor(*state);
    EXPECT_FALSE(state->debugger.freeCameraEnabled);
    EXPECT_FALSE(application.inspectorOpened);
    state->debugger.freeCameraEnabled = true;
    tools.runGameEditor(*state);
    EXPECT_TRUE(state->debugger.freeCameraEnabled);
    state->external.application = nullptr;
}

}  // namespace
