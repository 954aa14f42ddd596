#include "lumbrix/preset_windows.h"

#include <imgui.h>

#include <cmath>

#include "lumbrix/renderer_presets.h"

namespace Lumbrix {

namespace {

float4 transformPoint(const float4& p, const float4x4& m) {
    float4 out{};
    for (int c = 0; c < 4; c++) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + p.w * m.m[3][c];
    return out;
}

float4 unproject(const float4x4& inverseViewProj, float x, float y, float z) {
    float4 p = transformPoint(float4{x, y, z, 1.0f}, inverseViewProj);
    if (p.w != 0.0f) p = float4{p.x / p.w, p.y / p.w, p.z / p.w, 1.0f};
    return p;
}

}  // namespace

LightEditorView lightEditorFrameView(const float4x4& view, const float4x4& projection, float mouseX, float mouseY,
                                     const PictureRectangle& picture) {
    LightEditorView out = lightEditorViewOf(view);
    const float width = picture.width, height = picture.height;
    out.viewportHeight = height > 0.0f ? height : 1.0f;
    // The picture's height in world units at distance 1 (2 tan(fov / 2) for a
    // perspective), so a marker of 0.01 x that x distance is a hundredth of it.
    out.projectionScale = projection.m[1][1] != 0.0f ? 2.0f / std::fabs(projection.m[1][1]) : 1.0f;
    out.orthographic = projection.m[2][3] == 0.0f;
    const float4x4 inverseViewProj = inverse(view * projection);
    const float x = width > 0.0f ? (mouseX - picture.x) / width * 2.0f - 1.0f : 0.0f;
    const float y = height > 0.0f ? 1.0f - (mouseY - picture.y) / height * 2.0f : 0.0f;
    // A point of the picture under the mouse; the depth convention of the
    // game's projections does not matter, nor an infinite far plane.
    if (out.orthographic) {
        out.rayOrigin = unproject(inverseViewProj, x, y, -1.0f);
        out.rayDirection = out.direction;
        return out;
    }
    const float4 point = unproject(inverseViewProj, x, y, 0.0f);
    const float4 d{point.x - out.origin.x, point.y - out.origin.y, point.z - out.origin.z, 0.0f};
    const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    out.rayOrigin = out.origin;
    out.rayDirection = l > 0.0f ? float4{d.x / l, d.y / l, d.z / l, 0.0f} : out.direction;
    return out;
}

void drawPresetWindowSwitches(PresetWindows& windows) {
    PresetWidgets& widgets = windows.widgets;
    widgets.heading("Preset libraries");
    widgets.scopedCheckbox("Scene library", windows.sceneOpen);
    widgets.sameLine();
    widgets.scopedCheckbox("Draw call library", windows.drawCallOpen);
    widgets.sameLine();
    widgets.scopedCheckbox("Material library", windows.materialOpen);
    widgets.sameLine();
    widgets.scopedCheckbox("Light library", windows.lightOpen);
}

void drawPresetWindows(RendererPresets& presets, PresetWindows& windows, const LightListInput& input) {
    PresetWidgets& widgets = windows.widgets;
    if (windows.sceneOpen) {
        if (ImGui::Begin("Scene library", &windows.sceneOpen)) {
            drawPresetList(widgets, presets.sceneEditor, presets.scenes, "##scenePresets");
            drawScenePresetProperties(widgets, presets.sceneEditor, presets.scenes);
        }
        ImGui::End();
    }
    DrawCallPresetEditor& drawCallEditor = presets.drawCallEditor;
    if (drawCallEditor.newFromDrawCall) {
        windows.drawCallOpen = true;
        ImGui::SetNextWindowCollapsed(false);
        ImGui::SetNextWindowFocus();
    }
    if (windows.drawCallOpen) {
        if (ImGui::Begin(drawCallEditor.windowTitle.c_str(), &windows.drawCallOpen)) {
            drawDrawCallPresetList(widgets, drawCallEditor, presets.drawCalls);
            drawDrawCallPresetProperties(widgets, drawCallEditor, presets.drawCalls, presets.materials.presets);
        }
        ImGui::End();
    }
    if (windows.materialOpen) {
        if (ImGui::Begin("Material library", &windows.materialOpen)) {
            // A renamed, deleted or loaded material preset leaves the copies
            // taken by name stale: the draw calls are matched again.
            if (drawPresetList(widgets, presets.materialEditor, presets.materials, "##materialPresets"))
                presets.clearMatches();
            if (drawMaterialPresetProperties(widgets, presets.materialEditor, presets.materials, presets.lights)) {
                const std::string& name = presets.materialEditor.selectedName;
                presets.updateMaterialCopy(name, presets.materials.presets.at(name));
            }
        }
        ImGui::End();
    }
    if (windows.lightOpen) {
        if (ImGui::Begin("Light library", &windows.lightOpen)) {
            drawLightPresetList(widgets, presets.lightEditor, presets.lights, input);
            drawLightPresetProperties(widgets, presets.lightEditor, presets.lights, &input);
        }
        ImGui::End();
        // Enable boxes, lights and their values change in many places; the
        // renderer's copy follows once per frame the window is shown.
        presets.publishLights();
    }
}

}  // namespace Lumbrix
