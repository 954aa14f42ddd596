/*
 * Converts material presets to and from JSON. The description is a nested object with its own read
 * and write functions, while the preset's light and interpolation settings sit beside it. Reading
 * starts from a zeroed description and fills it key by key, so an older or partial file still
 * loads with fallbacks, but a preset without a description is refused. The keys on both sides must
 * stay the same.
 */
#include "lumbrix/preset_material.h"

#include <array>
#include <bit>
#include <cstddef>

#include "preset_json.h"

namespace Lumbrix {

using namespace preset_json;

MaterialDescription emptyMaterialDescription() {
    // Zero bytes give 0.0f and 0 in the fields, so nothing is left indeterminate. bit_cast
    // compiles only while MaterialDescription is trivially copyable, which rules out members such
    // as a std::string.
    return std::bit_cast<MaterialDescription>(std::array<std::byte, sizeof(MaterialDescription)>{});
}

nlohmann::json writeMaterialDescription(const MaterialDescription& d) {
    nlohmann::json j = nlohmann::json::object();
    j["ignoreNormalFactor"] = number(d.ignoreNormalFactor);
    j["uvDetailScale"] = number(d.uvDetailScale);
    j["reflectionFactor"] = number(d.reflectionFactor);
    j["reflectionFresnelFactor"] = number(d.reflectionFresnelFactor);
    j["roughnessFactor"] = number(d.roughnessFactor);
    j["refractionFactor"] = number(d.refractionFactor);
    j["shadowCatcherFactor"] = number(d.shadowCatcherFactor);
    j["specularColor"] = array(d.specularColor);
    j["specularExponent"] = number(d.specularExponent);
    j["solidAlphaMultiplier"] = number(d.solidAlphaMultiplier);
    j["shadowAlphaMultiplier"] = number(d.shadowAlphaMultiplier);
    j["depthOrderBias"] = number(d.depthOrderBias);
    j["depthDecalBias"] = number(d.depthDecalBias);
    j["shadowRayBias"] = number(d.shadowRayBias);
    j["selfLight"] = array(d.selfLight);
    // Bit masks are stored as integers and do not pass through number() as the floats do.
    j["lightGroupMaskBits"] = d.lightGroupMaskBits;
    j["diffuseColorMix"] = array(d.diffuseColorMix);
    j["rspLightDiffuseMix"] = number(d.rspLightDiffuseMix);
    j["enabledAttributes"] = d.enabledAttributes;
    return j;
}

MaterialDescription readMaterialDescription(const nlohmann::json& j) {
    // Without this a non-object would read as a material of fallbacks, since contains() finds no
    // key in it.
    requireObject(j);
    MaterialDescription d = emptyMaterialDescription();
    d.ignoreNormalFactor = value(j, "ignoreNormalFactor", 0.0f);
    d.uvDetailScale = value(j, "uvDetailScale", 0.0f);
    d.reflectionFactor = value(j, "reflectionFactor", 0.0f);
    d.reflectionFresnelFactor = value(j, "reflectionFresnelFactor", 0.0f);
    d.roughnessFactor = value(j, "roughnessFactor", 0.0f);
    d.refractionFactor = value(j, "refractionFactor", 0.0f);
    d.shadowCatcherFactor = value(j, "shadowCatcherFactor", 0.0f);
    floats(j, "specularColor", d.specularColor, {1.0f, 1.0f, 1.0f});
    // Fallbacks differ from the zeroed start for the specular colour, the exponent and the two
    // alpha multipliers: a missing exponent reads as 1, not 0.
    d.specularExponent = value(j, "specularExponent", 1.0f);
    d.solidAlphaMultiplier = value(j, "solidAlphaMultiplier", 1.0f);
    d.shadowAlphaMultiplier = value(j, "shadowAlphaMultiplier", 1.0f);
    d.depthOrderBias = value(j, "depthOrderBias", 0.0f);
    d.depthDecalBias = value(j, "depthDecalBias", 0.0f);
    d.shadowRayBias = value(j, "shadowRayBias", 0.0f);
    floats(j, "selfLight", d.selfLight, {0.0f, 0.0f, 0.0f});
    d.lightGroupMaskBits = value<std::uint32_t>(j, "lightGroupMaskBits", 0);
    floats(j, "diffuseColorMix", d.diffuseColorMix, {0.0f, 0.0f, 0.0f, 0.0f});
    d.rspLightDiffuseMix = value(j, "rspLightDiffuseMix", 0.0f);
    // With this key missing no attribute is enabled, even where the file gives values for the
    // fields.
    d.enabledAttributes = value<std::uint32_t>(j, "enabledAttributes", 0);
    return d;
}

bool PresetMaterial::readJson(const nlohmann::json& json) {
    if (!PresetBase::readJson(json)) return false;
    if (!json.contains("description")) return false;
    description = readMaterialDescription(json.at("description"));
    // The type is spelled out because it cannot be deduced from {}. An empty name stands for no
    // light preset.
    lightPresetName = value<std::string>(json, "lightPresetName", {});
    lightPrimColorTint = value(json, "lightPrimColorTint", 0.0f);
    lightPrimAlphaAttenuation = value(json, "lightPrimAlphaAttenuation", 0.0f);
    lightEnvColorTint = value(json, "lightEnvColorTint", 0.0f);
    lightEnvAlphaAttenuation = value(json, "lightEnvAlphaAttenuation", 0.0f);
    lightScale = value(json, "lightScale", 1.0f);
    // Takes a JSON boolean only; a 0 or 1 here raises a type error.
    interpolationEnabled = flag(json, "interpolationEnabled", true);
    return true;
}

bool PresetMaterial::writeJson(nlohmann::json& json) const {
    if (!PresetBase::writeJson(json)) return false;
    json["description"] = writeMaterialDescription(description);
    json["lightPresetName"] = lightPresetName;
    json["lightPrimColorTint"] = number(lightPrimColorTint);
    json["lightPrimAlphaAttenuation"] = number(lightPrimAlphaAttenuation);
    json["lightEnvColorTint"] = number(lightEnvColorTint);
    json["lightEnvAlphaAttenuation"] = number(lightEnvAlphaAttenuation);
    json["lightScale"] = number(lightScale);
    json["interpolationEnabled"] = interpolationEnabled;
    return true;
}

}  // namespace Lumbrix
