// Light presets: named groups of point and spot lights. The lights of every
// enabled preset light each frame; a material preset may also place a
// preset's lights around the draw calls it reaches.
#pragma once

#include <map>
#include <string>

#include "lumbrix/preset_base.h"
#include "lumbrix/scene_light.h"

namespace Lumbrix {

// One light, copied unchanged into a frame's light list.
using LightDescription = SceneLight;

nlohmann::json writeLightDescription(const LightDescription& light);
// A missing key takes its fallback: direction (0, -10, 0), diffuse colour
// (1, 1, 1), attenuation radius 500, point radius 5, spot cosines 1,
// specular colour (0.5, 0.5, 0.5), shadow offset 5, attenuation exponent 1,
// group bits 1, the rest 0.
LightDescription readLightDescription(const nlohmann::json& object);

struct PresetLights : PresetBase {
    struct Light {
        LightDescription description;
        bool enabled = true;
    };
    std::map<std::string, Light> lights;

    // False for an entry without "lights" (a preset without lights is
    // written without the key, so it does not survive a save and load).
    bool readJson(const nlohmann::json& json) override;
    bool writeJson(nlohmann::json& json) const override;
};

// The first name made from `base` that `lights` does not hold: trailing
// digits count up keeping their width (point_00 -> point_01, lamp_99 ->
// lamp_100), a base without them gets "_000", "_001", ... The base itself
// is never returned.
std::string uniqueLightName(const std::map<std::string, PresetLights::Light>& lights, const std::string& base);

}  // namespace Lumbrix
