/*
 * Copies the edited preset libraries into the published ones in the form the renderer takes.
 * Published materials keep the order of drawCalls.materialCopies, so an index from a match fits
 * both lists, and they are appended to until a clear starts them over. Lights are instead rebuilt
 * whole on each call.
 */
#include "lumbrix/renderer_presets.h"

#include "lumbrix/workload.h"

namespace Lumbrix {

MaterialPreset appliedMaterial(const PresetMaterial& material) {
    MaterialPreset applied;
    applied.attributes = material.description;
    applied.interpolationEnabled = material.interpolationEnabled ? 1 : 0;
    applied.lightPresetName = material.lightPresetName;
    applied.lightPrimColorTint = material.lightPrimColorTint;
    applied.lightPrimAlphaAttenuation = material.lightPrimAlphaAttenuation;
    applied.lightEnvColorTint = material.lightEnvColorTint;
    applied.lightEnvAlphaAttenuation = material.lightEnvAlphaAttenuation;
    applied.lightScale = material.lightScale;
    return applied;
}

// Only a reference is kept, so the published libraries must outlive this object.
RendererPresets::RendererPresets(PresetLibraries& published) : published_(published) {
    published_.materials.clear();
    publishLights();
}

void RendererPresets::findDrawCallPresets(const Workload& workload, const DrawCall& call,
                                          std::vector<std::uint32_t>& indices) {
    const std::span<const std::uint32_t> found =
        drawCalls.matchMaterials(makeDrawCallKey(call, workload.drawCallTiles), materials.presets);
    indices.assign(found.begin(), found.end());
    publishMaterials();
}

void RendererPresets::publishMaterials() {
    // Size alone cannot reveal a clear followed by refilling, so the clear count is compared as
    // well. Otherwise only the tail is added: 3 published against 5 copies appends indices 3 and
    // 4.
    if (publishedClearCount_ != drawCalls.clearCount()) {
        published_.materials.clear();
        publishedClearCount_ = drawCalls.clearCount();
    }
    for (std::size_t i = published_.materials.size(); i < drawCalls.materialCopies.size(); ++i)
        published_.materials.push_back(appliedMaterial(drawCalls.materialCopies[i]));
}

void RendererPresets::clearMatches() {
    drawCalls.clearMatches();
    publishMaterials();
}

void RendererPresets::updateMaterialCopy(const std::string& name, const PresetMaterial& material) {
    drawCalls.updateMaterialCopy(name, material);
    publishMaterials();
    // publishMaterials only appends, so an entry already published has to be overwritten here.
    const auto index = drawCalls.materialIndices.find(name);
    if (index != drawCalls.materialIndices.end()) published_.materials[index->second] = appliedMaterial(material);
}

void RendererPresets::publishLights() {
    published_.lights.clear();
    for (const auto& [name, preset] : lights.presets) {
        LightPreset& applied = published_.lights[name];
        applied.sceneWide = preset.enabled;
        // Disabled lights are copied too, with their flag, while their names are dropped.
        for (const auto& [lightName, light] : preset.lights) applied.lights.push_back({light.description, light.enabled});
    }
}

}  // namespace Lumbrix
