// Textures hashed from TMEM on the software device, with the validation
// layer on: the slot of a new hash holds the 4096-byte TMEM image and the
// RGBA8 texture the decode shader made of it, texel for texel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <stb_image.h>

#include "lumbrix/texture_cache.h"
#include "lumbrix/texture_dumper.h"
#include "shader_device_fixture.h"
#include "testbench/temp_folder.h"

namespace {

using namespace shader_device;

struct DecodedTexel {
    const char* name;
    std::uint32_t fmt, siz, tlut, palette;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;  // TMEM address, value
    std::uint32_t x, y;
    std::uint8_t expected[4];
};

// A 4 x 2 texel tile at TMEM byte 0x40, 8 bytes a row.
class CachedDecode : public ShaderDevice, public testing::WithParamInterface<DecodedTexel> {
protected:
    TMEMTile tileOf(const DecodedTexel& c) const {
        TMEMTile tile;
        tile.fmt = c.fmt;
        tile.siz = c.siz;
        tile.address = 0x40;
        tile.stride = 8;
        tile.width = 4;
        tile.height = 2;
        tile.tlut = c.tlut;
        tile.palette = c.palette;
        return tile;
    }
    std::vector<std::uint8_t> readBack(RenderTexture* from, RenderFormat format, std::uint32_t width,
                                       std::uint32_t height, std::uint32_t bytesPerTexel) {
        RenderBuffer* result = nullptr;
        run([&](RenderCommandList& list) { result = download(list, from, format, width, height, bytesPerTexel); });
        return contents<std::uint8_t>(*result, std::size_t{width} * height * bytesPerTexel);
    }
};

TEST_P(CachedDecode, TheSlotHoldsTheTMEMImageAndTheDecodedTexel) {
    const DecodedTexel& c = GetParam();
    std::vector<std::uint8_t> tmem(4096, 0);
    for (const auto& [address, value] : c.bytes) tmem[address] = value;
    TextureCache cache(worker.get(), nullptr, 1, library.get());
    TextureDumper dumper;
    const std::uint64_t hash = dumper.hashTile(&cache, 1, tmem.data(), tileOf(c), false);
    cache.waitForUploads();
    std::uint32_t slot = 0;
    ASSERT_TRUE(cache.useTexture(hash, 1, slot));
    const CachedTexture* held = cache.getTexture(slot);
    ASSERT_NE(held, nullptr);
    const std::vector<std::uint8_t> texels = readBack(held->texture.get(), RenderFormat::R8G8B8A8_UNORM, 4, 2, 4);
    const std::size_t at = 4 * (c.y * 4 + c.x);
    for (int channel = 0; channel < 4; channel++)
        EXPECT_EQ(texels[at + channel], c.expected[channel]) << "channel " << channel;
    EXPECT_EQ(readBack(held->tmemTexture.get(), RenderFormat::R8_UINT, 4096, 1, 1), tmem);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CachedDecode,
    testing::Values(
        // 0xF801: red 31, green 0, blue 0, alpha bit set.
        DecodedTexel{"Rgba16", 0, 2, 0, 0, {{0x40, 0xF8}, {0x41, 0x01}}, 0, 0, {255, 0, 0, 255}},
        // Row 1's first texel lies in the second word of its 8-byte unit
        // (0x4C); the first word (0x48, white) is not read for it.
        DecodedTexel{"Rgba16OddRowSwapsTheWords", 0, 2, 0, 0,
                     {{0x48, 0xFF}, {0x49, 0xFF}, {0x4C, 0x07}, {0x4D, 0xC1}}, 0, 1, {0, 255, 0, 255}},
        // Texel 1: red and green at 0x42 in the low half, blue and alpha at 0x842 in the high half.
        DecodedTexel{"Rgba32FromBothHalves", 0, 3, 0, 0, {{0x42, 0x11}, {0x43, 0x22}, {0x842, 0x33}, {0x843, 0x44}},
                     1, 0, {0x11, 0x22, 0x33, 0x44}},
        // Texel 1 is the low nibble of 0x40: 0xC widened to 0xCC.
        DecodedTexel{"Intensity4", 4, 0, 0, 0, {{0x40, 0x3C}}, 1, 0, {204, 204, 204, 204}},
        // Nibble 0xB: intensity 0b101 -> 10 -> 160 | 20 | 2, alpha bit set.
        DecodedTexel{"IntensityAlpha4", 3, 0, 0, 0, {{0x40, 0xB0}}, 0, 0, {182, 182, 182, 255}},
        // Row 1, texel 1: 0x48 + 4 + 1 with the words swapped.
        DecodedTexel{"Intensity8OddRow", 4, 1, 0, 0, {{0x49, 0x11}, {0x4D, 0x9A}}, 1, 1, {154, 154, 154, 154}},
        DecodedTexel{"IntensityAlpha8", 3, 1, 0, 0, {{0x40, 0x5F}}, 0, 0, {85, 85, 85, 255}},
        DecodedTexel{"IntensityAlpha16", 3, 2, 0, 0, {{0x40, 0x12}, {0x41, 0x34}}, 0, 0, {0x12, 0x12, 0x12, 0x34}},
        // Index 5 of palette 1: the entry at 2048 + 128 + 40 holds 0xF801.
        DecodedTexel{"ColorIndex4ThroughAnRgba16Palette", 2, 0, 0x8000, 1, {{0x40, 0x50}, {0x8A8, 0xF8}, {0x8A9, 0x01}},
                     0, 0, {255, 0, 0, 255}},
        // Index 3: the entry at 2048 + 24 holds intensity 0x80, alpha 0x40.
        DecodedTexel{"ColorIndex8ThroughAnIntensityAlphaPalette", 2, 1, 0xC000, 0,
                     {{0x40, 0x03}, {0x818, 0x80}, {0x819, 0x40}}, 0, 0, {0x80, 0x80, 0x80, 0x40}},
        // Without a palette the palette number is the high nibble: 0x37.
        DecodedTexel{"ColorIndex4WithoutAPaletteIsGrey", 2, 0, 0, 3, {{0x40, 0x70}}, 0, 0, {55, 55, 55, 55}}),
    [](const testing::TestParamInfo<DecodedTexel>& named) { return std::string(named.param.name); });

TEST_F(ShaderDevice, AHashSeenAgainQueuesNoSecondUpload) {
    std::vector<std::uint8_t> tmem(4096, 0x21);
    TextureCache cache(worker.get(), nullptr, 1, library.get());
    TMEMTile tile;
    tile.siz = 2;
    tile.stride = 8;
    tile.width = 4;
    tile.height = 2;
    const std::uint64_t hash = hashTMEMTile(tmem.data(), tile, false);
    EXPECT_TRUE(cache.uploadTMEM(hash, 1, tmem.data(), tile));
    EXPECT_FALSE(cache.uploadTMEM(hash, 2, tmem.data(), tile));
    cache.waitForUploads();
    EXPECT_EQ(cache.poolStatistics().textures, 1u);
}

// Dumping: a 4 x 2 RGBA16 tile whose first texel is red.
class TextureDumping : public ShaderDevice {
protected:
    TextureDumping() {
        tmem[0x40] = 0xF8;
        tmem[0x41] = 0x01;
        tile.siz = 2;
        tile.address = 0x40;
        tile.stride = 8;
        tile.width = 4;
        tile.height = 2;
    }
    std::uint64_t seeTile(const std::string& description) {
        const std::uint64_t hash = dumper.hashTile(&cache, 1, tmem.data(), tile, false);
        dumper.dump(&cache, hash, description);
        cache.waitForUploads();
        return hash;
    }
    std::filesystem::path file(std::uint64_t hash, const char* extension) const {
        return folder / (TextureDumper::fileStem(hash) + extension);
    }

