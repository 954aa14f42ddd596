// Glyph advances by font and code, the fetch of a glyph pair from the font
// file on the test cartridge, and the copy of a glyph into its slot's plane
// of the slot-pair texture.
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "text_fixture.h"

namespace text_test {
namespace {

// Adds known contents to the slot-pair textures. A draw merges glyph bits into bytes that already
// hold another plane, so the old bytes must be noise: over zeros, a draw that cleared the other
// plane would still pass.
class GlyphDrawing : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        // Two slots share a texture, so 14 textures serve slots 0 to 27. Seeds 0 to 13 stay clear
        // of 99 and of the glyph pairs' seeds, which start at 1000, so texture bytes are not a
        // copy of glyph bytes.
        for (uint32_t k = 0; k < 14; ++k) mem.write_bytes(textures + texture_size * k, testbench::noise(texture_size, k));
    }
    void draw(uint32_t slot, uint32_t x, uint32_t font, uint32_t index) {
        call(s6::draw_glyph_address, {slot, x, font, index});
    }
};

// ---- advances ---------------------------------------------------------------------

struct AdvanceCase {
    uint32_t font, code, narrowed_by;
};
std::ostream& operator<<(std::ostream& os, const AdvanceCase& c) {
    return os << "font " << c.font << " code 0x" << std::hex << c.code;
}

class GlyphAdvance : public TextTest, public ::testing::WithParamInterface<AdvanceCase> {};

// The lookup may only return a value: the empty range list makes a changed byte of a table or a
// texture a failure.
TEST_P(GlyphAdvance, IsTheBaseAdvanceLessTheFontsNarrowing) {
    const AdvanceCase& c = GetParam();
    // Masked because one case passes font 0x104, which would index past the six shapes. It counts
    // as font 4: base 9 less 2 gives 7.
    const uint32_t base = default_fonts[c.font & 0xFF].advance;
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s6::glyph_advance_address, {c.font, c.code}), base - c.narrowed_by);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// Fonts 3 and 5 get codes that narrow other fonts and must keep their full advance. The last two
// cases carry a stray bit above the font's low byte and above the code's low 16 bits; both must
// give the same result as font 4 with 0xA1A1.
INSTANTIATE_TEST_SUITE_P(
    Codes, GlyphAdvance,
    ::testing::Values(
        AdvanceCase{0, 0xA1B8, 4}, AdvanceCase{0, 0xA1A1, 0}, AdvanceCase{0, 0xA1A4, 0}, AdvanceCase{1, 0xA1B8, 6},
        AdvanceCase{1, 0xA1A5, 0}, AdvanceCase{2, 0xA1A4, 4}, AdvanceCase{2, 0xA1A5, 4}, AdvanceCase{2, 0xA1A7, 4},
        AdvanceCase{2, 0xA1A8, 4}, AdvanceCase{2, 0xA1AA, 4}, AdvanceCase{2, 0xA1AB, 4}, AdvanceCase{2, 0xA1AD, 4},
        AdvanceCase{2, 0xA1CA, 4}, AdvanceCase{2, 0xA1CB, 4}, AdvanceCase{2, 0xA3B1, 4}, AdvanceCase{2, 0xA3C9, 4},
        AdvanceCase{2, 0xA3E9, 4}, AdvanceCase{2, 0xA3EA, 4}, AdvanceCase{2, 0xA3EC, 4}, AdvanceCase{2, 0xA1B8, 6},
        AdvanceCase{2, 0xA1A1, 0}, AdvanceCase{2, 0xA3B2, 0}, AdvanceCase{2, 0xA1A6, 0}, AdvanceCase{4, 0xA1A1, 2},
        AdvanceCase{4, 0xA1A4, 2}, AdvanceCase{4, 0xA1A7, 2}, AdvanceCase{4, 0xA1A8, 2}, AdvanceCase{4, 0xA3E6, 2},
        AdvanceCase{4, 0xA3E9, 2}, AdvanceCase{4, 0xA3EA, 2}, AdvanceCase{4, 0xA3EC, 2}, AdvanceCase{4, 0xA3F2, 2},
        AdvanceCase{4, 0xA3F4, 2}, AdvanceCase{4, 0xA1A5, 4}, AdvanceCase{4, 0xA1AD, 4}, AdvanceCase{4, 0xA1B8, 4},
        AdvanceCase{4, 0xA3C9, 0}, AdvanceCase{4, 0xA1AA, 0}, AdvanceCase{3, 0xA1B8, 0}, AdvanceCase{3, 0xA1A4, 0},
        AdvanceCase{5, 0xA1B8, 0}, AdvanceCase{5, 0xA1A1, 0}, AdvanceCase{0x104, 0xA1A1, 2},
        AdvanceCase{4, 0x1A1A1, 2}));

