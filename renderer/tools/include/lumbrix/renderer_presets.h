// The renderer's four preset libraries and the draw-call library's answers,
// kept in the form the renderer state applies when a frame closes: the
// material copies the draw-call presets pick, indexed as the draw-call
// library indexes them, and the light presets with their lights in name
// order. Libraries start empty; the preset editors and library files fill
// them. Runs on the thread that builds frames and takes no lock.
#pragma once

#include <cstdint>
#include <vector>

#include "lumbrix/preset_draw_call.h"
#include "lumbrix/preset_editor.h"
#include "lumbrix/preset_lights.h"
#include "lumbrix/preset_library.h"
#include "lumbrix/preset_material.h"
#include "lumbrix/preset_scene.h"
#include "lumbrix/renderer_tools.h"

namespace Lumbrix {

struct Workload;

class RendererPresets {
public:
    // `published` is the renderer state's record of what it applies.
    explicit RendererPresets(PresetLibraries& published);

    PresetLibrary<PresetScene> scenes;
    PresetLibrary<PresetMaterial> materials;
    PresetLibrary<PresetLights> lights;
    DrawCallLibrary drawCalls;
    // One editor record per kind, beside its library.
    PresetEditor sceneEditor;
    DrawCallPresetEditor drawCallEditor;
    PresetEditor materialEditor;
    LightPresetEditor lightEditor;

    // The draw-call step: the indices into the published materials of the
    // material presets that apply to `call`, in the order to apply them.
    void findDrawCallPresets(const Workload& workload, const DrawCall& call, std::vector<std::uint32_t>& indices);
    // After any change to the draw-call presets.
    void clearMatches();
    // After an edit of a material preset: its copy, if it has one, follows.
    void updateMaterialCopy(const std::string& name, const PresetMaterial& material);
    // After any change to the light library.
    void publishLights();

private:
    void publishMaterials();

    PresetLibraries& published_;
    std::uint64_t publishedClearCount_ = 0;
};

// What the state applies of a material preset.
MaterialPreset appliedMaterial(const PresetMaterial& material);

}  // namespace Lumbrix
