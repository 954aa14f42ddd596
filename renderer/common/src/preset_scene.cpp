/*
 * Loads and saves a scene preset's lighting, tonemapping and luminance settings as keys of one
 * flat JSON object. Both directions run the PresetBase part first and stop if it reports false.
 * Colours pass through the float3 conversions of json_serializers. A key missing on reading gives
 * a fixed default and does not keep the field's present value.
 */
#include "lumbrix/preset_scene.h"

#include "lumbrix/json_serializers.h"

namespace Lumbrix {

namespace {

// A float key takes any number and also a boolean (0 or 1).
float readFloat(const nlohmann::json& json, const char* key, float fallback) {
    // Only a missing key takes the fallback: a key that holds null or a string makes get throw.
    return json.contains(key) ? json.at(key).get<float>() : fallback;
}

float3 readColor(const nlohmann::json& json, const char* key) {
    return json.contains(key) ? json.at(key).get<float3>() : float3{};
}

}  // namespace

bool PresetScene::readJson(const nlohmann::json& json) {
    if (!PresetBase::readJson(json)) return false;
    // get_ref hands out the stored boolean itself, so a number such as 1 throws here, although the
    // float keys accept a boolean.
    estimateAmbientLight =
        json.contains("estimateAmbientLight") ? json.at("estimateAmbientLight").get_ref<const bool&>() : true;
    // The fields are assigned one by one, so an exception at a later key leaves the earlier ones
    // already replaced.
    ambientLightIntensity = readFloat(json, "ambientLightIntensity", 0.03f);
    ambientBaseColor = readColor(json, "ambientBaseColor");
    ambientNoGIColor = readColor(json, "ambientNoGIColor");
    eyeLightDiffuseColor = readColor(json, "eyeLightDiffuseColor");
    eyeLightSpecularColor = readColor(json, "eyeLightSpecularColor");
    giDiffuseStrength = readFloat(json, "giDiffuseStrength", 0.0f);
    giBackgroundStrength = readFloat(json, "giBackgroundStrength", 0.0f);
    tonemapExposure = readFloat(json, "tonemapExposure", 0.0f);
    tonemapWhite = readFloat(json, "tonemapWhite", 0.0f);
    tonemapBlack = readFloat(json, "tonemapBlack", 0.0f);
    minLuminance = readFloat(json, "minLuminance", 0.0f);
    luminanceRange = readFloat(json, "luminanceRange", 0.0f);
    lumaUpdateTime = readFloat(json, "lumaUpdateTime", 0.0f);
    return true;
}

bool PresetScene::writeJson(nlohmann::json& json) const {
    if (!PresetBase::writeJson(json)) return false;
    json["estimateAmbientLight"] = estimateAmbientLight;
    // Widening a float to double is exact, so reading gives back the same float: 0.03f is stored
    // as about 0.0299999993.
    json["ambientLightIntensity"] = static_cast<double>(ambientLightIntensity);
    json["ambientBaseColor"] = ambientBaseColor;
    json["ambientNoGIColor"] = ambientNoGIColor;
    json["eyeLightDiffuseColor"] = eyeLightDiffuseColor;
    json["eyeLightSpecularColor"] = eyeLightSpecularColor;
    json["giDiffuseStrength"] = static_cast<double>(giDiffuseStrength);
    json["giBackgroundStrength"] = static_cast<double>(giBackgroundStrength);
    json["tonemapExposure"] = static_cast<double>(tonemapExposure);
    json["tonemapWhite"] = static_cast<double>(tonemapWhite);
    json["tonemapBlack"] = static_cast<double>(tonemapBlack);
    json["minLuminance"] = static_cast<double>(minLuminance);
    json["luminanceRange"] = static_cast<double>(luminanceRange);
    json["lumaUpdateTime"] = static_cast<double>(lumaUpdateTime);
    return true;
}

}  // namespace Lumbrix
