// The preset editors drawn in a Dear ImGui context without back ends,
// driven through the widget layer's scripted presses and entries, with the
// native file dialogs answered by a script in place of zenity.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "lumbrix/preset_panels.h"
#include "lumbrix/preset_windows.h"
#include "platform/file_dialog.h"
#include "headless_imgui.h"
#include "test_camera.h"
#include "testbench/temp_folder.h"

namespace {

using namespace Lumbrix;
namespace fs = std::filesystem;

// The panel tests script presses, typed text and numbers by widget label, draw a frame that uses
// them, and then ask what was shown or disabled in that frame. Input must therefore be scripted
// before the frame meant to receive it, and some effects show one frame later. A label may be
// prefixed with the row or preset it belongs to, as in "b/Delete##preset". This queue and the
// dialog counter are globals because the dialog runner is a plain function; the fixture resets
// them for each test. Further tests check the cursor ray, the projection and the gizmo by
// calculation.
std::deque<std::string> g_answers;
int g_dialogs = 0;

// Plays the part of the dialog command. A queued path gives status 0 and the path as output; an
// empty answer, or an empty queue, gives status 1 and no output, which the callers take as a
// cancel.
bool answering(const std::vector<std::string>&, int& status, std::string& output) {
    g_dialogs++;
    std::string answer;
    if (!g_answers.empty()) {
        answer = g_answers.front();
        g_answers.pop_front();
    }
    status = answer.empty() ? 1 : 0;
    // The line end imitates a command printing its result. It has to be stripped again, since
    // lastPath is later compared with the bare path.
    output = answer.empty() ? "" : answer + "\n";
    return true;
}

class PresetPanels : public testing::Test {
protected:
    void SetUp() override {
        // Answers that an earlier test left unused would otherwise be given to this test's first
        // dialog.
        g_answers.clear();
        g_dialogs = 0;
        platform::set_dialog_command_runner(answering);
    }
    void TearDown() override {
        // The runner is set for the whole program, so it is taken out again before other tests
        // run.
        platform::set_dialog_command_runner(nullptr);
    }

    // Draws one complete frame. The widget layer starts its own frame before anything is drawn,
    // and End is called whatever Begin returns, as Dear ImGui requires.
    void frame(const std::function<void()>& draw) {
        widgets.beginFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(900, 600));
        ImGui::Begin("Library");
        draw();
        ImGui::End();
        ImGui::Render();
    }
    // Passes on the list's result. The tests see true for a stored, renamed or deleted preset and
    // for a finished save or load, and false for a cancelled dialog, the enable box or a change of
    // selection.
    bool sceneFrame() {
        bool result = false;
        frame([&] { result = drawPresetList(widgets, editor, scenes, "##scenePresets"); });
        return result;
    }

    // Declared first, so it is constructed before the widgets and editor and destroyed after them.
    panel_tests::HeadlessImGui imgui;
    PresetWidgets widgets;
    PresetEditor editor;
    PresetLibrary<PresetScene> scenes;
};

TEST_F(PresetPanels, NewPresetStoresTheTemplateUnselectedAndATakenNameDisablesOk) {
    scenes.presets["taken"].tonemapExposure = 2.0f;
    editor.selectedName = "taken";
    widgets.pressIn("New preset");
    sceneFrame();
    EXPECT_TRUE(editor.selectedName.empty());
    EXPECT_TRUE(widgets.wasShown("New preset name"));
    // The button press and the open dialog fall in the same frame. The name is still empty, so OK
    // starts out disabled.
    EXPECT_TRUE(widgets.wasDisabled("OK"));
    EXPECT_TRUE(widgets.wasShown("Please enter a valid name."));

    widgets.enterText("##newPresetName", "taken");
    widgets.pressIn("OK");  // greyed out: does nothing
    // The scripted press on a disabled button is dropped, so "taken" is neither overwritten nor
    // duplicated.
    EXPECT_FALSE(sceneFrame());
    EXPECT_TRUE(widgets.wasDisabled("OK"));
    EXPECT_TRUE(widgets.wasShown("That name is already being used."));
    EXPECT_EQ(scenes.presets.size(), 1u);

    widgets.enterText("##newPresetName", "fresh");
    widgets.pressIn("OK");
    EXPECT_TRUE(sceneFrame());
    ASSERT_EQ(scenes.presets.count("fresh"), 1u);
    EXPECT_TRUE(scenes.presets.at("fresh").enabled);
    // The new preset has the constructor's exposure, not the 2.0 of the preset that was selected
    // when the button was pressed.
    EXPECT_FLOAT_EQ(scenes.presets.at("fresh").tonemapExposure, PresetScene().tonemapExposure);
    EXPECT_TRUE(editor.selectedName.empty());
    // The frame that confirmed the name still drew the dialog, so its closing can be seen in a
    // further frame at the earliest.
    sceneFrame();
    EXPECT_FALSE(widgets.wasShown("New preset name"));  // the dialog closed
    EXPECT_TRUE(widgets.wasShown("fresh"));
}

