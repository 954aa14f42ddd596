// The message waiting states, scripts run frame by frame on the kernel's
// task walk with the text-slot task's objects drawn by the frame driver
// (which reveal the glyphs, fade the lines in and scroll them): boxes opened
// and faded in and out by style and mode, pages confirmed and hurried, the
// wait for the text, a box cleared, a scroll, and the three line routines.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "message_fixture.h"
#include "testbench/memory_diff.h"

namespace message_test {
namespace {

// Drives the message task one frame at a time and reads the outcome from guest memory. A script
// built by open_then opens box 0 and may end in a control code that parks the task in a wait
// state; the tests then step frames, compare handler() with the expected state, and look at the
// box record, its window and its line slots. Where a script goes on to set r4 to 1, that write
// shows the interpreter resumed after the wait. Pages adds typed text and button input on top of
// this, while LineRoutines calls the line routines directly on hand-filled slots, without a
// script.
class Waits : public MessageTest {
protected:
    // The box records are zeroed after the tasks start, so a test that needs a preset box field
    // must write it after this and before open_then.
    void SetUp() override {
        MessageTest::SetUp();
        start_tasks();
        mem.write_bytes(boxes, std::vector<uint8_t>(7 * box_size, 0));
    }
    // Opens box 0 with r9 = `mode`, style r8 and size mode r7, then `rest`.
    uint32_t open_then(std::vector<uint32_t> rest, uint32_t mode = 1, uint32_t style = 0, uint32_t size_mode = 0) {
        // The registers must be set before the text run, because code 0xFC00 parks the task in the
        // open state and the box states then read r7, r8 and r9. 0xF000 ends this text run, so
        // `rest` begins with a fresh instruction.
        std::vector<uint32_t> words{op_register(0, 9, mode), op_register(0, 8, style), op_register(0, 7, size_mode),
                                    op_text, codes(0xFC00, 0xF000)};
        words.insert(words.end(), rest.begin(), rest.end());
        return run_script(words);
    }
    // Steps until the message task is back in the interpreter (at most `limit` frames); answers the frames.
    int until_interpreting(int limit = 100) {
        int n = 0;
        // Steps before it tests, since the handler may still be the interpreter on entry; at least
        // one frame passes in every call. The limit ends the loop when a state never finishes, so
        // callers check the handler afterwards.
        do {
            step();
            ++n;
        } while (handler() != run_message && n < limit);
        return n;
    }
    // The dump starts at window offset 2, so byte n here is offset n + 2: x and y come first,
    // bytes 7 and 11 are the fill and frame alphas at +9 and +13, and 16-bit values are stored
    // high byte first (1, 4 is 260).
    std::vector<uint8_t> window_fields(uint32_t w) const { return mem.bytes(window_at(w) + 2, 18); }
    // Window 0 after "wafasxsysf" with five zeros: the position stays.
    void expect_closed_window() const {
        EXPECT_EQ(window_fields(0), (std::vector<uint8_t>{0, 30, 0, 171, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    // A line holds up to 33 eight-byte glyph entries, and 0xFF in an entry's first byte ends it
    // sooner. Byte 5 is the delay still to run, so one non-zero value before the marker means that
    // the line is still appearing.
    bool glyph_delays_left(uint32_t slot) const {
        for (uint32_t k = 0; k < 33 && mem.u8(entry_at(slot, k)) != 0xFF; ++k)
            if (mem.u8(entry_at(slot, k) + 5) != 0) return true;
        return false;
    }
};

// ---- opening and closing --------------------------------------------------------------

TEST_F(Waits, AnAnimatedOpenFadesATargetOf0x60InElevenFrames) {
    // The fade counter keeps four fraction bits: target 0x60 is 96 x 16 = 1536, and each frame
    // adds 153. After ten frames it stands at 1530, just short, so an eleventh is needed.
    open_then({op_end}, 0, 0);
    step();
    EXPECT_EQ(handler(), open_box_state);
    step();
    EXPECT_EQ(handler(), box_fade_in) << "the open state runs once";
    // The window from the box: frame x, y, the size parameters, size value 2, style 0's colours.
    EXPECT_EQ(window_fields(0), (std::vector<uint8_t>{0, 30, 0, 171, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 0, 50, 0, 2}));
    EXPECT_EQ(mem.u16(box_at(0) + 22), 2u);
    EXPECT_EQ(mem.bytes(box_at(0) + 16, 2), (std::vector<uint8_t>{0x60, 0x60}));
    step();
    EXPECT_EQ(mem.s16(box_at(0) + 28), 153);
    EXPECT_EQ(mem.u8(window_at(0) + 9), 153 >> 4) << "the fill alpha follows the fade";
    EXPECT_EQ(mem.u8(window_at(0) + 13), 153 >> 4);
    EXPECT_EQ(frames_in(box_fade_in), 10) << "eleven frames in all: 10 x 153 = 1530 < 1536";
    // The counter is not clamped: it ends at 1683, and 1683 >> 4 would be 0x69. That is why the
    // last frame has to store the target alpha in the window instead of the shifted counter.
    EXPECT_EQ(mem.s16(box_at(0) + 28), 11 * 153);
    EXPECT_EQ(mem.u8(window_at(0) + 9), 0x60u) << "the end sets the targets themselves";
    EXPECT_EQ(mem.u8(window_at(0) + 13), 0x60u);
}

// The same animated open as for style 0, where the fade took eleven frames; here the fade state is
// left after one.
TEST_F(Waits, StyleOneFinishesTheFadeInItsFirstFrame) {
    open_then({op_end}, 0, 1);
    step();
    step();
    EXPECT_EQ(frames_in(box_fade_in), 1);
}

TEST_F(Waits, OpeningAtOnceSetsThirteenValuesAndSkipsTheFade) {
    // Mode 1 still passes through box_fade_in for a frame, but the window already holds its final
    // alphas at that point and the counter at box + 28 stays 0.
    open_then({op_end}, 1, 3, 1);
    step();
    step();
    EXPECT_EQ(handler(), box_fade_in);
    // Style 3: fill (0, 0, 0) at 0xF0, frame (0xC0, 0xC0, 0xC0) at 0xC0; size value 1.
    EXPECT_EQ(window_fields(0),
              (std::vector<uint8_t>{0, 30, 0, 171, 0, 0, 0, 0xF0, 0xC0, 0xC0, 0xC0, 0xC0, 1, 4, 0, 50, 0, 1}));
    step();
    EXPECT_EQ(handler(), run_message);
    EXPECT_EQ(mem.s16(box_at(0) + 28), 0) << "no fade";
}

TEST_F(Waits, StylesPastTheTablePassColour0AndKeepTheTargets) {
    // Planted before the open so that the two alpha targets can be told from values out of the
    // style table. Style 7 must leave them alone, and they turn up in the window beside zero
    // colours.
    mem.write_bytes(box_at(0) + 16, {0x22, 0x33});
    open_then({op_end}, 1, 7, 1);
    step();
    step();
    EXPECT_EQ(mem.bytes(box_at(0) + 16, 2), (std::vector<uint8_t>{0x22, 0x33}));
    EXPECT_EQ(window_fields(0), (std::vector<uint8_t>{0, 30, 0, 171, 0, 0, 0, 0x22, 0, 0, 0, 0x33, 1, 4, 0, 50, 0, 1}));
}

TEST_F(Waits, SizeMode2KeepsTheBoxsSize) {
    // Values that no other test here expects from an open, so finding them afterwards shows that
    // size mode 2 wrote neither the two sizes nor the size value, and the window takes its width
    // from the box.
    mem.write_u16(box_at(0) + 18, 111);
    mem.write_u16(box_at(0) + 20, 22);
    mem.write_u16(box_at(0) + 22, 3);
    open_then({op_end}, 1, 0, 2);
    step();
    step();
    EXPECT_EQ(mem.u16(box_at(0) + 18), 111u);
    EXPECT_EQ(mem.u16(box_at(0) + 20), 22u);
    EXPECT_EQ(mem.u16(box_at(0) + 22), 3u);
    EXPECT_EQ(mem.s16(window_at(0) + 14), 111);
}

TEST_F(Waits, AnOpenModeOtherThan0Or1WaitsAndSetsNoWindow) {
    open_then({op_end}, 2, 0);
    step();
    // Zeroed between the two frames as a marker: a window call made by the open state would be
    // expected to set it again.
    mem.write_u8(window_at(0), 0);
    step();
    EXPECT_EQ(mem.u8(window_at(0)), 0u) << "no window call";
    for (int k = 0; k < 3; ++k) step();
    EXPECT_EQ(handler(), box_fade_in) << "stays";
    // r9 is read again on each frame of the wait, so changing it to 1 from outside releases the
    // state in the next step.
    mem.write_u16(reg(9), 1);
    step();
    EXPECT_EQ(handler(), run_message);
}

TEST_F(Waits, AnAnimatedCloseFadesOutAndClearsTheBoxsFadeFields) {
    // r9 stays 0 from the open, so the close is animated too. It counts down from the 1683 left by
    // the fade in: 1530 after one frame, then ten more frames of 153 to reach 0.
    open_then({op_text, codes(letter('A'), 0xFD00), op_end}, 0, 0);
    step();
    step();
    frames_in(box_fade_in);
    // Non-zero bytes at +32 to +37 make the clearing visible; together with the counter at +28
    // they lie in the ten bytes checked at the end. They are written after the fade in, so that it
    // cannot disturb them.
    mem.write_bytes(box_at(0) + 32, {1, 2, 3, 4, 5, 6});
    step();  // the text run ends with the close code
    ASSERT_EQ(handler(), close_box_state);
    frames_in(close_box_state);
    EXPECT_EQ(mem.u8(slot_at(0) + 1), 0u) << "the lines are emptied and hidden";
    EXPECT_EQ(mem.bytes(slot_at(0) + 18, 8), mem.bytes(emptied_entry, 8));
    ASSERT_EQ(handler(), box_fade_out);
    step();
    EXPECT_EQ(mem.s16(box_at(0) + 28), 10 * 153);
    EXPECT_EQ(mem.u8(window_at(0) + 9), (10 * 153) >> 4);
    EXPECT_EQ(frames_in(box_fade_out), 10);
    EXPECT_EQ(mem.bytes(box_at(0) + 28, 10), std::vector<uint8_t>(10, 0));
    expect_closed_window();
}

TEST_F(Waits, AnImmediateCloseTakesOneFrame) {
    // With r9 = 1 the close goes through the same two states as the animated one but spends a
    // single frame in box_fade_out. The r4 write runs a frame later, once the interpreter has
    // control again.
    open_then({op_text, codes(0xFD00, 0xF000), op_register(0, 4, 1), op_end}, 1);
    until_interpreting();
    step();
    ASSERT_EQ(handler(), close_box_state);
    step();
    ASSERT_EQ(handler(), box_fade_out);
    step();
    EXPECT_EQ(handler(), run_message);
    expect_closed_window();
    step();
    EXPECT_EQ(mem.u16(reg(4)), 1u);
}

// ---- pages and typing -------------------------------------------------------------------

class Pages : public Waits {
protected:
    // Leaves the task in wait_page with four glyphs still appearing, which is what the hurry tests
    // need. 0xFB00 is the code that starts the page wait, and r4 = 1 is reached only after the
    // page ends.
    void open_page() {
        open_then({op_text, codes(letter('A'), letter('B')), codes(letter('C'), letter('D')), codes(0xFB00, 0xF000),
                   op_register(0, 4, 1), op_end});
        until_interpreting();
        step();
        ASSERT_EQ(handler(), wait_page);
    }
};

TEST_F(Pages, AConfirmRevealsTheTextAndTheNextEndsThePage) {
    open_page();
    ASSERT_TRUE(glyph_delays_left(0)) << "the text is still appearing";
    // The first press is spent on the text alone. Completion is noticed in the following frame,
    // and only a press after that ends the page, so one press cannot both reveal a page and
    // dismiss it.
    step(button_a);
    EXPECT_FALSE(glyph_delays_left(0)) << "revealed at once";
    EXPECT_EQ(handler(), wait_page) << "but the page waits";
    EXPECT_EQ(call_u32(get_page_complete), 0u);
    step();
    EXPECT_EQ(call_u32(get_page_complete), 1u);
    EXPECT_EQ(handler(), wait_page);
    step(button_start);
    EXPECT_EQ(call_u32(get_page_complete), 0u);
    EXPECT_EQ(call_u32(get_message_state), 1u) << "confirmed";
    // The cancel word tells which button confirmed: 0 for Start here, 1 when B alone is pressed.
    EXPECT_EQ(mem.u16(cancel), 0u);
    EXPECT_EQ(handler(), page_confirmed_state);
    step();
    // The confirmed state is visible for one frame: page_confirmed_state puts it back to 0 and
    // returns the task to the interpreter, which runs the next instruction a frame later.
    EXPECT_EQ(call_u32(get_message_state), 0u);
    EXPECT_EQ(handler(), run_message);
    step();
    EXPECT_EQ(mem.u16(reg(4)), 1u);
}

TEST_F(Pages, WithR6SetTheTextCannotBeHurried) {
    open_page();
    // Set once the page is already waiting, so the wait must read r6 as it runs, not only when it
    // begins.
    mem.write_u16(reg(6), 1);
    step(button_a);
    EXPECT_TRUE(glyph_delays_left(0)) << "not revealed";
    int n = 1;
    // B is held all the way, yet the page ends only when the glyphs are out; n starts at 1 for the
    // step with A above. The cap of 50 keeps a stuck page from hanging the test.
    while (handler() == wait_page && n < 50) {
        step(button_b);
        ++n;
    }
    EXPECT_GE(n, 4) << "each glyph appears in its own frame, then the page ends";
    EXPECT_FALSE(glyph_delays_left(0));
    EXPECT_EQ(handler(), page_confirmed_state);
    EXPECT_EQ(mem.u16(cancel), 1u) << "B alone";
}

TEST_F(Pages, TheButtonMirrorOrsBothControllersAndR0PicksTheOneThatAnswers) {
    open_page();
    // Controller records are 0x20 bytes apart with the buttons at +4. Controller 1 holds 0x0020
    // while the step gives controller 0 0x0001, so the mirror reads 0x0021.
    mem.write_u16(controllers + 0x20 + 4, 0x0020);
    step(0x0001);
    EXPECT_EQ(mem.u16(buttons_mirror), 0x0021u);
    mem.write_u16(controllers + 0x20 + 4, button_z);
    step();
    EXPECT_TRUE(glyph_delays_left(0)) << "controller 1 does not answer while r0 is 0";
    mem.write_u16(reg(0), 1);
    // A value the game would not store by itself, so that the 0 read below proves that the confirm
    // wrote the cancel word.
    mem.write_u16(cancel, 5);
    step();
    EXPECT_FALSE(glyph_delays_left(0)) << "r0 = 1: controller 1 answers";
    EXPECT_EQ(mem.u16(cancel), 0u);
    // The text is already out, so a press can no longer be used up in hurrying it. Both
    // controllers now have a button down, and the page staying shows that neither counts.
    mem.write_u16(reg(0), 2);  // a table entry of 0: nobody answers
    mem.write_u16(controllers + 4, button_a);
    step(button_a);
    EXPECT_EQ(handler(), wait_page);
}

TEST_F(Pages, TheWaitForTheTextEndsWhenItHasAppearedOrOnAConfirm) {
    open_then({op_text, codes(letter('A'), letter('B')), codes(letter('C'), 0xFE00), op_register(0, 4, 1), op_end});
    until_interpreting();
    step();
    ASSERT_EQ(handler(), wait_typing);
    // Unlike a page, this wait needs no second press: the frame that reveals the text also hands
    // control back to the interpreter.
    step(button_a);
    EXPECT_EQ(handler(), run_message);
    EXPECT_FALSE(glyph_delays_left(0));
    step();
    EXPECT_EQ(mem.u16(reg(4)), 1u);
}

TEST_F(Pages, WithR6SetTheWaitForTheTextLastsUntilItHasAppeared) {
    open_then({op_register(0, 6, 1), op_text, codes(letter('A'), letter('B')), codes(letter('C'), 0xFE00), op_end});
    until_interpreting();
    step();
    ASSERT_EQ(handler(), wait_typing);
    int n = 0;
    // A is held in each frame but r6 blocks it, so the state lasts until the delays have run out.
    // The cap guards against a wait that never ends.
    while (handler() == wait_typing && n < 50) {
        step(button_a);
        ++n;
    }
    EXPECT_GE(n, 2);
    EXPECT_FALSE(glyph_delays_left(0));
}

TEST_F(Pages, ClearingTheBoxWaitsForTheTextThenEmptiesItsLines) {
    // 0xF300 starts a second line and 0xF800 asks for the clear, so slots 0 and 1 are both in use.
    // Afterwards slot 1 must be empty and hidden, while slot 0 is visible again as a newly begun
    // line.
    open_then({op_text, codes(letter('A'), 0xF300), codes(letter('B'), 0xF800), op_register(0, 4, 1), op_end});
    until_interpreting();
    step();
    ASSERT_EQ(handler(), clear_box_state);
    // The line number is reset by the interpreter as it meets the code, before the clearing state
    // has run, so this is checked ahead of frames_in.
    EXPECT_EQ(mem.u8(line_slot), 0u) << "the restart went back to the first line";
    frames_in(clear_box_state);
    EXPECT_EQ(handler(), run_message);
    EXPECT_EQ(mem.u8(slot_at(1) + 1), 0u);
    EXPECT_EQ(mem.bytes(slot_at(1) + 8, 10), mem.bytes(emptied_style, 10));
    EXPECT_EQ(mem.u8(slot_at(0) + 1), 1u) << "the first line begun again";
    EXPECT_EQ(mem.bytes(slot_at(0) + 18, 8), mem.bytes(line_entry, 8));
    EXPECT_EQ(mem.u32(line_pointer), slot_at(0));
}

TEST_F(Pages, AScrollMovesTheLinesUpAndBeginsTheNextLine) {
    open_then({op_text, codes(letter('A'), 0xF300), codes(letter('B'), 0xF900), op_register(0, 4, 1), op_end});
    until_interpreting();
    for (uint32_t s : {2u, 3u}) mem.write_u8(slot_at(s) + 1, 0);  // the box's unused lines are hidden
    step();
    ASSERT_EQ(handler(), scroll_box_state);
    const int16_t second_y = mem.s16(slot_at(1) + 4);
    EXPECT_EQ(second_y, 172 + 14);
    // Must be read before the scroll: it is where the typed text stopped, and the scroll state is
    // expected to put the scroll_end entry there.
    const uint32_t g = mem.u32(glyph_pointer);
    frames_in(scroll_box_state);
    ASSERT_EQ(handler(), wait_scroll);
    // The advance: line gap 0 plus font 4's scroll height 12.
    EXPECT_EQ(mem.u8(slot_at(0) + 11), 1u) << "the top line leaves";
    EXPECT_EQ(mem.u8(slot_at(0) + 10), 12u);
    EXPECT_EQ(mem.s16(slot_at(0) + 4), 172);
    EXPECT_EQ(mem.u8(slot_at(1) + 11), 2u);
    EXPECT_EQ(mem.u8(slot_at(1) + 10), 12u);
    EXPECT_EQ(mem.s16(slot_at(1) + 4), second_y - 12);
    EXPECT_EQ(mem.u8(slot_at(2) + 11), 0u) << "a hidden line does not scroll";
    EXPECT_EQ(mem.bytes(g, 8), mem.bytes(scroll_end, 8));
    const int n = frames_in(wait_scroll);
    EXPECT_GE(n, 12) << "a row a frame at scroll speed 16";
    EXPECT_EQ(handler(), run_message);
    EXPECT_EQ(mem.u8(line_slot), 2u);
    EXPECT_EQ(mem.u8(box_at(0) + 10), 2u);
    // After the scroll the line moves by the gap and font 4's after-scroll height 16.
    EXPECT_EQ(mem.s16(box_at(0) + 8), 172 + 14 + 16);
    EXPECT_EQ(mem.u32(line_pointer), slot_at(2));
}

TEST_F(Pages, AConfirmDuringAScrollsWaitRevealsTheText) {
    open_then({op_text, codes(letter('A'), letter('B')), codes(letter('C'), 0xF900), op_end});
    until_interpreting();
    step();
    ASSERT_EQ(handler(), scroll_box_state);
    // The press is taken by the wait for the text that comes before the scroll. It reveals the
    // glyphs, but the state changes only in the next frame.
    step(button_a);
    EXPECT_FALSE(glyph_delays_left(0));
    EXPECT_EQ(handler(), scroll_box_state) << "the scroll starts in the next frame";
    step();
    EXPECT_EQ(handler(), wait_scroll);
}

// ---- the line routines -----------------------------------------------------------------

class LineRoutines : public MessageTest {
protected:
    // Each box owns four slots, so box 2 starts at slot 8, and its line count of 3 leaves slot 11
    // out. Slots 7, 11 and 12 get the same fill as guards against a routine that runs too far. 282
    // bytes is a whole slot: 18 of header and 33 entries of 8. The end marker in entry 2 leaves
    // two glyphs in each line.
    void SetUp() override {
        MessageTest::SetUp();
        mem.write_u16(reg(1), 2);  // box 2: slots 8..10
        mem.write_u8(box_at(2) + 4, 3);
        for (uint32_t s = 7; s <= 12; ++s) {
            mem.write_bytes(slot_at(s), std::vector<uint8_t>(282, 0x11));
            mem.write_u8(entry_at(s, 2), 0xFF);
            mem.write_u16(slot_at(s) + 16, 0);
        }
    }
};

TEST_F(LineRoutines, BusyWhileALineFadesOrAGlyphWaits) {
    // Only the two entries before the marker are cleared. The later ones keep 0x11 in their delay
    // byte, so a scan that ignored the marker would report busy.
    for (uint32_t s = 8; s <= 10; ++s)
        for (uint32_t k = 0; k < 2; ++k) mem.write_u8(entry_at(s, k) + 5, 0);
    EXPECT_EQ(call_u32(box_text_busy), 0u) << "delays after the end marker do not count";
    mem.write_u8(entry_at(7, 0) + 5, 1);
    mem.write_u8(entry_at(11, 0) + 5, 1);
    mem.write_u16(slot_at(11) + 16, 4);
    EXPECT_EQ(call_u32(box_text_busy), 0u) << "only the box's three lines";
    // The last glyph of the last line, the far end of the scan. It is cleared again before the
    // fade word of slot 9 is tried, so each cause is shown to be enough by itself.
    mem.write_u8(entry_at(10, 1) + 5, 1);
    EXPECT_EQ(call_u32(box_text_busy), 1u);
    mem.write_u8(entry_at(10, 1) + 5, 0);
    mem.write_u16(slot_at(9) + 16, 4);
    EXPECT_EQ(call_u32(box_text_busy), 1u);
}

TEST_F(LineRoutines, RevealMakesEveryGlyphOfTheBoxFinal) {
    mem.write_u16(glyph_event, 0x30);
    testbench::MemorySnapshot before(rdram());
    call(reveal_box_text);
    std::vector<testbench::GuestRange> allowed{{glyph_event, 2}};
    for (uint32_t s = 8; s <= 10; ++s) {
        // Of the eight bytes only 1, 2 and 5 change, to 0, 0xFF and 0; the rest keep the fill. The
        // allowed range covers 16 bytes of entries, so the end marker after the second glyph must
        // survive.
        EXPECT_EQ(mem.bytes(entry_at(s, 0), 8), (std::vector<uint8_t>{0x11, 0, 0xFF, 0x11, 0x11, 0, 0x11, 0x11}));
        EXPECT_EQ(mem.u16(slot_at(s) + 14), 0u);
        EXPECT_EQ(mem.u8(slot_at(s)), 1u);
        EXPECT_EQ(mem.u16(slot_at(s) + 6), 0u);
        allowed.insert(allowed.end(), {{slot_at(s), 1}, {slot_at(s) + 6, 2}, {slot_at(s) + 14, 4}, {entry_at(s, 0), 16}});
    }
    EXPECT_EQ(mem.u16(glyph_event), 0u);
    EXPECT_EQ(before.describe_unexpected(allowed, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(LineRoutines, ClearEmptiesAndHidesTheBoxsLines) {
    testbench::MemorySnapshot before(rdram());
    call(clear_box_lines);
    std::vector<testbench::GuestRange> allowed;
    for (uint32_t s = 8; s <= 10; ++s) {
        // Of the slot's first eight bytes, the y position and the other fill bytes from +2 to +5
        // stay. With the ten style bytes and one entry the routine writes within 26 bytes, and the
        // glyphs after the first entry remain, cut off by the emptied entry.
        EXPECT_EQ(mem.bytes(slot_at(s), 8), (std::vector<uint8_t>{1, 0, 0x11, 0x11, 0x11, 0x11, 0, 0}));
        EXPECT_EQ(mem.bytes(slot_at(s) + 8, 10), mem.bytes(emptied_style, 10));
        EXPECT_EQ(mem.bytes(slot_at(s) + 18, 8), mem.bytes(emptied_entry, 8));
        allowed.insert(allowed.end(), {{slot_at(s), 26}});
    }
    EXPECT_EQ(before.describe_unexpected(allowed, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(LineRoutines, ABoxPastTheSlotsHasNoLines) {
    // Box 7 would start at slot 28, past the slots of boxes 0 to 6. Its line count of 4 is set so
    // that the routines must be stopped by the box number, not by an empty count.
    mem.write_u16(reg(1), 7);
    mem.write_u8(box_at(7) + 4, 4);
    testbench::MemorySnapshot before(rdram());
    call(reveal_box_text);
    call(clear_box_lines);
    EXPECT_EQ(call_u32(box_text_busy), 0u);
    EXPECT_EQ(before.describe_unexpected({{glyph_event, 2}}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(LineRoutines, TheCloseStateSkipsItsLineWorkPastBox7) {
    mem.write_u16(reg(1), 8);
    // A bare task record used instead of a running task. Its handler word at +0x1C is the only
    // memory the state may change when r1 is 8.
    const uint32_t t = 0x80390000;
    mem.write_u32(t + 0x1C, 0);
    testbench::MemorySnapshot before(rdram());
    call(close_box_state, {t});
    EXPECT_EQ(mem.u32(t + 0x1C), box_fade_out);
    EXPECT_EQ(before.describe_unexpected({{t + 0x1C, 4}}, static_cast<uint32_t>(ctx.r29)), "");
}

}  // namespace
}  // namespace message_test
