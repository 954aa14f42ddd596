/*
 * Checks how light records are gathered into groups by direction and how one scene light and one
 * ambient colour are taken from them. Lights packs readable values into the byte-swizzled layout,
 * and its records() view is what the accumulator reads by index. Tests add lights first, then look
 * at the groups or ask for the dominant light, which falls back to a fixed default when nothing
 * contributes.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lumbrix/scene_light.h"

namespace {

using Lumbrix::LightAccumulator;
using Lumbrix::LightRecords;

struct Light {
    std::uint8_t r, g, b, attenuation;
    std::int8_t x, y, z;
};

// The RSP's light records: 16 bytes each, byte n of the game's layout at
// n XOR 3 (32-bit words in host order).
class Lights {
public:
    // The buffer has 16 zero bytes more than the lights need, so a zero record follows the last
    // one.
    explicit Lights(std::initializer_list<Light> lights) : bytes_(lights.size() * 16 + 16, 0) {
        std::size_t i = 0;
        for (const Light& l : lights) {
            const std::uint8_t layout[16] = {l.r, l.g, l.b, l.attenuation, l.r, l.g, l.b, l.attenuation,
                                             static_cast<std::uint8_t>(l.x), static_cast<std::uint8_t>(l.y),
                                             static_cast<std::uint8_t>(l.z), 0, 0, 0, 0, 0};
            // With n ^ 3, red (n = 0) lands at byte 3 of the record and x (n = 8) at byte 11.
            for (std::size_t n = 0; n < 16; n++) bytes_[i * 16 + (n ^ 3)] = layout[n];
            i++;
        }
    }
    // The view points into bytes_, so the Lights object must outlive its use.
    LightRecords records() const { return {bytes_.data()}; }

private:
    std::vector<std::uint8_t> bytes_;
};

// The expected sums fit a weight of the colour's squared length: 1 + 0.16 + 0.04 = 1.2 per light,
// with the colour multiplied by it. Two lights then give 2 x 1.2 x (1, 0.4, 0.2) = (2.4, 0.96,
// 0.48).
TEST(LightAccumulator, SameDirectionBytesFallIntoOneGroup) {
    const Lights lights{{255, 102, 51, 0, -127, 0, 127}, {255, 102, 51, 0, -127, 0, 127}, {255, 102, 51, 0, -127, 1, 127}};
    LightAccumulator acc;
    acc.addLight(lights.records(), 0, false);
    acc.addLight(lights.records(), 1, false);
    ASSERT_EQ(acc.groups.size(), 1u);
    const Lumbrix::LightGroup& g = acc.groups[0];
    EXPECT_NEAR(g.colorSum.x, 2.4f, 1e-5f);
    EXPECT_NEAR(g.colorSum.y, 0.96f, 1e-5f);
    EXPECT_NEAR(g.colorSum.z, 0.48f, 1e-5f);
    EXPECT_NEAR(g.weight, 2.4f, 1e-5f);
    EXPECT_EQ(g.direction, (Lumbrix::float4{-1.0f, 0.0f, 1.0f, 0.0f}));
    // The y byte differs by one, and that is enough for a second group: directions are not merged
    // by nearness.
    acc.addLight(lights.records(), 2, false);
    EXPECT_EQ(acc.groups.size(), 2u);
}

// The non-zero attenuation byte, 8, is what sets this record apart. When it is not skipped, its x,
// y and z are divided by 127 like those of a directional light.
TEST(LightAccumulator, PointLightsAreSkippedOnlyWhenAsked) {
    const Lights lights{{200, 0, 0, 8, 10, 20, 30}};
    LightAccumulator acc;
    acc.addLight(lights.records(), 0, true);
    EXPECT_TRUE(acc.groups.empty());
    acc.addLight(lights.records(), 0, false);
    ASSERT_EQ(acc.groups.size(), 1u);
    EXPECT_EQ(acc.groups[0].direction, (Lumbrix::float4{10 / 127.0f, 20 / 127.0f, 30 / 127.0f, 0.0f}));
}

// Holds for intensity 1.5 and distance 25000. The position is the direction (0.5, 1, 0) normalised
// and then scaled: 0.5 / 1.1180 x 25000 = 11180.34, while the direction itself stays unnormalised.
// Diffuse is 1.5 x (0.8, 0.7, 0.6), and specular is half of that.
void expectDefaultLight(const Lumbrix::SceneLight& light) {
    EXPECT_NEAR(light.position[0], 11180.34f, 0.01f);
    EXPECT_NEAR(light.position[1], 22360.68f, 0.01f);
    EXPECT_FLOAT_EQ(light.position[2], 0.0f);
    EXPECT_FLOAT_EQ(light.direction[0], 0.5f);
    EXPECT_FLOAT_EQ(light.direction[1], 1.0f);
    EXPECT_FLOAT_EQ(light.diffuseColor[0], 1.2f);
    EXPECT_FLOAT_EQ(light.diffuseColor[1], 1.05f);
    EXPECT_FLOAT_EQ(light.diffuseColor[2], 0.9f);
    EXPECT_FLOAT_EQ(light.specularColor[0], 0.6f);
    EXPECT_FLOAT_EQ(light.specularColor[1], 0.525f);
    EXPECT_FLOAT_EQ(light.specularColor[2], 0.45f);
    EXPECT_FLOAT_EQ(light.pointRadius, 250.0f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(light.attenuationRadius), 0x51BA43B7u);
    EXPECT_EQ(light.spotFalloffCosine, 1.0f);
    EXPECT_EQ(light.spotMaxCosine, 1.0f);
    EXPECT_EQ(light.shadowOffset, 0.0f);
    EXPECT_EQ(light.attenuationExponent, 1.0f);
    EXPECT_EQ(light.flickerIntensity, 0.0f);
    EXPECT_EQ(light.groupBits, 1u);
}

TEST(DominantLight, AnEmptyAccumulatorGivesTheDefaultLight) {
    LightAccumulator acc;
    expectDefaultLight(acc.dominantLight(1.5f, 25000.0f));
}

// A group does exist here, so testing for an empty list is not enough: zero weight must lead to
// the default too.
TEST(DominantLight, ABlackLightAloneGivesTheDefaultLight) {
    const Lights lights{{0, 0, 0, 0, 127, 0, 0}};
    LightAccumulator acc;
    acc.addLight(lights.records(), 0, false);
    ASSERT_EQ(acc.groups.size(), 1u);
    EXPECT_EQ(acc.groups[0].weight, 0.0f);
    expectDefaultLight(acc.dominantLight(1.5f, 25000.0f));
}

// Three pure colours weigh 1 each, so blue, added first, wins. A second red light makes that group
// weigh 2; its diffuse is still just the intensity, 2.0, so the summed colour is divided back and
// more lights do not brighten it.
TEST(DominantLight, TheHeaviestGroupWinsAndTheEarlierOneOnATie) {
    const Lights lights{{0, 0, 255, 0, 1, 0, 0}, {255, 0, 0, 0, 0, 1, 0}, {0, 255, 0, 0, 0, 0, 1}};
    LightAccumulator acc;
    for (std::uint32_t i = 0; i < 3; i++) acc.addLight(lights.records(), i, false);
    const Lumbrix::SceneLight tie = acc.dominantLight(1.0f, 100.0f);
    EXPECT_FLOAT_EQ(tie.diffuseColor[2], 1.0f);
    EXPECT_FLOAT_EQ(tie.direction[0], 1 / 127.0f);
    EXPECT_FLOAT_EQ(tie.position[0], 100.0f);
    acc.addLight(lights.records(), 1, false);
    const Lumbrix::SceneLight heavier = acc.dominantLight(2.0f, 100.0f);
    EXPECT_FLOAT_EQ(heavier.diffuseColor[0], 2.0f);
    EXPECT_FLOAT_EQ(heavier.specularColor[0], 1.0f);
    EXPECT_FLOAT_EQ(heavier.direction[1], 1 / 127.0f);
}

// The mean is scaled by the argument: red (1 + 0) / 2 x 2 = 1, blue (0.2 + 0.6) / 2 x 2 = 0.8.
// With no ambient light the result must be black, not the NaN of 0 / 0.
TEST(LightAccumulator, AmbientColourIsTheMeanAndBlackWithoutAny) {
    const Lights lights{{255, 0, 51, 0, 0, 0, 0}, {0, 0, 153, 0, 0, 0, 0}};
    LightAccumulator acc;
    EXPECT_EQ(acc.ambientColor(1.0f), (Lumbrix::float4{}));
    acc.addAmbient(lights.records(), 0);
    acc.addAmbient(lights.records(), 1);
    const Lumbrix::float4 c = acc.ambientColor(2.0f);
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_FLOAT_EQ(c.y, 0.0f);
    EXPECT_FLOAT_EQ(c.z, 0.8f);
    EXPECT_EQ(c.w, 0.0f);
    // Gives reset() a group to clear besides the ambient sum and count.
    acc.addLight(lights.records(), 0, false);
    acc.reset();
    EXPECT_TRUE(acc.groups.empty());
    EXPECT_EQ(acc.ambientCount, 0u);
    EXPECT_EQ(acc.ambientColor(1.0f), (Lumbrix::float4{}));
}

}  // namespace
