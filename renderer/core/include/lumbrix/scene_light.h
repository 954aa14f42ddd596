// The renderer's scene light record (lighting presets and the ray-traced
// path), and the per-projection accumulator that turns the game's
// directional lights into one dominant scene light.
#pragma once

#include <cstdint>
#include <vector>

#include "lumbrix/matrix_math.h"

namespace Lumbrix {

struct SceneLight {
    float position[3] = {};
    float direction[3] = {};
    float diffuseColor[3] = {};
    float attenuationRadius = 0.0f;
    float pointRadius = 0.0f;
    float spotFalloffCosine = 0.0f;
    float spotMaxCosine = 0.0f;
    float specularColor[3] = {};
    float shadowOffset = 0.0f;
    float attenuationExponent = 0.0f;
    float flickerIntensity = 0.0f;
    std::uint32_t groupBits = 0;
};

// The RSP's light records as its state holds them: 16 bytes each, in the
// game's light layout kept as 32-bit words in host order (colour r, g, b,
// the attenuation byte, the colour copy, direction x, y, z), so byte n of a
// record sits at n XOR 3.
struct LightRecords {
    const std::uint8_t* records = nullptr;

    std::uint8_t byte(std::uint32_t index, std::uint32_t offset) const { return records[index * 16 + (offset ^ 3)]; }
    std::uint8_t red(std::uint32_t i) const { return byte(i, 0); }
    std::uint8_t green(std::uint32_t i) const { return byte(i, 1); }
    std::uint8_t blue(std::uint32_t i) const { return byte(i, 2); }
    std::uint8_t attenuation(std::uint32_t i) const { return byte(i, 3); }
    std::int8_t directionX(std::uint32_t i) const { return static_cast<std::int8_t>(byte(i, 8)); }
    std::int8_t directionY(std::uint32_t i) const { return static_cast<std::int8_t>(byte(i, 9)); }
    std::int8_t directionZ(std::uint32_t i) const { return static_cast<std::int8_t>(byte(i, 10)); }
};

struct LightGroup {
    float4 direction;  // the key: the game's direction bytes / 127
    float4 colorSum;   // sum of colour x weight
    float weight = 0.0f;
};

struct LightAccumulator {
    std::vector<LightGroup> groups;
    std::vector<LightGroup> pointGroups;  // emptied by reset; not filled here
    float4 ambientSum;
    std::uint32_t ambientCount = 0;

    void reset();
    void addLight(const LightRecords& lights, std::uint32_t i, bool skipPointLights);
    void addAmbient(const LightRecords& lights, std::uint32_t i);
    // (0, 0, 0, 0) when no ambient colour was added.
    float4 ambientColor(float intensity) const;
    SceneLight dominantLight(float intensity, float distance) const;
};

}  // namespace Lumbrix
