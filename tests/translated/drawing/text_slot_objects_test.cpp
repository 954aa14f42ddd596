// Kind 9, the text slot objects: the glyphs' reveal by delay over frames,
// the events they post, blinking and pulsing, the fade-in, the compose of the
// slot's plane into the frame's texture half, both scroll modes, and the
// words of the glyph rectangles on both screens.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "drawing_fixture.h"

namespace drawing_test {
namespace {

// Drives the translated draw routine for a kind 9 object over one or more frames and checks both
// the display list and the state it leaves in memory. The fixture links the object's record to a
// style block, a glyph list, a source bitmap and a double-size texture buffer. Tests call show()
// and set_line(), adjust style or record bytes, then call draw(), and each such call counts as one
// frame. Delays, fades and scrolls therefore depend on how many draws came before. A parameterised
// fixture reuses this set-up for the exact rectangle words.
constexpr uint32_t draw_text_slot = 0x8000919C;
constexpr uint32_t plane_masks = 0x80043570;
constexpr uint32_t style_template = 0x80043578;
constexpr uint32_t glyph_template = 0x80043584;
constexpr uint32_t palettes = 0x80162DF8;
constexpr uint32_t glyph_event = 0x801BBF40;
// This halfword picks the half of the texture buffer that a draw composes and loads: 0 the first,
// 1 the second, 0x700 bytes further on.
constexpr uint32_t frame_index = task_system_state + 0x9C;

// The defaults give an opaque glyph that shows at once and moves the next one 10 pixels on. The
// member order is not the order in memory; set_line() arranges the bytes.
struct Glyph {
    uint8_t colour = 0, advance = 10, delay = 0, alpha = 255, event = 0, blink = 0, pulse = 0;
};

class TextSlotObjects : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // The two masks share no bits, so two slots can keep their pixels in one texture. Layer 0
        // takes the first mask and layer 1 the second.
        mem.write_words(plane_masks, {0xCCCCCCCC, 0x33333333});
        object = frames.create_object(task, {.key = 0x10, .pass_mask = 0x8000, .kind = 9, .kind_data = 0});
        style = take_data(0x10);
        // Entries are 8 bytes, which leaves room for 32 glyphs and the end mark.
        glyphs = take_data(8 * 33);
        // One plane is 14 rows of 128 bytes, 0x700 in all; the buffer below holds two of these.
        source = take_data(0x700);
        buffer = take_data(0xE00);
        const uint32_t r = record_of(object);
        mem.write_u32(r + 0x0C, source);
        mem.write_u32(r + 0x10, buffer);
        mem.write_u32(r + 0x14, style);
        mem.write_u32(r + 0x18, glyphs);
        // Start with an empty line so that a draw finds an end mark even if the test sets no
        // glyphs.
        set_line({});
    }
    void show(int16_t x, int16_t y, uint8_t layer = 0) {
        const uint32_t r = record_of(object);
        mem.write_u8(object + obj::visible, 1);
        mem.write_u16(r, static_cast<uint16_t>(x));
        mem.write_u16(r + 2, static_cast<uint16_t>(y));
        mem.write_u8(r + 0x0B, layer);
    }
    // Writes a 1 in the first byte of each glyph and 0xFF after the last. The tests later read the
    // event at byte 1, the alpha at byte 2 and the delay at byte 5. A new call restores whatever
    // earlier draws changed in those entries.
    void set_line(const std::vector<Glyph>& line) {
        for (size_t i = 0; i < line.size(); ++i) {
            const Glyph& g = line[i];
            mem.write_bytes(glyphs + 8 * static_cast<uint32_t>(i),
                            {1, g.event, g.alpha, g.colour, g.advance, g.delay, g.blink, g.pulse});
        }
        mem.write_u8(glyphs + 8 * static_cast<uint32_t>(line.size()), 0xFF);
    }
    uint32_t entry(uint32_t i) const { return glyphs + 8 * i; }
    uint32_t field(uint32_t offset) const { return record_of(object) + offset; }
    std::vector<DisplayCommand> draw() { return draw_alone(draw_text_slot, object); }
    std::vector<DisplayCommand> rects(const std::vector<DisplayCommand>& list) const {
        return testbench::commands_with_opcode(list, 0xE4);
    }
    uint32_t object = 0, style = 0, glyphs = 0, source = 0, buffer = 0;
};

