// The type parts of the duel main handlers of modules 216, 237 and 279.
// cam_rel is 0 (camera heading 0x800) and the heading toward the opponent
// 0x800: toward gives the stick (0, L).
#include <gtest/gtest.h>

#include "main_handlers_harness.h"

namespace ai_family_test {
namespace {

// Checks the range, gauge and sub-state rules of three modules by planting game state in memory,
// running the handler a frame at a time and reading back the virtual pad and the AI work area. A
// test calls load() first, then sets distance, gauge and sub-state, then calls frame(). Nothing
// resets memory between frames, so later checks in a test build on the timers and sub-states that
// earlier frames left. One address serves all three modules, so load() decides which code a frame
// runs.
constexpr uint32_t handler = 0x8038CFF4;

class LongDuel : public MainHandlerTest {
protected:
    void load(uint16_t section) {
        load_module(section);
        // An empty script with a fallback value: however many frames ask for the heading, the
        // answer stays 0x800.
        heading->script_returns({}, 0x800);
    }
    void under_way(uint32_t status2) { mem.write_u32(record_b + 0x38, status2); }
};

// ---- module 216 -----------------------------------------------------------------------------

TEST_F(LongDuel, Module216ALowGaugeWalksWhileEngaged) {
    load(216);
    close_engaged(1, 10.0f);
    gauge(40);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    EXPECT_EQ(pad_s16(stick_y), 40);  // timer 0, d <= 30
    // Gauge and distance change together here: with 51 at 21 units the handler drops the
    // engagement that gauge 40 at 10 units kept.
    gauge(51);
    distance(21.0f);
    frame(handler);  // close again at once, and leaves
    EXPECT_EQ(u8_of(ai_engaged), 0);
}

TEST_F(LongDuel, Module216FarLengths) {
    load(216);
    distance(45.0f);
    frame(handler);
    EXPECT_EQ(pad_s16(stick_y), 80);
    EXPECT_EQ(pad_u16(held), 0);
    distance(25.0f);
    frame(handler);
    EXPECT_EQ(pad_s16(stick_y), 40);
    // Just past 50 the run button value 0x2000 appears and the timer reads 19 at the end of the
    // same frame. At 45 nothing was held.
    distance(51.0f);
    frame(handler);
    EXPECT_EQ(pad_u16(held), 0x2000);
    EXPECT_EQ(s16_of(ai_timer_9a), 19);
    gauge(100);
    mem.write_u8(record_b + 0x2D8, 12);
    facing->script_returns({1});
    // Wiping the pad makes sure that the press read below comes from this frame; state 2 is
    // planted so that its return to 0 shows.
    clear_pad();
    mem.write_u8(control_task + ai_state, 2);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_state), 0);
}

TEST_F(LongDuel, Module216TheStaggerCountsEleven) {
    load(216);
    gauge(60);
    close_engaged(3);
    // Ten frames must stay in sub-state 3 and the eleventh moves on. ASSERT stops at the first
    // early exit and prints its frame number.
    for (int i = 1; i <= 10; ++i) {
        frame(handler);
        ASSERT_EQ(u8_of(ai_substate), 3) << i;
    }
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 4);
    EXPECT_EQ(u8_of(ai_step_counter), 0);
    // Back to the choose step twice: with 19 at +0x2D8 it jumps straight to sub-state 4, with 0
    // there and 5 at +0x2FC it presses 0x0010 and goes to 3.
    close_engaged(1);
    mem.write_u8(record_b + 0x2D8, 19);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 4);
    close_engaged(1);
    mem.write_u8(record_b + 0x2D8, 0);
    mem.write_u8(record_b + 0x2FC, 5);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x0010);
    EXPECT_EQ(u8_of(ai_substate), 3);
}

// ---- module 237 -----------------------------------------------------------------------------

TEST_F(LongDuel, Module237FarPressAndTheMotionSpeed) {
    load(237);
    gauge(100);
    distance(30.5f);
    mem.write_u8(control_task + ai_state, 1);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_TRUE(facing->calls().empty());
    EXPECT_EQ(u8_of(ai_state), 2);  // far entry only
    // Distance and gauge still allow the press that the last frame made; the non-zero byte at
    // +0xA6 alone suppresses it.
    mem.write_u8(record_b + 0xA6, 1);
    clear_pad();
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0);
    gauge(50);
    distance(30.0f);
    work_s16(ai_timer_9a, 0);
    // An arbitrary marker: finding it in a0 shows that the word at +0x1C of the model record is
    // what gets looked up.
    mem.write_u32(opp_model + 0x1C, 0x12345678);
    // Pins the threshold between 20 and 21: 21 and the fallback 255 give the full stick of 80,
    // while 20 and 0 give 40.
    for (const auto& [m, y] : {std::pair{255, 80}, std::pair{21, 80}, std::pair{20, 40}, std::pair{0, 40}}) {
        motion->script_returns({m}, 255);
        frame(handler);
        EXPECT_EQ(pad_s16(stick_y), y) << m;
        EXPECT_EQ(motion->calls().back().a0, 0x12345678u);
    }
}

