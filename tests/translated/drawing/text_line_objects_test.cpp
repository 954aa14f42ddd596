// Kind 10, the text line objects: the state and background every draw
// gives, the four font pages with their palette and texture loads, the
// glyphs' copy-mode texture rectangles and the line font's glyph numbers.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "drawing_fixture.h"

namespace drawing_test {
namespace {

// Builds a kind 10 object in emulated memory, runs the translated draw routine on it and compares
// the resulting display list word by word. The fixture's set-up stores the font pointers and a
// code buffer; show() then fills the object's record and draw() returns the commands, so a test
// calls them in that order. A second fixture calls the glyph lookup directly, with its tables
// filled with recognisable numbers. The draw tests depend on the same lookup, since they give
// character codes and expect the positions of glyphs within a page.
constexpr uint32_t draw_text_line = 0x8000A06C;
constexpr uint32_t euc_glyph_index = 0x80009F8C;
constexpr uint32_t palettes = 0x8004358C;
constexpr uint32_t font_textures = 0x800435B4;
constexpr uint32_t row_a1 = 0x800435BE;
constexpr uint32_t row_a3 = 0x80043646;
constexpr uint32_t row_a4 = 0x800436FC;
constexpr uint32_t row_a5 = 0x80043724;

// The commands every draw starts with, the background at (x, y) aside.
std::vector<DisplayCommand> state_commands(uint32_t scissor, uint32_t fill_w0, uint32_t fill_w1) {
    // Tests rely on the positions here: the scissor is command 1 and the background fill is
    // command 8. The fill carries its lower right corner in the first word and its upper left in
    // the second, each as a ten-bit whole number above two fraction bits.
    return {{0xE7000000, 0},          {0xED000000, scissor},    {0xE3000A01, 0},          {0xD9D0F9FA, 0},
            {0xFCFFFFFF, 0xFFFDF6FB}, {0xE200001C, 0x00504240}, {0xE7000000, 0},          {0xFA000000, 1},
            {fill_w0, fill_w1},       {0xE7000000, 0},          {0xE3000A01, 0x00200000}, {0xE3000800, 0},
            {0xE3000F00, 0},          {0xE3001001, 0x00008000}, {0xE3000D01, 0},          {0xE3000C00, 0},
            {0xE3001201, 0},          {0xE3001402, 0x00000C00}, {0xE2001E01, 1},          {0xFCFFFFFF, 0xFFFCF279},
            {0xE200001C, 0},          {0xF9000000, 1}};
}

// The record holds x at 0, y at 2 and the address of the character codes at 4. The codes are
// halfwords.
class TextLineObjects : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        mem.write_words(palettes, {0x80350000, 0x80350100});
        mem.write_words(font_textures, {0x80351000, 0x80352000});
        object = frames.create_object(task, {.key = 0x10, .pass_mask = 0x8000, .kind = 10, .kind_data = 0});
        // Room for 48 halfwords, so a test line can have at most 47 codes before the end mark.
        codes = take_data(0x60);
        mem.write_u32(record_of(object) + 4, codes);
    }
    // Makes the object visible and ends the line with 0xFFFF, which also cuts off whatever a
    // longer earlier line left behind. The casts keep the two's complement bits, so negative
    // positions reach the draw routine intact.
    void show(int16_t x, int16_t y, const std::vector<uint16_t>& line) {
        mem.write_u8(object + obj::visible, 1);
        mem.write_u16(record_of(object), static_cast<uint16_t>(x));
        mem.write_u16(record_of(object) + 2, static_cast<uint16_t>(y));
        for (size_t i = 0; i < line.size(); ++i) mem.write_u16(codes + 2 * static_cast<uint32_t>(i), line[i]);
        mem.write_u16(codes + 2 * static_cast<uint32_t>(line.size()), 0xFFFF);
    }
    std::vector<DisplayCommand> draw() { return draw_alone(draw_text_line, object); }
    uint32_t object = 0;
    uint32_t codes = 0;
};

TEST_F(TextLineObjects, TheSetUpHidesTheObjectAndAHiddenOneGivesTheTwentyTwoStateCommands) {
    EXPECT_EQ(mem.u8(object + obj::visible), 0u);
    // The position is written straight to the record because show() would also make the object
    // visible.
    mem.write_u16(record_of(object), 10);
    mem.write_u16(record_of(object) + 2, 20);
    const auto list = draw();
    ASSERT_EQ(list.size(), 22u);
    // (10, 20) to (266, 36).
    EXPECT_EQ(list, state_commands(0x004FC3BC, 0xF6000000 | 266u << 14 | 36u << 2, 10u << 14 | 20u << 2));
}