TEST_F(TextSlotObjects, TheSetUpHidesAndAHiddenObjectDrawsAndChangesNothing) {
    EXPECT_EQ(mem.u8(object + obj::visible), 0u);
    // The delay and the scroll settings give the routine something to change if it failed to stop
    // at the hidden flag.
    set_line({Glyph{.delay = 3}});
    mem.write_u8(style + 3, 1);
    mem.write_u16(style + 4, 32);
    call(s6::begin_frame_block_address);
    const uint32_t start = mem.u32(gfx_write_pointer);
    // Taken after the frame block has begun, so that call's own writes do not count as changes.
    testbench::MemorySnapshot before(rdram());
    call(draw_text_slot, {object});
    EXPECT_EQ(mem.u32(gfx_write_pointer), start);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(TextSlotObjects, AnEmptyLineGivesTheStateAndTheTextureLoadAndCountsTheFrame) {
    show(0, 0);
    mem.write_u16(frame_index, 1);
    const auto list = draw();
    // Ten state commands and the seven of the texture load; without glyphs there are no palettes
    // or rectangles.
    ASSERT_EQ(list.size(), 17u);
    EXPECT_EQ(list[0], (DisplayCommand{0xE7000000, 0}));
    EXPECT_EQ(list[9], (DisplayCommand{0xE2001E01, 0}));
    const std::vector<DisplayCommand> load = {{0xFD500000, buffer + 0x700}, {0xF5500000, 0x07040100},
                                              {0xE6000000, 0},              {0xF3000000, 0x073FF080},
                                              {0xE7000000, 0},              {0xF5402000, 0x00040100},
                                              {0xF2000000, 0x003FC03C}};
    EXPECT_EQ(std::vector<DisplayCommand>(list.begin() + 10, list.end()), load);
    EXPECT_EQ(mem.u8(field(0x0A)), 1u);
}

TEST_F(TextSlotObjects, GlyphsAppearAsTheirDelaysExpire) {
    show(20, 30);
    // B finds the counter at 0, loads its delay of 5 into it, clears the delay and shows at once.
    // C then finds the counter running, so the walk ends there. A delay thus holds back the glyph
    // after the one that carries it.
    set_line({Glyph{.delay = 0}, Glyph{.delay = 5}, Glyph{.delay = 5}});
    auto list = draw();
    ASSERT_EQ(rects(list).size(), 2u) << "A and B; the walk stops before C";
    EXPECT_EQ(mem.u8(entry(1) + 5), 0u) << "B started the counter";
    EXPECT_EQ(mem.u16(field(8)), 4u) << "5, less the frame";
    // The counter goes from 4 to 0 over these four draws, so C can first start in the sixth.
    for (uint32_t frame = 2; frame <= 5; ++frame) EXPECT_EQ(rects(draw()).size(), 2u) << "frame " << frame;
    EXPECT_EQ(mem.u16(field(8)), 0u);
    list = draw();
    const auto shown = rects(list);
    ASSERT_EQ(shown.size(), 3u) << "C shows once the counter is back at 0";
    EXPECT_EQ(shown[2].w1 >> 12 & 0xFFF, 4u * 40) << "C sits after A and B";
    EXPECT_EQ(mem.u16(field(8)), 4u) << "C restarted the counter";
}

TEST_F(TextSlotObjects, AnEventIsPostedWhileTheCounterRunsAndClearedAtADrawWithCounterZero) {
    show(0, 0);
    set_line({Glyph{.event = 0x31}});
    // Set by hand because a glyph with no delay does not start the counter, and an event survives
    // the draw only while the counter runs. The entry then keeps 0x80 in place of its event
    // number.
    mem.write_u16(field(8), 3);
    draw();
    EXPECT_EQ(mem.u8(entry(0) + 1), 0x80u);
    EXPECT_EQ(mem.u16(glyph_event), 0x30u);
    mem.write_u16(field(8), 0);
    draw();
    EXPECT_EQ(mem.u8(entry(0) + 1), 0x00u);
    EXPECT_EQ(mem.u16(glyph_event), 0u);

    // Drawn with the counter at 0 from the start: posted and cleared in one draw.
    set_line({Glyph{.event = 0x31}});
    // A value no test event would give, so the 0 below shows that this draw wrote the word.
    mem.write_u16(glyph_event, 0x1234);
    draw();
    EXPECT_EQ(mem.u8(entry(0) + 1), 0x00u);
    EXPECT_EQ(mem.u16(glyph_event), 0u);
}

TEST_F(TextSlotObjects, APulseRaisesTheAlphaInTheFirstPassOnly) {
    show(0, 0);
    // With the frame counter at 0 the phase is 0 / 5 = 0, even, so the alpha rises once: 200 + 51
    // = 251. A second rise would pass 255.
    set_line({Glyph{.colour = 3, .alpha = 200, .pulse = 5}});
    const auto list = draw();
    EXPECT_EQ(mem.u8(entry(0) + 2), 251u);
    const auto colours = testbench::commands_with_opcode(list, 0xFA);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].w1, 251u);
    // An odd phase lowers it by 51 in every pass while it stays at 0 or more.
    mem.write_u8(field(0x0A), 5);
    draw();
    EXPECT_EQ(mem.u8(entry(0) + 2), 47u);
}

