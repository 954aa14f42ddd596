// The text of a message: run_text_word's codes and results, the lines of a
// box (begin_box_line, line breaks that wrap, box set-up and restart), the
// characters placed on a line with their glyph entries and their images
// drawn through the real glyph path, the page marker, and the letter offsets.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "message_fixture.h"
#include "testbench/memory_diff.h"

namespace message_test {
namespace {

// Feeds text words to the message system and checks the line slots, glyph entries, pen and box
// records that result. A word holds two 16-bit codes, the high half first; characters and
// attributes give result 0, while a control code ends the word with a result from 1 to 8.
// begin_box_line points the line, style and glyph pointers at a slot, and the later calls write
// through them, so the fixture opens a line before each test. Drawing runs through the real glyph
// path, and the recorded cartridge transfers show which glyph image was fetched.
constexpr uint32_t glyph_advance = 0x8001BD20, glyph_index = 0x8001D394;

// Box 1 (slots 4..7): three lines from (40, 100), written on its first line.
class MessageText : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        // Starting with a zero pointer applies the default parameters without leaving a message
        // running. It must precede the box and line-gap writes, since it resets parameters and
        // registers.
        call(start_message, {0u});  // the default parameters
        cartridge.transfers.clear();
        // Register 1 selects the box. With four slots to a box, box 1 begins at slot 4.
        mem.write_u16(reg(1), 1);
        mem.write_bytes(box_at(1), std::vector<uint8_t>(box_size, 0));
        mem.write_u16(box_at(1) + 0, 40);
        mem.write_u16(box_at(1) + 2, 100);
        mem.write_u8(box_at(1) + 4, 3);
        // The current line's position at +6 and +8 starts equal to the box's text position at +0
        // and +2; a restart copies it from there again.
        mem.write_u16(box_at(1) + 6, 40);
        mem.write_u16(box_at(1) + 8, 100);
        mem.write_u8(line_slot, 4);
        mem.write_u16(line_gap, 0x0102);  // the low byte goes to the style block
        // Comes last, because the line copies the position and the line gap at this moment.
        call(begin_box_line, {4u});
    }
    // Gives the result of one word: 0 lets the run go on, other values say why it stopped.
    int32_t word(uint32_t w) { return call(run_text_word, {w}).v0_s32(); }
    // Asks the game's own routine for the width in font 4, so the expected pen positions follow
    // the font data instead of fixed numbers.
    uint8_t advance(uint16_t code) { return static_cast<uint8_t>(call_u32(glyph_advance, {4u, uint32_t{code}})); }
    uint32_t index(uint16_t code) { return call_u32(glyph_index, {4u, uint32_t{code}}) & 0xFFFF; }
    // Memory a placed glyph may change besides the message records: the slot pair's texture and the transfer.
    std::vector<testbench::GuestRange> glyph_outputs() const {
        // There are 14 textures for the 28 slots, one to a pair.
        auto r = transfer_outputs();
        r.push_back({text_test::textures, 14 * text_test::texture_size});
        return r;
    }
};

// The slot takes its position from the box, 40 and 100, and its first glyph entry from a template.
// The scroll speed is a big-endian half-word, so it appears in the style bytes as 0, 16.
TEST_F(MessageText, ANewLineTakesTheBoxsLineAndTheTemplates) {
    const uint32_t s = slot_at(4);
    EXPECT_EQ(mem.u32(line_pointer), s);
    EXPECT_EQ(mem.u32(style_pointer), s + 8);
    EXPECT_EQ(mem.u32(glyph_pointer), s + 18);
    EXPECT_EQ(mem.u8(s), 1u);
    EXPECT_EQ(mem.u8(s + 1), 1u);
    EXPECT_EQ(mem.s16(s + 2), 40);
    EXPECT_EQ(mem.s16(s + 4), 100);
    EXPECT_EQ(mem.bytes(s + 18, 8), mem.bytes(line_entry, 8));
    // The template with the line gap's low byte at +9 and the scroll speed (16) at +12.
    EXPECT_EQ(mem.bytes(s + 8, 10), (std::vector<uint8_t>{0, 0x02, 0, 0, 0, 16, 0, 0, 0, 0}));
    EXPECT_EQ(mem.s16(pen_x), 0);
}