TEST_F(PresetPanels, RenameKeepsTheValuesAndFollowsTheSelection) {
    scenes.presets["a"].tonemapExposure = 4.0f;
    scenes.presets["b"];
    // The part before the slash names the row. Each row has a Rename button with the same label,
    // and the row name tells them apart.
    widgets.pressIn("a/Rename##preset");
    EXPECT_FALSE(sceneFrame());
    EXPECT_EQ(editor.selectedName, "a");
    sceneFrame();  // the dialog opens in the controls of the next frame at the latest
    widgets.enterText("##newPresetName", "b");
    sceneFrame();
    EXPECT_TRUE(widgets.wasDisabled("OK"));
    widgets.enterText("##newPresetName", "c");
    widgets.pressIn("OK");
    EXPECT_TRUE(sceneFrame());
    EXPECT_EQ(scenes.presets.count("a"), 0u);
    // The value 4.0 moved along with the entry, and the selection follows it to "c".
    EXPECT_FLOAT_EQ(scenes.presets.at("c").tonemapExposure, 4.0f);
    EXPECT_EQ(editor.selectedName, "c");
}

TEST_F(PresetPanels, ADeletionWaitsUntilTheListIsDrawnAndClearsOnlyItsOwnSelection) {
    scenes.presets["a"];
    scenes.presets["b"];
    editor.selectedName = "a";
    widgets.pressIn("b/Delete##preset");
    sceneFrame();
    EXPECT_TRUE(widgets.wasShown("Are you sure you want to delete this preset?"));
    // Opening the question removes nothing; both entries remain until its OK is pressed.
    EXPECT_EQ(scenes.presets.size(), 2u);
    widgets.pressIn("b/OK##deletePopup");
    EXPECT_TRUE(sceneFrame());
    EXPECT_TRUE(widgets.wasShown("b"));  // drawn in the frame that confirmed it
    // The entry is gone by the end of the frame although its row was drawn in it. Erasing it
    // during the loop over the presets would pull the current element out from under that loop.
    EXPECT_EQ(scenes.presets.count("b"), 0u);
    EXPECT_EQ(editor.selectedName, "a");

    widgets.pressIn("a/Delete##preset");
    sceneFrame();
    widgets.pressIn("a/Cancel##deletePopup");
    sceneFrame();
    EXPECT_EQ(scenes.presets.count("a"), 1u);
    // Cancel closed the question, so Delete has to be pressed again before its OK can be reached.
    widgets.pressIn("a/Delete##preset");
    sceneFrame();
    widgets.pressIn("a/OK##deletePopup");
    sceneFrame();
    EXPECT_TRUE(scenes.presets.empty());
    EXPECT_TRUE(editor.selectedName.empty());
}

TEST_F(PresetPanels, TheEnableBoxAndTheSelectableOfARow) {
    scenes.presets["a"];
    scenes.presets["b"];
    // Both presses go into one frame: the first unticks the box of row "b", the second selects the
    // row through its name.
    widgets.pressIn("b/##enabled");
    widgets.pressIn("b/b");
    // The list reports false although a preset was switched off, so for scenes this result can't
    // be used to detect a changed enable box.
    EXPECT_FALSE(sceneFrame());
    EXPECT_FALSE(scenes.presets.at("b").enabled);
    EXPECT_TRUE(scenes.presets.at("a").enabled);
    EXPECT_EQ(editor.selectedName, "b");
}

