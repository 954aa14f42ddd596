// Every drag control of the scene, material and light preset editors, with
// its component count, speed and bounds, in one table: the editors are
// drawn in a Dear ImGui context without back ends and the widget layer
// reports what each drag control was given.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "lumbrix/preset_panels.h"
#include "headless_imgui.h"

namespace {

using namespace Lumbrix;

// Draws the scene, material and light preset editors in a Dear ImGui context without back ends and
// compares every drag control with a table. Each frame's controls are gathered by name into one
// map, which is checked only after the last editor has been drawn. The comparison runs both ways,
// so a control missing from the screen fails, and so does one missing from the table. Adding,
// renaming or re-ranging a drag control in these editors therefore needs a matching change to the
// table. This constant, the largest finite float, stands in rows without a practical upper limit.
constexpr float largestFloat = 3.4028235e38f;

struct BoundsRow {
    const char* control;  // "scope/label" as drawn
    // Number of components edited side by side: 1 for a single value, 3 or 4 for the colours and
    // vectors in the table.
    int count;
    float speed, minimum, maximum;
};

// The scene preset "s" (both ways of giving ambient light), the material
// preset "m" with every attribute ticked and a light preset linked, and the
// light "one" of the light preset "a" with a spot maximum cosine of 0.75.
const BoundsRow boundsTable[] = {
    {"s/Ambient Intensity", 1, 0.01f, 0.0f, largestFloat},
    {"s/Ambient Base Color", 3, 0.01f, 0.0f, 100.0f},
    {"s/Ambient No GI Color", 3, 0.01f, 0.0f, 100.0f},
    {"s/Eye Light Diffuse Color", 3, 0.01f, 0.0f, 100.0f},
    {"s/Eye Light Specular Color", 3, 0.01f, 0.0f, 100.0f},
    {"s/GI Diffuse Strength", 1, 0.01f, 0.0f, 100.0f},
    {"s/GI Background Strength", 1, 0.01f, 0.0f, 100.0f},
    {"s/Exposure", 1, 0.01f, 0.0f, 20.0f},
    {"s/White Point", 1, 0.01f, 0.0f, 10.0f},
    {"s/Black Level", 1, 0.01f, 0.0f, 10.0f},
    {"s/Eye Adaption Minimum", 1, 0.01f, -20.0f, 20.0f},
    {"s/Eye Adaption Range", 1, 0.01f, -20.0f, 20.0f},
    {"s/Eye Adaption Update Time", 1, 0.01f, 0.0f, 4.0f},

    {"m/Ignore normal factor/##value", 1, 1.0f, 0.0f, 1.0f},
    {"m/UV detail scale/##value", 1, 0.01f, -50.0f, 50.0f},
    {"m/Reflection factor/##value", 1, 0.01f, 0.0f, 1.0f},
    {"m/Reflection fresnel factor/##value", 1, 0.01f, 0.0f, 1.0f},
    {"m/Roughness factor/##value", 1, 0.001f, 0.0f, 1.0f},
    {"m/Refraction factor/##value", 1, 0.01f, 0.0f, 2.0f},
    {"m/Shadow catcher factor/##value", 1, 0.01f, 0.0f, 1.0f},
    {"m/Specular color/##value", 3, 0.01f, 0.0f, 100.0f},
    {"m/Specular exponent/##value", 1, 0.1f, 0.0f, 1000.0f},
    {"m/Solid alpha multiplier/##value", 1, 0.01f, 0.0f, 10.0f},
    {"m/Shadow alpha multiplier/##value", 1, 0.01f, 0.0f, 10.0f},
    {"m/Depth order bias/##value", 1, 0.01f, -10000.0f, 10000.0f},
    {"m/Depth decal bias/##value", 1, 0.01f, 0.0f, 1000.0f},
    {"m/Shadow ray bias/##value", 1, 1.0f, 0.0f, 1000.0f},
    {"m/Self light/##value", 3, 0.01f, 0.0f, 10.0f},
    {"m/Diffuse color mix/##value", 4, 0.01f, 0.0f, 1.0f},
    {"m/##lightScale", 1, 0.5f, 0.0f, largestFloat},
    {"m/##lightPrimColorTint", 1, 0.01f, 0.0f, 1.0f},
    {"m/##lightPrimAlphaAttenuation", 1, 0.01f, 0.0f, 1.0f},
    {"m/##lightEnvColorTint", 1, 0.01f, 0.0f, 1.0f},
    {"m/##lightEnvAlphaAttenuation", 1, 0.01f, 0.0f, 1.0f},

    // No limit: both bounds 0.
    {"a_one/Position", 3, 1.0f, 0.0f, 0.0f},
    {"a_one/Direction", 3, 1.0f, 0.0f, 0.0f},
    {"a_one/Diffuse color", 3, 0.01f, 0.0f, 0.0f},
    {"a_one/Attenuation radius", 1, 1.0f, 0.0f, largestFloat},
    {"a_one/Point radius", 1, 1.0f, 0.0f, largestFloat},
    {"a_one/Spot maximum cosine", 1, 0.005f, -1.0f, 1.0f},
    {"a_one/Spot falloff cosine", 1, 0.005f, -1.0f, 0.75f},
    {"a_one/Specular color", 3, 0.01f, 0.0f, 0.0f},
    {"a_one/Shadow offset", 1, 1.0f, 0.0f, largestFloat},
    {"a_one/Attenuation exponent", 1, 0.01f, 0.0f, 256.0f},
    {"a_one/Flicker intensity", 1, 0.01f, 0.0f, 1.0f},
};

class PresetBounds : public testing::Test {
protected:
    // Draws one editor's frame and adds its drag controls to `seen`.
    void frame(const std::function<void()>& draw) {
        // The widget layer is told of the new frame before anything is drawn, and its ranges are
        // read once drawing is over.
        widgets.beginFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(900, 600));
        // The result of Begin is not used, so `draw` runs in any case; End must follow whatever
        // Begin returns.
        ImGui::Begin("Editor");
        draw();
        ImGui::End();
        ImGui::Render();
        // Ranges are added to those of earlier frames. A control drawn again under the same name
        // overwrites its entry, so the last frame's range is the one compared.
        for (const auto& [control, range] : widgets.dragRanges()) seen[control] = range;
    }