TEST_F(TextSlotObjects, ABlinkOfEightHidesTheGlyphInOddPhases) {
    show(0, 0);
    set_line({Glyph{.blink = 8}});
    for (uint32_t frame : {0u, 7u, 8u, 15u, 16u, 24u}) {
        // Written before each draw because the draw itself counts the frame on. For example 7 / 8
        // = 0 shows the glyph and 8 / 8 = 1 hides it.
        mem.write_u8(field(0x0A), static_cast<uint8_t>(frame));
        EXPECT_EQ(rects(draw()).size(), (frame / 8) % 2 == 0 ? 1u : 0u) << "frame counter " << frame;
    }
}

TEST_F(TextSlotObjects, TheFadeInWaitsTheLineTimeThenRaisesEveryGlyph) {
    show(0, 0);
    set_line({Glyph{.alpha = 10}, Glyph{.alpha = 200}, Glyph{.alpha = 255}});
    // The halfword at 6 is the wait in frames and the one at 8 the alpha added per frame. The
    // first draw uses up the wait without raising anything.
    mem.write_u16(style + 6, 1);
    mem.write_u16(style + 8, 100);
    draw();
    EXPECT_EQ(mem.u16(style + 6), 0u);
    EXPECT_EQ(mem.u8(entry(0) + 2), 10u);
    draw();
    EXPECT_EQ(mem.u8(entry(0) + 2), 110u);
    EXPECT_EQ(mem.u8(entry(1) + 2), 255u);
    // The first glyph goes from 110 to 210 and then to 255, held there instead of reaching 310.
    // The step is cleared only by a draw that finds all glyphs already full, hence the fifth.
    draw();
    draw();
    EXPECT_EQ(mem.u16(style + 8), 100u) << "a glyph was still below 255 in the fourth frame";
    draw();
    EXPECT_EQ(mem.u16(style + 8), 0u) << "the fade is over";
}