// Font 1 narrows 0xA1B8 by 6, so a base of 3 gives -3, returned as 256 - 3 = 253 and not as a
// negative 32-bit value.
TEST_F(GlyphDrawing, AnAdvanceBelowItsNarrowingWrapsInEightBits) {
    mem.write_u8(base_advances + 1, 3);
    EXPECT_EQ(call_u32(s6::glyph_advance_address, {uint32_t{1}, uint32_t{0xA1B8}}), 253u);
}

// ---- fetching ----------------------------------------------------------------------

TEST_F(GlyphDrawing, APairIsFetchedIntoTheGlyphBufferWhileTheLoadingByteIsSet) {
    testbench::MemorySnapshot before(rdram());
    // The index has a bit set above its low 16 bits, which must be dropped before halving: 0x10009
    // becomes 9, and 9 >> 1 is 4.
    call(s6::fetch_glyph_pair_address, {uint32_t{2}, uint32_t{0x10009}});  // glyph 9 of font 2: pair 4
    ASSERT_EQ(cartridge.transfers.size(), 1u);
    const auto& t = cartridge.transfers[0];
    EXPECT_EQ(t.rom, cartridge.rom_of(first_font_file + 2) + 4 * 78);
    EXPECT_EQ(t.destination, pair_buffer);
    EXPECT_EQ(t.size, 78u);
    // The flag recorded with the transfer must be 1, while the byte itself is 0 again once the
    // call returns. Both checks are needed, since either alone would pass if the byte were never
    // changed.
    EXPECT_EQ(t.loading_flag, 1);
    EXPECT_EQ(mem.u8(loading_byte), 0);
    EXPECT_EQ(mem.bytes(pair_buffer, 78), glyph_pair(2, 4));
    EXPECT_EQ(before.describe_unexpected(transfer_outputs(), static_cast<uint32_t>(ctx.r29)), "");
}

// Glyphs 6 and 7 both halve to pair 3. The second draw transfers the pair again although the
// buffer already holds it, hence two transfers with one ROM address.
TEST_F(GlyphDrawing, GlyphsOfOnePairFetchTheSameBytes) {
    draw(0, 0, 0, 6);
    // Copied before the second draw, which fills the same buffer.
    const auto first = mem.bytes(pair_buffer, 52);
    draw(0, 20, 0, 7);
    ASSERT_EQ(cartridge.transfers.size(), 2u);
    EXPECT_EQ(cartridge.transfers[0].rom, cartridge.transfers[1].rom);
    EXPECT_EQ(fetched_pairs(0), (std::vector<uint32_t>{3, 3}));
    EXPECT_EQ(first, glyph_pair(0, 3));
    EXPECT_EQ(mem.bytes(pair_buffer, 52), glyph_pair(0, 3));
    for (const auto& t : cartridge.transfers) EXPECT_EQ(t.loading_flag, 1);
    EXPECT_EQ(mem.u8(loading_byte), 0);
}

// ---- drawing ---------------------------------------------------------------------

using Blend = std::function<uint8_t(uint8_t d, uint8_t s)>;

// Blend gives the texture byte after a draw from the old byte d and the glyph byte s. A byte holds
// two 4-bit texels; mask 0xCC is the upper two bits of each texel and 0x33 the lower two. Even
// slots own 0xCC and odd slots 0x33, and a pair's even and odd glyphs are stored the same way.
struct PlaneCase {
    const char* name;
    uint32_t slot, index;
    Blend blend;
};
std::ostream& operator<<(std::ostream& os, const PlaneCase& c) { return os << c.name; }

class GlyphPlanes : public GlyphDrawing, public ::testing::WithParamInterface<PlaneCase> {};

// Rows of the glyph box land 128 bytes apart from texel x / 2 of the slot
// pair's texture; nothing outside the box and no byte of the other plane changes.
TEST_P(GlyphPlanes, TheGlyphsPlaneOfThePairGoesIntoTheSlotsPlaneOnly) {
    const PlaneCase& c = GetParam();
    constexpr uint32_t x = 21;  // odd: starts at the even texel 20, byte 10
    // Slot 27 gives 27 >> 1 = 13, the last texture.
    const uint32_t texture = textures + texture_size * (c.slot >> 1);
    const auto old_texture = mem.bytes(texture, texture_size);
    testbench::MemorySnapshot before(rdram());
    draw(c.slot, x, 0, c.index);

    auto ranges = transfer_outputs();
    // The whole texture is allowed to change here because the comparison further down checks it
    // byte by byte.
    ranges.push_back({texture, texture_size});
    EXPECT_EQ(before.describe_unexpected(ranges, static_cast<uint32_t>(ctx.r29)), "");
    const auto source = glyph_pair(0, c.index >> 1);  // bitmap offset 0x20: the pair's first byte
    std::vector<uint8_t> expected = old_texture;
    // The last byte written is 10 + 128 * 12 + 3 = 1549, so the box stays inside the 1792 bytes.
    for (uint32_t r = 0; r < 13; ++r)
        for (uint32_t b = 0; b < 4; ++b) {
            uint8_t& d = expected[10 + 128 * r + b];
            d = c.blend(d, source[4 * r + b]);
        }
    EXPECT_EQ(mem.bytes(texture, texture_size), expected);
}

