// One 64 x 64 composite of sixteen raster cases, each drawn into a 16 x 16
// cell, compared with a reviewed golden image within 2/255 per channel. On a
// mismatch the actual image and an amplified difference are written beside
// the build. The golden image is rewritten only when the program runs with
// --update-golden.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "raster_device_fixture.h"

namespace {

using namespace raster_device;

bool updateGolden = false;

constexpr std::uint32_t cell = 16;
constexpr std::uint32_t side = 64;

// A 16 x 16 RGBA8 texture: red across, green down, alpha across.
std::vector<std::uint8_t> gradientTexture() {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t y = 0; y < cell; y++)
        for (std::uint32_t x = 0; x < cell; x++)
            bytes.insert(bytes.end(), {std::uint8_t(x * 17), std::uint8_t(y * 17), 128, std::uint8_t(x * 17)});
    return bytes;
}

// One triangle over twice the cell in a viewport of twice its size, so that
// no triangle edge crosses the cell and nothing is clipped. On
// the software device, helper invocations (the quad neighbours of a pixel
// beside an edge) read zeros from storage buffers; a texture picked through
// the sampler by an index read from a buffer then samples at the helper's
// coordinate beside an edge. Reads by texel (point-sampled textures and the
// texture memory) are not affected.
std::vector<Vertex> coveringTriangle(std::array<float, 4> color) {
    const float far = 2.0f * cell;
    return {{{0, 0, 0.5f, 1}, {0, 0}, {color[0], color[1], color[2], color[3]}},
            {{far, 0, 0.5f, 1}, {far, 0}, {color[0], color[1], color[2], color[3]}},
            {{0, far, 0.5f, 1}, {0, far}, {color[0], color[1], color[2], color[3]}}};
}

DrawInput nativeTextured(const Cycle& cycle, std::uint32_t omH = mode::oneCycle) {
    DrawInput input = oneCycle(cycle);
    input.width = input.height = cell;
    input.params.omH = omH | mode::perspective;
    input.params.flags |= raster::RenderFlag::sampleTexture0 | (9u << raster::RenderFlag::tex0SamplerShift);
    input.texture = gradientTexture();
    input.textureWidth = input.textureHeight = cell;
    input.tiles[0] = tmemTile(0, 2, 32, cell, cell);
    input.gpuTiles[0].textureIndex = 1;
    input.gpuTiles[0].textureDimensions[0] = input.gpuTiles[0].textureDimensions[1] = float(cell);
    input.vertices = coveringTriangle({0.2f, 0.6f, 1.0f, 0.5f});
    input.viewportWidth = input.viewportHeight = 2 * cell;
    return input;
}

DrawInput tmemCell(std::int32_t fmt, std::int32_t siz, std::uint32_t omH, std::vector<std::uint8_t> tmem) {
    return tmemDraw(std::move(tmem), tmemTile(fmt, siz, 64, cell, cell), cell, cell, omH);
}

// A 4 x 4 I8 checker of 40 and 220 at TMEM 0, wrapped, mirrored or clamped.
DrawInput addressedCell(std::uint32_t cms) {
    std::vector<std::uint8_t> tmem(4096, 0);
    for (std::uint32_t y = 0; y < 4; y++)
        for (std::uint32_t x = 0; x < 4; x++)
            tmem[y * 8 + ((((y & 1) != 0) ? (x ^ 4) : x))] = std::uint8_t((x + y) % 2 == 0 ? 40 : 220 - 40 * x);
    raster::RDPTile tile = tmemTile(4, 1, 8, 4, 4);
    tile.masks = tile.maskt = 2;
    tile.shifts = tile.shiftt = 0.5f;
    DrawInput input = tmemDraw(tmem, tile, cell, cell, mode::copyCycle);
    input.params.flags |= (cms << raster::RenderFlag::tex0cmsShift) | (cms << raster::RenderFlag::tex0cmtShift);
    return input;
}