TEST_F(TextSlotObjects, TheComposeCopiesTheOwnPlaneAndBlanksTheFlaggedRows) {
    show(0, 0, 0);
    mem.write_u8(style, 3);
    for (uint32_t i = 0; i < 0x700; i += 4) mem.write_u32(source + i, 0xFFFFFFFF);
    for (uint32_t i = 0; i < 0xE00; i += 4) mem.write_u32(buffer + i, 0x5A5A5A5A);
    mem.write_u16(frame_index, 1);  // the second half
    draw();
    const uint32_t half = buffer + 0x700;
    for (uint32_t row = 0; row < 14; ++row) {
        // The buffer's 0x5A keeps 0x12 outside mask 0xCC. Copied rows add the source's 0xCC to
        // give 0xDE, rows 10 to 12 have only their own plane blanked, and row 13 is cleared in
        // both planes.
        const uint32_t expected = row < 10 ? 0xDEDEDEDE : row < 13 ? 0x12121212 : 0;
        for (uint32_t j = 0; j < 32; ++j) ASSERT_EQ(mem.u32(half + 128 * row + 4 * j), expected) << "row " << row;
    }
    EXPECT_EQ(mem.u32(buffer), 0x5A5A5A5Au) << "the other half is the other frame's";

    // The odd slot's plane, in the first half, leaves the even slot's bits.
    show(0, 0, 1);
    mem.write_u8(style, 0);
    mem.write_u16(frame_index, 0);
    draw();
    EXPECT_EQ(mem.u32(buffer + 128 * 12), (0x5A5A5A5Au & 0xCCCCCCCC) | 0x33333333u);
    EXPECT_EQ(mem.u32(buffer + 128 * 13), 0u);
}