    // Declared before the widgets, so the ImGui context exists first and is destroyed last.
    panel_tests::HeadlessImGui imgui;
    PresetWidgets widgets;
    std::map<std::string, PresetWidgets::DragRange> seen;
};

TEST_F(PresetBounds, EveryDragControlOfTheSceneMaterialAndLightEditorsHasItsBounds) {
    PresetEditor sceneEditor, materialEditor;
    LightPresetEditor lightEditor;
    PresetLibrary<PresetScene> scenes;
    PresetLibrary<PresetMaterial> materials;
    PresetLibrary<PresetLights> lights;

    // An editor draws the properties of its selected preset, so the name must be set, and the
    // preset must exist, before the frame is drawn.
    sceneEditor.selectedName = "s";
    PresetScene& scene = scenes.presets["s"];
    scene.estimateAmbientLight = true;
    frame([&] { drawScenePresetProperties(widgets, sceneEditor, scenes); });
    // The ambient controls depend on this flag, so a second frame is drawn with it off. Together
    // the two frames show the controls of both settings.
    scene.estimateAmbientLight = false;
    frame([&] { drawScenePresetProperties(widgets, sceneEditor, scenes); });

    materialEditor.selectedName = "m";
    PresetMaterial& material = materials.presets["m"];
    // Sets all 32 bits, so that no attribute's value control is left out for being unticked.
    material.description.enabledAttributes = 0xFFFFFFFFu;
    material.lightPresetName = "a";
    // This value returns as the upper bound of the falloff control: its row in the table expects
    // -1 to 0.75 rather than -1 to 1. The falloff of 0.25 set next lies within that range.
    lights.presets["a"].lights["one"].description.spotMaxCosine = 0.75f;
    lights.presets["a"].lights["one"].description.spotFalloffCosine = 0.25f;
    frame([&] { drawMaterialPresetProperties(widgets, materialEditor, materials, lights); });

    lightEditor.selectedName = "a";
    lightEditor.selectedLightName = "one";
    frame([&] { drawLightPresetProperties(widgets, lightEditor, lights); });

    std::set<std::string> listed;
    for (const BoundsRow& row : boundsTable) {
        SCOPED_TRACE(row.control);
        listed.insert(row.control);
        const auto found = seen.find(row.control);
        // Has to be an ASSERT, since the lines below read through `found`. The first control that
        // was not drawn ends the test.
        ASSERT_NE(found, seen.end()) << "not drawn";
        EXPECT_EQ(found->second.count, row.count);
        // Exact comparison works because the bounds are handed through as given, not computed.
        EXPECT_EQ(found->second.speed, row.speed);
        EXPECT_EQ(found->second.minimum, row.minimum);
        EXPECT_EQ(found->second.maximum, row.maximum);
    }
    // The other direction: a control that was drawn but has no row is reported by name, so a new
    // one can't go in without its bounds being listed.
    for (const auto& [control, range] : seen) EXPECT_EQ(listed.count(control), 1u) << control << " is not in the table";
}

}  // namespace