// The four cases cover each pairing of slot plane and glyph plane. The bits shift only when the
// two differ: for an odd glyph in an even slot, s = 0x12 becomes 0x48, and for an even glyph in an
// odd slot 0x48 becomes 0x12.
INSTANTIATE_TEST_SUITE_P(
    SlotAndGlyph, GlyphPlanes,
    ::testing::Values(
        PlaneCase{"even_slot_even_glyph", 4, 10, [](uint8_t d, uint8_t s) { return uint8_t((d & 0x33) | (s & 0xCC)); }},
        PlaneCase{"even_slot_odd_glyph", 0, 11,
                  [](uint8_t d, uint8_t s) { return uint8_t((d & 0x33) | ((s & 0x33) << 2)); }},
        PlaneCase{"slot3_glyph6", 3, 6, [](uint8_t d, uint8_t s) { return uint8_t((d & 0xCC) | ((s & 0xCC) >> 2)); }},
        PlaneCase{"last_slot_odd_glyph", 27, 13, [](uint8_t d, uint8_t s) { return uint8_t((d & 0xCC) | (s & 0x33)); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(GlyphDrawing, ABitmapOffsetPastThePairsStartMovesTheSource) {
    // Font 1: 2 bytes a row from 0x801077C0 + 0x22, two bytes into the pair.
    const uint32_t texture = textures + texture_size * 5;
    const auto old_texture = mem.bytes(texture, texture_size);
    draw(10, 0, 1, 4);
    const auto pair = glyph_pair(1, 2);
    // The source index runs from 2 to 2 + 2 * 12 + 1 = 27, within the pair's 30 bytes.
    for (uint32_t r = 0; r < 13; ++r)
        for (uint32_t b = 0; b < 2; ++b)
            EXPECT_EQ(mem.u8(texture + 128 * r + b), (old_texture[128 * r + b] & 0x33) | (pair[2 + 2 * r + b] & 0xCC))
                << r << "," << b;
}

// 255 / 2 is 127, the last byte of a 128-byte row, so three of the four bytes of each glyph row
// land at the start of the next texture row. The bottom row ends at 127 + 1536 + 3 = 1666, still
// inside the texture.
TEST_F(GlyphDrawing, AGlyphAtX255StartsAtByte127AndRunsIntoTheNextRow) {
    const uint32_t texture = textures + texture_size * 1;
    const auto old_texture = mem.bytes(texture, texture_size);
    testbench::MemorySnapshot before(rdram());
    draw(2, 255, 0, 0);
    const auto source = glyph_pair(0, 0);
    std::vector<uint8_t> expected = old_texture;
    for (uint32_t r = 0; r < 13; ++r)
        for (uint32_t b = 0; b < 4; ++b) {
            uint8_t& d = expected[127 + 128 * r + b];
            d = static_cast<uint8_t>((d & 0x33) | (source[4 * r + b] & 0xCC));
        }
    EXPECT_EQ(mem.bytes(texture, texture_size), expected);
    // This relies on the noise: the glyph byte and the old byte must differ in the bits of 0xCC.
    EXPECT_NE(mem.u8(texture + 128), old_texture[128]);  // row 1's first byte took row 0's second glyph byte
    auto ranges = transfer_outputs();
    ranges.push_back({texture, texture_size});
    EXPECT_EQ(before.describe_unexpected(ranges, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(GlyphDrawing, ANegativeXStartsBeforeTheTextureTruncatingTowardZero) {
    // x = -3: x / 2 = -1, the byte before texture 2.
    const uint32_t texture = textures + texture_size * 2;
    // Read before the draw, as the expected byte keeps its 0x33 bits. It is the last byte of
    // texture 1.
    const uint8_t before_texture = mem.u8(texture - 1);
    // 0xFFFD is -3 in 16 bits. An arithmetic shift would give -2 and miss the byte checked here.
    draw(4, 0xFFFD, 0, 0);
    const auto source = glyph_pair(0, 0);
    EXPECT_EQ(mem.u8(texture - 1), (before_texture & 0x33) | (source[0] & 0xCC));
}

TEST_F(GlyphDrawing, RowBytesOfZeroDrawNothingButStillFetch) {
    // Only the tables change; the file on the cartridge keeps its 104-byte pairs, so glyph 9 is
    // still found at pair 4.
    set_font(3, {16, 104, 0, 0x20});
    testbench::MemorySnapshot before(rdram());
    draw(6, 40, 3, 9);
    // The textures are left out of the allowed ranges, so a single drawn byte fails.
    EXPECT_EQ(before.describe_unexpected(transfer_outputs(), static_cast<uint32_t>(ctx.r29)), "");
    ASSERT_EQ(cartridge.transfers.size(), 1u);
    EXPECT_EQ(fetched_pairs(3), (std::vector<uint32_t>{4}));
    EXPECT_EQ(mem.bytes(pair_buffer, 104), glyph_pair(3, 4));
}

}  // namespace
}  // namespace text_test