TEST_F(TextLineObjects, TheExpandedScreenTakesTheWholeScissorAndTheBackgroundWraps) {
    set_expanded(true);
    show(900, 0, {});
    const auto list = draw();
    // The object is visible, so font loads follow the state commands and the list may be longer
    // than 22. The sum 900 + 256 = 1156 loses 1024 in the ten-bit field and leaves 132.
    ASSERT_GE(list.size(), 22u);
    EXPECT_EQ(list[1], (DisplayCommand{0xED000000, 0x009FC77C}));
    EXPECT_EQ((list[8].w0 >> 14) & 0x3FF, 132u) << "(900 + 256) in ten bits";
    EXPECT_EQ((list[8].w1 >> 14) & 0x3FF, 900u & 0x3FF);
}

TEST_F(TextLineObjects, AnEmptyLineLoadsEveryPaletteAndBothTexturesButDrawsNoGlyph) {
    show(0, 0, {});
    const auto list = draw();
    ASSERT_EQ(list.size(), 22u + 4 * 6 + 2 * 7);
    // The 0xF0 word counts in quarters from zero: 0x03C / 4 = 15, so 16 colours are loaded.
    const std::vector<DisplayCommand> palette = {{0xE8000000, 0}, {0xF5000100, 0x07000000}, {0xE6000000, 0},
                                                 {0xF0000000, 0x0703C000}, {0xE7000000, 0}};
    // The block load moves 0x3FF + 1 = 1024 halfwords, 2048 bytes. That is exactly the 128 by 32
    // tile of four-bit texels set by the last word, where 0x1FC / 4 = 127 and 0x07C / 4 = 31.
    const std::vector<DisplayCommand> texture = {{0xF5500000, 0x07040100}, {0xE6000000, 0}, {0xF3000000, 0x073FF100},
                                                 {0xE7000000, 0}, {0xF5401000, 0x00040100}, {0xF2000000, 0x001FC07C}};
    std::vector<DisplayCommand> expected;
    // Two pages share one texture and differ only in palette, so the palettes alternate while the
    // texture changes on even pages.
    const uint32_t palette_of[4] = {0x80350000, 0x80350100, 0x80350000, 0x80350100};
    for (uint32_t page = 0; page < 4; ++page) {
        expected.push_back({0xFD100000, palette_of[page]});
        expected.insert(expected.end(), palette.begin(), palette.end());
        if (page % 2 == 0) {
            expected.push_back({0xFD500000, page == 0 ? 0x80351000u : 0x80352000u});
            expected.insert(expected.end(), texture.begin(), texture.end());
        }
    }
    EXPECT_EQ(std::vector<DisplayCommand>(list.begin() + 22, list.end()), expected);
}

TEST_F(TextLineObjects, AGlyphAtThreeHundredByOneHundred) {
    // Code 0xA4A1 is glyph 0. Its left edge is 4 x 300 = 0x4B0 and its right edge 4 x 307 = 0x4CC:
    // copy mode includes the last pixel, so an 8-pixel glyph ends at x + 7.
    show(300, 100, {0xA4A1});
    const auto rects = testbench::commands_with_opcode(draw(), 0xE4);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (DisplayCommand{0xE44CC1AC, 0x004B0190}));
}

TEST_F(TextLineObjects, GlyphsAreDrawnPageByPageEightPixelsApart) {
    // Glyph 64 (page 1) first, then glyph 1 (page 0), then glyph 0xD2 (page 3: column 2, row 1).
    mem.write_u16(row_a3 + 2 * (0xB0 - 0xA1), 0xD2);
    show(16, 40, {0xA5A1, 0xA4A2, 0xA3B0});
    const auto list = draw();
    std::vector<uint32_t> order;
    std::vector<DisplayCommand> coords;
    for (size_t i = 0; i < list.size(); ++i) {
        // The size bits tell palette loads (0xFD10) from texture loads (0xFD50), which are left
        // out of the order.
        if (list[i].w0 >> 24 == 0xFD && (list[i].w0 & 0x00F00000) == 0x00100000) order.push_back(list[i].w1);
        if (list[i].w0 >> 24 == 0xE4) {
            order.push_back(list[i].w1 >> 12 & 0xFFF);
            ASSERT_LT(i + 2, list.size());
            coords.push_back(list[i + 1]);
            EXPECT_EQ(list[i + 2], (DisplayCommand{0xF1000000, 0x10000400}));
        }
    }
    // Palette loads, each followed by the ulx of the page's glyphs.
    EXPECT_EQ(order, (std::vector<uint32_t>{0x80350000, 4 * 24, 0x80350100, 4 * 16, 0x80350000, 0x80350100, 4 * 32}));
    ASSERT_EQ(coords.size(), 3u);
    // Texture coordinates have five fraction bits, so one 8-texel column is 8 x 32 = 256 and glyph
    // 0xD2 starts at (512, 256).
    EXPECT_EQ(coords[0], (DisplayCommand{0xE1000000, 256u << 16 | 0}));
    EXPECT_EQ(coords[1], (DisplayCommand{0xE1000000, 0}));
    EXPECT_EQ(coords[2], (DisplayCommand{0xE1000000, 512u << 16 | 256}));
}

