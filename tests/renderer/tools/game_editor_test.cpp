// The game editor's window in a Dear ImGui context without back ends (the
// font atlas built, frames begun and rendered by the test): scripted
// choices and presses through the widget layer, the labels each frame
// shows, and what one frame hands over to the shared state.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "lumbrix/game_editor.h"
#include "lumbrix/shared_state.h"
#include "headless_imgui.h"

namespace {

using namespace Lumbrix;

// The fixture owns the three configuration records and the shared state, and the target and the
// hand-over point into them. A test scripts a choice or press on the widget layer, then calls
// frame(), which draws the window over the records and passes on what changed. Results are read in
// three places: the records for the edit itself, the widget layer for the labels of the last
// frame, and the shared state for what was handed over. Scripted input has to come before the
// frame that is meant to consume it.
class GameEditor : public testing::Test {
protected:
    void SetUp() override {
        target.user = &user;
        target.emulator = &emulator;
        target.enhancement = &enhancement;
        target.runningAPI = GraphicsAPI::Vulkan;
        target.sampleLocationsSupported = true;
        // Each supported sample count is its own bit in this mask, so the counts can be combined
        // with a plain or.
        target.sampleCounts = 1 | 2 | 4 | 8;
        target.hardwareResolve = &hardwareResolve;
        handOver.shared = &shared;
        handOver.saveRequest = &saveRequest;
        // Counting the calls lets a test see that a rebuild happens once for a change and not
        // again on later frames.
        handOver.updateMultisampling = [this] { multisamplingUpdates++; };
        // This value lives outside the fixture and would carry over from one test to the next.
        // Setting it to 3 makes the next frame remember the current format afresh.
        rememberedColorFormat() = 3;
    }

