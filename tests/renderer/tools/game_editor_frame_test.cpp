// The game editor's whole frame over a renderer state, with the real
// inspector built without a device (its frames are made, nothing is drawn)
// and recording stand-ins of the GPU side: nothing happens without an open
// inspector, the inspector's just-opened mark switches the free camera off
// once, and a changed setting reaches the shared state with the save
// request, from the Textures and Render tabs as well.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "lumbrix/application.h"
#include "lumbrix/game_editor_frame.h"
#include "lumbrix/inspector.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/renderer_presets.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/state.h"
#include "ntsc_vi.h"
#include "test_camera.h"
#include "testbench/lumbrix_fakes.h"

namespace {

using namespace Lumbrix;

// A swap chain of a given size (640 x 480 unless said) that is never shown.
class SizedSwapChain : public torvid::RenderSwapChain {
public:
    SizedSwapChain() = default;
    SizedSwapChain(std::uint32_t width, std::uint32_t height) : width_(width), height_(height) {}
    bool present(std::uint32_t, torvid::RenderCommandSemaphore**, std::uint32_t) override { return true; }
    void wait() override {}
    bool resize() override { return true; }
    bool needsResize() const override { return false; }
    void setVsyncEnabled(bool) override {}
    bool isVsyncEnabled() const override { return false; }
    std::uint32_t getWidth() const override { return width_; }
    std::uint32_t getHeight() const override { return height_; }
    torvid::RenderTexture* getTexture(std::uint32_t) override { return nullptr; }
    std::uint32_t getTextureCount() const override { return 0; }
    bool acquireTexture(torvid::RenderCommandSemaphore*, std::uint32_t*) override { return false; }
    torvid::RenderWindow getWindow() const override { return {}; }
    bool isEmpty() const override { return false; }
    std::uint32_t getRefreshRate() const override { return 60; }

private:
    std::uint32_t width_ = 640, height_ = 480;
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
        state->external.tools = &tools;
        state->external.swapChain = nullptr;
        made.reset();
        state.reset();
    }
    // The tools the program makes with its state, in place of the plain ones.
    InspectorTools* hostedTools() {
        made = Inspector::createTools(*state);
        auto* hosted = dynamic_cast<InspectorTools*>(made.get());
        if (hosted != nullptr && hosted->presets != nullptr) state->external.tools = hosted;
        return hosted != nullptr && hosted->presets != nullptr ? hosted : nullptr;
    }
    // The last workload with one rectangle's call over pixels 0 to 10.
    Workload& oneRectangleCall() {
        Workload& w = state->workloadQueue().workloads[state->lastWorkloadIndex];
        w.addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
        w.currentFramebufferPair().addProjection(0, Projection::Rectangle);
        DrawCall call;
        call.rect = FixedRect(0, 0, 40, 40);
        call.triangleCount = 2;
        w.currentFramebufferPair().addDrawCall(call);
        w.drawCallCounter = 1;
        return w;
    }
    // The inspector's display is the swap chain's when one is given.
    void open(torvid::RenderSwapChain* chain = nullptr) {
        inspector = std::make_unique<Inspector>(nullptr, chain, GraphicsAPI::Vulkan, nullptr);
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
    std::unique_ptr<RendererTools> made;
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
    Workload& w = oneRectangleCall();
    open();
    tools.runGameEditor(*state);  // the window is there before the pick
    tools.panels.popup.pick(w, 4.0f, 4.0f);
    tools.runGameEditor(*state);
    ASSERT_FALSE(tools.panels.widgets.shown().empty());
    EXPECT_EQ(tools.panels.widgets.shown()[0], "Framebuffers #0 - Rectangle #0 - Call #0");
    EXPECT_FALSE(inspector->debuggerShown);  // the Configuration tab is shown
    tools.panels.widgets.press("Framebuffers #0 - Rectangle #0 - Call #0");
    tools.runGameEditor(*state);
    EXPECT_TRUE(tools.panels.selection.revealSelection);
    tools.runGameEditor(*state);
    EXPECT_TRUE(inspector->debuggerShown);  // the choice selected the Debugger tab: F4 is its own
}

TEST_F(GameEditorFrame, ARightClickOnThePicturePicksTheCallsUnderIt) {
    oneRectangleCall();  // pixels 0 to 10 of the picture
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
}

// The right click maps through the rectangle the picture is presented in,
// which the Remove Black Borders check box changes once it is handed over.
// A VI showing 320 x 160 in a 320 x 180 window, the mouse at (187, 45):
// - on, the picture is at (0, 10, 320, 160) (k = 320 / 320 over the VI's
//   320 x 160): x = (187 - 160) / 160 = 0.16875, y = (45 - 90) / 80 =
//   -0.5625, the point (1.16875 x 160, 0.4375 x 80) = (187, 35);
// - off, it is at (40, 0, 240, 180) (k = 180 / 240 over 320 x 240): x =
//   (187 - 160) / 120 = 0.225, y = (45 - 90) / 90 = -0.5, the point
//   (1.225 x 160, 0.5 x 80) = (196, 40).
// Two rectangle calls half a pixel around each point tell them apart.
// The pick reads the setting as the shared state holds it.
TEST_F(GameEditorFrame, RemoveBlackBordersMovesTheRightClicksPointOnThePicture) {
    Workload& w = state->workloadQueue().workloads[state->lastWorkloadIndex];
    w.addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
    w.currentFramebufferPair().addProjection(0, Projection::Rectangle);
    for (const auto& [x, y] : {std::pair{187, 35}, std::pair{196, 40}}) {
        DrawCall call;
        call.rect = FixedRect(4 * x - 2, 4 * y - 2, 4 * x + 2, 4 * y + 2);
        call.triangleCount = 2;
        w.currentFramebufferPair().addDrawCall(call);
    }
    w.drawCallCounter = 2;
    SizedSwapChain chain(320, 180);
    state->external.swapChain = &chain;
    state->lastVI = presentation_tests::ntscVI();
    state->lastVI.vStart = (37u << 16) | 353u;
    ASSERT_EQ(state->lastVI.viewRectangle().width, 320u);
    ASSERT_EQ(state->lastVI.viewRectangle().height, 160u);
    ASSERT_TRUE(enhancement.removeBlackBorders);

    const struct {
        bool removeBlackBorders;
        std::uint32_t call;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removeBlackBorders ? "on" : "off");
        // A fresh inspector each time: the popup of the last pick is gone.
        presentQueue.inspector = nullptr;
        inspector.reset();
        open(&chain);
        tools.runGameEditor(*state);
        tools.panels.widgets.press("Remove Black Borders");
        tools.runGameEditor(*state);
        ASSERT_EQ(enhancement.removeBlackBorders, c.removeBlackBorders);
        {
            std::lock_guard lock(shared.mutex);
            ASSERT_EQ(shared.enhancementConfig.removeBlackBorders, c.removeBlackBorders);
        }
        ImGuiIO& io = ImGui::GetIO();
        ASSERT_EQ(io.DisplaySize.x, 320.0f);
        io.MousePos = ImVec2(187, 45);
        io.MouseDown[1] = true;
        tools.runGameEditor(*state);
        io.MouseDown[1] = false;
        EXPECT_EQ(tools.panels.popup.popupCalls, (std::vector<CallIndices>{{0, 0, c.call}}));
    }