TEST_F(PresetPanels, SaveAndLoadGoThroughTheFileDialogsAndACancelChangesNothing) {
    testbench::TempFolder dir;
    const fs::path file = dir.path() / "scenes.json";
    scenes.presets["keep"].tonemapWhite = 0.5f;
    g_answers = {file.string()};
    widgets.pressIn("Save library");
    EXPECT_TRUE(sceneFrame());
    EXPECT_EQ(editor.lastPath, file);
    ASSERT_TRUE(fs::exists(file));

    scenes.presets.clear();
    scenes.presets["other"];
    // An empty answer stands for a cancelled dialog: the library is left alone, but lastPath is
    // cleared and does not keep the earlier path.
    g_answers = {""};
    widgets.pressIn("Load library");
    EXPECT_FALSE(sceneFrame());
    EXPECT_TRUE(editor.lastPath.empty());
    EXPECT_EQ(scenes.presets.count("other"), 1u);

    g_answers = {file.string()};
    widgets.pressIn("Load library");
    EXPECT_TRUE(sceneFrame());
    ASSERT_EQ(scenes.presets.size(), 1u);  // replaced, not added to
    EXPECT_FLOAT_EQ(scenes.presets.at("keep").tonemapWhite, 0.5f);

    const fs::path bad = dir.path() / "bad.json";
    // The number as a name makes the load fail. The unnamed stream closes the file at the end of
    // this statement, before the frame reads it.
    std::ofstream(bad) << "{\"presets\": [{\"name\": 3}]}";
    g_answers = {bad.string()};
    widgets.pressIn("Load library");
    // Loading happens inside the frame, so the capture has to start before it.
    testing::internal::CaptureStderr();
    sceneFrame();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(bad.string()), std::string::npos);
    EXPECT_EQ(scenes.presets.count("keep"), 1u);  // a faulty file keeps the library
    // One dialog for the save and three for the loads, so a press opens its dialog once and not
    // again in later frames.
    EXPECT_EQ(g_dialogs, 4);
}

TEST_F(PresetPanels, SceneEstimateAmbientChoosesTheAmbientControls) {
    scenes.presets["s"];
    editor.selectedName = "s";
    // Drawn without a scene list: the properties find their preset through editor.selectedName.
    frame([&] { drawScenePresetProperties(widgets, editor, scenes); });
    EXPECT_TRUE(widgets.wasShown("Ambient Intensity"));
    EXPECT_FALSE(widgets.wasShown("Ambient Base Color"));
    EXPECT_TRUE(widgets.wasShown("Eye Adaption Update Time"));
    widgets.pressIn("s/Estimate Ambient");
    widgets.enterValues("s/Exposure", {12.5});  // typed values may pass the drag's bound
    frame([&] { drawScenePresetProperties(widgets, editor, scenes); });
    EXPECT_FALSE(scenes.presets.at("s").estimateAmbientLight);
    EXPECT_FLOAT_EQ(scenes.presets.at("s").tonemapExposure, 12.5f);
    // Another frame is drawn before looking at the controls, so the result does not depend on
    // whether the box is handled before or after them.
    frame([&] { drawScenePresetProperties(widgets, editor, scenes); });
    EXPECT_TRUE(widgets.wasShown("Ambient Base Color"));
    EXPECT_TRUE(widgets.wasShown("Ambient No GI Color"));
    EXPECT_FALSE(widgets.wasShown("Ambient Intensity"));

    // A selection that names no preset in the library draws no controls; the panel must look the
    // name up without inserting it.
    editor.selectedName = "missing";
    frame([&] { drawScenePresetProperties(widgets, editor, scenes); });
    EXPECT_FALSE(widgets.wasShown("Exposure"));
}

TEST_F(PresetPanels, MaterialRowsShowTheirValueWhileTheirBitIsSet) {
    PresetLibrary<PresetMaterial> materials;
    PresetLibrary<PresetLights> lights;
    lights.presets["lamps"];
    lights.presets["torches"];
    materials.presets["m"].description.enabledAttributes = 0x1000;  // a bit of no row stays
    editor.selectedName = "m";
    bool changed = false;
    // The lambda works on the test's variables by reference, so changed holds the result of the
    // latest frame.
    const auto draw = [&] { changed = drawMaterialPresetProperties(widgets, editor, materials, lights); };
    frame(draw);
    EXPECT_FALSE(changed);
    // The row's bit is clear: its label is greyed out and its value field is left out.
    EXPECT_TRUE(widgets.wasDisabled("Depth decal bias"));
    EXPECT_FALSE(widgets.wasShown("##value"));
    // The light scale and the other light rows depend on a chosen light preset, and none is chosen
    // yet.
    EXPECT_FALSE(widgets.wasShown("Light scale"));
    // "Clear" is an extra first item for removing the choice; the names of the light library
    // follow in order.
    EXPECT_EQ(widgets.comboItems("Light preset"), (std::vector<std::string>{"Clear", "lamps", "torches"}));

    widgets.pressIn("m/Depth decal bias/##");
    frame(draw);
    EXPECT_TRUE(changed);
    // 0x1000 | 0x40000 is 0x41000: the tick sets its own bit and leaves the unknown one alone.
    EXPECT_EQ(materials.presets.at("m").description.enabledAttributes, 0x41000u);
    widgets.enterValues("m/Depth decal bias/##value", {3.0});
    widgets.chooseName("Light preset", "torches");
    frame(draw);
    EXPECT_TRUE(changed);
    EXPECT_FLOAT_EQ(materials.presets.at("m").description.depthDecalBias, 3.0f);
    EXPECT_EQ(materials.presets.at("m").lightPresetName, "torches");
    // Nothing is scripted for this frame, so changed must fall back to false. It also shows the
    // light rows that the choice in the previous frame brought in.
    frame(draw);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(widgets.wasShown("Light scale"));
    EXPECT_TRUE(widgets.wasShown("Light env alpha attenuation"));
    widgets.chooseName("Light preset", "Clear");
    // In the material's properties this label belongs to the interpolation box, so the press turns
    // off interpolationEnabled and not the preset itself.
    widgets.pressIn("m/##enabled");
    frame(draw);
    EXPECT_TRUE(materials.presets.at("m").lightPresetName.empty());
    EXPECT_FALSE(materials.presets.at("m").interpolationEnabled);
}

