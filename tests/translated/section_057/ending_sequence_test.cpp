// The ending sequence: the credit lines' printing, moving, clipping and
// blanking, the scroll over the hundred lines' routines, the picture's fades,
// both endings' requests, the statistics getters and the statistics screen.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

namespace f = testbench::section57_fixture;
namespace e = testbench::section57_fixture::ending;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;
using testbench::MemorySnapshot;

// Fixture for calling the credit routines directly. A line's record keeps its state at +0x2A: 0
// before it is shown, 1 while it is on screen and 2 once it has been blanked.
class EndingSequence : public testbench::Section57Test {
protected:
    static constexpr uint32_t line0 = e::credit_lines;
    // Calls take their arguments as words, so a float travels as its bit pattern, and recorded
    // float arguments are compared in the same form.
    uint32_t bits(float v) const { return std::bit_cast<uint32_t>(v); }
    void update(uint32_t record, float scroll) { call(s57::credit_line_update_address, {record, bits(scroll)}); }
    // A line whose screen y at scroll 0 is `y`.
    void line_at(int16_t y, uint8_t state = 0) {
        // The record's y counts from the middle of the screen, 120 lines down, and the scroll is
        // subtracted from it. A line meant for y 250 is stored as 130, and at scroll 10 it stands
        // at 130 + 120 - 10 = 240.
        image.credit_line(0, {s57::credit_line_update_address, "Line", 9, -4, static_cast<int16_t>(y - 120), 3, 5,
                              state});
        image.text(e::blank_format);
    }
    // Takes the address of an array of object pointers, follows entry i to its object and record,
    // and reads the alpha byte there.
    uint32_t pieces_alpha(uint32_t objects, uint32_t i) const { return mem.u8(mem.u32(mem.u32(objects + 4 * i) + 0x30) + 0x0B); }
};

TEST_F(EndingSequence, ALineRisingAbove240IsPrintedOnceFromItsRecordThenMoved) {
    auto position = patched(s6::set_text_position_address);
    line_at(250);
    const MemorySnapshot before(rdram());
    // The first update may not write anything, and the second may change the state byte only, so
    // one snapshot serves both checks.
    update(line0, 10.0f);  // y 240: below the screen
    EXPECT_TRUE(print->calls().empty());
    EXPECT_TRUE(position->calls().empty());
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
    // The line stands at 239.5, which is cut to 239 and so counts as on screen. This update prints
    // the line and also positions it, which is why the next position call is the second one.
    update(line0, 10.5f);  // y truncates to 239
    ASSERT_EQ(print->calls().size(), 1u);
    const auto& p = print->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3, p.stack[0], p.stack[1]}),
              (std::vector<uint32_t>{9, 0xFFFFFFFC, 239, line0 + 4, 3, 5}));
    EXPECT_EQ(mem.u8(line0 + 0x2A), 1u);
    EXPECT_EQ(before.describe_unexpected({{line0 + 0x2A, 1}}, sp()), "");
    update(line0, 20.0f);
    EXPECT_EQ(print->calls().size(), 1u) << "on screen: moved, not printed again";
    ASSERT_EQ(position->calls().size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{position->calls()[1].a0, position->calls()[1].a1, position->calls()[1].a2}),
              (std::vector<uint32_t>{9, 0xFFFFFFFC, 230}));
}

TEST_F(EndingSequence, TheClipByteFollowsTheLinesY) {
    auto position = patched(s6::set_text_position_address);
    // State 1 marks the line as already shown, so each update only moves it. With y 0 the scroll
    // is simply the negated screen position.
    line_at(0, 1);
    // y = -scroll: from -20 up to 239 every y is positioned with its clip byte.
    for (int y = -20; y <= 239; ++y) {
        position->clear_calls();
        update(line0, static_cast<float>(-y));
        ASSERT_EQ(position->calls().size(), 1u) << y;
        uint32_t clip = 0;
        // Near the top the byte climbs from 228 at y -20 to 255 at y 7. From y 8 to 225 it is 0,
        // and near the bottom it runs from 1 at y 226 to 14 at y 239.
        if (y < 8) clip = 228 + static_cast<uint32_t>(y + 20);  // 228..255 for -20..7
        if (y >= 226) clip = 1 + static_cast<uint32_t>(y - 226);  // 1..14 for 226..239
        EXPECT_EQ(position->calls()[0].a2, static_cast<uint32_t>(y)) << y;
        EXPECT_EQ(position->calls()[0].a3, clip) << y;
    }
    // These scrolls put the line at y 240, 300 and -21, just outside or beyond the positioned
    // range. The value 21 comes last because it blanks the line and moves its state to 2.
    for (float s : {-240.0f, -300.0f, 21.0f}) {
        position->clear_calls();
        update(line0, s);
        EXPECT_TRUE(position->calls().empty()) << s;
    }
}

