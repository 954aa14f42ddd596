// Sampling through the emulation of texture memory (native sampler 0): every
// size and format against the texture-decode shader on the same memory, a few
// texels written by hand, wrap, mirror and clamp with masks and shifts,
// palettes, and the three-point bilinear filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "raster_device_fixture.h"

namespace {

using namespace raster_device;

// Fills a 4096-byte texture memory, lays a tile over it, draws a small rectangle and compares the
// pixels read back with the expected texels. The format test gets its expected values from a
// second shader run on the same bytes; the other tests carry theirs as plain numbers. Each case
// struct feeds one parameterized fixture, and the last test uses the shared fixture directly. A
// DrawInput is built first and then changed in place, so two draws of one input differ by what was
// changed between them.
struct FormatCase {
    std::uint32_t siz, fmt, tlut;
};

// Adds a reference decoder to the shared raster fixture, so that one test body can compare two
// independent shader paths over the same bytes.
class EveryFormat : public RasterDevice, public testing::WithParamInterface<FormatCase> {
protected:
    // The texture-decode shader's 8 x 4 texels of the same memory.
    std::vector<float> decoded(const std::vector<std::uint8_t>& tmem, const raster::RDPTile& tile, std::uint32_t tlut) {
        // The memory is bound as a one-dimensional texture of 4096 unsigned bytes, so the shader
        // addresses it by byte.
        auto memory = texture(RenderFormat::R8_UINT, 4096, 1, RenderTextureFlags{}, RenderTextureDimension::TEXTURE_1D);
        auto output = texture(RenderFormat::R32G32B32A32_FLOAT, 8, 4, storageFlags);
        TextureDecodeDescriptorSet set(device.get());
        set.set->setTexture(set.TMEM, memory.get(), RenderTextureLayout::SHADER_READ, nullptr);
        set.set->setTexture(set.RGBA32, output.get(), RenderTextureLayout::GENERAL, nullptr);
        // Eight 32-bit words in the order the shader reads them: width, height, then the tile's
        // fields around tlut. The tile's own fields are passed on, so the reference follows the
        // same address, stride and palette as the draw.
        const std::uint32_t constants[8] = {8,
                                            4,
                                            std::uint32_t(tile.fmt),
                                            std::uint32_t(tile.siz),
                                            std::uint32_t(tile.address),
                                            std::uint32_t(tile.stride),
                                            tlut,
                                            std::uint32_t(tile.palette)};
        // Set while recording, read after run returns. The buffer belongs to the fixture's staging
        // list, so the plain pointer stays valid.
        RenderBuffer* result = nullptr;
        run([&](RenderCommandList& list) {
            upload(list, memory.get(), RenderFormat::R8_UINT, 4096, 1, tmem.data(), tmem.size(),
                   RenderTextureLayout::SHADER_READ);
            storageImage(list, output.get());
            // One group is dispatched for the whole 8 x 4 output.
            compute(list, library->textureDecode, library->textureDecodeLayout, constants, {set.set.get()}, 1, 1);
            result = download(list, output.get(), RenderFormat::R32G32B32A32_FLOAT, 8, 4, 16);
        });
        // 8 x 4 texels of four floats, 128 values in rows from the top. Reading here is sound
        // because run has already waited for the device.
        return contents<float>(*result, 8 * 4 * 4);
    }
};

// Draws the tile at one pixel per texel and compares it with the decoder's output. Colour and
// alpha need a draw each, because the second draw puts texel alpha into the colour output.
TEST_P(EveryFormat, CopyModeAtTexelCentresEqualsTheDecodedMemory) {
    const FormatCase& format = GetParam();
    const std::vector<std::uint8_t> tmem = noiseMemory();
    raster::RDPTile tile = tmemTile(std::int32_t(format.fmt), std::int32_t(format.siz), 16, 8, 4);
    // An address and a palette other than zero make a sampler that ignores either of them read
    // different noise and fail.
    tile.address = 0x80;
    tile.palette = 2;
    const std::vector<float> expected = decoded(tmem, tile, format.tlut);

    DrawInput input = tmemDraw(tmem, tile, 8, 4, mode::copyCycle | format.tlut);
    const DrawOutput colors = draw(input);
    // From here on the red channel of the output carries the alpha of texel 0, which is why the
    // alpha check reads the pixel's first float.
    combineTexel0(input, true);
    const DrawOutput alphas = draw(input);
    for (std::uint32_t y = 0; y < 4; y++) {
        for (std::uint32_t x = 0; x < 8; x++) {
            // Index of the pixel's first float: (3, 2) gives 4 x (2 x 8 + 3) = 76, and its alpha
            // is expected at 79.
            const std::size_t at = 4 * (y * 8 + x);
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(colors.colors[at + c], expected[at + c], 1e-6f) << x << "," << y << " channel " << c;
            EXPECT_NEAR(alphas.colors[at], expected[at + 3], 1e-6f) << x << "," << y << " alpha";
        }
    }
}

// All pairs of siz 0 to 3 and fmt 0 to 4 without a palette mode, then fmt 2 at siz 0 and 1 once
// for each of the two palette modes.
INSTANTIATE_TEST_SUITE_P(
    SizAndFmt, EveryFormat,
    testing::Values(FormatCase{0, 0, 0}, FormatCase{0, 1, 0}, FormatCase{0, 2, 0}, FormatCase{0, 3, 0},
                    FormatCase{0, 4, 0}, FormatCase{1, 0, 0}, FormatCase{1, 1, 0}, FormatCase{1, 2, 0},
                    FormatCase{1, 3, 0}, FormatCase{1, 4, 0}, FormatCase{2, 0, 0}, FormatCase{2, 1, 0},
                    FormatCase{2, 2, 0}, FormatCase{2, 3, 0}, FormatCase{2, 4, 0}, FormatCase{3, 0, 0},
                    FormatCase{3, 1, 0}, FormatCase{3, 2, 0}, FormatCase{3, 3, 0}, FormatCase{3, 4, 0},
                    FormatCase{0, 2, mode::tlutRGBA16}, FormatCase{0, 2, mode::tlutIA16},
                    FormatCase{1, 2, mode::tlutRGBA16}, FormatCase{1, 2, mode::tlutIA16}),
    [](const testing::TestParamInfo<FormatCase>& named) {
        // The palette mode has to be part of the name: siz 0 with fmt 2 occurs three times, and
        // GoogleTest requires the names in a suite to be unique.
        const char* tlut = named.param.tlut == mode::tlutRGBA16 ? "Rgba16Tlut"
                           : named.param.tlut == mode::tlutIA16 ? "Ia16Tlut"
                                                                 : "";
        return "Siz" + std::to_string(named.param.siz) + "Fmt" + std::to_string(named.param.fmt) + tlut;
    });

struct HandCase {
    const char* name;
    std::int32_t siz, fmt;
    std::uint32_t tlut;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;  // TMEM address, value
    // Pixel that is read from a draw 4 wide and 1 high, so it must lie in 0 to 3.
    std::uint32_t x;
    std::array<float, 4> expected;  // in 1/255
};

class HandWritten : public RasterDevice, public testing::WithParamInterface<HandCase> {};

TEST_P(HandWritten, TheTexelIsTheFormatsValue) {
    const HandCase& hand = GetParam();
    // Bytes a case does not list stay zero, so a read from a wrong address usually shows up as a
    // zero channel.
    std::vector<std::uint8_t> tmem(4096, 0);
    for (const auto& [address, value] : hand.bytes)
        tmem[address] = value;
    DrawInput input = tmemDraw(tmem, tmemTile(hand.fmt, hand.siz, 8, 4, 1), 4, 1, mode::copyCycle | hand.tlut);
    const std::array<float, 4> color = draw(input).at(hand.x, 0, 4);
    combineTexel0(input, true);
    // The second draw has texel alpha in its colour output, hence channel 0.
    const float alpha = draw(input).at(hand.x, 0, 4)[0];
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(color[c] * 255.0f, hand.expected[c], 1e-3f) << "channel " << c;
    EXPECT_NEAR(alpha * 255.0f, hand.expected[3], 1e-3f);
}

// Palette entries stand 8 bytes apart from address 2048: index 3 reads 2048 + 3 x 8 = 2072 and
// index 5 reads 2048 + 5 x 8 = 2088, which are the addresses the two palette cases fill.
INSTANTIATE_TEST_SUITE_P(
    Texels, HandWritten,
    testing::Values(
        // 0xF801: red 31 -> 255, alpha bit set.
        HandCase{"Rgba16Red", 2, 0, 0, {{2, 0xF8}, {3, 0x01}}, 1, {255, 0, 0, 255}},
        // 0x07C0: green 31, alpha bit clear.
        HandCase{"Rgba16GreenTransparent", 2, 0, 0, {{0, 0x07}, {1, 0xC0}}, 0, {0, 255, 0, 0}},
        // IA8 0x9F: intensity 9 -> 0x99, alpha 15 -> 0xFF.
        HandCase{"Ia8", 1, 3, 0, {{2, 0x9F}}, 2, {153, 153, 153, 255}},
        // I4 low nibble of byte 1 for texel 3: 0xA -> 0xAA in every channel.
        HandCase{"I4OddTexel", 0, 4, 0, {{1, 0x5A}}, 3, {170, 170, 170, 170}},
        // CI8 index 3 through the IA16 palette entry at 2048 + 3 x 8: 0x7F80.
        HandCase{"Ci8ThroughIa16", 1, 2, mode::tlutIA16, {{1, 3}, {2072, 0x7F}, {2073, 0x80}}, 1, {127, 127, 127, 128}},
        // CI4 index 5 (high nibble) of palette 0 through RGBA16 0x003F: blue 31, alpha.
        HandCase{"Ci4ThroughRgba16", 0, 2, mode::tlutRGBA16, {{0, 0x50}, {2088, 0x00}, {2089, 0x3F}}, 0, {0, 0, 255, 255}}),
    [](const testing::TestParamInfo<HandCase>& named) { return std::string(named.param.name); });

struct AddressCase {
    const char* name;
    std::uint32_t flagsMode;  // cms through the flags
    std::int32_t tileMode;    // cms of the tile, used with bit 7
    bool fromTile;
    // Counts bits: 2 repeats after 4 texels, 1 after 2 texels, and 0 turns repetition off so that
    // the coordinate clamps.
    std::int32_t mask;
    // Factor on the coordinate. With 0.5 the centre of pixel 5 goes from 5.5 to 2.75, which is
    // texel 2, value 30.
    float shiftScale;
    // One value per drawn pixel, three times the tile's width, so that a second and a third
    // repetition are seen.
    std::array<std::uint8_t, 12> expected;
};

class Addressing : public RasterDevice, public testing::WithParamInterface<AddressCase> {};

TEST_P(Addressing, TexelsRepeatByTheMaskAndMode) {
    // Four I8 texels 10, 20, 30, 40 in one row of a tile 4 texels wide.
    const AddressCase& addressing = GetParam();
    std::vector<std::uint8_t> tmem(4096, 0);
    tmem[0] = 10;
    tmem[1] = 20;
    tmem[2] = 30;
    tmem[3] = 40;
    raster::RDPTile tile = tmemTile(4, 1, 8, 4, 1);
    tile.masks = addressing.mask;
    tile.shifts = addressing.shiftScale;
    tile.cms = addressing.tileMode;
    // The draw is 12 pixels wide over a tile of 4, so pixels 4 to 11 lie beyond the tile's edge
    // and show the addressing mode.
    DrawInput input = tmemDraw(tmem, tile, 12, 1, mode::copyCycle);
    // The mode is put into both the flags and the tile; the dynamicTiles flag below decides which
    // of the two is obeyed.
    input.params.flags |= addressing.flagsMode << raster::RenderFlag::tex0cmsShift;
    if (addressing.fromTile)
        input.params.flags |= raster::RenderFlag::dynamicTiles;
    const DrawOutput output = draw(input);
    for (std::uint32_t x = 0; x < 12; x++)
        EXPECT_NEAR(output.at(x, 0, 12)[0] * 255.0f, addressing.expected[x], 1e-3f) << "texel " << x;
}

// In the mirror case pixel 5 is place 1 of the second repetition, which runs backwards: 3 - 1 = 2,
// value 30.
INSTANTIATE_TEST_SUITE_P(
    MasksAndShifts, Addressing,
    testing::Values(
        AddressCase{"Wrap", 0, 0, false, 2, 1.0f, {10, 20, 30, 40, 10, 20, 30, 40, 10, 20, 30, 40}},
        AddressCase{"Mirror", 1, 0, false, 2, 1.0f, {10, 20, 30, 40, 40, 30, 20, 10, 10, 20, 30, 40}},
        AddressCase{"ClampAtTheTileEdge", 2, 0, false, 2, 1.0f, {10, 20, 30, 40, 40, 40, 40, 40, 40, 40, 40, 40}},
        AddressCase{"NoMaskClamps", 0, 0, false, 0, 1.0f, {10, 20, 30, 40, 40, 40, 40, 40, 40, 40, 40, 40}},
        AddressCase{"MaskOfOneWrapsTwo", 0, 0, false, 1, 1.0f, {10, 20, 10, 20, 10, 20, 10, 20, 10, 20, 10, 20}},
        AddressCase{"ShiftHalvesThenWraps", 0, 0, false, 2, 0.5f, {10, 10, 20, 20, 30, 30, 40, 40, 10, 10, 20, 20}},
        // With bit 7 the tile's mirror holds and the flags' clamp is not read.
        AddressCase{"TileModeWinsWithBit7", 2, 1, true, 2, 1.0f, {10, 20, 30, 40, 40, 30, 20, 10, 10, 20, 30, 40}}),
    [](const testing::TestParamInfo<AddressCase>& named) { return std::string(named.param.name); });

struct FilterCase {
    const char* name;
    float s, t;
    float expected;  // in 1/255
};

class ThreePointFilter : public RasterDevice, public testing::WithParamInterface<FilterCase> {};

TEST_P(ThreePointFilter, BlendsTheTriangleOfTexelsTheOffsetFallsIn) {
    // I8 texels t00 = 0, t10 = 100 in row 0; t01 = 200, t11 = 40 in row 1,
    // which is stored with its 32-bit words swapped (bytes 12 and 13).
    std::vector<std::uint8_t> tmem(4096, 0);
    tmem[1] = 100;
    tmem[12] = 200;
    tmem[13] = 40;
    // A single pixel is drawn, so each case tests exactly one sampling position.
    DrawInput input = tmemDraw(tmem, tmemTile(4, 1, 8, 2, 2), 1, 1, mode::oneCycle | mode::bilinear);
    combineTexel0(input, false);
    const FilterCase& filter = GetParam();
    // Both corners carry the same coordinate, which keeps it constant over the rectangle; the
    // pixel's position cannot shift the sample.
    input.vertices = rectangle(0, 0, 1, 1, {filter.s, filter.t}, {filter.s, filter.t}, {1, 1, 1, 1});
    EXPECT_NEAR(draw(input).at(0, 0, 1)[0] * 255.0f, filter.expected, 1e-3f);
}

// Offsets are the coordinate less 0.5: (1.25, 1.0) gives (0.75, 0.5), whose sum exceeds 1 and
// picks the triangle at t11. Four-texel bilinear blending would give 58.75 and 77.5 in the first
// two cases, so they tell the filters apart.
INSTANTIATE_TEST_SUITE_P(
    SubTexelOffsets, ThreePointFilter,
    testing::Values(
        // Offsets (0.25, 0.25) from t00: 0 + 0.25 x 100 + 0.25 x 200.
        FilterCase{"UpperTriangle", 0.75f, 0.75f, 75.0f},
        // Offsets (0.75, 0.5) lie past the diagonal: 40 + 0.25 x (200 - 40) + 0.5 x (100 - 40).
        FilterCase{"LowerTriangle", 1.25f, 1.0f, 110.0f},
        // At a texel centre the texel itself.
        FilterCase{"TexelCentre", 1.5f, 0.5f, 100.0f}),
    [](const testing::TestParamInfo<FilterCase>& named) { return std::string(named.param.name); });

TEST_F(RasterDevice, WithoutLevelOfDetailTexel1SamplesTheTileAfterTheFirst) {
    // Tile 0 holds I8 texels of 10 at TMEM 0, tile 1 texels of 200 at 0x100;
    // the combiner passes texel 1 (d = 2).
    std::vector<std::uint8_t> tmem(4096, 0);
    // 32 bytes are four rows of 8. Every byte of a tile is equal, so the word swap in odd rows
    // does not matter here.
    std::fill(tmem.begin(), tmem.begin() + 32, std::uint8_t{10});
    std::fill(tmem.begin() + 0x100, tmem.begin() + 0x120, std::uint8_t{200});
    DrawInput input = tmemDraw(tmem, tmemTile(4, 1, 8, 4, 4), 4, 4, mode::oneCycle);
    raster::RDPTile second = tmemTile(4, 1, 8, 4, 4);
    second.address = 0x100;
    input.tiles.push_back(second);
    // Each entry in tiles gets its own entry in gpuTiles; the second tile differs by its address
    // alone, so the first entry can be copied.
    input.gpuTiles.push_back(input.gpuTiles[0]);
    const auto [ccL, ccH] = combinerWords(passing(15, 7), passing(2, 2));
    input.params.ccL = ccL;
    input.params.ccH = ccH;
    input.params.flags |= raster::RenderFlag::sampleTexture1;
    // Sampling the first tile by mistake would give 10.
    EXPECT_NEAR(draw(input).at(2, 2, 4)[0] * 255.0f, 200.0f, 1e-3f);
}

}  // namespace
