// The raster ubershader on the software device, validation on: each case is
// one rectangle drawn through the vertex and pixel stages and read back,
// against values worked by hand from the pixel stage's rules.
#include <gtest/gtest.h>

#include "raster_device_fixture.h"

namespace {

using namespace raster_device;

void expectColor(const std::array<float, 4>& actual, std::array<float, 4> expected, float tolerance = 1e-5f) {
    for (int c = 0; c < 4; c++)
        EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c;
}

TEST_F(RasterDevice, OneCycleTexel0TimesKeyScale) {
    // Cycle-1 colour a = 1 (texel 0), b = 8 (zero), c = 6 (key scale), d = 7 (zero).
    DrawInput input = oneCycle({1, 8, 6, 7, 7, 7, 7, 6});
    input.params.flags |= raster::RenderFlag::sampleTexture0 | (9u << raster::RenderFlag::tex0SamplerShift);
    input.texture = solidTexture({204, 102, 51, 255});
    input.textureWidth = input.textureHeight = 4;
    input.gpuTiles[0].textureIndex = 1;
    input.gpuTiles[0].textureDimensions[0] = input.gpuTiles[0].textureDimensions[1] = 4.0f;
    input.gpuTiles[0].textureDimensions[2] = 1.0f;
    input.tiles[0] = tmemTile(0, 2, 8, 4, 4);
    input.rdp.keyScale[0] = 0.5f;
    input.rdp.keyScale[1] = 0.25f;
    input.rdp.keyScale[2] = 1.0f;
    const DrawOutput output = draw(input);
    for (std::uint32_t y = 0; y < 4; y++)
        for (std::uint32_t x = 0; x < 4; x++)
            expectColor(output.at(x, y, 4), {0.4f, 0.1f, 0.2f, 7.0f / 255.0f});
}

TEST_F(RasterDevice, CombinerResultsWrapAsNineBitSignedValues) {
    // (0 - prim) x K5 + env with K5 = 255: red -0.6 wraps to 1.4078 and clamps
    // to 1; green -0.8 + 2.4 = 1.6 wraps to -0.4078 and clamps to 0; blue
    // -0.3 + 0.5 = 0.2 stays.
    DrawInput input = oneCycle({15, 3, 15, 5, 7, 7, 7, 6});
    input.rdp.convertK[5] = 255;
    input.rdp.primColor[0] = 0.6f;
    input.rdp.primColor[1] = 0.8f;
    input.rdp.primColor[2] = 0.3f;
    input.rdp.envColor[1] = 2.4f;
    input.rdp.envColor[2] = 0.5f;
    expectColor(draw(input).at(1, 2, 4), {1.0f, 0.0f, 0.2f, 7.0f / 255.0f});
}

struct CompareCase {
    const char* name;
    float alpha;
    bool drawn;
};

class AlphaCompare : public RasterDevice, public testing::WithParamInterface<CompareCase> {};

TEST_P(AlphaCompare, ModeOneDiscardsBelowTheBlendAlpha) {
    // Colour d = prim, alpha d = prim alpha; alpha compare mode 1.
    DrawInput input = oneCycle({15, 15, 31, 3, 7, 7, 7, 3});
    input.params.omL |= 1u;
    input.rdp.blendColor[3] = 0.5f;
    input.rdp.primColor[0] = 1.0f;
    input.rdp.primColor[3] = GetParam().alpha;
    input.clear = {0.0f, 0.0f, 1.0f, 1.0f};
    const std::array<float, 4> pixel = draw(input).at(2, 2, 4);
    if (GetParam().drawn)
        expectColor(pixel, {1.0f, 0.0f, 0.0f, 7.0f / 255.0f});
    else
        expectColor(pixel, {0.0f, 0.0f, 1.0f, 1.0f});
}

INSTANTIATE_TEST_SUITE_P(BlendAlphaHalf, AlphaCompare,
                         testing::Values(CompareCase{"Alpha049IsDiscarded", 0.49f, false},
                                         CompareCase{"Alpha05IsDrawn", 0.5f, true}),
                         [](const testing::TestParamInfo<CompareCase>& named) { return std::string(named.param.name); });

TEST_F(RasterDevice, CopyModeOutputsTexel0AndReadsNoCombinerField) {
    DrawInput input;
    input.params = {0xFFFFFFFFu, 0xFFFFFFFFu, 0, mode::copyCycle | mode::perspective,
                    raster::RenderFlag::smoothShade | raster::RenderFlag::sampleTexture0 |
                        (9u << raster::RenderFlag::tex0SamplerShift)};
    input.vertices = rectangle(0, 0, 4, 4, {0, 0}, {4, 4}, {0.2f, 0.6f, 1.0f, 0.25f});
    input.texture = solidTexture({51, 102, 153, 0});
    input.textureWidth = input.textureHeight = 4;
    input.gpuTiles[0].textureIndex = 1;
    input.gpuTiles[0].textureDimensions[0] = input.gpuTiles[0].textureDimensions[1] = 4.0f;
    input.tiles[0] = tmemTile(0, 2, 8, 4, 4);
    expectColor(draw(input).at(3, 0, 4), {0.2f, 0.4f, 0.6f, 1.0f});
}

TEST_F(RasterDevice, TwoCycleFogBlendsTheFogColourByShadeAlpha) {
    // Cycle 0 passes the shade colour and alpha, cycle 1 the combined value.
    // Blender cycle 0: fog colour x shade alpha + combined x (1 - shade alpha);
    // cycle 1 (no force-blend) passes it on: P1 = 0.
    DrawInput input;
    const auto [ccL, ccH] = combinerWords(passing(4, 4), passing(0, 0));
    const std::uint32_t omL = (3u << 30) | (2u << 26) | (0u << 22) | (0u << 18) | (1u << 20) | (1u << 16) | (2u << 8);
    input.params = {ccL, ccH, omL, mode::twoCycle | mode::perspective, raster::RenderFlag::smoothShade};
    input.vertices = rectangle(0, 0, 4, 4, {0, 0}, {4, 4}, {0.2f, 0.6f, 1.0f, 0.25f});
    input.rdp.fogColor[0] = 0.8f;
    input.rdp.fogColor[1] = 0.2f;
    input.rdp.fogColor[2] = 0.4f;
    input.rdp.fogColor[3] = 1.0f;
    expectColor(draw(input).at(1, 1, 4), {0.35f, 0.5f, 0.85f, 7.0f / 255.0f}, 1e-4f);
}

struct CoverageCase {
    const char* name;
    std::uint32_t mode;
    bool timesAlpha;
    float alpha;  // expected, in units of 1/255
};

class Coverage : public RasterDevice, public testing::WithParamInterface<CoverageCase> {};

TEST_P(Coverage, TheOutputAlphaCarriesTheCoverage) {
    // Combined alpha 0.5 (shade alpha); with coverage times alpha c = 8/255 x 0.5.
    DrawInput input = oneCycle({15, 15, 31, 4, 7, 7, 7, 4});
    input.vertices = rectangle(0, 0, 4, 4, {0, 0}, {4, 4}, {0.2f, 0.6f, 1.0f, 0.5f});
    input.params.omL = (GetParam().mode << 8) | (GetParam().timesAlpha ? 1u << 12 : 0u);
    EXPECT_NEAR(draw(input).at(0, 3, 4)[3] * 255.0f, GetParam().alpha, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Coverage,
    testing::Values(CoverageCase{"ClampIsFull", 0, false, 7}, CoverageCase{"WrapIsEight", 1, false, 8},
                    CoverageCase{"FullIsSeven", 2, false, 7}, CoverageCase{"SaveIsZero", 3, false, 0},
                    CoverageCase{"ClampTimesAlpha", 0, true, 4}, CoverageCase{"WrapTimesAlpha", 1, true, 4},
                    CoverageCase{"FullTimesAlpha", 2, true, 7}, CoverageCase{"SaveTimesAlpha", 3, true, 0}),
    [](const testing::TestParamInfo<CoverageCase>& named) { return std::string(named.param.name); });

TEST_F(RasterDevice, FramebufferPixelZeroOfA320By240TargetIsTargetPixelZero) {
    DrawInput input = oneCycle(passing(4, 4));
    input.width = 320;
    input.height = 240;
    input.vertices = rectangle(0, 0, 1, 1, {0, 0}, {1, 1}, {1.0f, 1.0f, 1.0f, 1.0f});
    const DrawOutput output = draw(input);
    expectColor(output.at(0, 0, 320), {1.0f, 1.0f, 1.0f, 7.0f / 255.0f});
    expectColor(output.at(1, 0, 320), {0.0f, 0.0f, 0.0f, 0.0f});
    expectColor(output.at(0, 1, 320), {0.0f, 0.0f, 0.0f, 0.0f});
    expectColor(output.at(0, 239, 320), {0.0f, 0.0f, 0.0f, 0.0f});
}

TEST_F(RasterDevice, ARectangleDrawKeepsItsClipSpacePosition) {
    // With the rectangle bit the position is clip space already: x and y in
    // 0..1 are the right half and, after the flip, the upper half.
    DrawInput input = oneCycle(passing(4, 4));
    input.params.flags |= raster::RenderFlag::rect;
    input.vertices = rectangle(0, 0, 1, 1, {0, 0}, {1, 1}, {1.0f, 1.0f, 1.0f, 1.0f});
    const DrawOutput output = draw(input);
    expectColor(output.at(3, 0, 4), {1.0f, 1.0f, 1.0f, 7.0f / 255.0f});
    expectColor(output.at(2, 1, 4), {1.0f, 1.0f, 1.0f, 7.0f / 255.0f});
    expectColor(output.at(3, 3, 4), {0.0f, 0.0f, 0.0f, 0.0f});
    expectColor(output.at(1, 0, 4), {0.0f, 0.0f, 0.0f, 0.0f});
}

class PrimitiveDepth : public RasterDevice, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(PrimitiveDepth, OnlyOutsideCopyModeDoesTheDepthComeFromThePrimitive) {
    DrawInput input = oneCycle(passing(4, 4));
    input.params.omL |= 4u;
    input.params.omH = GetParam() | mode::perspective;
    input.rdp.primDepth[0] = 0.25f;
    const DrawOutput output = draw(input);
    EXPECT_FLOAT_EQ(output.depths[5], GetParam() == mode::copyCycle ? 0.5f : 0.25f);
}

INSTANTIATE_TEST_SUITE_P(CycleTypes, PrimitiveDepth, testing::Values(mode::oneCycle, mode::copyCycle));

TEST_F(RasterDevice, AHighlightColourIsMixedInByItsAlphaAndTheUbershaderViewTintsRed) {
    DrawInput input = oneCycle(passing(4, 4));
    input.vertices = rectangle(0, 0, 4, 4, {0, 0}, {4, 4}, {0.0f, 0.0f, 1.0f, 1.0f});
    input.highlightColor = 0x00FF0080u;  // green, alpha 128/255
    const float w = 128.0f / 255.0f;
    expectColor(draw(input).at(0, 0, 4), {0.0f, w, 1.0f - w, 7.0f / 255.0f * (1.0f - w) + w * w}, 1e-5f);
    input.highlightColor = 0;
    input.frame.viewUbershaders = 1;
    expectColor(draw(input).at(0, 0, 4), {0.5f, 0.0f, 0.5f, 7.0f / 255.0f}, 1e-5f);
}

TEST_F(RasterDevice, BlendingWithTheTargetUsesTheSecondOutputAsTheFactor) {
    // One cycle with force-blend: P0 = 0 (combined), A0 = 2 (shade alpha 0.25),
    // M0 = 1 (memory), B0 = 0: the colour is written with factor A over the target.
    DrawInput input = oneCycle(passing(4, 4));
    input.params.omL = (0u << 30) | (2u << 26) | (1u << 22) | (0u << 18) | (1u << 14) | (2u << 8);
    input.vertices = rectangle(0, 0, 4, 4, {0, 0}, {4, 4}, {1.0f, 0.0f, 0.0f, 0.25f});
    input.clear = {0.0f, 0.0f, 1.0f, 1.0f};
    expectColor(draw(input).at(2, 1, 4), {0.25f, 0.0f, 0.75f, 7.0f / 255.0f}, 1e-5f);
}

struct DecalCase {
    const char* name;
    float background;
    bool drawn;
};

class DecalDepth : public RasterDevice, public testing::WithParamInterface<DecalCase> {};

TEST_P(DecalDepth, DrawsOnlyWithinTheToleranceOfTheTargetsDepth) {
    // Depth mode 3 at z = 0.5 over a flat rectangle (slope 0). A target depth
    // of 0.5 or more gives q >= 131072 (bit 17), so e = 1 and the tolerance is
    // 0.0005 / 2; below 0.5, q < 131072 and e = 0: a tolerance of 0.0005.
    DrawInput input = oneCycle(passing(4, 4));
    input.params.omL |= 3u << 10;
    input.backgroundDepth = GetParam().background;
    input.clear = {0.0f, 0.0f, 1.0f, 1.0f};
    const std::array<float, 4> pixel = draw(input).at(1, 1, 4);
    EXPECT_EQ(pixel[0] == 0.2f, GetParam().drawn) << pixel[0];
}

INSTANTIATE_TEST_SUITE_P(ModeThree, DecalDepth,
                         testing::Values(DecalCase{"SameDepth", 0.5f, true}, DecalCase{"Within", 0.5002f, true},
                                         DecalCase{"Beyond", 0.5004f, false},
                                         DecalCase{"BelowWithinTheWiderTolerance", 0.4996f, true},
                                         DecalCase{"BelowBeyond", 0.4994f, false}),
                         [](const testing::TestParamInfo<DecalCase>& named) { return std::string(named.param.name); });

}  // namespace