// Adds the draw-call editor and library to the panel fixture. DrawCallLibrary wraps a
// PresetLibrary and keeps caches beside it, which is why the map of presets is reached through
// drawCalls.presets.presets.
class DrawCallPanels : public PresetPanels {
protected:
    void listFrame() {
        frame([&] { drawDrawCallPresetList(widgets, drawCallEditor, drawCalls); });
    }
    // Fills the library's caches with one key.
    void seeAKey() {
        drawCalls.matchMaterials(DrawCallKey{}, materials.presets);
        // An ASSERT in a helper returns from the helper alone; the test that called it carries on.
        ASSERT_FALSE(drawCalls.seenCalls.empty());
    }

    DrawCallPresetEditor drawCallEditor;
    DrawCallLibrary drawCalls;
    PresetLibrary<PresetMaterial> materials;
};

TEST_F(DrawCallPanels, APresetFromADrawCallOpensTheNamingDialogAndKeepsTheKeyOnce) {
    DrawCallKey key;
    key.tmemHashes[0] = 0x1122334455667788ull;
    key.combineL = 0xFC121824u;
    key.geometryMode = 0x22205u;
    drawCallEditor.selectedName = "x";
    // This leaves a request in newFromDrawCall. The next list frame opens the dialog, clears the
    // old selection and resets the flag, so the dialog is not opened again in each following
    // frame.
    drawCallEditor.presetFromDrawCall(key);
    seeAKey();
    listFrame();
    EXPECT_TRUE(widgets.wasShown("New preset name"));
    EXPECT_TRUE(drawCallEditor.selectedName.empty());
    EXPECT_FALSE(drawCallEditor.newFromDrawCall);
    widgets.enterText("##newPresetName", "door");
    widgets.pressIn("OK");
    listFrame();
    ASSERT_EQ(drawCalls.presets.presets.count("door"), 1u);
    const PresetDrawCall& door = drawCalls.presets.presets.at("door");
    EXPECT_EQ(door.key, key);
    EXPECT_EQ(door.mask.otherModeL, 0xFFFFFFFFu);
    EXPECT_EQ(door.mask.geometryMode, 0xFFFFFFFFu);
    EXPECT_EQ(door.mask.attribute, ~std::uint64_t{0});
    EXPECT_TRUE(drawCalls.seenCalls.empty());  // the change emptied the caches
    // The template's key is used up by the first preset, so the next new one doesn't silently
    // match the same draw call. The masks stay full.
    EXPECT_EQ(drawCallEditor.newPreset.key, DrawCallKey{});
    EXPECT_EQ(drawCallEditor.newPreset.mask.attribute, ~std::uint64_t{0});

    // The caches are empty at this point, so one must be filled again; otherwise the check after
    // the enable box would pass without proving anything.
    seeAKey();
    widgets.pressIn("door/##enabled");
    listFrame();
    EXPECT_FALSE(drawCalls.presets.presets.at("door").enabled);
    EXPECT_TRUE(drawCalls.seenCalls.empty());
}

