// The raster ubershader on the software device, validation on: each case is
// one rectangle drawn through the vertex and pixel stages and read back,
// against values worked by hand from the pixel stage's rules.
#include <gtest/gtest.h>

#include "raster_device_fixture.h"

namespace {

using namespace raster_device;

// A solid 4x4 RGBA8 texture.
std::vector<std::uint8_t> solidTexture(std::array<std::uint8_t, 4> texel) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 16; i++)
        bytes.insert(bytes.end(), texel.begin(), texel.end());
    return bytes;
}

void expectColor(const std::array<float, 4>& actual, std::array<float, 4> expected, float tolerance = 1e-5f) {
    for (int c = 0; c < 4; c++)
        EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c;
}

// One cycle over the whole 4x4 target, blender passing the combined colour,
// full coverage (7/255 in alpha).
DrawInput oneCycle(const Cycle& cycle) {
    DrawInput input;
    const auto [ccL, ccH] = combinerWords(passing(15, 7), cycle);
    input.params = {ccL, ccH, 2u << 8, mode::oneCycle | mode::perspective, raster::RenderFlag::smoothShade};
    input.vertices = rectangle(0, 0, 4, 4, {0, 0}, {4, 4}, {0.2f, 0.6f, 1.0f, 0.25f});
    return input;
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

}  // namespace