TEST_F(TextSlotObjects, ALeavingLineClearsTwoRowsThenEndsAsAnEmptyLine) {
    show(0, 50, 0);
    set_line({Glyph{}});
    for (uint32_t i = 0; i < 0x700; i += 4) mem.write_u32(source + i, 0xFFFFFFFF);
    // Byte 2 is the scroll step in pixels and byte 3 the mode; mode 1 erases the line from the
    // source as it moves.
    mem.write_bytes(style, {0, 0, 2, 1, 0, 32, 0, 0, 0, 0});
    mem.write_bytes(style_template, {9, 8, 7, 6, 5, 4, 0, 0, 1, 0});
    // The leading 0xFF is an end mark, so copying this template over the first entry empties the
    // line.
    mem.write_bytes(glyph_template, {0xFF, 1, 2, 3, 4, 5, 6, 7});
    draw();
    EXPECT_EQ(mem.s16(field(2)), 48);
    EXPECT_EQ(mem.u8(field(4)), 2u);
    // Only the slot's own plane is erased: 0xFF without 0xCC leaves 0x33, the other slot's pixels.
    EXPECT_EQ(mem.u32(source), 0x33333333u);
    EXPECT_EQ(mem.u32(source + 128 + 124), 0x33333333u);
    EXPECT_EQ(mem.u32(source + 256), 0xFFFFFFFFu) << "row 2 stays";
    // This draw ends the scroll instead of moving again, so y stays at 48. Both blocks are reset
    // before the glyph walk, which is why no rectangle appears.
    const auto second = draw();
    EXPECT_EQ(mem.bytes(style, 10), (std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 0, 0, 1, 0}));
    EXPECT_EQ(mem.bytes(glyphs, 8), (std::vector<uint8_t>{0xFF, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(mem.u8(field(4)), 0u);
    EXPECT_EQ(mem.u16(field(6)), 0u);
    EXPECT_EQ(mem.s16(field(2)), 48);
    EXPECT_TRUE(rects(second).empty());
}

TEST_F(TextSlotObjects, AMovingLineScrollsWithoutTouchingTheSource) {
    show(0, 50, 0);
    set_line({Glyph{}});
    for (uint32_t i = 0; i < 0x700; i += 4) mem.write_u32(source + i, 0xFFFFFFFF);
    // Mode 2 moves the line by the same step but leaves source, style and glyphs in place; at the
    // end only the mode and step are cleared.
    mem.write_bytes(style, {0, 0, 2, 2, 0, 32, 0, 0, 0, 0});
    draw();
    EXPECT_EQ(mem.s16(field(2)), 48);
    EXPECT_EQ(mem.u32(source), 0xFFFFFFFFu);
    draw();
    EXPECT_EQ(mem.u8(style + 3), 0u);
    EXPECT_EQ(mem.u8(style + 2), 0u);
    EXPECT_EQ(mem.u16(style + 4), 32u) << "the style block is not reset";
    EXPECT_EQ(mem.u8(glyphs), 1u);
}

// Expected words for the second glyph of a line. Corners are in quarter pixels, doubled on the
// expanded screen, where the texture step halves from 0x400 to 0x200. A glyph is 14 rows high and
// its width is its advance.
struct WordsCase {
    const char* name;
    bool expanded;
    int16_t x, y;
    uint8_t layer, colour;
    DisplayCommand rect, coords, step;
    uint32_t palette;
};

class TextSlotWords : public TextSlotObjects, public ::testing::WithParamInterface<WordsCase> {};

// In the first case the glyph starts at 296 + 4 = 300, giving 4 x 300 = 1200 to 4 x 310 = 1240. At
// x = -7 expanded it starts at -3: the left edge becomes 0, the right is 8 x (-3 + 10) = 56, and s
// grows by 3 x 32 = 96 to skip the hidden texels.
TEST_P(TextSlotWords, GiveTheRectangleTextureOriginAndPalette) {
    const WordsCase& c = GetParam();
    set_expanded(c.expanded);
    show(c.x, c.y, c.layer);
    // The first glyph only shifts the second by 4. Alpha 77 belongs to the second alone, which
    // lets the search below find its commands.
    set_line({Glyph{.colour = 6, .advance = 4}, Glyph{.colour = c.colour, .advance = 10, .alpha = 77}});
    const auto list = draw();
    std::vector<DisplayCommand> glyph;
    // Takes the 13 commands from the colour word to the end of the rectangle. Without a match the
    // vector stays empty and the size check stops the test.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == DisplayCommand{0xFA000000, 77}) glyph.assign(list.begin() + static_cast<long>(i), list.begin() + static_cast<long>(i) + 13);
    ASSERT_EQ(glyph.size(), 13u);
    EXPECT_EQ(glyph[1], (DisplayCommand{0xFCFFB3FF, 0xFF64FE7F}));
    EXPECT_EQ(glyph[2], (DisplayCommand{0xE200001C, 0x00504240}));
    EXPECT_EQ(glyph[3], (DisplayCommand{0xF9000000, 1}));
    // Palettes are 32 bytes each, chosen by 2 x colour + layer: colour 2 in layer 1 gives number
    // 5, colour 6 in layer 1 number 13.
    EXPECT_EQ(glyph[4], (DisplayCommand{0xFD100000, c.palette}));
    EXPECT_EQ(glyph[8], (DisplayCommand{0xF0000000, 0x0703C000}));
    EXPECT_EQ(glyph[10], c.rect);
    EXPECT_EQ(glyph[11], c.coords);
    EXPECT_EQ(glyph[12], c.step);
}

// The second glyph starts 4 pixels (and texels) after the first.
INSTANTIATE_TEST_SUITE_P(
    Screens, TextSlotWords,
    ::testing::Values(
        WordsCase{"FourMegabytes", false, 296, 100, 0, 0,
                  {0xE4000000 | 1240u << 12 | 456u, 1200u << 12 | 400u}, {0xE1000000, 128u << 16}, {0xF1000000, 0x04000400},
                  palettes},
        WordsCase{"Expanded", true, 296, 100, 1, 2,
                  {0xE4000000 | (2480u & 0xFFF) << 12 | 912u, 2400u << 12 | 800u}, {0xE1000000, 128u << 16},
                  {0xF1000000, 0x02000200}, palettes + 32 * 5},
        WordsCase{"ExpandedLeftEdge", true, -7, -3, 0, 0,
                  {0xE4000000 | 56u << 12 | 88u, 0}, {0xE1000000, (128u + 96u) << 16 | 96u}, {0xF1000000, 0x02000200},
                  palettes},
        WordsCase{"FourMegabytesTop", false, 0, -5, 1, 6,
                  {0xE4000000 | 56u << 12 | 36u, 16u << 12}, {0xE1000000, 128u << 16 | 160u}, {0xF1000000, 0x04000400},
                  palettes + 32 * 13}),
    case_name<WordsCase>);

}  // namespace
}  // namespace drawing_test