TEST_F(DrawCallPanels, TheDetailsEditTheTestsAndListPresetsOfTheSameKey) {
    materials.presets["metal"];
    materials.presets["glass"];
    PresetDrawCall preset;
    preset.key.combineL = 7;
    // Just the combine test is on, so the combiner fields are shown while the texture row is
    // greyed out and its hashes are hidden.
    preset.mask.attribute = DrawCallTest::Combine;
    // "a" and "b" are copies with the same key, while "c" keeps the zero key. The duplicate list
    // for "a" must therefore name "b" and leave out "c".
    drawCalls.presets.presets["a"] = preset;
    drawCalls.presets.presets["b"] = preset;
    drawCalls.presets.presets["c"];  // another key
    drawCallEditor.selectedName = "a";
    const auto draw = [&] { drawDrawCallPresetProperties(widgets, drawCallEditor, drawCalls, materials.presets); };
    frame(draw);
    EXPECT_TRUE(widgets.wasShown("##colorCombinerL"));
    EXPECT_TRUE(widgets.wasDisabled("Texture hashes"));
    EXPECT_FALSE(widgets.wasShown("Hash"));
    EXPECT_TRUE(widgets.wasShown("Duplicate calls:"));
    EXPECT_TRUE(widgets.wasShown("b"));
    EXPECT_FALSE(widgets.wasShown("c"));
    EXPECT_EQ(widgets.comboItems("Material preset"), (std::vector<std::string>{"Clear", "glass", "metal"}));

    seeAKey();
    widgets.pressIn("a/Texture hashes/##Checkbox");
    // The largest 32-bit number must arrive complete, neither limited to the signed range nor
    // turned negative.
    widgets.enterValues("a/##colorCombinerH", {0xFFFFFFFF});
    widgets.chooseName("Material preset", "metal");
    frame(draw);
    const PresetDrawCall& a = drawCalls.presets.presets.at("a");
    // The tick adds the texture bit to the combine bit that was already set.
    EXPECT_EQ(a.mask.attribute, DrawCallTest::Combine | DrawCallTest::Texture);
    EXPECT_EQ(a.key.combineH, 0xFFFFFFFFu);
    EXPECT_EQ(a.materialPresetName, "metal");
    EXPECT_TRUE(drawCalls.seenCalls.empty());
    frame(draw);
    EXPECT_TRUE(widgets.wasShown("Hash"));
    EXPECT_FALSE(widgets.wasShown("Duplicate calls:"));  // the key differs now

    // Gives "a" the key of "b" again, so that the duplicate list and its entry for "b" are drawn
    // and can be pressed.
    drawCalls.presets.presets.at("a").key.combineH = 0;
    widgets.pressIn("a/b");
    frame(draw);
    EXPECT_EQ(drawCallEditor.selectedName, "b");
    // The request to scroll is set by the details panel and used up by the list, so it has to last
    // from one panel's frame to the other's.
    EXPECT_TRUE(drawCallEditor.scrollToSelected);
    listFrame();
    EXPECT_FALSE(drawCallEditor.scrollToSelected);  // the list scrolled to the row
}

class LightPanels : public PresetPanels {
protected:
    // Passes the view and a click flag to the list. No scene layer is set, and a light can still
    // be picked without one, since picking works from the view's ray.
    void listFrame(bool click = false) {
        LightListInput input;
        input.view = view;
        input.leftClicked = click;
        frame([&] { drawLightPresetList(widgets, lightEditor, lights, input); });
    }

    LightPresetEditor lightEditor;
    PresetLibrary<PresetLights> lights;
    // An identity view puts the viewer at the origin looking along negative z, which the picking
    // test relies on.
    LightEditorView view = lightEditorViewOf(identity());
};

TEST_F(LightPanels, NewDuplicateAndDeleteWorkInAnOpenSection) {
    lights.presets["room"];
    lights.presets["hall"];
    listFrame();
    EXPECT_FALSE(widgets.wasShown("New##light"));  // sections start closed
    // The first part is the scope and the second the header's label; both are the preset's name.
    widgets.openHeader("room/room");
    listFrame();
    EXPECT_TRUE(widgets.wasDisabled("Duplicate##light"));  // nothing selected in it
    EXPECT_TRUE(widgets.wasDisabled("Delete##light"));
    widgets.pressIn("room/New##light");
    listFrame();
    // The first light is called "point_01", the successor of "point_00" and not that name itself.
    ASSERT_EQ(lights.presets.at("room").lights.count("point_01"), 1u);
    EXPECT_EQ(lightEditor.selectedName, "room");
    EXPECT_EQ(lightEditor.selectedLightName, "point_01");
    // The selection made in the last frame needs another one before its effect on the buttons can
    // be checked.
    listFrame();
    EXPECT_TRUE(widgets.wasShown("point_01"));
    EXPECT_FALSE(widgets.wasDisabled("Duplicate##light"));
    widgets.pressIn("room/Duplicate##light");
    listFrame();
    // The copy gets the next free name and becomes the selected light, so the Delete that follows
    // removes the copy and not the original.
    EXPECT_EQ(lightEditor.selectedLightName, "point_02");
    EXPECT_EQ(lights.presets.at("room").lights.size(), 2u);
    widgets.pressIn("room/Delete##light");
    listFrame();
    EXPECT_EQ(lights.presets.at("room").lights.count("point_02"), 0u);
    // Both parts of the selection are cleared; it does not move on to the remaining "point_01".
    EXPECT_TRUE(lightEditor.selectedName.empty());
    EXPECT_TRUE(lightEditor.selectedLightName.empty());
}

