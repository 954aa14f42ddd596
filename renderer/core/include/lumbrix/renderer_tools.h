// What the State reads and calls of the renderer tools (the inspector's game
// editor and its preset libraries): the material and light presets it
// applies when a frame closes, and the two calls it makes into the tools.
// The tools own these; the State only borrows them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lumbrix/draw_call.h"
#include "lumbrix/scene_light.h"

namespace Lumbrix {

class State;
struct Workload;

struct LightPresetEntry {
    SceneLight light;
    bool enabled = true;
};

struct LightPreset {
    std::vector<LightPresetEntry> lights;
    bool sceneWide = false;  // its enabled lights light every frame
};

struct MaterialPreset {
    DrawMaterial attributes;  // with `enabledAttributes`
    std::uint8_t interpolationEnabled = 1;
    std::string lightPresetName;
    float lightPrimColorTint = 0.0f;
    float lightPrimAlphaAttenuation = 0.0f;
    float lightEnvColorTint = 0.0f;
    float lightEnvAlphaAttenuation = 0.0f;
    float lightScale = 1.0f;
};

struct PresetLibraries {
    std::vector<MaterialPreset> materials;
    std::map<std::string, LightPreset> lights;
};

class RendererTools {
public:
    virtual ~RendererTools() = default;
    // The game editor's turn, once per full sync and per paused screen update.
    virtual void runGameEditor(State& state) = 0;
    // The material presets (indices into `PresetLibraries::materials`) of the
    // draw-call presets that match the call of `workload`, in the order found.
    virtual void findDrawCallPresets(const Workload& workload, const DrawCall& call,
                                     std::vector<std::uint32_t>& materialIndices) = 0;
};

}  // namespace Lumbrix