TEST_F(TextLineObjects, AGlyphPastTheLeftAndTopEdgesStartsItsTextureThatFarIn) {
    show(-2, -3, {0xA4A2});
    const auto list = draw();
    const auto rects = testbench::commands_with_opcode(list, 0xE4);
    ASSERT_EQ(rects.size(), 1u);
    // The lower right corner still follows the unclamped position: 4 x (-2 + 7) = 20 and 4 x (-3 +
    // 7) = 16.
    EXPECT_EQ(rects[0], (DisplayCommand{0xE4000000 | 20u << 12 | 16u, 0})) << "ulx and uly become 0";
    const auto coords = testbench::commands_with_opcode(list, 0xE1);
    ASSERT_EQ(coords.size(), 1u);
    EXPECT_EQ(coords[0].w1, (256u + 256u) << 16 | 96u) << "s + 128 x 2, t + 32 x 3";
}

TEST_F(TextLineObjects, DrawObjectReachesTheBuilder) {
    show(300, 100, {0xA4A1});
    call(s6::begin_frame_block_address);
    // Read after the frame block has begun, so the list holds only what draw_object adds. The
    // rectangle must match the one from the direct call.
    const uint32_t start = mem.u32(gfx_write_pointer);
    call(s6::draw_object_address, {object});
    const auto list = testbench::read_display_list(mem, start, mem.u32(gfx_write_pointer));
    EXPECT_EQ(testbench::commands_with_opcode(list, 0xE4), (std::vector<DisplayCommand>{{0xE44CC1AC, 0x004B0190}}));
}

struct GlyphCase {
    const char* name;
    uint32_t code;
    uint32_t glyph;
};

class EucGlyphIndex : public DrawingTest, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(EucGlyphIndex, GivesTheLineFontGlyph) {
    for (uint32_t i = 0; i < 20; ++i) {  // the row 0xA4 table has 20 entries before the row 0xA5 one
        // Each value names its table in the upper digit and its index in the lower ones, so a
        // wrong result shows which entry was read.
        mem.write_u16(row_a1 + 2 * i, static_cast<uint16_t>(0x100 + i));
        mem.write_u16(row_a3 + 2 * i, static_cast<uint16_t>(0x300 + i));
        mem.write_u16(row_a4 + 2 * i, static_cast<uint16_t>(0x400 + i));
        mem.write_u16(row_a5 + 2 * i, static_cast<uint16_t>(0x500 + i));
    }
    EXPECT_EQ(call_u32(euc_glyph_index, {GetParam().code}), GetParam().glyph);
}

// Low bytes 0xA1 to 0xE0 of rows 0xA4 and 0xA5 are computed: 0xE0 - 0xA1 = 63, plus 64 for row
// 0xA5. From 0xE1 on, both rows use tables, so 0xA4E3 reads entry 2. Rows 0xA1 and 0xA3 index
// theirs from 0xA1: 0xA3B0 reads entry 15, 0x30F.
INSTANTIATE_TEST_SUITE_P(
    Codes, EucGlyphIndex,
    ::testing::Values(GlyphCase{"Hiragana", 0xA4A2, 1}, GlyphCase{"LastHiragana", 0xA4E0, 63},
                      GlyphCase{"Katakana", 0xA5A1, 64}, GlyphCase{"LastKatakana", 0xA5E0, 127},
                      GlyphCase{"RowA1", 0xA1A4, 0x103}, GlyphCase{"RowA3", 0xA3B0, 0x30F},
                      GlyphCase{"RowA4High", 0xA4E3, 0x402}, GlyphCase{"RowA5High", 0xA5E1, 0x500},
                      GlyphCase{"LowHalfOnly", 0x1234A4A3, 2}, GlyphCase{"OtherRowIsZero", 0xA2A1, 0},
                      GlyphCase{"AsciiIsZero", 0x0041, 0}),
    case_name<GlyphCase>);

}  // namespace
}  // namespace drawing_test
