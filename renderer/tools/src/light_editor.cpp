/*
 * Holds the light editor's selection, its edits to light presets and the geometry of the markers
 * in the scene. The selection is a pair of names, preset and light, resolved against the library
 * when needed, so a light that has gone simply reads as no selection. Adding, duplicating,
 * deleting and renaming change the library and then the names to keep both in step. The view
 * places new lights and, with its ray and projection fields filled in, sizes the markers and tests
 * the cursor against them.
 */
#include "lumbrix/light_editor.h"

#include <cmath>

namespace Lumbrix {

namespace {

float length3(const float4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The pointer leads into the library's own map, so it must not be used after that light is erased.
// An empty name on either side counts as no selection.
const PresetLights::Light* selectedLight(const LightPresetEditor& editor, const PresetLibrary<PresetLights>& library) {
    if (editor.selectedName.empty() || editor.selectedLightName.empty()) return nullptr;
    const auto preset = library.presets.find(editor.selectedName);
    if (preset == library.presets.end()) return nullptr;
    const auto light = preset->second.lights.find(editor.selectedLightName);
    return light == preset->second.lights.end() ? nullptr : &light->second;
}

}  // namespace

// Fills in only the origin and direction; the projection and ray fields keep their defaults for
// the caller to set. The matrix must be invertible. Rows are read because the translation stands
// in the last row: an inverse with last row (1, 2, 3, 1) gives the origin (1, 2, 3).
LightEditorView lightEditorViewOf(const float4x4& view) {
    const float4x4 invView = inverse(view);
    LightEditorView out;
    out.origin = invView.row(3);
    out.origin.w = 1.0f;
    // The camera's z axis points back at the viewer; it looks along -z.
    const float4 back = invView.row(2);
    // Dividing by the length removes any scale in the view, so distances along the direction are
    // in world units.
    const float l = length3(back);
    out.direction = {-back.x / l, -back.y / l, -back.z / l, 0.0f};
    return out;
}

bool hasLightSelection(const LightPresetEditor& editor, const PresetLibrary<PresetLights>& library) {
    return selectedLight(editor, library) != nullptr;
}

void addNewLight(LightPresetEditor& editor, PresetLibrary<PresetLights>& library, const std::string& presetName,
                 const LightEditorView& view) {
    // Creates the preset when the library has none of that name.
    PresetLights& preset = library.presets[presetName];
    const std::string name = uniqueLightName(preset.lights, "point_00");
    PresetLights::Light light;
    LightDescription& d = light.description;
    // Taken literally, origin - 150 x direction stands behind the viewer
    // with a direction that points where the viewer looks; the light goes in
    // front instead, where it can be seen and picked.
    d.position[0] = view.origin.x + 150.0f * view.direction.x;
    d.position[1] = view.origin.y + 150.0f * view.direction.y;
    d.position[2] = view.origin.z + 150.0f * view.direction.z;
    d.direction[0] = 0.0f;
    d.direction[1] = -1.0f;
    d.direction[2] = 0.0f;
    d.diffuseColor[0] = d.diffuseColor[1] = d.diffuseColor[2] = 1.0f;
    d.attenuationRadius = 500.0f;
    d.pointRadius = 15.0f;
    d.spotFalloffCosine = 1.0f;
    d.spotMaxCosine = 1.0f;
    d.specularColor[0] = d.specularColor[1] = d.specularColor[2] = 0.5f;
    d.shadowOffset = 5.0f;
    d.attenuationExponent = 1.0f;
    d.flickerIntensity = 0.0f;
    d.groupBits = 1;
    light.enabled = true;
    preset.lights[name] = light;
    editor.selectedLightName = name;
    editor.selectedName = presetName;
}

bool duplicateSelectedLight(LightPresetEditor& editor, PresetLibrary<PresetLights>& library,
                            const std::string& presetName) {
    const PresetLights::Light* light = selectedLight(editor, library);
    if (light == nullptr || editor.selectedName != presetName) return false;
    // Copied by value before the insert, so the new entry does not depend on a reference into the
    // map being changed.
    const PresetLights::Light copy = *light;
    PresetLights& preset = library.presets.at(presetName);
    const std::string name = uniqueLightName(preset.lights, editor.selectedLightName);
    preset.lights[name] = copy;
    editor.selectedLightName = name;
    return true;
}

bool deleteSelectedLight(LightPresetEditor& editor, PresetLibrary<PresetLights>& library,
                         const std::string& presetName) {
    if (selectedLight(editor, library) == nullptr || editor.selectedName != presetName) return false;
    // The erase needs the selected name, so the names are cleared only afterwards; clearing both
    // leaves no half selection.
    library.presets.at(presetName).lights.erase(editor.selectedLightName);
    editor.selectedLightName.clear();
    editor.selectedName.clear();
    return true;
}

// Returns a message to show, or null both when the rename is done and when there is nothing to do:
// no selection, or an unchanged name. The text is cut to 255 bytes before any comparison, so two
// long names that differ only beyond that count as the same.
const char* renameSelectedLight(LightPresetEditor& editor, PresetLibrary<PresetLights>& library,
                                const std::string& text) {
    if (selectedLight(editor, library) == nullptr) return nullptr;
    const std::string name = text.substr(0, 255);
    if (name == editor.selectedLightName) return nullptr;
    auto& lights = library.presets.at(editor.selectedName).lights;
    if (lights.count(name) != 0) return "That name is already being used.";
    if (name.empty()) return "Please enter a valid name.";
    // The map key cannot be changed in place, so the light is copied out before its old entry is
    // erased and stored again under the new name.
    const PresetLights::Light light = lights.at(editor.selectedLightName);
    lights.erase(editor.selectedLightName);
    lights[name] = light;
    editor.selectedLightName = name;
    return nullptr;
}

// Keeps the falloff cosine at or below the maximum: a falloff of 0.9 with a maximum of 0.7 becomes
// 0.7. Call it after either value changes.
void clampSpotFalloff(LightDescription& light) {
    light.spotFalloffCosine = std::fmin(light.spotMaxCosine, light.spotFalloffCosine);
}

// Radians. The cosine is negated first, so 1 gives pi, 0 gives pi/2 and -1 gives 0.
float spotConeHalfAngle(float cosine) { return std::acos(-cosine); }

float4 markerColor(const LightDescription& light) {
    const float* c = light.diffuseColor;
    const float l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    // Written as a negated test so that a NaN length also falls back to white, as black does.
    // Otherwise the colour is scaled to unit length: (3, 4, 0) becomes (0.6, 0.8, 0).
    if (!(l > 0.0f)) return {1.0f, 1.0f, 1.0f, 1.0f};
    return {c[0] / l, c[1] / l, c[2] / l, 1.0f};
}

float markerRadius(const LightEditorView& view, const float4& point) {
    const float4 d{point.x - view.origin.x, point.y - view.origin.y, point.z - view.origin.z, 0.0f};
    const float distance = view.orthographic ? 1.0f : length3(d);
    // The viewport height cancels out, leaving 0.01 x projectionScale x distance: scale 1 at
    // distance 200 gives radius 2. Growing with distance keeps the marker's size on screen steady.
    return (view.viewportHeight * 0.01f) / view.viewportHeight * view.projectionScale * distance;
}

bool cursorOnMarker(const LightEditorView& view, const float4& centre) {
    const float r = markerRadius(view, centre);
    // Ray against sphere: the closest approach within the radius, ahead of the ray.
    const float4 o{centre.x - view.rayOrigin.x, centre.y - view.rayOrigin.y, centre.z - view.rayOrigin.z, 0.0f};
    const float along = o.x * view.rayDirection.x + o.y * view.rayDirection.y + o.z * view.rayDirection.z;
    // Pythagoras, which holds only for a unit rayDirection. A centre 10 along the ray and 1 beside
    // it gives 101 - 100 = 1, a hit for radius 2. The ahead test also accepts a ray that starts
    // inside the sphere.
    const float squared = o.x * o.x + o.y * o.y + o.z * o.z - along * along;
    const bool ahead = along >= 0.0f || o.x * o.x + o.y * o.y + o.z * o.z <= r * r;
    return ahead && squared <= r * r;
}

std::optional<std::pair<std::string, std::string>> pickLightMarker(const PresetLibrary<PresetLights>& library,
                                                                   const std::set<std::string>& openPresets,
                                                                   const LightEditorView& view) {
    std::optional<std::pair<std::string, std::string>> picked;
    for (const auto& [presetName, preset] : library.presets) {
        if (openPresets.count(presetName) == 0) continue;
        for (const auto& [lightName, light] : preset.lights) {
            const float* p = light.description.position;
            const float4 centre{p[0], p[1], p[2], 1.0f};
            // A later hit replaces an earlier one, so among overlapping markers the last in
            // iteration order is picked, whatever the distance.
            if (cursorOnMarker(view, centre)) picked = std::make_pair(presetName, lightName);
        }
    }
    return picked;
}

void selectPickedLight(LightPresetEditor& editor, const std::pair<std::string, std::string>& picked) {
    editor.selectedName = picked.first;
    editor.selectedLightName = picked.second;
    editor.lightPickedInScene = true;
}

// A pick in the scene costs the gizmo one turn: the first call after it clears the flag and
// returns false, later calls return true until the next pick.
bool takeGizmoTurn(LightPresetEditor& editor) {
    if (editor.lightPickedInScene) {
        editor.lightPickedInScene = false;
        return false;
    }
    return true;
}

}  // namespace Lumbrix
