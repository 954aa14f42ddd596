// The light preset editor's steps apart from its drawing: new, duplicate,
// delete and rename of the selected light, the spot clamp, the marker's
// colour, size and picking, the skipped gizmo after a pick, and the spot
// cone's angle. The 3-D layer that draws markers, gizmo and cones comes with
// the inspector; its view is given here as a `LightEditorView`.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "lumbrix/matrix_math.h"
#include "lumbrix/preset_editor.h"
#include "lumbrix/preset_lights.h"

namespace Lumbrix {

// What the editor reads of the 3-D layer each frame. `direction` is where
// the viewer looks.
struct LightEditorView {
    float4 origin;
    float4 direction;
    float4 rayOrigin;     // the cursor ray
    float4 rayDirection;  // unit length
    float viewportHeight = 1.0f;
    float projectionScale = 1.0f;  // the projection's vertical scale
    bool orthographic = false;
};

// The view of a camera's view matrix (row vectors): its position and the
// direction it looks in, against its z axis.
LightEditorView lightEditorViewOf(const float4x4& view);

// Whether (selectedName, selectedLightName) names a light of the library.
bool hasLightSelection(const LightPresetEditor& editor, const PresetLibrary<PresetLights>& library);

// "New##light" in `presetName`: a light named from "point_00", 150 units in
// front of the viewer, selected.
void addNewLight(LightPresetEditor& editor, PresetLibrary<PresetLights>& library, const std::string& presetName,
                 const LightEditorView& view);
// "Duplicate##light" / "Delete##light" of `presetName`, only while the
// selected light belongs to it; false otherwise.
bool duplicateSelectedLight(LightPresetEditor& editor, PresetLibrary<PresetLights>& library,
                            const std::string& presetName);
bool deleteSelectedLight(LightPresetEditor& editor, PresetLibrary<PresetLights>& library,
                         const std::string& presetName);
// The name field of the details panel: renames the selected light at once
// to a free, non-empty name; returns the message to show, or null.
const char* renameSelectedLight(LightPresetEditor& editor, PresetLibrary<PresetLights>& library,
                                const std::string& text);

// The falloff cosine never above the maximum cosine.
void clampSpotFalloff(LightDescription& light);
// Half-angle in radians of the cone drawn for a negative spot cosine.
float spotConeHalfAngle(float cosine);

// The diffuse colour at unit length, alpha 1; white for a black light.
float4 markerColor(const LightDescription& light);
// About a hundredth of the viewport's height on screen at `point`.
float markerRadius(const LightEditorView& view, const float4& point);
// Whether the cursor ray hits the marker at `centre`.
bool cursorOnMarker(const LightEditorView& view, const float4& centre);
// The light whose marker the cursor ray hits, the last in list order
// (presets by name, then lights by name) among the open presets.
std::optional<std::pair<std::string, std::string>> pickLightMarker(
    const PresetLibrary<PresetLights>& library, const std::set<std::string>& openPresets,
    const LightEditorView& view);
// A click on a marker: selects the light and skips the gizmo once.
void selectPickedLight(LightPresetEditor& editor, const std::pair<std::string, std::string>& picked);
// Whether the details panel shows the gizmo this frame (not in the first
// run after a pick, which clears the flag).
bool takeGizmoTurn(LightPresetEditor& editor);

}  // namespace Lumbrix
