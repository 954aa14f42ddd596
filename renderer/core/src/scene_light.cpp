/*
 * Reduces many lights to one ambient colour and one directional light. Lights are first added to
 * running sums, the directional ones grouped by direction; the two const methods then turn the
 * sums into averages, so they are called after the adding. reset() must come before the next set
 * of lights.
 */
#include "lumbrix/scene_light.h"

#include <cmath>

namespace Lumbrix {

void LightAccumulator::reset() {
    groups.clear();
    pointGroups.clear();
    ambientSum = {};
    ambientCount = 0;
}

void LightAccumulator::addLight(const LightRecords& lights, std::uint32_t i, bool skipPointLights) {
    if (skipPointLights && lights.attenuation(i) != 0) return;
    const float r = static_cast<float>(lights.red(i)) / 255.0f;
    const float g = static_cast<float>(lights.green(i)) / 255.0f;
    const float b = static_cast<float>(lights.blue(i)) / 255.0f;
    // Bright colours count more: white weighs 3, a grey of 0.5 weighs 0.75 and black nothing.
    const float w = r * r + g * g + b * b;
    const float4 d{static_cast<float>(lights.directionX(i)) / 127.0f, static_cast<float>(lights.directionY(i)) / 127.0f,
                   static_cast<float>(lights.directionZ(i)) / 127.0f, 0.0f};
    for (LightGroup& group : groups) {
        // Exact comparison works because equal integer components give equal floats. Directions
        // that differ by one step form separate groups.
        if (group.direction.x == d.x && group.direction.y == d.y && group.direction.z == d.z) {
            group.colorSum.x += r * w;
            group.colorSum.y += g * w;
            group.colorSum.z += b * w;
            group.weight += w;
            return;
        }
    }
    groups.push_back({d, {r * w, g * w, b * w, 0.0f}, w});
}

void LightAccumulator::addAmbient(const LightRecords& lights, std::uint32_t i) {
    ambientSum.x += static_cast<float>(lights.red(i)) / 255.0f;
    ambientSum.y += static_cast<float>(lights.green(i)) / 255.0f;
    ambientSum.z += static_cast<float>(lights.blue(i)) / 255.0f;
    ambientCount++;
}

float4 LightAccumulator::ambientColor(float intensity) const {
    // No ambient colour gives black rather than a division by zero.
    if (ambientCount == 0) return {};
    const auto count = static_cast<float>(ambientCount);
    return {ambientSum.x / count * intensity, ambientSum.y / count * intensity, ambientSum.z / count * intensity, 0.0f};
}

SceneLight LightAccumulator::dominantLight(float intensity, float distance) const {
    const LightGroup* chosen = nullptr;
    for (const LightGroup& group : groups) {
        // Groups of weight 0 are passed over, as the division below would fail on them. On equal
        // weights the group added first stays.
        if (group.weight > 0.0f && (chosen == nullptr || group.weight > chosen->weight)) chosen = &group;
    }
    float4 color{0.8f, 0.7f, 0.6f, 0.0f};
    float4 d{0.5f, 1.0f, 0.0f, 0.0f};
    if (chosen != nullptr) {
        // White (weight 3) and red (weight 1) from one direction sum to 4, 3, 3 and give 1, 0.75,
        // 0.75.
        color = {chosen->colorSum.x / chosen->weight, chosen->colorSum.y / chosen->weight,
                 chosen->colorSum.z / chosen->weight, 0.0f};
        d = chosen->direction;
    }
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    SceneLight light;
    for (int c = 0; c < 3; c++) {
        // The position lies at the given distance along the direction, while the stored direction
        // keeps its original length.
        light.position[c] = d[c] / length * distance;
        light.direction[c] = d[c];
        light.diffuseColor[c] = color[c] * intensity;
        light.specularColor[c] = color[c] * intensity * 0.5f;
    }
    light.attenuationRadius = 1e11f;
    light.pointRadius = distance * 0.01f;
    light.spotFalloffCosine = 1.0f;
    light.spotMaxCosine = 1.0f;
    light.shadowOffset = 0.0f;
    light.attenuationExponent = 1.0f;
    light.flickerIntensity = 0.0f;
    light.groupBits = 1;
    return light;
}

}  // namespace Lumbrix
