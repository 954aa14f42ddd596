// The scene-wide lighting and tone-mapping settings of a frame. Nothing
// reads a scene library yet, so every frame carries the values a new
// preset has. A key missing from a library entry reads as its fallback,
// which is not always the new preset's value (most read as 0).
#pragma once

#include "lumbrix/float3.h"
#include "lumbrix/preset_base.h"

namespace Lumbrix {

class PresetScene : public PresetBase {
public:
    bool estimateAmbientLight = true;
    float ambientLightIntensity = 0.03f;
    float3 ambientBaseColor{0.03f, 0.03f, 0.03f};
    float3 ambientNoGIColor{0.03f, 0.03f, 0.03f};
    float3 eyeLightDiffuseColor{0.008f, 0.008f, 0.008f};
    float3 eyeLightSpecularColor{0.004f, 0.004f, 0.004f};
    float giDiffuseStrength = 1.5f;
    float giBackgroundStrength = 0.5f;
    float tonemapExposure = 0.35f;
    float tonemapWhite = 1.05f;
    float tonemapBlack = 0.0f;
    float minLuminance = 0.3f;
    float luminanceRange = 0.0f;
    float lumaUpdateTime = 1.1f;

    bool readJson(const nlohmann::json& json) override;
    bool writeJson(nlohmann::json& json) const override;
};

}  // namespace Lumbrix