TEST_F(LightPanels, AClickOnTwoMarkersSelectsTheLaterLightAndTheDetailsSkipTheGizmoOnce) {
    // Both lights use the same position, so the ray hits their markers at equal distance, and the
    // later one in name order has to win the tie.
    PresetLights::Light light;
    light.description.position[2] = -100.0f;  // in front of a viewer at the origin
    lights.presets["a"].lights["first"] = light;
    lights.presets["a"].lights["second"] = light;
    // A light in a closed section has no marker and can't be picked, so the section has to be open
    // for the click to work.
    widgets.openHeader("a/a");
    // The ray is set by hand and runs through (0, 0, -100), the centre of both markers. Its w is 1
    // for the point and 0 for the direction.
    view.rayOrigin = float4{0.0f, 0.0f, 0.0f, 1.0f};
    view.rayDirection = float4{0.0f, 0.0f, -1.0f, 0.0f};
    listFrame(true);
    EXPECT_EQ(lightEditor.selectedName, "a");
    EXPECT_EQ(lightEditor.selectedLightName, "second");
    EXPECT_TRUE(lightEditor.lightPickedInScene);
    frame([&] { drawLightPresetProperties(widgets, lightEditor, lights); });
    // The details panel clears the flag after using it, so a pick affects a single frame of the
    // panel.
    EXPECT_FALSE(lightEditor.lightPickedInScene);
}

TEST_F(LightPanels, TheNameFieldRenamesAtOnceAndTheSpotFalloffFollowsTheMaximum) {
    lights.presets["a"].lights["one"];
    lights.presets["a"].lights["two"];
    lightEditor.selectedName = "a";
    lightEditor.selectedLightName = "one";
    const auto draw = [&] { drawLightPresetProperties(widgets, lightEditor, lights); };
    // The name field has no OK button: valid text takes effect in the frame in which it is
    // entered, while a taken or empty name gets a message and changes nothing.
    widgets.enterText("Name", "two");
    frame(draw);
    EXPECT_TRUE(widgets.wasShown("That name is already being used."));
    EXPECT_EQ(lightEditor.selectedLightName, "one");
    widgets.enterText("Name", "");
    frame(draw);
    EXPECT_TRUE(widgets.wasShown("Please enter a valid name."));
    widgets.enterText("Name", "three");
    frame(draw);
    EXPECT_EQ(lightEditor.selectedLightName, "three");
    EXPECT_EQ(lights.presets.at("a").lights.count("one"), 0u);

    // The scope joins the preset's and the light's name, so after the rename the fields are found
    // under "a_three" and no longer under "a_one".
    widgets.enterValues("a_three/Spot falloff cosine", {0.5});
    widgets.enterValues("a_three/Spot maximum cosine", {0.2});
    // Both entries arrive in one frame. The falloff of 0.5 is above the new maximum of 0.2 and is
    // lowered to it, so the falloff cosine stays at or below the maximum.
    frame(draw);
    const LightDescription& d = lights.presets.at("a").lights.at("three").description;
    EXPECT_FLOAT_EQ(d.spotMaxCosine, 0.2f);
    EXPECT_FLOAT_EQ(d.spotFalloffCosine, 0.2f);
    // The group mask is typed as a plain number: 6 sets bits 1 and 2.
    widgets.enterValues("a_three/Group bits", {6});
    frame(draw);
    EXPECT_EQ(lights.presets.at("a").lights.at("three").description.groupBits, 6u);
}

float4x4 testView() { return test_camera::view(); }
float4x4 testProjection() { return test_camera::projection(); }
constexpr PictureRectangle wholePicture{0.0f, 0.0f, 640.0f, 480.0f};