TEST_F(EndingSequence, ALineIsBlankedOnceAboveMinus20AndOnlyWhenItWasShown) {
    line_at(0, 0);
    // The line is at y -30 with state 0. As it was never printed there is no text to remove, and
    // the state must stay 0, not become 2.
    update(line0, 30.0f);  // never shown
    EXPECT_TRUE(print->calls().empty());
    EXPECT_EQ(mem.u8(line0 + 0x2A), 0u);
    mem.write_u8(line0 + 0x2A, 1);
    // At y -21 a shown line is blanked by printing the blank format into the same slot 9. State 2
    // then keeps the next update from printing it again.
    update(line0, 21.0f);
    ASSERT_EQ(print->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{print->calls()[0].a0, print->calls()[0].a1, print->calls()[0].a2,
                                     print->calls()[0].a3}),
              (std::vector<uint32_t>{9, 0, 0, e::blank_format}));
    EXPECT_EQ(mem.u8(line0 + 0x2A), 2u);
    update(line0, 22.0f);
    EXPECT_EQ(print->calls().size(), 1u);
}

TEST_F(EndingSequence, TheScrollCallsEveryLinesRoutineWordThenEndsAtTheScrollEnd) {
    auto routine = patched(s57::credit_line_update_address);
    // The scroll ends at 3.0 and moves by 1 a call, so exactly three calls are needed.
    image.credits(s57::credit_line_update_address, 3.0f);
    const uint32_t t = 0x803B0000;
    for (float s : {0.0f, 1.0f, 2.0f}) {
        EXPECT_EQ(mem.f32(e::scroll_position), s);
        EXPECT_NE(handler_of(t), s57::ending_picture_fade_in_handler_address);
        routine->clear_calls();
        call(s57::credits_scroll_handler_address, {t, uint32_t{0x8008DA88}});
        // Each record is 44 bytes, so the hundred calls cover 4400 bytes and the cursor ends just
        // past the last record. All of them receive the scroll from before this call's step, and
        // the position advances afterwards.
        ASSERT_EQ(routine->calls().size(), 100u);
        for (uint32_t i = 0; i < 100; ++i) {
            EXPECT_EQ(routine->calls()[i].a0, line0 + 44 * i);
            EXPECT_EQ(routine->calls()[i].a1, bits(s));
        }
        EXPECT_EQ(mem.u32(e::line_cursor), line0 + 4400);
    }
    // The third call steps from 2 to 3, reaches the end and installs the fade-in handler within
    // the same call.
    EXPECT_EQ(mem.f32(e::scroll_position), 3.0f);
    EXPECT_EQ(handler_of(t), s57::ending_picture_fade_in_handler_address);
}

TEST_F(EndingSequence, ARoutineWordNamingNoFunctionEndsWithTheAddress) {
    image.credits(s57::credit_line_update_address, 3.0f);
    // Record 5 gets a routine word at which no function exists. The run has to stop there with the
    // address in its message, since skipping the line would hide a wrong record.
    image.credit_line(5, {0x80400010, "X", 1, 0, 0, 0, 0, 0});
    EXPECT_DEATH(call(s57::credits_scroll_handler_address, {uint32_t{0x803B0000}, uint32_t{0x8008DA88}}),
                 "80400010");
}

// Fixture for running the ending as a real task, frame by frame. The scroll ends at 4.0, which
// keeps the credits down to four frames before the picture handlers take over.
class EndingChain : public EndingSequence {
protected:
    void SetUp() override {
        EndingSequence::SetUp();
        boot();
        image.credits(s57::credit_line_update_address, 4.0f);
    }
    std::vector<uint32_t> pieces(uint32_t task) const {
        std::vector<uint32_t> p;
        for (uint32_t o = mem.u32(task + 0x24); o != 0 && p.size() < 16; o = mem.u32(o + 0x10)) p.push_back(o);
        return p;
    }
    uint32_t alpha(uint32_t piece) const { return mem.u8(mem.u32(piece + 0x30) + 0x0B); }
    // Frames until the task's handler is `handler` (at most `limit`); the count.
    int until(uint32_t t, uint32_t handler, int limit = 400) {
        // The handler is read after each frame, so a result of 1 means that the first frame
        // switched to it. If the limit is reached the result is -1, which the callers' checks for
        // a positive count turn into a failure.
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (handler_of(t) == handler) return i;
        }
        return -1;
    }
};

