// Material presets: overrides of a draw call's material attributes (those
// whose bit is set in `enabledAttributes`), the interpolation switch the
// call takes, and an optional light preset whose lights are placed around
// every draw call the preset reaches.
#pragma once

#include <string>

#include "lumbrix/draw_call.h"
#include "lumbrix/preset_base.h"

namespace Lumbrix {

// The attribute block has the layout of a draw call's material.
using MaterialDescription = DrawMaterial;

// Every field zero, as a new preset holds it.
MaterialDescription emptyMaterialDescription();

nlohmann::json writeMaterialDescription(const MaterialDescription& description);
// A missing key takes its fallback: specular colour (1, 1, 1), specular
// exponent and both alpha multipliers 1, everything else 0.
MaterialDescription readMaterialDescription(const nlohmann::json& object);

struct PresetMaterial : PresetBase {
    MaterialDescription description = emptyMaterialDescription();
    std::string lightPresetName;
    float lightPrimColorTint = 0.0f;
    float lightPrimAlphaAttenuation = 0.0f;
    float lightEnvColorTint = 0.0f;
    float lightEnvAlphaAttenuation = 0.0f;
    float lightScale = 1.0f;
    bool interpolationEnabled = true;

    // False for an entry without "description", which is then not stored.
    bool readJson(const nlohmann::json& json) override;
    bool writeJson(nlohmann::json& json) const override;
};

}  // namespace Lumbrix