    // One editor frame: the window, then the hand-over.
    GameEditorChanges frame() {
        // The window writes straight into the user record, so the old sample count must be read
        // before drawing; afterwards there would be nothing left to compare with.
        const std::uint32_t before = user.msaaSampleCount();
        widgets.beginFrame();
        // Dear ImGui accepts windows only between NewFrame and Render, so the drawing has to stay
        // between these two calls.
        ImGui::NewFrame();
        const GameEditorChanges changes = drawGameEditorWindow(target, widgets);
        ImGui::Render();
        handOverGameEditorChanges(changes, target, before, handOver);
        return changes;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    panel_tests::HeadlessImGui imgui;
    UserConfiguration user;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
    bool hardwareResolve = true;
    RendererSharedState shared;
    std::uint8_t saveRequest = 0;
    int multisamplingUpdates = 0;
    GameEditorTarget target;
    GameEditorHandOver handOver;
    InspectorWidgets widgets;
};

TEST_F(GameEditor, MetalShowsItsNoticeForOneFrameThenReadsAutomatic) {
    frame();
    EXPECT_TRUE(widgets.wasShown("Graphics API"));
    EXPECT_FALSE(widgets.wasShown("This API is not available on this platform!"));
    // The choice is stored while the window is drawn, so the notice appears in this same frame.
    // The validation in the hand-over then puts the setting back to Automatic, and the next frame
    // has nothing to complain about.
    widgets.chooseItem("Graphics API", 2);
    frame();
    EXPECT_TRUE(widgets.wasShown("This API is not available on this platform!"));
    EXPECT_EQ(user.graphicsAPI, GraphicsAPI::Automatic);  // validated at the end of the frame
    EXPECT_EQ(shared.userConfig.graphicsAPI, GraphicsAPI::Automatic);
    frame();
    EXPECT_FALSE(widgets.wasShown("This API is not available on this platform!"));
    // Automatic resolves to the API the inspector runs with: no notice.
    EXPECT_FALSE(widgets.wasShown("You must restart the application for this change to be applied."));
}

TEST_F(GameEditor, AnotherAPIThanTheRunningOneAsksForARestart) {
    struct Case {
        int choice;
        bool notice;
    };
    // Item 1 is the running API and item 3 is Automatic, which resolves to it, so only item 0 asks
    // for a restart.
    for (const Case c : {Case{0, true}, Case{1, false}, Case{3, false}}) {
        SCOPED_TRACE(c.choice);
        widgets.chooseItem("Graphics API", c.choice);
        frame();
        EXPECT_EQ(widgets.wasShown("You must restart the application for this change to be applied."), c.notice);
    }
}

TEST_F(GameEditor, AntialiasingListsOnlyTheSupportedCountsAndRebuildsMultisamplingOnce) {
    // 1 | 4 leaves out the bits for 2 and 8, so two entries remain in the list.
    target.sampleCounts = 1 | 4;
    frame();
    EXPECT_EQ(widgets.listedItems("Antialiasing"), (std::vector<std::string>{"None", "MSAA 4X"}));
    EXPECT_FALSE(widgets.wasDisabled("Antialiasing"));
    widgets.chooseItem("Antialiasing", 1);  // not listed: nothing happens
    frame();
    EXPECT_EQ(user.antialiasing, Antialiasing::None);
    EXPECT_EQ(multisamplingUpdates, 0);
    // The number is the item's place among all the counts, not in the shortened list: MSAA 4X is
    // listed second here but is still item 2.
    widgets.chooseItem("Antialiasing", 2);
    frame();
    EXPECT_EQ(user.antialiasing, Antialiasing::MSAA4X);
    EXPECT_EQ(multisamplingUpdates, 1);
    frame();
    EXPECT_EQ(multisamplingUpdates, 1);

    // Without sample location support the control is disabled and the scripted choice is ignored.
    // The earlier MSAA 4X setting stays as it was and is not reset to None.
    target.sampleLocationsSupported = false;
    widgets.chooseItem("Antialiasing", 0);
    frame();
    EXPECT_TRUE(widgets.wasDisabled("Antialiasing"));
    EXPECT_EQ(user.antialiasing, Antialiasing::MSAA4X);
}

TEST_F(GameEditor, ManualFieldsAppearOnlyInManualMode) {
    frame();
    for (const char* field : {"Resolution Multiplier", "Aspect Ratio", "Extended GBI Aspect Ratio", "Refresh Rate Target"})
        EXPECT_FALSE(widgets.wasShown(field)) << field;
    widgets.chooseItem("Resolution Mode", 2);
    widgets.chooseItem("Aspect Ratio Mode", 2);
    widgets.chooseItem("Extended GBI Aspect Ratio Mode", 2);
    widgets.chooseItem("Refresh Rate Mode", 2);
    frame();
    // This second frame starts with all four modes already manual, so the check does not depend on
    // a field appearing in the very frame its mode was chosen.
    frame();
    for (const char* field : {"Resolution Multiplier", "Aspect Ratio", "Extended GBI Aspect Ratio", "Refresh Rate Target"})
        EXPECT_TRUE(widgets.wasShown(field)) << field;
}

TEST_F(GameEditor, AUserChangeIsSavedValidatedAndHandedOverWithItsResolutionMark) {
    widgets.enterNumber("Downsample Multiplier", 3);
    frame();
    EXPECT_EQ(saveRequest, 1);
    EXPECT_EQ(shared.userConfig.downsampleMultiplier, 3);
    EXPECT_TRUE(shared.userConfigChanged);
    // The copy is marked as changed but not yet applied.
    EXPECT_FALSE(shared.userConfigApplied);
    EXPECT_FALSE(shared.discardFramebuffers);  // not a resolution control

    // The multiplier field is shown only in manual mode, so the mode is set first, directly in the
    // record.
    user.resolution = Resolution::Manual;
    widgets.enterNumber("Resolution Multiplier", 100.0);  // out of range: clamped by the validation
    frame();
    // The clamp from 100 to 32 shows in the editor's record as well as in the shared copy, so both
    // hold the validated value.
    EXPECT_EQ(user.resolutionMultiplier, 32.0);
    EXPECT_EQ(shared.userConfig.resolutionMultiplier, 32.0);
    EXPECT_TRUE(shared.discardFramebuffers);
}

TEST_F(GameEditor, OnlyTheHandedOverEnhancementControlsReachTheSharedState) {
    for (const char* local : {"Force Branch", "Fix Bilerp Mismatch", "Framebuffer Fast Path", "Reinterpretation Fix ULS"}) {
        SCOPED_TRACE(local);
        widgets.press(local);
        // These four controls change the editor's record but report no change, so the hand-over
        // leaves the shared copy alone.
        const GameEditorChanges changes = frame();
        EXPECT_FALSE(changes.enhancement);
        EXPECT_FALSE(changes.user);
    }
    EXPECT_TRUE(enhancement.forceBranch);
    EXPECT_EQ(shared.enhancementConfig, EnhancementConfiguration());  // nothing copied
    widgets.press("Scale LOD");
    frame();
    // The whole record, the four values toggled before included.
    EXPECT_TRUE(shared.enhancementConfig.scaleLOD);
    EXPECT_TRUE(shared.enhancementConfig.forceBranch);
    // This setting starts switched on, so the one press above turned it off; Force Branch went the
    // other way.
    EXPECT_FALSE(shared.enhancementConfig.fixBilerpMismatch);
    EXPECT_FALSE(shared.enhancementConfig.reinterpretationFixULS);
    EXPECT_EQ(saveRequest, 0);  // no user setting changed
}

TEST_F(GameEditor, EmulatorTogglesAreHandedOverAndHardwareResolveSetsTheLibraryFlag) {
    widgets.press("Copy with GPU");
    frame();
    EXPECT_FALSE(shared.emulatorConfig.copyWithGPU);
    widgets.chooseItem("Hardware Resolve", 0);
    frame();
    EXPECT_FALSE(hardwareResolve);
    // The flag was just switched off, so reading true afterwards proves that item 2 wrote it.
    widgets.chooseItem("Hardware Resolve", 2);
    frame();
    EXPECT_TRUE(hardwareResolve);
}

TEST_F(GameEditor, AChangedColorFormatAsksForARestartWhileItDiffersFromTheFirstSeen) {
    frame();
    // The first frame replaced the 3 from SetUp with the format in use, 2. Later choices are
    // compared with this remembered value, so going back to item 2 removes the notice.
    EXPECT_EQ(rememberedColorFormat(), 2);
    widgets.chooseItem("Color Format", 1);
    frame();
    EXPECT_TRUE(widgets.wasShown("You must restart the application for this change to be applied."));
    widgets.chooseItem("Color Format", 2);
    frame();
    EXPECT_FALSE(widgets.wasShown("You must restart the application for this change to be applied."));
}

TEST_F(GameEditor, TheConfigurationControlsComeInTheirOrder) {
    frame();
    const std::vector<std::string>& shown = widgets.shown();
    // "Framebuffer" is listed twice because the emulator and the enhancement parts each have a
    // section of that name. Manual fields and notices are absent because the settings are at their
    // defaults. In "Mode##Presentation" Dear ImGui displays only the part before the ##, and the
    // rest keeps the ID distinct.
    const std::vector<std::string> order = {"User Configuration (persistent)", "Graphics API", "Resolution Mode",
                                            "Downsample Multiplier", "Antialiasing", "Filtering", "Aspect Ratio Mode",
                                            "Extended GBI Aspect Ratio Mode", "Upscale 2D Mode", "Refresh Rate Mode",
                                            "Color Format", "Hardware Resolve", "Three-Point Filtering",
                                            "High Performance State", "Emulator Configuration (not persistent)",
                                            "Dither", "Post Blend Noise", "Post Blend Noise Negative", "Framebuffer",
                                            "Render to RAM", "Copy with GPU", "Enhancement Configuration (not persistent)",
                                            "Framebuffer", "Reinterpretation Fix ULS", "Presentation",
                                            "Mode##Presentation", "Remove Black Borders", "Rect", "Fix LR with Scissor",
                                            "F3DEX", "Force Branch", "S2DEX", "Fix Bilerp Mismatch",
                                            "Framebuffer Fast Path", "Textures", "Scale LOD"};
    // The comparison is exact, so a control added to or moved in the window must be added or moved
    // in this list too.
    EXPECT_EQ(shown, order);
}

}  // namespace