TEST_F(MessageText, TheLineStartsAtTheDelaySumAndResetsTheRunAttributes) {
    mem.write_u16(delay_sum, 0x0123);
    mem.write_bytes(run_colour, {5, 6, 7});
    // A pen left at 99 by an earlier line must not shift the new one.
    mem.write_u16(pen_x, 99);
    call(begin_box_line, {0x105u});  // the low byte: slot 5
    EXPECT_EQ(mem.u16(slot_at(5) + 6), 0x0123u);
    EXPECT_EQ(mem.bytes(run_colour, 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(mem.s16(pen_x), 0);
    EXPECT_EQ(mem.u32(line_pointer), slot_at(5));
}

// The slot receives the delay as it was before the increase: 10 goes to slot 5, the variable grows
// to 74, slot 6 takes 74 and the variable ends at 138. The lines thus fade in one after another.
TEST_F(MessageText, AFadeStepOfFourGivesEachLineItsDelayAnd64More) {
    mem.write_u16(fade_step, 4);
    mem.write_u16(fade_delay, 10);
    call(begin_box_line, {5u});
    EXPECT_EQ(mem.u16(slot_at(5) + 14), 10u);
    EXPECT_EQ(mem.u16(slot_at(5) + 16), 4u);
    EXPECT_EQ(mem.u16(fade_delay), 74u);
    call(begin_box_line, {6u});
    EXPECT_EQ(mem.u16(slot_at(6) + 14), 74u);
    EXPECT_EQ(mem.u16(fade_delay), 138u);
}

TEST_F(MessageText, NoSlotPastThe28th) {
    testbench::MemorySnapshot before(rdram());
    // Slots run from 0 to 27, so 28 is the first index outside the array and must be refused
    // before the pointers move.
    call(begin_box_line, {28u});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(MessageText, ACharacterFillsItsEntryAndIsDrawnAtThePen) {
    mem.write_u8(event_value, 3);
    mem.write_u8(run_colour, 5);
    mem.write_u8(pulse_period, 6);
    mem.write_u16(appearance_delay, 0x0102);
    mem.write_u16(delay_sum, 7);
    const uint32_t g = mem.u32(glyph_pointer);
    // Marks the one byte of the entry that placing a character must leave alone.
    mem.write_u8(g + 6, 0x66);
    const uint8_t a = advance(letter('C'));
    const uint32_t i = index(letter('C'));
    // The width and index lookups above may fetch from the cartridge themselves, so the list is
    // emptied to leave only the transfer made by drawing.
    cartridge.transfers.clear();
    testbench::MemorySnapshot before(rdram());
    auto allowed = glyph_outputs();
    // Sixteen bytes are permitted at g: the character's own entry and the one after it, which is
    // rewritten to close the line.
    allowed.insert(allowed.end(), {{g, 16}, {pen_x, 4}, {glyph_pointer, 4}});
    call(put_message_char, {uint32_t{letter('C')}});
    EXPECT_EQ(before.describe_unexpected(allowed, static_cast<uint32_t>(ctx.r29)), "");
    // 'C' is letter 2: its offset 0x20 on top of the event value.
    EXPECT_EQ(mem.bytes(g, 8), (std::vector<uint8_t>{4, 0x23, 0xFF, 5, a, 2, 0x66, 6}));
    EXPECT_EQ(mem.bytes(g + 8, 8), mem.bytes(char_follow, 8));
    EXPECT_EQ(mem.s16(pen_x), a);
    // The sum grows by 2, the low byte of 0x0102: 7 + 2 = 9.
    EXPECT_EQ(mem.u16(delay_sum), 9u);
    EXPECT_EQ(mem.u32(glyph_pointer), g + 8);
    // Glyph images are fetched in pairs, so the index is halved.
    EXPECT_EQ(fetched_pairs(4), (std::vector<uint32_t>{i / 2}));
    EXPECT_NE(i, 0u);
}

TEST_F(MessageText, TheNextCharacterFollowsAtTheAdvance) {
    call(put_message_char, {uint32_t{letter('A')}});
    const uint32_t g = mem.u32(glyph_pointer);
    call(put_message_char, {uint32_t{0x0041}});
    // The first character wrote the follow entry here with 0x0E at +6. The second fills in the
    // other fields around that byte, so the template decides its value.
    EXPECT_EQ(mem.u8(g + 6), 0x0Eu) << "the follow entry's byte stays";
    EXPECT_EQ(mem.s16(pen_x), advance(letter('A')) + advance(0x0041));
}

// The third byte starts at 0 instead of 0xFF when a fade step is set. With no appearance delay the
// 0x20 offset of 'C' is dropped too, leaving the second byte at 0.
TEST_F(MessageText, WithAFadeStepGlyphsStartTransparentAndWithoutDelayNoLetterOffset) {
    mem.write_u16(fade_step, 8);
    mem.write_u16(appearance_delay, 0);
    const uint32_t g = mem.u32(glyph_pointer);
    call(put_message_char, {uint32_t{letter('C')}});
    EXPECT_EQ(mem.u8(g + 2), 0u);
    EXPECT_EQ(mem.u8(g + 1), 0u);
    EXPECT_EQ(mem.u8(g + 5), 0u);
}

TEST_F(MessageText, CharactersPastThe32ndAreNotPlaced) {
    mem.write_u16(appearance_delay, 0);
    for (int k = 0; k < 32; ++k) call(put_message_char, {uint32_t{letter('A')}});
    // Entry 32 starts at 18 + 256 = 274 and its eight bytes end at 282, the slot's size. One more
    // character would put its follow entry into the next slot, so both characters and the page
    // marker are refused.
    EXPECT_EQ(mem.u32(glyph_pointer), slot_at(4) + 18 + 8 * 32);
    EXPECT_EQ(mem.u8(slot_at(4) + 18 + 8 * 32), 0xFFu) << "the line still ends";
    testbench::MemorySnapshot before(rdram());
    call(put_message_char, {uint32_t{letter('A')}});
    call(put_page_marker);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// The marker is written at the glyph pointer without advancing the pointer, the pen or the delay
// sum. That is why a second call gives the same 16 bytes and later text replaces the marker.
TEST_F(MessageText, TwoPageMarkersLeaveOne) {
    mem.write_u8(event_value, 3);
    mem.write_u16(delay_sum, 7);
    const uint32_t g = mem.u32(glyph_pointer);
    call(put_page_marker);
    const auto once = mem.bytes(g, 16);
    call(put_page_marker);
    EXPECT_EQ(mem.bytes(g, 16), once);
    EXPECT_EQ(mem.bytes(g, 8), (std::vector<uint8_t>{4, 3, 0xFF, 0, advance(0xA2A7), 1, 0xD6, 16}));
    EXPECT_EQ(mem.bytes(g + 8, 8), mem.bytes(marker_follow, 8));
    EXPECT_EQ(mem.u32(glyph_pointer), g) << "the next character overwrites the marker";
    EXPECT_EQ(mem.s16(pen_x), 0);
    EXPECT_EQ(mem.u16(delay_sum), 7u);
}

// ---- run_text_word ---------------------------------------------------------------------

TEST_F(MessageText, AnEndOfRunIgnoresTheLowHalf) {
    // The low half F105 would set the run colour to 5 if it were read, and the empty list of
    // permitted changes would catch that.
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(word(0xFF00F105), 8);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(MessageText, ACharacterThenAPageEnd) {
    mem.write_u16(delay_sum, 5);
    mem.write_u16(fade_delay, 6);
    // The high half is handled first, so the character is placed before FB00 ends the page and
    // clears both timing sums.
    EXPECT_EQ(word(0x0041FB00), 4);
    EXPECT_EQ(mem.u8(slot_at(4) + 18), 4u) << "the character was placed";
    EXPECT_EQ(mem.s16(pen_x), advance(0x0041));
    EXPECT_EQ(mem.u16(delay_sum), 0u);
    EXPECT_EQ(mem.u16(fade_delay), 0u);
}

TEST_F(MessageText, AttributeCodesSetTheRun) {
    // F000 fills the other half without effect, which lets the attribute stand in either half.
    // F1A5 gives colour 5 and F437 gives event value 7, so the upper digit of the low byte is
    // dropped.
    EXPECT_EQ(word(0xF1A5F000), 0);
    EXPECT_EQ(mem.u8(run_colour), 5u) << "n is the low four bits";
    // The code's number is not stored directly: 1 turns into a pulse period of 2, and 2 into 0.
    EXPECT_EQ(word(0xF000F201), 0);
    EXPECT_EQ(mem.u8(pulse_period), 2u) << "the pulse value";
    EXPECT_EQ(word(0xF202F000), 0);
    EXPECT_EQ(mem.u8(pulse_period), 0u);
    EXPECT_EQ(word(0xF437F000), 0);
    EXPECT_EQ(mem.u8(event_value), 7u);
    EXPECT_EQ(mem.u32(glyph_pointer), slot_at(4) + 18) << "nothing placed";
}

TEST_F(MessageText, F5ToF7AreCharacters) {
    EXPECT_EQ(word(0xF500F701), 0);
    // Two entries of eight bytes, one for each half of the word.
    EXPECT_EQ(mem.u32(glyph_pointer), slot_at(4) + 18 + 16);
}

// A control code with its result, and whether it clears the delay sum and the fade delay.
struct ControlCase {
    const char* name;
    uint16_t code;
    int32_t result;
    bool resets_timing;
};
class ControlCodes : public MessageText, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCodes, EndTheRunWithTheirResult) {
    const ControlCase c = GetParam();
    mem.write_u16(delay_sum, 5);
    mem.write_u16(fade_delay, 6);
    // The control code sits in the high half; 0x0041 below it would place a character and move the
    // glyph pointer if the run went on.
    EXPECT_EQ(word(uint32_t{c.code} << 16 | 0x0041), c.result);
    EXPECT_EQ(mem.u16(delay_sum), c.resets_timing ? 0u : 5u);
    EXPECT_EQ(mem.u16(fade_delay), c.resets_timing ? 0u : 6u);
    EXPECT_EQ(mem.u32(glyph_pointer), slot_at(4) + 18) << "the low half is not read";
}

// Several codes carry a non-zero low byte, such as 0xFA12 and 0xFD34, to show that the high byte
// alone decides. The end of a run is the one case here that keeps the timing sums.
INSTANTIATE_TEST_SUITE_P(
    Codes, ControlCodes,
    ::testing::Values(ControlCase{"ClearBox", 0xF8FF, 1, true}, ControlCase{"Scroll", 0xF900, 2, true},
                      ControlCase{"PageEndWithMarker", 0xFA12, 3, true}, ControlCase{"PageEnd", 0xFB00, 4, true},
                      ControlCase{"OpenBox", 0xFC00, 5, true}, ControlCase{"CloseBox", 0xFD34, 6, true},
                      ControlCase{"WaitForTheText", 0xFE00, 7, true}, ControlCase{"EndOfRun", 0xFF56, 8, false}),
    engine_test::case_name<ControlCase>);

// The first slot is worked out again from the box number, 4 * 1 = 4, and the line position returns
// from 77, 150 to the box's own 40, 100. The line number at +10 goes back to 0.
TEST_F(MessageText, TheBoxRestartGoesBackToTheFirstLine) {
    mem.write_u8(line_slot, 6);
    mem.write_u8(box_at(1) + 10, 2);
    mem.write_u16(box_at(1) + 6, 77);
    mem.write_u16(box_at(1) + 8, 150);
    EXPECT_EQ(word(0xF8000000), 1);
    EXPECT_EQ(mem.u8(line_slot), 4u);
    EXPECT_EQ(mem.u8(box_at(1) + 10), 0u);
    EXPECT_EQ(mem.s16(box_at(1) + 6), 40);
    EXPECT_EQ(mem.s16(box_at(1) + 8), 100);
}

TEST_F(MessageText, TheBoxSetUpTakesTheParameters) {
    // Slot 9 belongs to another box; opening must derive slot 4 from register 1 and not continue
    // from here.
    mem.write_u8(line_slot, 9);
    mem.write_u16(frame_x, 11);
    mem.write_u16(frame_y, 12);
    mem.write_u16(text_x, 13);
    mem.write_u16(text_y, 14);
    // The record keeps the line count in one byte, so 0x0102 becomes 2. The frame and text
    // positions are copied as half-words.
    mem.write_u16(lines, 0x0102);
    EXPECT_EQ(word(0xFC000000), 5);
    EXPECT_EQ(mem.u8(line_slot), 4u);
    EXPECT_EQ(mem.s16(box_at(1) + 12), 11);
    EXPECT_EQ(mem.s16(box_at(1) + 14), 12);
    EXPECT_EQ(mem.s16(box_at(1) + 0), 13);
    EXPECT_EQ(mem.s16(box_at(1) + 2), 14);
    EXPECT_EQ(mem.u8(box_at(1) + 4), 2u) << "the low byte";
    EXPECT_EQ(mem.u8(box_at(1) + 10), 0u);
    EXPECT_EQ(mem.s16(box_at(1) + 6), 13);
    EXPECT_EQ(mem.s16(box_at(1) + 8), 14);
}

TEST_F(MessageText, ALineBreakMovesToTheNextLineDownByTheFontsHeight) {
    call(put_message_char, {uint32_t{letter('A')}});
    const uint32_t g = mem.u32(glyph_pointer);
    EXPECT_EQ(word(0xF300F000), 0);
    // The break is stored as an entry of its own at the old glyph pointer, after the last
    // character, before the pointers move to the next slot.
    EXPECT_EQ(mem.bytes(g, 8), mem.bytes(break_entry, 8));
    EXPECT_EQ(mem.u8(line_slot), 5u);
    EXPECT_EQ(mem.u8(box_at(1) + 10), 1u);
    // Line gap 0x0102 plus font 4's height 14.
    EXPECT_EQ(mem.s16(box_at(1) + 8), 100 + 0x102 + 14);
    EXPECT_EQ(mem.s16(slot_at(5) + 4), 100 + 0x102 + 14);
    EXPECT_EQ(mem.u32(line_pointer), slot_at(5));
}

// Box 1 has three lines in slots 4 to 6, so line number 2 is the last. The slots are reused from
// 4, but line number and height stay put, and the new text appears at 150, the height of the
// bottom line.
TEST_F(MessageText, ABreakOnTheLastLineWrapsToTheFirstSlotAndKeepsLineY) {
    mem.write_u8(line_slot, 6);
    mem.write_u8(box_at(1) + 10, 2);
    mem.write_u16(box_at(1) + 8, 150);
    EXPECT_EQ(word(0xF3000000 | 0xF000), 0);
    EXPECT_EQ(mem.u8(line_slot), 4u);
    EXPECT_EQ(mem.u8(box_at(1) + 10), 2u);
    EXPECT_EQ(mem.s16(box_at(1) + 8), 150);
    EXPECT_EQ(mem.s16(slot_at(4) + 4), 150);
}

// A character code with the enable argument and the table byte expected for it; 0 stands for no
// offset.
struct LetterCase {
    const char* name;
    uint16_t code, enable;
    uint8_t expected;
};
class LetterOffsets : public MessageText, public ::testing::WithParamInterface<LetterCase> {};

TEST_P(LetterOffsets, ComeFromTheTableForFullWidthLetters) {
    const LetterCase c = GetParam();
    // Distinct values from 0x40 upward reveal which entry was read: Z is letter 25, so 0x40 + 25 =
    // 0x59. Zero is not among them and can only mean that no offset applied.
    for (uint32_t i = 0; i < 26; ++i) mem.write_u8(letter_offsets + i, static_cast<uint8_t>(0x40 + i));
    EXPECT_EQ(call_u32(latin_letter_offset, {uint32_t{c.code}, uint32_t{c.enable}}), c.expected);
}

// Capitals run from 0xA3C1 to 0xA3DA and small letters from 0xA3E1 to 0xA3FA, sharing one table;
// the codes just outside both ranges must give 0. The enable value 0x100 has a zero low byte, so
// the whole argument has to be tested.
INSTANTIATE_TEST_SUITE_P(
    Letters, LetterOffsets,
    ::testing::Values(LetterCase{"CapitalA", 0xA3C1, 1, 0x40}, LetterCase{"SmallA", 0xA3E1, 1, 0x40},
                      LetterCase{"CapitalZ", 0xA3DA, 1, 0x59}, LetterCase{"SmallZ", 0xA3FA, 0x100, 0x59},
                      LetterCase{"Disabled", 0xA3C1, 0, 0}, LetterCase{"BeforeCapitals", 0xA3C0, 1, 0},
                      LetterCase{"BetweenCases", 0xA3DB, 1, 0}, LetterCase{"BeforeSmall", 0xA3E0, 1, 0},
                      LetterCase{"AfterSmall", 0xA3FB, 1, 0}, LetterCase{"Ascii", 0x0041, 1, 0}),
    engine_test::case_name<LetterCase>);

}  // namespace
}  // namespace message_test
