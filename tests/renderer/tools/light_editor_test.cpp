// The light preset editor's steps: new, duplicate, delete and rename of the
// selected light, the spot clamp and cone angles, marker colour, size and
// picking, and the gizmo skipped once after a pick.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "lumbrix/free_camera.h"
#include "lumbrix/light_editor.h"

namespace {

using namespace Lumbrix;

// Drives the light editor's functions directly on three shared objects: the editor's selection, a
// preset library and a view taken from a camera. The selection is a pair of names, preset and
// light, which adding, duplicating, renaming and picking set and deleting empties. Later steps act
// on that pair, so the order of calls within a test matters. Every test starts with the empty
// presets "room" and "hall" and a viewer at z 10 looking toward -z.
class LightEditing : public testing::Test {
protected:
    void SetUp() override {
        FreeCamera camera;
        camera.lookAt({0, 0, 10, 1}, {0, 0, 0, 1});  // at z 10 looking at the origin
        view = lightEditorViewOf(camera.view);
        // Indexing alone creates the entry, so both presets exist without lights.
        library.presets["room"];
        library.presets["hall"];
    }
    LightPresetEditor editor;
    PresetLibrary<PresetLights> library;
    LightEditorView view;
};

TEST_F(LightEditing, ViewLooksAlongTheCamerasNegativeZ) {
    EXPECT_FLOAT_EQ(view.origin.z, 10.0f);
    EXPECT_FLOAT_EQ(view.direction.z, -1.0f);
}

TEST_F(LightEditing, NewLightsCountUpAndStandInFrontOfTheViewer) {
    addNewLight(editor, library, "room", view);
    addNewLight(editor, library, "room", view);
    const auto& lights = library.presets.at("room").lights;
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(editor.selectedName, "room");
    EXPECT_EQ(editor.selectedLightName, "point_02");
    const LightDescription& d = lights.at("point_01").description;
    // The written rule, origin - 150 x direction, would give z = 160: behind
    // a viewer at z 10 looking toward -z. The light stands at z -140.
    EXPECT_FLOAT_EQ(d.position[2], -140.0f);
    // Distance along the view direction: (-140 - 10) x -1 = 150. A positive result means in front
    // of the viewer, whichever way the camera looks along z.
    const float ahead = (d.position[2] - view.origin.z) * view.direction.z;
    EXPECT_GT(ahead, 0.0f);
    EXPECT_EQ(d.direction[1], -1.0f);
    EXPECT_EQ(d.pointRadius, 15.0f);
    EXPECT_EQ(d.attenuationRadius, 500.0f);
    EXPECT_EQ(d.specularColor[1], 0.5f);
    EXPECT_EQ(d.groupBits, 1u);
    EXPECT_TRUE(lights.at("point_01").enabled);
    // This ends the life of the light that `d` refers to, so the checks through `d` have to come
    // before it.
    library.presets.at("room").lights.erase("point_01");
    // An empty point_01 is put back beside point_02. Both names are taken again, so the next light
    // has to become point_03.
    library.presets.at("room").lights["point_01"];
    addNewLight(editor, library, "room", view);
    EXPECT_EQ(editor.selectedLightName, "point_03");
}

TEST_F(LightEditing, DuplicateAndDeleteOnlyForTheSelectedPresetsLight) {
    library.presets.at("room").lights["lamp_09"].description.pointRadius = 3.0f;
    editor.selectedName = "room";
    editor.selectedLightName = "lamp_09";
    // The selected light belongs to "room", so a request made for "hall" is refused although a
    // light is selected.
    EXPECT_FALSE(duplicateSelectedLight(editor, library, "hall"));
    ASSERT_TRUE(duplicateSelectedLight(editor, library, "room"));
    // The number at the end of the name counts up and keeps its two digits, 09 to 10, and the copy
    // becomes the selection.
    EXPECT_EQ(editor.selectedLightName, "lamp_10");
    EXPECT_EQ(library.presets.at("room").lights.at("lamp_10").description.pointRadius, 3.0f);
    EXPECT_FALSE(deleteSelectedLight(editor, library, "hall"));
    // This deletes the copy, lamp_10, since duplicating moved the selection to it; lamp_09 stays
    // in the preset.
    ASSERT_TRUE(deleteSelectedLight(editor, library, "room"));
    EXPECT_EQ(library.presets.at("room").lights.count("lamp_10"), 0u);
    EXPECT_TRUE(editor.selectedName.empty());
    EXPECT_TRUE(editor.selectedLightName.empty());
    EXPECT_FALSE(hasLightSelection(editor, library));
    // "room" still holds lamp_09, but with both names emptied there is nothing selected to
    // duplicate.
    EXPECT_FALSE(duplicateSelectedLight(editor, library, "room"));
}

TEST_F(LightEditing, RenameChecksTheNameWithinThePreset) {
    library.presets.at("room").lights["a"].description.shadowOffset = 7.0f;
    library.presets.at("room").lights["b"];
    library.presets.at("hall").lights["c"];
    editor.selectedName = "room";
    editor.selectedLightName = "a";
    // A refused name gives back the message to show, and an accepted one gives nullptr. After both
    // refusals the selection must still be "a".
    EXPECT_STREQ(renameSelectedLight(editor, library, "b"), "That name is already being used.");
    EXPECT_STREQ(renameSelectedLight(editor, library, ""), "Please enter a valid name.");
    EXPECT_EQ(editor.selectedLightName, "a");
    EXPECT_EQ(renameSelectedLight(editor, library, "c"), nullptr);  // a name of another preset is free here
    EXPECT_EQ(editor.selectedLightName, "c");
    // The shadow offset of 7 shows that the light's data moved to the new name, and the next check
    // that the old name is gone.
    EXPECT_EQ(library.presets.at("room").lights.at("c").description.shadowOffset, 7.0f);
    EXPECT_EQ(library.presets.at("room").lights.count("a"), 0u);
    EXPECT_EQ(renameSelectedLight(editor, library, std::string(300, 'n')), nullptr);
    EXPECT_EQ(editor.selectedLightName.size(), 255u);  // cut to the field's 255 bytes
}

TEST_F(LightEditing, SpotClampAndConeAngles) {
    LightDescription light;
    light.spotFalloffCosine = 0.5f;
    light.spotMaxCosine = 0.2f;
    // The falloff cosine may not exceed the maximum cosine: 0.5 is pulled down to 0.2, while 0.1
    // further down is already below it and stays.
    clampSpotFalloff(light);
    EXPECT_EQ(light.spotFalloffCosine, 0.2f);
    light.spotFalloffCosine = 0.1f;
    clampSpotFalloff(light);
    EXPECT_EQ(light.spotFalloffCosine, 0.1f);
    constexpr float degrees = 180.0f / std::numbers::pi_v<float>;
    // The cosine is negated before the arc cosine is taken: -0.5 gives acos(0.5) = 60 degrees, not
    // 120, and -0.8 gives acos(0.8) = 36.87.
    EXPECT_NEAR(spotConeHalfAngle(-0.5f) * degrees, 60.0f, 1e-4f);
    EXPECT_NEAR(spotConeHalfAngle(-0.8f) * degrees, 36.87f, 0.01f);
}

TEST_F(LightEditing, MarkerColourAndSize) {
    LightDescription red;
    // A colour of (2, 0, 0) has length 2 and is divided by it, so the marker shows the hue and not
    // the strength.
    red.diffuseColor[0] = 2.0f;
    EXPECT_EQ(markerColor(red), (float4{1, 0, 0, 1}));
    LightDescription black;  // no length: a white marker
    EXPECT_EQ(markerColor(black), (float4{1, 1, 1, 1}));
    view.viewportHeight = 720.0f;
    view.projectionScale = 2.0f;
    EXPECT_FLOAT_EQ(markerRadius(view, {0, 0, -90, 1}), 2.0f);  // 0.01 x 2 x distance 100
    view.orthographic = true;
    // Without perspective the distance of 100 drops out, leaving 0.01 x 2 = 0.02.
    EXPECT_FLOAT_EQ(markerRadius(view, {0, 0, -90, 1}), 0.02f);
}

TEST_F(LightEditing, PickTakesTheLastMarkerInListOrderOfOpenPresets) {
    view.rayOrigin = view.origin;
    view.rayDirection = view.direction;
    // "h" is 30 units from the viewer and "r" is 50, both on the ray. "r" must win all the same,
    // because "room" comes later in the list: order decides, not depth.
    library.presets.at("hall").lights["h"].description.position[2] = -20.0f;
    library.presets.at("room").lights["r"].description.position[2] = -40.0f;
    // Moved 50 units sideways, this light's marker is missed by the ray.
    library.presets.at("room").lights["aside"].description.position[0] = 50.0f;
    auto picked = pickLightMarker(library, {"hall", "room"}, view);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, std::make_pair(std::string("room"), std::string("r")));
    picked = pickLightMarker(library, {"hall"}, view);  // closed sections have no markers
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->second, "h");
    EXPECT_FALSE(pickLightMarker(library, {}, view).has_value());

    // `picked` still holds the hall/h result, as the pick with no open preset was not stored in
    // it.
    selectPickedLight(editor, *picked);
    EXPECT_EQ(editor.selectedName, "hall");
    EXPECT_FALSE(takeGizmoTurn(editor));  // no gizmo in the first run after a pick
    EXPECT_TRUE(takeGizmoTurn(editor));
}

}  // namespace