TEST_F(EndingChain, ThePictureFadesInAfterTheScrollAndTheFadeOutRequestsMode32) {
    auto window = patched(s6::set_text_window_address);
    // With this byte set, the fade-in hands over to the plain fade-out and its mode 32 request.
    // The tests that leave it alone reach the statistics handler instead.
    mem.write_u8(game_state + 0x34D, 1);
    const uint32_t t = create_root_task(s57::ending_sequence_start_handler_address);
    ASSERT_GT(until(t, s57::credits_scroll_handler_address), 0);
    ASSERT_GE(window->calls().size(), 1u);
    const auto& w = window->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{w.a0, w.a1, w.a2, w.a3, w.stack[0], w.stack[1], w.stack[2], w.stack[6],
                                     w.stack[10]}),
              (std::vector<uint32_t>{5, 0x801CF3F4, 8, 8, 304, 224, 4, 1, 1}));
    const auto p = pieces(t);
    ASSERT_EQ(p.size(), 5u);
    const uint32_t xs[] = {16, 80, 144, 208, 272};
    for (uint32_t k = 0; k < 5; ++k) {
        const uint32_t r = mem.u32(p[k] + 0x30);
        EXPECT_EQ(mem.u16(r), xs[k]);
        EXPECT_EQ(mem.u16(r + 2), 196u);
        EXPECT_EQ(mem.u16(p[k] + 0x28), 0x100u);
        EXPECT_EQ(alpha(p[k]), 0u);
    }
    // The count starts after the frame that installed the scroll handler, so it covers the scroll
    // frames alone.
    EXPECT_EQ(until(t, s57::ending_picture_fade_in_handler_address), 4) << "scroll 0, 1, 2, 3";
    // 6 a frame from 0: 42 frames to 252, and the 43rd forces 255.
    for (int i = 1; i <= 42; ++i) frame();
    EXPECT_EQ(alpha(p[0]), 252u);
    EXPECT_EQ(alpha(p[4]), 252u);
    frame();
    EXPECT_EQ(alpha(p[3]), 255u);
    EXPECT_EQ(handler_of(t), s57::ending_fade_out_handler_address);
    EXPECT_EQ(mem.u16(t + 0x3C), 100u);
    // 100 frames of wait, then 6 a frame down from 255: 42 steps to 3, then 0 and the request.
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_EQ(alpha(p[0]), 255u);
    window->clear_calls();
    for (int i = 0; i < 42; ++i) frame();
    EXPECT_EQ(alpha(p[0]), 3u);
    ASSERT_FALSE(window->calls().empty());
    EXPECT_EQ(window->calls().back().a1, 0x801CF41Cu);
    // The window value mirrors the picture: after 42 steps the alpha is 255 - 252 = 3 and the
    // window has risen to 252.
    EXPECT_EQ(window->calls().back().stack[6], 252u);
    EXPECT_EQ(window->calls().back().stack[10], 252u);
    EXPECT_EQ(request(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    // Another 6 would take the alpha from 3 to below zero, so it is set to 0 and the window to
    // 255. The request is placed only in this frame, and the task then goes idle.
    frame();
    EXPECT_EQ(alpha(p[0]), 0u);
    EXPECT_EQ(window->calls().back().stack[6], 255u);
    EXPECT_EQ(request(), (std::vector<uint32_t>{32, 194, 1, 1, 0}));
    EXPECT_EQ(handler_of(t), s57::ending_idle_handler_address);
}

TEST_F(EndingSequence, FadeInTreats250To255AsDone) {
    // The values lie on both sides of the limit. 249 + 6 is exactly 255 and needs another frame
    // before the handover, while 250 + 6 would exceed a byte, so 255 is forced and the next
    // handler is set at once.
    for (uint32_t a : {249u, 250u, 255u}) {
        const uint32_t objects = 0x80350000;
        // Builds five objects by hand, each with its own record, because the handler gets the
        // array of object pointers as its second argument.
        for (uint32_t i = 0; i < 5; ++i) {
            mem.write_u32(objects + 4 * i, 0x80350100 + 0x40 * i);
            mem.write_u32(0x80350100 + 0x40 * i + 0x30, 0x80350400 + 0x20 * i);
            mem.write_u8(0x80350400 + 0x20 * i + 0x0B, static_cast<uint8_t>(a));
        }
        const uint32_t t = 0x803B0000;
        mem.write_u32(t + 0x1C, 0);
        // The wait is cleared for each value; otherwise the 100 left by the round for 250 would
        // satisfy the check for 255 without the handler writing it.
        mem.write_u16(t + 0x3C, 0);
        call(s57::ending_picture_fade_in_handler_address, {t, objects});
        for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(pieces_alpha(objects, i), 255u) << a;  // 249 + 6 is 255 too
        EXPECT_EQ(handler_of(t) == s57::ending_statistics_handler_address, a >= 250) << a;
        EXPECT_EQ(mem.u16(t + 0x3C), a >= 250 ? 100u : 0u) << a;
    }
}

// ---- statistics --------------------------------------------------------------------------

TEST_F(EndingSequence, CountTotalWrapsAtSixteenBitsAndCountAtIndexesByTheLowByte) {
    for (uint32_t i = 0; i < 7; ++i) mem.write_u16(0x8017DCCE + 2 * i, static_cast<uint16_t>(0x3000 + i));
    // Seven times 0x3000 plus 21 is 0x15015, so sixteen bits leave 0x5015. The total covers
    // exactly the seven halfwords written above.
    EXPECT_EQ(call_u32(s57::stat_count_total_address), (7u * 0x3000 + 21) & 0xFFFF);
    // Only the low byte selects the count: 0x103 gives index 3.
    EXPECT_EQ(call_u32(s57::stat_count_at_address, {uint32_t{0x103}}), 0x3003u);
    mem.write_u16(0x8017DDA4, 0xFFF0);
    // This halfword lies directly behind the seven counts and is not part of their total. The pair
    // sum wraps as well: 0xFFF0 + 0x20 is 0x10010, which leaves 0x10.
    mem.write_u16(0x8017DCDC, 0x0020);
    EXPECT_EQ(call_u32(s57::stat_pair_sum_address), 0x10u);
    mem.write_u16(0x8017DCA6, 0xABCD);
    mem.write_u16(0x8017DCC2, 0x1234);
    mem.write_u8(0x8017DCC6, 0xEE);
    EXPECT_EQ(call_u32(s57::stat_value_dca6_address), 0xABCDu);
    EXPECT_EQ(call_u32(s57::stat_value_dcc2_address), 0x1234u);
    EXPECT_EQ(call_u32(s57::stat_value_dcc6_address), 0xEEu);
}

TEST_F(EndingSequence, TopEntryWordGivesTiesToTheLaterEntry) {
    // Every entry's word carries its own index, so the returned word tells which of the 85 entries
    // was chosen.
    for (uint32_t k = 0; k < 85; ++k) mem.write_u32(0x80184140 + 4 * k, 0xA000 + k);
    struct Case {
        std::vector<std::pair<uint32_t, uint8_t>> counts;
        uint32_t expected_entry;
    };
    const Case cases[] = {
        {{}, 84},                                // all 0: the last
        {{{3, 9}, {40, 9}, {60, 2}}, 40},        // a tie of two: the later
        {{{0, 255}, {84, 254}}, 0},              // the largest first
    };
    // The count is the fifth byte of a six-byte entry, and all of them are zeroed before each
    // case. The case of 255 against 254 also shows that counts are compared as unsigned bytes.
    for (const auto& c : cases) {
        for (uint32_t k = 0; k < 85; ++k) mem.write_u8(0x80183CE0 + 6 * k + 4, 0);
        for (auto [k, v] : c.counts) mem.write_u8(0x80183CE0 + 6 * k + 4, v);
        EXPECT_EQ(call_u32(s57::stat_top_entry_word_address), 0xA000 + c.expected_entry);
    }
    // With all counts equal and not zero, the last entry wins again, so the tie rule does not
    // depend on the counts being 0.
    for (uint32_t k = 0; k < 85; ++k) mem.write_u8(0x80183CE0 + 6 * k + 4, 17);
    EXPECT_EQ(call_u32(s57::stat_top_entry_word_address), 0xA000u + 84);
}

TEST_F(EndingChain, AButtonCutsTheWaitAndTheScreenIsPrintedFromTheRecords) {
    auto window = patched(s6::set_text_window_address);
    const uint32_t t = create_root_task(s57::ending_sequence_start_handler_address);
    ASSERT_GT(until(t, s57::ending_statistics_handler_address), 0);
    const auto p = pieces(t);
    ASSERT_EQ(p.size(), 5u);
    // The wait counts down by one a frame, from 100 to 90 here, and leaves the alpha at 255.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(mem.u16(t + 0x3C), 90u);
    EXPECT_EQ(alpha(p[0]), 255u);
    // A button sets the remaining wait to 0 but does not start the fade in the same frame.
    pad(0x1000);  // START
    frame();
    pad(0);
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    EXPECT_EQ(alpha(p[0]), 255u);
    frame();
    EXPECT_EQ(alpha(p[0]), 249u) << "the fade-out starts on the next frame";
    // The records behind the lines.
    for (uint32_t i = 0; i < 7; ++i) mem.write_u16(0x8017DCCE + 2 * i, static_cast<uint16_t>(10 * (i + 1)));
    mem.write_u8(0x8017DCC6, 42);
    // Two numbers share this halfword, the lower in six bits: 37 * 64 + 21 is 2389. The line in
    // slot 5 must show them separately as 37 and 21.
    mem.write_u16(game_state + 0xA, static_cast<uint16_t>((37 << 6) | 21));
    for (uint32_t k = 0; k < 85; ++k) mem.write_u32(0x80184140 + 4 * k, 0xB000 + k);
    mem.write_u8(0x80183CE0 + 6 * 7 + 4, 3);
    // A later entry wins a tie, so those behind entry 7 are zeroed to keep its count of 3 the last
    // and largest among them.
    for (uint32_t k = 8; k < 85; ++k) mem.write_u8(0x80183CE0 + 6 * k + 4, 0);
    print->clear_calls();
    // 249 down by 6: 41 frames to 3, then the print.
    for (int i = 0; i < 41; ++i) frame();
    EXPECT_TRUE(print->calls().empty());
    EXPECT_EQ(alpha(p[0]), 3u);
    // The alpha passes below zero here, and the same frame prints all thirteen texts: five single
    // lines, seven counts and one closing text. It also loads 255 into the task's counter for the
    // reveal.
    frame();
    EXPECT_EQ(handler_of(t), s57::statistics_reveal_handler_address);
    EXPECT_EQ(mem.u16(t + 0x3C), 255u);
    ASSERT_EQ(print->calls().size(), 13u);
    struct Line {
        uint32_t slot, x, y, format, first, second;
    };
    const Line lines[] = {
        {0, 32, 29, 0x801CF444, 1, 280},  {2, 32, 57, 0x801CF460, 1, 42},   {3, 32, 71, 0x801CF480, 1, 42},
        {4, 2000, 85, 0x801CF49C, 1, 0xB007}, {5, 32, 99, 0x801CF4A4, 1, 37},
    };
    for (uint32_t i = 0; i < 5; ++i) {
        const auto& c = print->calls()[i];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, c.stack[0], c.stack[1]}),
                  (std::vector<uint32_t>{lines[i].slot, lines[i].x, lines[i].y, lines[i].format, lines[i].first,
                                         lines[i].second}))
            << i;
    }
    EXPECT_EQ(print->calls()[4].stack[2], 21u);
    for (uint32_t k = 0; k < 7; ++k) {
        const auto& c = print->calls()[5 + k];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, c.stack[0], c.stack[1]}),
                  (std::vector<uint32_t>{6 + k, 32, 113 + 14 * k, 0x801CF4C4 + 0x1C * k, 1, 10 * (k + 1)}))
            << k;
    }
    EXPECT_EQ((std::vector<uint32_t>{print->calls()[12].a0, print->calls()[12].a1, print->calls()[12].a2,
                                     print->calls()[12].a3}),
              (std::vector<uint32_t>{15, 0, 0, 0x801CF588}));
    EXPECT_EQ(window->calls().back().a1, 0x801CF58Cu);
    EXPECT_EQ(window->calls().back().stack[6], 255u);
}