std::vector<DrawInput> cells() {
    std::vector<DrawInput> all;
    {  // texel 0 x key scale
        DrawInput input = nativeTextured({1, 8, 6, 7, 7, 7, 7, 6});
        input.rdp.keyScale[0] = 1.0f;
        input.rdp.keyScale[1] = 0.5f;
        input.rdp.keyScale[2] = 0.75f;
        all.push_back(input);
    }
    {  // (texel 0 - 0.9) x 1: the dark texels wrap to white
        DrawInput input = nativeTextured({1, 3, 15, 7, 7, 7, 7, 6});
        input.rdp.convertK[5] = 255;
        for (float& c : input.rdp.primColor)
            c = 0.9f;
        all.push_back(input);
    }
    {  // alpha compare against blend alpha 0.5 over a blue target
        DrawInput input = nativeTextured(passing(1, 1));
        input.params.omL |= 1u;
        input.rdp.blendColor[3] = 0.5f;
        input.clear = {0.0f, 0.0f, 1.0f, 1.0f};
        all.push_back(input);
    }
    all.push_back(nativeTextured(passing(15, 7), mode::copyCycle));
    {  // two-cycle fog: texel colour blended towards red by shade alpha 0.5
        DrawInput input = nativeTextured(passing(1, 4), mode::twoCycle);
        const auto [ccL, ccH] = combinerWords(passing(1, 4), passing(0, 0));
        input.params.ccL = ccL;
        input.params.ccH = ccH;
        input.params.omL = (3u << 30) | (2u << 26) | (1u << 20) | (1u << 16) | (2u << 8);
        input.rdp.fogColor[0] = input.rdp.fogColor[3] = 1.0f;
        all.push_back(input);
    }
    {  // force-blend over a green target by shade alpha
        DrawInput input = nativeTextured(passing(1, 4));
        input.params.omL = (2u << 26) | (1u << 22) | (1u << 14) | (2u << 8);
        input.clear = {0.0f, 1.0f, 0.0f, 1.0f};
        all.push_back(input);
    }
    all.push_back(tmemCell(0, 2, mode::copyCycle, noiseMemory()));
    all.push_back(tmemCell(2, 0, mode::copyCycle | mode::tlutRGBA16, noiseMemory()));
    all.push_back(tmemCell(2, 1, mode::copyCycle | mode::tlutIA16, noiseMemory()));
    all.push_back(tmemCell(3, 1, mode::copyCycle, noiseMemory()));
    all.push_back(addressedCell(0));
    all.push_back(addressedCell(1));
    all.push_back(addressedCell(2));
    {  // three-point filter of a 2 x 2 I8 texture magnified eight times
        std::vector<std::uint8_t> tmem(4096, 0);
        tmem[1] = 100;
        tmem[12] = 200;
        tmem[13] = 40;
        DrawInput input = tmemDraw(tmem, tmemTile(4, 1, 8, 2, 2), cell, cell, mode::oneCycle | mode::bilinear);
        combineTexel0(input, false);
        input.vertices = rectangle(0, 0, float(cell), float(cell), {0.5f, 0.5f}, {1.5f, 1.5f}, {1, 1, 1, 1});
        all.push_back(input);
    }
    {  // a highlight of the ubershader
        DrawInput input = nativeTextured(passing(1, 1));
        input.highlightColor = 0xFF00FF60u;
        all.push_back(input);
    }
    {  // one smooth-shaded triangle, scaled by half about the centre
        DrawInput input = oneCycle(passing(4, 4));
        input.width = input.height = cell;
        input.push.screenScale[0] = input.push.screenScale[1] = 0.5f;
        input.vertices = {{{0, 0, 0.5f, 1}, {0, 0}, {1, 0, 0, 1}},
                          {{16, 0, 0.5f, 1}, {0, 0}, {0, 1, 0, 1}},
                          {{8, 16, 0.5f, 1}, {0, 0}, {0, 0, 1, 1}}};
        all.push_back(input);
    }
    return all;
}

class RasterGolden : public RasterDevice {};

TEST_F(RasterGolden, TheCompositeMatchesTheReviewedImage) {
    const std::vector<DrawInput> inputs = cells();
    ASSERT_EQ(inputs.size(), 16u);
    std::vector<std::uint8_t> image(side * side * 3, 0);
    for (std::uint32_t i = 0; i < inputs.size(); i++) {
        const DrawOutput output = draw(inputs[i]);
        const std::uint32_t ox = (i % 4) * cell;
        const std::uint32_t oy = (i / 4) * cell;
        for (std::uint32_t y = 0; y < cell; y++)
            for (std::uint32_t x = 0; x < cell; x++) {
                const std::array<float, 4> color = output.at(x, y, cell);
                for (int c = 0; c < 3; c++)
                    image[3 * ((oy + y) * side + ox + x) + c] =
                        static_cast<std::uint8_t>(std::lround(std::clamp(color[c], 0.0f, 1.0f) * 255.0f));
            }
    }

    const std::string golden = VQ_RASTER_GOLDEN;
    if (updateGolden) {
        ASSERT_NE(stbi_write_png(golden.c_str(), side, side, 3, image.data(), side * 3), 0);
        GTEST_SKIP() << "golden image rewritten: " << golden;
    }
    int width = 0, height = 0, channels = 0;
    std::uint8_t* expected = stbi_load(golden.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(expected, nullptr) << golden;
    ASSERT_EQ(width, int(side));
    ASSERT_EQ(height, int(side));
    std::vector<std::uint8_t> diff(image.size(), 0);
    int worst = 0;
    for (std::size_t i = 0; i < image.size(); i++) {
        const int d = std::abs(int(image[i]) - int(expected[i]));
        worst = std::max(worst, d);
        diff[i] = static_cast<std::uint8_t>(std::min(255, d * 32));
    }
    stbi_image_free(expected);
    if (worst > 2) {
        const std::filesystem::path folder = VQ_RASTER_GOLDEN_FAILURES;
        std::filesystem::create_directories(folder);
        stbi_write_png((folder / "raster_composite.actual.png").c_str(), side, side, 3, image.data(), side * 3);
        stbi_write_png((folder / "raster_composite.diff.png").c_str(), side, side, 3, diff.data(), side * 3);
        ADD_FAILURE() << "largest difference " << worst << "/255; actual and difference images in " << folder;
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "--update-golden") == 0)
            updateGolden = true;
    return RUN_ALL_TESTS();
}