// The picture fills a 640 x 480 window, or lies 80 pixels from the left and
// 60 from the top of a bigger one: everything on screen moves by the
// borders.
class PictureAt : public testing::TestWithParam<PictureRectangle> {};

// The second picture starts at (80, 60), so its centre is at (400, 300) in the window and not at
// (320, 240). Code that forgets to allow for the corner passes the first row and fails the second.
INSTANTIATE_TEST_SUITE_P(WholeAndBoxed, PictureAt,
                         testing::Values(PictureRectangle{0.0f, 0.0f, 640.0f, 480.0f},
                                         PictureRectangle{80.0f, 60.0f, 640.0f, 480.0f}));

TEST_P(PictureAt, TheCursorRayGoesThroughThePictureUnderTheMouse) {
    const PictureRectangle picture = GetParam();
    const float4x4 view = testView();
    const float4x4 projection = testProjection();
    const LightEditorView centre = lightEditorFrameView(view, projection, picture.x + 320.0f, picture.y + 240.0f, picture);
    // The test camera stands at z = 10 and looks along negative z, which puts the world origin at
    // a depth of 10.
    EXPECT_NEAR(centre.origin.z, 10.0f, 1e-4);
    EXPECT_NEAR(centre.direction.z, -1.0f, 1e-5);
    EXPECT_NEAR(centre.rayDirection.x, 0.0f, 1e-5);
    EXPECT_NEAR(centre.rayDirection.y, 0.0f, 1e-5);
    EXPECT_NEAR(centre.rayDirection.z, -1.0f, 1e-5);
    // A vertical scale of 2 is a picture 1 unit high at distance 1, so a
    // marker at distance 10 is 0.1 units: a hundredth of 480 pixels there.
    EXPECT_FLOAT_EQ(centre.projectionScale, 1.0f);
    EXPECT_NEAR(markerRadius(centre, float4{0.0f, 0.0f, 0.0f, 1.0f}), 0.1f, 1e-5);
    EXPECT_FALSE(centre.orthographic);
    // The picture's top-right corner: x and y of the ray each half its depth (1 / 2).
    const LightEditorView corner = lightEditorFrameView(view, projection, picture.x + 640.0f, picture.y, picture);
    EXPECT_NEAR(corner.rayDirection.x / -corner.rayDirection.z, 0.5f, 1e-4);
    // Window y is smallest at the top, yet the ray's y must be positive there, so the vertical
    // axis is flipped. Dividing by the negated z removes the scaling of the normalised ray.
    EXPECT_NEAR(corner.rayDirection.y / -corner.rayDirection.z, 0.5f, 1e-4);
}

TEST_P(PictureAt, TheLayerPutsWorldPointsOnThePicture) {
    const PictureRectangle picture = GetParam();
    SceneLayer layer;
    layer.beginFrame(testView(), testProjection(), picture, SceneLayerMouse{}, nullptr);
    float x = 0.0f, y = 0.0f;
    // One unit right and up at depth 10: 64 pixels right of and 48 above
    // the picture's centre.
    ASSERT_TRUE(layer.project(float4{1.0f, 1.0f, 0.0f, 1.0f}, x, y));
    // The picture covers 10 units both ways at depth 10, so a unit is 640 / 10 = 64 pixels across
    // and 480 / 10 = 48 down: 320 + 64 = 384, and 240 - 48 = 192 because window y grows downwards.
    EXPECT_NEAR(x, picture.x + 384.0f, 1e-3);
    EXPECT_NEAR(y, picture.y + 192.0f, 1e-3);
}