    std::vector<std::uint8_t> tmem = std::vector<std::uint8_t>(4096, 0);
    TMEMTile tile;
    TextureCache cache{worker.get(), nullptr, 1, library.get()};
    TextureDumper dumper;
    testbench::TempFolder folder;
};

TEST_F(TextureDumping, ANewTextureIsWrittenOnceAsItsImageAndItsDescription) {
    dumper.setDumpFolder(folder.path());
    const std::uint64_t hash = seeTile("{\"tile\": 1}");
    EXPECT_EQ(TextureDumper::fileStem(0x00AB0000000000CDull), "00ab0000000000cd");
    const std::vector<std::uint8_t> png = testbench::read_file(file(hash, ".png"));
    ASSERT_FALSE(png.empty());
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + 4), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    stbi_image_free(pixels);
    EXPECT_EQ(testbench::read_text_file(file(hash, ".json")), "{\"tile\": 1}\n");

    // Seen again in a later frame: nothing is written.
    std::filesystem::remove(file(hash, ".png"));
    std::filesystem::remove(file(hash, ".json"));
    seeTile("{}");
    EXPECT_FALSE(std::filesystem::exists(file(hash, ".png")));
    EXPECT_FALSE(std::filesystem::exists(file(hash, ".json")));
    // After the dumped set is emptied it is written again.
    dumper.clearDumped();
    seeTile("{}");
    EXPECT_TRUE(std::filesystem::exists(file(hash, ".png")));
    EXPECT_EQ(testbench::read_text_file(file(hash, ".json")), "{}\n");
}

TEST_F(TextureDumping, WithoutAFolderNothingIsDumped) {
    const std::uint64_t hash = seeTile("{}");
    EXPECT_FALSE(dumper.dumped(hash));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(TextureDumping, AnUnwritableFolderPrintsOneLineAndDumpingGoesOn) {
    testbench::write_text_file(folder / "file", "x");
    dumper.setDumpFolder(folder / "file" / "dumps");
    const PrintedOutput printed = printedBy([&] { seeTile("{}"); });
    EXPECT_EQ(std::count(printed.err.begin(), printed.err.end(), '\n'), 1) << printed.err;
    EXPECT_NE(printed.err.find("Unable to dump texture"), std::string::npos);
    // The next texture goes into a folder that can be written.
    dumper.setDumpFolder(folder / "dumps");
    tmem[0x40] = 0x07;
    const std::uint64_t next = seeTile("{}");
    EXPECT_TRUE(std::filesystem::exists(folder / "dumps" / (TextureDumper::fileStem(next) + ".png")));
}

}  // namespace
