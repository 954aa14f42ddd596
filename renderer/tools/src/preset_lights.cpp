/*
 * Converts light presets to and from JSON and finds free names for lights. A preset's lights are
 * stored as an array of name, description and enabled flag; the description goes through a read
 * and a write function whose keys must stay the same. Names are made free by counting up trailing
 * digits or by appending a numbered suffix.
 */
#include "lumbrix/preset_lights.h"

#include <cstdio>

#include "preset_json.h"

namespace Lumbrix {

using namespace preset_json;

nlohmann::json writeLightDescription(const LightDescription& l) {
    nlohmann::json j = nlohmann::json::object();
    j["position"] = array(l.position);
    j["direction"] = array(l.direction);
    j["diffuseColor"] = array(l.diffuseColor);
    j["attenuationRadius"] = number(l.attenuationRadius);
    j["pointRadius"] = number(l.pointRadius);
    j["spotFalloffCosine"] = number(l.spotFalloffCosine);
    j["spotMaxCosine"] = number(l.spotMaxCosine);
    j["specularColor"] = array(l.specularColor);
    j["shadowOffset"] = number(l.shadowOffset);
    j["attenuationExponent"] = number(l.attenuationExponent);
    j["flickerIntensity"] = number(l.flickerIntensity);
    j["groupBits"] = l.groupBits;
    return j;
}

LightDescription readLightDescription(const nlohmann::json& j) {
    // contains() is false for anything but an object, so without this check a string or a number
    // would read as a light made of defaults.
    requireObject(j);
    LightDescription l;
    floats(j, "position", l.position, {0.0f, 0.0f, 0.0f});
    floats(j, "direction", l.direction, {0.0f, -10.0f, 0.0f});
    l.attenuationRadius = value(j, "attenuationRadius", 500.0f);
    l.pointRadius = value(j, "pointRadius", 5.0f);
    l.spotFalloffCosine = value(j, "spotFalloffCosine", 1.0f);
    l.spotMaxCosine = value(j, "spotMaxCosine", 1.0f);
    floats(j, "diffuseColor", l.diffuseColor, {1.0f, 1.0f, 1.0f});
    floats(j, "specularColor", l.specularColor, {0.5f, 0.5f, 0.5f});
    l.shadowOffset = value(j, "shadowOffset", 5.0f);
    l.attenuationExponent = value(j, "attenuationExponent", 1.0f);
    l.flickerIntensity = value(j, "flickerIntensity", 0.0f);
    l.groupBits = value<std::uint32_t>(j, "groupBits", 1);
    return l;
}

bool PresetLights::readJson(const nlohmann::json& json) {
    if (!PresetBase::readJson(json)) return false;
    if (!json.contains("lights")) return false;
    for (const nlohmann::json& entry : json.at("lights")) {
        const std::string name = entry.at("name").get<std::string>();
        if (name.empty()) continue;
        Light light;
        light.description = readLightDescription(entry.at("description"));
        light.enabled = entry.at("enabled").get_ref<const nlohmann::json::boolean_t&>();
        // A repeated name replaces the earlier entry, so the last one in the array wins. Lights
        // already in the map under other names stay.
        lights[name] = light;
    }
    return true;
}

bool PresetLights::writeJson(nlohmann::json& json) const {
    if (!PresetBase::writeJson(json)) return false;
    for (const auto& [name, light] : lights) {
        nlohmann::json entry = nlohmann::json::object();
        entry["name"] = name;
        entry["description"] = writeLightDescription(light.description);
        entry["enabled"] = light.enabled;
        json["lights"].push_back(std::move(entry));
    }
    return true;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Adds one to the number of the name's trailing digits, keeping its width.
void countUp(std::string& name) {
    std::size_t i = name.size();
    while (i > 0 && isDigit(name[i - 1])) {
        if (name[i - 1] != '9') {
            ++name[i - 1];
            return;
        }
        // A nine turns to zero and carries to the left: "lamp_199" becomes "lamp_200".
        name[i - 1] = '0';
        --i;
    }
    // Reached when no digit is left to take the carry, so the number gains one: "lamp_99" became
    // "lamp_00" and is now "lamp_100".
    name.insert(i, 1, '1');
}

}  // namespace

std::string uniqueLightName(const std::map<std::string, PresetLights::Light>& lights, const std::string& base) {
    if (!base.empty() && isDigit(base.back())) {
        std::string candidate = base;
        // Counts before the first lookup, so the base itself is not returned even when free:
        // "lamp_007" gives "lamp_008" or later.
        do countUp(candidate);
        while (lights.count(candidate) != 0);
        return candidate;
    }
    // Base "lamp" tries "lamp_000", then "lamp_001"; past 999 the suffix simply widens.
    for (unsigned i = 0;; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "_%03u", i);
        const std::string candidate = base + number;
        if (lights.count(candidate) == 0) return candidate;
    }
}

}  // namespace Lumbrix