TEST_P(PictureAt, AGizmoDragMovesThePositionAlongTheAxisPressedOnly) {
    const PictureRectangle picture = GetParam();
    SceneLayer layer;
    float position[3] = {0.0f, 0.0f, 0.0f};
    // Mouse positions on the picture, moved into the window by its corner.
    const auto frame = [&](float x, float y, bool down) {
        // A frame must begin with the current mouse before the gizmo is asked, because the gizmo
        // works from that state. It changes position in place and returns true when it moved it.
        layer.beginFrame(testView(), testProjection(), picture, SceneLayerMouse{picture.x + x, picture.y + y, down},
                         nullptr);
        return layer.translationGizmo("GizmoPosition", position);
    };
    EXPECT_FALSE(frame(360.0f, 240.0f, false));  // over the x handle
    // The button was up in the frame before, so this counts as a new press. Taking hold of the
    // handle moves nothing yet.
    EXPECT_FALSE(frame(360.0f, 240.0f, true));   // the press takes the handle
    EXPECT_EQ(layer.activeAxis, 0);
    EXPECT_TRUE(frame(400.0f, 250.0f, true));    // 40 pixels along x, 10 across
    // The mouse went from 360 to 400 with 64 pixels to the unit, so x moves by 40 / 64 = 0.625.
    // The 10 pixels of vertical movement are dropped because the x axis is held.
    EXPECT_NEAR(position[0], 40.0f / 64.0f, 1e-4);
    EXPECT_FLOAT_EQ(position[1], 0.0f);
    EXPECT_FLOAT_EQ(position[2], 0.0f);
    // The mouse jumps another 100 pixels in the frame of the release, and that movement must not
    // be applied.
    EXPECT_FALSE(frame(500.0f, 250.0f, false));  // released: no more moves
    EXPECT_EQ(layer.activeAxis, -1);
    EXPECT_FALSE(frame(500.0f, 300.0f, false));
    EXPECT_NEAR(position[0], 40.0f / 64.0f, 1e-4);
    // A press away from every handle takes none.
    frame(100.0f, 100.0f, true);
    // -1 means that no axis is held, while 0 stands for x.
    EXPECT_EQ(layer.activeAxis, -1);
}

TEST_F(LightPanels, TheDetailsDrawGizmoSpotAndRadiiAndSkipTheGizmoAfterAPick) {
    PresetLights::Light light;
    light.description.spotMaxCosine = -0.5f;
    light.description.spotFalloffCosine = -0.8f;
    // A constructed light has a zero direction, which gives a spot no axis to be drawn along, so
    // one is set here.
    light.description.direction[1] = -1.0f;
    lights.presets["a"].lights["spot"] = light;
    lightEditor.selectedName = "a";
    lightEditor.selectedLightName = "spot";
    SceneLayer layer;
    LightListInput input;
    input.view = lightEditorFrameView(testView(), testProjection(), 0.0f, 0.0f, wholePicture);
    input.layer = &layer;
    // The layer notes what it draws by name. The counts below apply to a single frame, since the
    // notes start afresh with each draw.
    const auto count = [&](const char* what) { return std::count(layer.drawn.begin(), layer.drawn.end(), what); };
    const auto draw = [&] {
        layer.beginFrame(testView(), testProjection(), wholePicture, SceneLayerMouse{}, nullptr);
        frame([&] { drawLightPresetProperties(widgets, lightEditor, lights, &input); });
    };
    draw();
    EXPECT_EQ(count("gizmo"), 1);
    EXPECT_EQ(count("line"), 1);
    EXPECT_EQ(count("filled sphere"), 1);
    EXPECT_EQ(count("circle"), 40);  // two cones of twenty circles
    EXPECT_EQ(count("wire sphere"), 3);

    // Sets by hand what a pick in the scene would set. That one frame leaves out the gizmo and the
    // spot's line but keeps the three radius spheres, and the following frame has the gizmo again.
    lightEditor.lightPickedInScene = true;
    draw();
    EXPECT_EQ(count("gizmo"), 0);
    EXPECT_EQ(count("line"), 0);
    EXPECT_EQ(count("wire sphere"), 3);
    draw();
    EXPECT_EQ(count("gizmo"), 1);

    // A point light (both cosines 1) has no spot drawing.
    lights.presets["a"].lights["spot"].description.spotMaxCosine = 1.0f;
    lights.presets["a"].lights["spot"].description.spotFalloffCosine = 1.0f;
    draw();
    EXPECT_EQ(count("line"), 0);
    EXPECT_EQ(count("circle"), 0);
}

TEST_F(LightPanels, EveryLightOfAnOpenSectionHasAMarker) {
    lights.presets["a"].lights["one"];
    lights.presets["a"].lights["two"];
    lights.presets["b"].lights["three"];
    SceneLayer layer;
    // Just "a" is opened, so its two lights get markers and "three" in the closed section "b" gets
    // none.
    widgets.openHeader("a/a");
    LightListInput input;
    input.view = view;
    input.layer = &layer;
    // The layer needs its camera and picture before the list runs, because the list draws its
    // markers into it.
    layer.beginFrame(testView(), testProjection(), wholePicture, SceneLayerMouse{}, nullptr);
    frame([&] { drawLightPresetList(widgets, lightEditor, lights, input); });
    EXPECT_EQ(std::count(layer.drawn.begin(), layer.drawn.end(), "filled sphere"), 2);
}

}  // namespace