TEST_F(EndingChain, RevealWaitFadeAndTheMenuScreenEndInMode35) {
    auto window = patched(s6::set_text_window_address);
    auto open = patched(s11::open_menu_screen_address);
    auto update_menu = patched(s11::update_menu_screen_address);
    const uint32_t t = create_root_task(s57::statistics_reveal_handler_address);
    // The reveal counts down from the value the statistics print leaves here, so a task started
    // directly in this handler must be given it by hand.
    mem.write_u16(t + 0x3C, 255);
    // 255 down by 6 to 3 in 42 frames, the 43rd clears the window.
    for (int i = 0; i < 42; ++i) frame();
    EXPECT_EQ(mem.u16(t + 0x3C), 3u);
    EXPECT_EQ(window->calls().back().a1, 0x801CF5B4u);
    EXPECT_EQ(window->calls().back().stack[6], 3u);
    window->clear_calls();
    frame();
    // The last step makes two window calls: the first brings the fading value to 0, and the second
    // replaces the window with an empty one of zero size.
    ASSERT_EQ(window->calls().size(), 2u);
    EXPECT_EQ(window->calls()[0].stack[10], 0u);
    EXPECT_EQ((std::vector<uint32_t>{window->calls()[1].a0, window->calls()[1].a1, window->calls()[1].a2,
                                     window->calls()[1].a3, window->calls()[1].stack[0], window->calls()[1].stack[1],
                                     window->calls()[1].stack[2]}),
              (std::vector<uint32_t>{5, 0x801CF5DC, 0, 0, 0, 0, 0}));
    EXPECT_EQ(handler_of(t), s57::statistics_wait_handler_address);
    // The wait clears game_state +0xC until a button.
    mem.write_u16(game_state + 0xC, 77);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(mem.u16(game_state + 0xC), 0u);
    EXPECT_EQ(handler_of(t), s57::statistics_wait_handler_address);
    // A button outside the accepted set must not end the wait.
    pad(0x0100);  // not A, B, Z or START
    frame();
    EXPECT_EQ(handler_of(t), s57::statistics_wait_handler_address);
    pad(0x4000);  // B
    frame();
    pad(0);
    EXPECT_EQ(handler_of(t), s57::statistics_fade_out_handler_address);
    // Up by 6 from 0: 42 frames to 252, then 255 and the support task.
    window->clear_calls();
    for (int i = 0; i < 42; ++i) frame();
    EXPECT_EQ(window->calls().back().stack[6], 252u);
    // The support task may only appear once the fade has finished, so its word is still 0 at 252.
    EXPECT_EQ(mem.u32(e::support_task), 0u);
    frame();
    EXPECT_EQ(window->calls().back().a1, 0x801CF5ECu);
    EXPECT_EQ(window->calls().back().stack[6], 255u);
    const uint32_t support = mem.u32(e::support_task);
    ASSERT_NE(support, 0u);
    EXPECT_EQ(mem.u32(support + 0x0C), t) << "a child of the screen's task";
    EXPECT_EQ(handler_of(t), s57::ending_menu_open_handler_address);
    frame();
    EXPECT_EQ(open->calls().size(), 1u);
    EXPECT_EQ(mem.u8(game_state), 1u);
    // The menu reports that it is still open twice and closed on the third frame. Only then is
    // mode 35 requested, and the word for the support task is set back to 0.
    update_menu->script_returns({0, 0}, 1);
    frame();
    frame();
    EXPECT_EQ(request(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    frame();
    EXPECT_EQ(request(), (std::vector<uint32_t>{35, 196, 1, 1, 0}));
    EXPECT_EQ(mem.u32(e::support_task), 0u);
    EXPECT_EQ(handler_of(t), s57::statistics_idle_handler_address);
}

TEST_F(EndingChain, TheMenuHandlerDestroysTheSupportTaskOnlyIfThereIsOne) {
    auto update_menu = patched(s11::update_menu_screen_address);
    auto destroy = patched(s6::destroy_task_address);
    // The menu reports that it is closed on every call, so each direct call of the handler goes
    // straight to the closing branch.
    update_menu->script_returns({}, 1);
    const uint32_t t = create_root_task(0);
    // Without a support task nothing may be destroyed, yet the request for mode 35 has to be
    // placed all the same.
    mem.write_u32(e::support_task, 0);
    call(s57::ending_menu_handler_address, {t, uint32_t{0x8008DA88}});
    EXPECT_TRUE(destroy->calls().empty());
    EXPECT_EQ(request(), (std::vector<uint32_t>{35, 196, 1, 1, 0}));
    // The first request is cleared so that the second call does not meet one still pending.
    clear_request();
    // No task exists at this address, which works only because the destroy routine is patched and
    // merely records what it is given.
    mem.write_u32(e::support_task, 0x80360000);
    call(s57::ending_menu_handler_address, {t, uint32_t{0x8008DA88}});
    ASSERT_EQ(destroy->calls().size(), 1u);
    EXPECT_EQ(destroy->calls()[0].a0, 0x80360000u);
    EXPECT_EQ(mem.u32(e::support_task), 0u);
}

}  // namespace