TEST_F(LongDuel, Module237GestureAndFinish) {
    load(237);
    close_engaged(5);
    under_way(0x80000000u);
    for (int i = 1; i <= 2; ++i) {
        // Zeroed on each pass, so a 3 afterwards proves that every frame writes the byte again,
        // not just the first.
        mem.write_u8(record_b + 0x328, 0);
        frame(handler);
        EXPECT_EQ(u8_of(ai_substate), 5);
        EXPECT_EQ(mem.u8(record_b + 0x328), 3);
        EXPECT_EQ(u8_of(ai_step_counter), i);
    }
    under_way(0);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 1);
    close_engaged(4);
    gauge(100);
    facing->script_returns({1});
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(s16_of(ai_timer_98), 1);
    close_engaged(1);
    gauge(70);
    frame(handler);
    // Nothing clears the recorder, so a count of one also shows that no earlier frame of this test
    // stepped in.
    ASSERT_EQ(toward->calls().size(), 1u);
    EXPECT_EQ(toward->calls()[0].a2, 4u);
}

TEST_F(LongDuel, Module237KeepsItsStepsInLatePhases) {
    load(237);
    close_engaged(2);
    // Replaces the phase 5 set by the harness. In phase 7 engagement and sub-state survive the
    // frame while the state still advances from 1 to 2.
    mem.write_u8(gs + 0x1031, 7);
    mem.write_u8(control_task + ai_state, 1);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    EXPECT_EQ(u8_of(ai_substate), 2);
    EXPECT_EQ(u8_of(ai_state), 2);
}

// ---- module 279 -----------------------------------------------------------------------------

TEST_F(LongDuel, Module279WeavesOnTheTimer) {
    load(279);
    distance(61.0f);
    // A stick of length 40 turned by an eighth of a circle has components 40 * 0.707 = 28. Tick
    // 640 is 512 + 128 and must match tick 128, so the weave repeats after 512 ticks.
    struct { uint32_t tick; int16_t x, y; } cases[] = {{128, 28, 28}, {640, 28, 28}, {0, 0, 40}, {384, -28, 28}};
    for (const auto& c : cases) {
        mem.write_u32(control_task + ai_tick, c.tick);
        frame(handler);
        EXPECT_EQ(pad_u16(held), 0x2000);
        EXPECT_EQ(pad_s16(stick_x), c.x) << c.tick;
        EXPECT_EQ(pad_s16(stick_y), c.y) << c.tick;
    }
    // Four frames have run, yet the timer still reads 19: beyond 60 it is started anew instead of
    // running down.
    EXPECT_EQ(s16_of(ai_timer_98), 19);
}

TEST_F(LongDuel, Module279FarAfterTheTimer) {
    load(279);
    distance(20.0f);
    mem.write_u16(record_b + 0x04, 100);  // gauge 0 is below the maximum
    motion->script_returns({}, 20);
    frame(handler);
    EXPECT_EQ(circle->calls().size(), 1u);
    EXPECT_EQ(pad_s16(stick_y), 0);
    motion->script_returns({}, 21);
    frame(handler);
    EXPECT_EQ(pad_s16(stick_y), 80);
    // Motion still answers 21, which gave 80 a moment ago. Moving the maximum down to 30 shows
    // that the gauge is compared with this field and not with a fixed number.
    mem.write_u16(record_b + 0x04, 30);
    gauge(30);
    frame(handler);
    EXPECT_EQ(pad_s16(stick_y), 40);  // at the gauge maximum the stick is 40
}

TEST_F(LongDuel, Module279ChooseAndTheRandomActionAtTheMaximum) {
    load(279);
    close_engaged(1);
    gauge(99);
    mem.write_u8(record_b + 0x2FC, 5);  // k = 2
    frame(handler);
    EXPECT_EQ(circle->calls().size(), 1u);
    EXPECT_EQ(pad_u16(pressed), 0);
    // One point more reaches the threshold: the same counter byte now gives a press where 99 only
    // circled.
    gauge(100);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x0010);
    EXPECT_EQ(u8_of(ai_substate), 5);
    close_engaged(1);
    gauge(99);
    mem.write_u8(record_b + 0x2FC, 4);  // k = 1
    frame(handler);
    EXPECT_EQ(toward->calls().size(), 1u);
    close_engaged(4);
    gauge(100);
    mem.write_u16(record_b + 0x04, 100);
    facing->script_returns({1});
    rng->script_returns({1});
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 10);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 1);
    close_engaged(3);
    under_way(0);
    // This is the top byte of the big-endian status word, so bit 24 is set without disturbing the
    // can_act bits in the next byte.
    mem.write_u8(record_b + 0x30, 1);  // status bit 24 holds it
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 3);
    mem.write_u8(record_b + 0x30, 0);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 1);
}

}  // namespace
}  // namespace ai_family_test
