// The TMEM hash of a tile: which bytes take part (the bytes the decode
// reads, worked out by hand for each row), palettes and overflow.
#include <gtest/gtest.h>

#include <vector>

#include "lumbrix/tmem_hash.h"

namespace {

using Lumbrix::TMEMTile;

TMEMTile tile(std::uint32_t fmt, std::uint32_t siz, std::uint32_t address, std::uint32_t stride, std::uint32_t width,
              std::uint32_t height, std::uint32_t tlut = 0, std::uint32_t palette = 0) {
    return {fmt, siz, address, stride, width, height, tlut, palette};
}

struct HashCase {
    const char* name;
    TMEMTile tile;
    bool overflow;
    std::vector<std::uint32_t> inside;   // a change of any of these bytes changes the hash
    std::vector<std::uint32_t> outside;  // these do not
};

class TMEMHashTable : public ::testing::TestWithParam<HashCase> {};

TEST_P(TMEMHashTable, OnlyTheBytesTheDecodeReadsTakePart) {
    const HashCase& c = GetParam();
    std::vector<std::uint8_t> tmem(4096);
    for (std::size_t i = 0; i < tmem.size(); i++) tmem[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const std::uint64_t base = Lumbrix::hashTMEMTile(tmem.data(), c.tile, c.overflow);
    for (std::uint32_t byte : c.inside) {
        std::vector<std::uint8_t> changed = tmem;
        changed[byte] ^= 0x5A;
        EXPECT_NE(Lumbrix::hashTMEMTile(changed.data(), c.tile, c.overflow), base) << "byte 0x" << std::hex << byte;
    }
    for (std::uint32_t byte : c.outside) {
        std::vector<std::uint8_t> changed = tmem;
        changed[byte] ^= 0x5A;
        EXPECT_EQ(Lumbrix::hashTMEMTile(changed.data(), c.tile, c.overflow), base) << "byte 0x" << std::hex << byte;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, TMEMHashTable,
    ::testing::Values(
        // 8 x 4 RGBA16, 16 bytes a row: rows 0x100..0x13F.
        HashCase{"Rgba16", tile(0, 2, 0x100, 16, 8, 4), false, {0x100, 0x10F, 0x110, 0x13F}, {0x0FF, 0x140, 0x900}},
        // 8 x 2 I4 in rows of 8 bytes: row 0 reads bytes 0..3, row 1 (odd)
        // its second word, 12..15.
        HashCase{"I4WithTheOddRowSwap", tile(4, 0, 0, 8, 8, 2), false, {0, 3, 12, 15}, {4, 7, 8, 11, 16}},
        // 4 x 1 RGBA32: red and green at 0x10..0x17, blue and alpha at 0x810..0x817.
        HashCase{"Rgba32InBothHalves", tile(0, 3, 0x10, 16, 4, 1), false, {0x10, 0x17, 0x810, 0x817},
                 {0x0F, 0x18, 0x80F, 0x818}},
        // 8 x 1 IA8 at 0x200.
        HashCase{"Ia8", tile(3, 1, 0x200, 8, 8, 1), false, {0x200, 0x207}, {0x1FF, 0x208}},
        // CI4 under palette 3: indices 0..3, palette bytes 0x980..0xA7F.
        HashCase{"Ci4WithItsPalette", tile(2, 0, 0, 8, 8, 1, 0x8000, 3), false, {0, 3, 0x980, 0xA7F},
                 {4, 0x97F, 0xA80}},
        // CI8: the whole upper half is the palette; indices wrap at 2048.
        HashCase{"Ci8WrapsInTheLowerHalf", tile(2, 1, 0x7FC, 8, 8, 1, 0x8000), false, {0x7FC, 0x7FF, 0, 3, 0x800, 0xFFF},
                 {4, 0x7FB}},
        // An overflowing tile hashes all of TMEM.
        HashCase{"Overflow", tile(0, 2, 0, 8, 4, 1), true, {0, 0xABC, 0xFFF}, {}}),
    [](const ::testing::TestParamInfo<HashCase>& row) { return std::string(row.param.name); });

TEST(TMEMHash, EqualIndexBytesUnderTwoPalettesGiveTwoHashes) {
    const std::vector<std::uint8_t> tmem(4096, 0);
    EXPECT_NE(Lumbrix::hashTMEMTile(tmem.data(), tile(2, 0, 0, 8, 8, 1, 0x8000, 1), false),
              Lumbrix::hashTMEMTile(tmem.data(), tile(2, 0, 0, 8, 8, 1, 0x8000, 2), false));
}

TEST(TMEMHash, TheDescriptionTakesPart) {
    const std::vector<std::uint8_t> tmem(4096, 0);
    const std::uint64_t a = Lumbrix::hashTMEMTile(tmem.data(), tile(0, 2, 0, 16, 8, 4), false);
    EXPECT_NE(a, Lumbrix::hashTMEMTile(tmem.data(), tile(3, 2, 0, 16, 8, 4), false));  // IA16 reads the same bytes
    EXPECT_NE(a, Lumbrix::hashTMEMTile(tmem.data(), tile(0, 2, 0, 16, 8, 4, 0, 1), false));
    EXPECT_EQ(a, Lumbrix::hashTMEMTile(tmem.data(), tile(0, 2, 0, 16, 8, 4), false));
}

TEST(TMEMHash, TheLastPaletteIsCutAtTheEndOfTMEM) {
    std::vector<std::uint8_t> tmem(4096, 0);
    const TMEMTile last = tile(2, 0, 0, 8, 8, 1, 0x8000, 15);
    const std::uint64_t base = Lumbrix::hashTMEMTile(tmem.data(), last, false);
    tmem[0xF80] = 1;
    EXPECT_NE(Lumbrix::hashTMEMTile(tmem.data(), last, false), base);
}

}  // namespace
