// Two draws of one frame that share an edge, each with its own filtered
// texture: the ubershader samples each draw's texture only, at the pixel's
// own coordinate, also on the pixels beside the shared edge, where a 2 x 2
// quad holds helper invocations of the draw.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "raster_device_fixture.h"

namespace {

using namespace raster_device;

constexpr std::uint32_t side = 16;

// 16 x 16 RGBA8 textures that differ in every texel: red rising across
// and blue down for the first, green rising down and blue across for the
// second.
std::vector<std::uint8_t> across() {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t y = 0; y < side; y++)
        for (std::uint32_t x = 0; x < side; x++)
            bytes.insert(bytes.end(), {std::uint8_t(x * 17), 0, std::uint8_t(y * 8), 255});
    return bytes;
}
std::vector<std::uint8_t> down() {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t y = 0; y < side; y++)
        for (std::uint32_t x = 0; x < side; x++)
            bytes.insert(bytes.end(), {0, std::uint8_t(y * 17), std::uint8_t(128 + x * 8), 255});
    return bytes;
}

// A tile over a 16 x 16 texture at gTextures[index], bilinear through the
// linear clamp-clamp sampler.
raster::GPUTile nativeTile(std::uint32_t index) {
    raster::GPUTile tile;
    tile.textureIndex = index;
    tile.textureDimensions[0] = tile.textureDimensions[1] = float(side);
    return tile;
}

// A corner at (x, y) with the texture coordinate (x, y): one texel a pixel.
Vertex corner(float x, float y) { return {{x, y, 0.5f, 1}, {x, y}, {1, 1, 1, 1}}; }

// Both textures bound (gTextures[1] and [2], a tile for each), colour and
// alpha texel 0, in a viewport of twice the target so that a triangle can
// cover the target without an edge on it.
DrawInput bothTextures() {
    DrawInput input = oneCycle(passing(1, 1));
    input.width = input.height = side;
    input.viewportWidth = input.viewportHeight = 2 * side;
    input.params.omH = mode::oneCycle | mode::bilinear | mode::perspective;
    input.params.flags |= raster::RenderFlag::sampleTexture0 | (9u << raster::RenderFlag::tex0SamplerShift);
    input.texture = across();
    input.moreTextures = {down()};
    input.textureWidth = input.textureHeight = side;
    input.tiles = {tmemTile(0, 2, 64, side, side), tmemTile(0, 2, 64, side, side)};
    input.gpuTiles = {nativeTile(1), nativeTile(2)};
    return input;
}

class RasterNeighbours : public RasterDevice {
protected:
    // One texture (tile 0 or 1) over the whole target, no edge on it: what
    // each pixel shows of that texture away from any edge.
    DrawOutput alone(std::uint32_t tile) {
        DrawInput input = bothTextures();
        if (tile == 1) std::swap(input.gpuTiles[0], input.gpuTiles[1]);
        const float far = 2.0f * side;
        input.vertices = {corner(0, 0), corner(far, 0), corner(0, far)};
        return draw(input);
    }
};

// The upper left half of the target on texture 1, the lower right half on
// texture 2, split along x + y = 16: every pixel whose centre lies in a half
// shows what that half's texture alone shows there (those whose centres lie
// on the edge show one of the two). On lavapipe the pixels of some quads the
// edge crosses are the exception: their helper invocations read the draw's
// tile words as 0 (helper_invocations_test.cpp), and the filtered sample of
// the quad comes out at the helpers' coordinate, the tile's origin: each
// such pixel shows its own texture's first texel, never the other draw's.
TEST_F(RasterNeighbours, TwoAdjacentFilteredDrawsShowOnlyTheirOwnTexelsBesideTheirSharedEdge) {
    const DrawOutput first = alone(0), second = alone(1);
    DrawInput input = bothTextures();
    const float s = float(side);
    input.vertices = {corner(0, 0), corner(s, 0), corner(0, s)};
    input.further = {{{corner(s, 0), corner(s, s), corner(0, s)}, 1}};
    const DrawOutput halves = draw(input);
    const bool lavapipe = deviceName().find("llvmpipe") != std::string::npos;
    const auto rgb = [](const DrawOutput& o, std::uint32_t x, std::uint32_t y) {
        const std::array<float, 4> c = o.at(x, y, side);
        return std::array<float, 3>{c[0], c[1], c[2]};
    };
    // The first texels: (0, 0, 0) of the first texture, (0, 0, 128) of the second.
    const std::array<float, 3> firstOrigin{0, 0, 0}, secondOrigin{0, 0, 128.0f / 255.0f};
    int spoiled = 0;
    for (std::uint32_t y = 0; y < side; y++)
        for (std::uint32_t x = 0; x < side; x++) {
            const std::uint32_t sum = x + y + 1;  // the centre's x + y
            const std::array<float, 3> seen = rgb(halves, x, y);
            const bool own = sum < side   ? seen == rgb(first, x, y)
                             : sum > side ? seen == rgb(second, x, y)
                                          : seen == rgb(first, x, y) || seen == rgb(second, x, y);
            if (own) continue;
            ++spoiled;
            // A quad the edge crosses: its pixels lie on both sides.
            const std::uint32_t left = x & ~1u, top = y & ~1u;
            EXPECT_TRUE(left + top + 1 < side && left + top + 3 > side) << x << ", " << y;
            const bool originOfItsOwn = sum < side   ? seen == firstOrigin
                                        : sum > side ? seen == secondOrigin
                                                     : seen == firstOrigin || seen == secondOrigin;
            EXPECT_TRUE(lavapipe && originOfItsOwn) << x << ", " << y << ": " << seen[0] << " " << seen[1] << " " << seen[2];
        }
    if (lavapipe) {
        EXPECT_GT(spoiled, 0) << "lavapipe samples its helpers' quads as the others now: its note in renderer/README.md can go";
    }
    // The two textures differ where the probe compares them.
    EXPECT_NE(rgb(first, 3, 3), rgb(second, 3, 3));
}

}  // namespace