    // The pick follows the shared state's copy, which the present thread
    // draws with, not the editor's own record.
    {
        std::lock_guard lock(shared.mutex);
        shared.enhancementConfig.removeBlackBorders = false;
    }
    presentQueue.inspector = nullptr;
    inspector.reset();
    open(&chain);
    tools.runGameEditor(*state);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(187, 45);
    io.MouseDown[1] = true;
    tools.runGameEditor(*state);
    io.MouseDown[1] = false;
    EXPECT_TRUE(enhancement.removeBlackBorders);
    EXPECT_EQ(tools.panels.popup.popupCalls, (std::vector<CallIndices>{{0, 0, 1}}));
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

TEST_F(GameEditorFrame, AMiddleDragAwayFromTheWindowsMovesTheFreeCameraWhileItIsOn) {
    open();
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(10, 100);  // left of the editor's window
    tools.runGameEditor(*state);    // the camera is off: nothing moves
    state->debugger.freeCameraEnabled = true;
    tools.runGameEditor(*state);  // the button is up: the cursor is only noted
    EXPECT_EQ(state->debugger.freeCameraView, identity());
    io.MousePos = ImVec2(10, 340);
    io.MouseDown[2] = true;
    tools.runGameEditor(*state);
    io.MouseDown[2] = false;
    // A plain drag pans: down by 240 pixels of the display's height moves the
    // view by -(240 / height) x (far - near) / 5 = (1000 - 1) / 5 along y.
    const float height = io.DisplaySize.y;
    ASSERT_GT(height, 0.0f);
    EXPECT_NEAR(state->debugger.freeCameraView.m[3][1], -(240.0f / height) * (999.0f / 5.0f), 1e-3f);
    EXPECT_FLOAT_EQ(state->debugger.freeCameraView.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(state->debugger.freeCameraView.m[3][2], 0.0f);
}

// The tools the program makes with its state: the preset windows open from
// the game editor, and what they change reaches the presets the state
// applies in the same frame.
TEST_F(GameEditorFrame, TheProgramsToolsHostThePresetWindowsOverTheStatesPresets) {
    InspectorTools* hosted = hostedTools();
    ASSERT_NE(hosted, nullptr);
    RendererPresets& presets = *hosted->presets;
    PresetWidgets& widgets = hosted->panels.presetWindows.widgets;
    open();
    hosted->runGameEditor(*state);
    for (const char* title : {"Scene library", "Draw call library", "Material library", "Light library"})
        EXPECT_TRUE(widgets.wasShown(title)) << title;
    EXPECT_FALSE(widgets.wasShown("New preset"));

    // A material preset made in its window and a draw-call preset that
    // matches every call and names it.
    widgets.pressIn("Material library");
    hosted->runGameEditor(*state);
    EXPECT_TRUE(widgets.wasShown("New preset"));
    widgets.pressIn("New preset");
    hosted->runGameEditor(*state);
    widgets.enterText("##newPresetName", "shiny");
    widgets.pressIn("OK");
    hosted->runGameEditor(*state);
    ASSERT_EQ(presets.materials.presets.count("shiny"), 1u);
    presets.drawCalls.presets.presets["all"].materialPresetName = "shiny";
    presets.clearMatches();
    const Workload& workload = state->workloadQueue().workloads[0];
    std::vector<std::uint32_t> indices;
    state->external.tools->findDrawCallPresets(workload, DrawCall{}, indices);
    ASSERT_EQ(indices.size(), 1u);
    ASSERT_LT(indices[0], state->presets.materials.size());
    EXPECT_EQ(state->presets.materials[indices[0]].attributes.enabledAttributes, 0u);

    // An edit in the material window reaches the applied copy at once.
    presets.materialEditor.selectedName = "shiny";
    widgets.pressIn("shiny/Depth decal bias/##");
    hosted->runGameEditor(*state);
    EXPECT_EQ(state->presets.materials[indices[0]].attributes.enabledAttributes, 0x40000u);

    // A light made in the light window lights the frames.
    widgets.pressIn("Light library");
    presets.lights.presets["room"].enabled = true;
    widgets.openHeader("room/room");
    widgets.pressIn("room/New##light");
    hosted->runGameEditor(*state);
    ASSERT_EQ(state->presets.lights.count("room"), 1u);
    ASSERT_EQ(state->presets.lights.at("room").lights.size(), 1u);
    EXPECT_TRUE(state->presets.lights.at("room").sceneWide);
    EXPECT_FLOAT_EQ(state->presets.lights.at("room").lights[0].light.attenuationRadius, 500.0f);

    // A draw call handed to the draw-call editor opens its window with the
    // naming dialog.
    DrawCallKey key;
    key.combineL = 5;
    presets.drawCallEditor.presetFromDrawCall(key);
    hosted->runGameEditor(*state);
    EXPECT_TRUE(hosted->panels.presetWindows.drawCallOpen);
    EXPECT_TRUE(widgets.wasShown("New preset name"));
}

TEST_F(GameEditorFrame, CreateDrawCallModOpensTheDrawCallPresetEditorWithTheCallsKey) {
    InspectorTools* hosted = hostedTools();
    ASSERT_NE(hosted, nullptr);
    Workload& w = oneRectangleCall();
    DrawCall& call = w.framebufferPairs[0].projections[0].drawCalls[0];
    call.combine[0] = 0x11111111u;
    call.combine[1] = 0x22222222u;
    call.otherModeL = 0x4000u;
    call.otherModeH = 0x00300000u;
    call.geometryMode = 0x00200005u;
    open();
    hosted->runGameEditor(*state);
    hosted->panels.popup.pick(w, 4.0f, 4.0f);  // the popup's choice opens the Debugger tab down to the call
    hosted->runGameEditor(*state);
    hosted->panels.widgets.press("Framebuffers #0 - Rectangle #0 - Call #0");
    hosted->runGameEditor(*state);
    hosted->runGameEditor(*state);
    ASSERT_TRUE(hosted->panels.widgets.wasShown("Create draw call mod"));
    EXPECT_FALSE(hosted->panels.presetWindows.drawCallOpen);
    hosted->panels.widgets.press("Create draw call mod");
    hosted->runGameEditor(*state);
    hosted->runGameEditor(*state);
    EXPECT_TRUE(hosted->panels.presetWindows.drawCallOpen);
    PresetWidgets& presetWidgets = hosted->panels.presetWindows.widgets;
    EXPECT_TRUE(presetWidgets.wasShown("New preset name"));
    // Named and confirmed: the preset holds the call's key with every test
    // on and every bit compared.
    presetWidgets.enterText("##newPresetName", "from the call");
    presetWidgets.pressIn("OK");
    hosted->runGameEditor(*state);
    const auto& library = hosted->presets->drawCalls.presets.presets;
    ASSERT_EQ(library.count("from the call"), 1u);
    const PresetDrawCall& preset = library.at("from the call");
    EXPECT_EQ(preset.key.combineL, 0x11111111u);
    EXPECT_EQ(preset.key.combineH, 0x22222222u);
    EXPECT_EQ(preset.key.otherModeL, 0x4000u);
    EXPECT_EQ(preset.key.otherModeH, 0x00300000u);
    EXPECT_EQ(preset.key.geometryMode, 0x00200005u);
    EXPECT_EQ(preset.mask.attribute, ~std::uint64_t{0});
    EXPECT_EQ(preset.mask.otherModeL, 0xFFFFFFFFu);
    EXPECT_EQ(preset.mask.otherModeH, 0xFFFFFFFFu);
    EXPECT_EQ(preset.mask.geometryMode, 0xFFFFFFFFu);
}

// On a window taller than the picture, the picture is presented between a
// border of 60 pixels above and below (640 x 480 of a 640 x 600 window);
// the light editor's markers and picks follow the picture, not the window.
TEST_F(GameEditorFrame, TheLightEditorsMarkersAndPicksFollowALetterBoxedPicture) {
    InspectorTools* hosted = hostedTools();
    ASSERT_NE(hosted, nullptr);
    SizedSwapChain chain(640, 600);
    state->external.swapChain = &chain;
    state->lastVI = presentation_tests::ntscVI();
    Workload& w = state->workloadQueue().workloads[state->lastWorkloadIndex % WorkloadQueue::size];
    w.viewTransforms.push_back(test_camera::view());
    w.projTransforms.push_back(test_camera::projection());
    // 2.5 units right and up at depth 10 lands at half the picture's width
    // and height from its centre: (480, 60 + 120).
    RendererPresets& presets = *hosted->presets;
    presets.lights.presets["room"].lights["lamp"].description.position[0] = 2.5f;
    presets.lights.presets["room"].lights["lamp"].description.position[1] = 2.5f;
    PresetWindows& windows = hosted->panels.presetWindows;
    windows.lightOpen = true;
    windows.widgets.openHeader("room/room");
    open(&chain);
    ImGuiIO& io = ImGui::GetIO();
    const auto click = [&](float x, float y) {
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = true;
        hosted->runGameEditor(*state);
        io.MouseDown[0] = false;
        hosted->runGameEditor(*state);
    };
    hosted->runGameEditor(*state);
    hosted->runGameEditor(*state);
    ASSERT_EQ(io.DisplaySize.y, 600.0f);
    EXPECT_EQ(std::count(windows.layer.drawn.begin(), windows.layer.drawn.end(), "filled sphere"), 1);
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(windows.layer.project(float4{2.5f, 2.5f, 0.0f, 1.0f}, x, y));
    EXPECT_NEAR(x, 480.0f, 1e-3);
    EXPECT_NEAR(y, 180.0f, 1e-3);
    // Where the marker would be over the whole window (y = 150): no pick.
    click(480.0f, 150.0f);
    EXPECT_TRUE(presets.lightEditor.selectedLightName.empty());
    click(480.0f, 180.0f);
    EXPECT_EQ(presets.lightEditor.selectedName, "room");
    EXPECT_EQ(presets.lightEditor.selectedLightName, "lamp");
}

}  // namespace
