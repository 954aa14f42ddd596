// The type parts of the strafing main handlers of modules 252 and 267, which
// measure range by the horizontal distance. cam_rel is 0 (camera heading
// 0x800) and the heading toward the opponent 0x800: toward gives (0, L),
// away (0, -L), a quarter turn to +2048 gives (L, 0).
#include <gtest/gtest.h>

#include "main_handlers_harness.h"

namespace ai_family_test {
namespace {

// Tests two handlers that pick between strafing, closing in and pressing from the horizontal
// distance, the frame counter and the wall probe. Tests set that distance through d2(), a
// different field from the distance() of the harness, and choose the frame count so that its bits
// or its last decimal digit select the branch. Strafe direction shows on stick_x and straight
// movement on stick_y. Sub-states are written directly to start a test in the middle of a
// sequence.
constexpr uint32_t handler = 0x8038CFF4;

class Strafing : public MainHandlerTest {
protected:
    void load(uint16_t section) {
        load_module(section);
        heading->script_returns({}, 0x800);
        // The probes start from the own fighter's position, so it has to be in place before the
        // first frame.
        place_own_fighter();
    }
    void d2(float v) { mem.write_f32(gs + 0xB94, v); }
    void frame_count(uint16_t n) { mem.write_u16(gs + 0x30, n); }
};

// ---- module 252 -----------------------------------------------------------------------------

TEST_F(Strafing, Module252StrafesWithinTwenty) {
    load(252);
    // {d2, frame count, stick x, stick y, 0x4000 pressed}
    struct { float d2; uint16_t n; int16_t x, y; bool presses; } cases[] = {
        {17.0f, 300, 0, 80, false},    // count mod 10 = 0 beyond 14: straight in
        {17.0f, 301, 80, 0, false},    // bit 8 set: +2048
        {17.0f, 0x201, -80, 0, false}, // bit 8 clear: -2048
        {14.0f, 0x1F4, 80, 0, false},  // 500 mod 10 = 0, but not beyond 14
        {17.0f, 145, 0, 0, true},      {17.0f, 152, 0, 0, true}, {17.0f, 0x199, 80, 0, false}};
    for (const auto& c : cases) {
        clear_pad();
        d2(c.d2);
        frame_count(c.n);
        frame(handler);
        EXPECT_EQ(pad_s16(stick_x), c.x) << c.n;
        EXPECT_EQ(pad_s16(stick_y), c.y) << c.n;
        EXPECT_EQ(pad_u16(pressed), c.presses ? 0x4000 : 0) << c.n;
    }
    EXPECT_EQ(s16_of(ai_timer_98), 20);
    // The argument is a raw stack word holding a float. The fighter stands at z = -50, so -30 is a
    // point 20 units along; the tolerance allows for rounding in the angle calculation.
    EXPECT_NEAR(std::bit_cast<float>(raycast->calls().at(0).stack[1]), -30.0f, 1e-4);  // the straight probe
}

TEST_F(Strafing, Module252ABlockedStrafeGoesStraightAway) {
    load(252);
    d2(17.0f);
    frame_count(301);
    // Count 301 would strafe to (80, 0), as in the case table above; the hit replaces that with a
    // retreat.
    raycast->script_returns({1});
    frame(handler);
    EXPECT_EQ(pad_s16(stick_x), 0);
    EXPECT_EQ(pad_s16(stick_y), -80);
}

TEST_F(Strafing, Module252WalksInBeyondTwenty) {
    load(252);
    d2(21.0f);
    // Two frames use up the timer at full stick without the run value. The third finds it at zero
    // and runs with a stick of 40.
    work_s16(ai_timer_98, 2);
    for (int i = 0; i < 2; ++i) {
        clear_pad();
        frame(handler);
        EXPECT_EQ(pad_s16(stick_y), 80);
        EXPECT_EQ(pad_u16(held), 0);
    }
    frame(handler);
    EXPECT_EQ(pad_u16(held), 0x2000);
    EXPECT_EQ(pad_s16(stick_y), 40);
}

TEST_F(Strafing, Module252ChoosesWithoutAGaugeAndFinishesAfterTheCount) {
    load(252);
    d2(10.0f);
    work_u8(ai_substate, 1);
    frame(handler);
    EXPECT_EQ(buttons->calls().size(), 1u);
    EXPECT_EQ(u8_of(ai_substate), 2);
    work_u8(ai_substate, 1);
    // The press sets the step counter to 20, and the finish comes only after it has counted down.
    mem.write_u8(record_b + 0x2FC, 5);  // mod 3 = 2
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x0010);
    EXPECT_EQ(u8_of(ai_step_counter), 20);
    gauge(100);
    facing->script_returns({}, 1);
    for (int i = 0; i < 20; ++i) frame(handler);
    EXPECT_EQ(u8_of(ai_step_counter), 0);
    // Twenty frames have brought the counter to 0. Clearing the pad here ties the press to the
    // frame after the count.
    clear_pad();
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(s16_of(ai_timer_9a), 1);
    // A count still running does not hold the sub-state: beyond 20 units it falls back to 0 at
    // once.
    work_u8(ai_step_counter, 9);
    d2(21.0f);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 0);
}

TEST_F(Strafing, Module252StepsInNearWithGauge70) {
    load(252);
    // At 14.5, inside the strafing range, gauge 70 goes straight in and enters sub-state 1 in the
    // same frame.
    d2(14.5f);
    gauge(70);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 1);
    EXPECT_EQ(pad_s16(stick_y), 80);
}

// ---- module 267 -----------------------------------------------------------------------------

TEST_F(Strafing, Module267RunsStraightInAgainstAStance) {
    load(267);
    d2(30.0f);
    frame_count(5);
    // Bit 19 of the opponent's status word. Count 5 would strafe, as the next frame shows once the
    // word is cleared.
    mem.write_u32(record_a + 0x30, 0x00080000);
    frame(handler);
    EXPECT_EQ(pad_s16(stick_x), 0);
    EXPECT_EQ(pad_s16(stick_y), 80);
    mem.write_u32(record_a + 0x30, 0);
    frame(handler);  // bit 7 clear: -2048
    EXPECT_EQ(pad_s16(stick_x), -80);
    // 0x82 is 130, a multiple of 10, so it goes straight although bit 7 is set.
    frame_count(0x82);  // mod 10 = 0 beyond 14: straight
    frame(handler);
    EXPECT_EQ(pad_s16(stick_y), 80);
    d2(61.0f);
    clear_pad();
    frame(handler);
    EXPECT_EQ(pad_s16(stick_y), 80);
    // Four frames have run but only three of them probed.
    EXPECT_EQ(raycast->calls().size(), 3u);
}

TEST_F(Strafing, Module267FinishAtTheGaugeMaximum) {
    load(267);
    d2(10.0f);
    gauge(100);
    mem.write_u16(record_b + 0x04, 100);
    work_u8(ai_substate, 4);
    mem.write_u8(control_task + ai_state, 2);
    facing->script_returns({}, 1);
    rng->script_returns({0});
    // Starts at 5 so that the 0 taken from the scripted random number is seen to be written.
    mem.write_u8(record_b + 0x2D9, 5);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 10);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 0);
    EXPECT_EQ(u8_of(ai_state), 0);
    EXPECT_EQ(u8_of(ai_substate), 0);
    // Raising the maximum to 120 puts the gauge of 100 below it; this finish takes one from the
    // decision task's counter, 7 to 6.
    mem.write_u16(record_b + 0x04, 120);
    mem.write_u8(record_b + 0x2D8, 11);
    mem.write_u8(decision_task + 0xA0, 7);
    work_u8(ai_substate, 4);
    frame(handler);
    EXPECT_EQ(mem.u8(decision_task + 0xA0), 6);
}

TEST_F(Strafing, Module267CounterRuleOnlyBelowTwenty) {
    load(267);
    gauge(100);
    // The value 2 shifted by 25 sets bit 26 of the opponent's status word.
    mem.write_u32(record_a + 0x30, 2u << 25);
    d2(19.0f);
    work_u8(ai_substate, 1);
    facing->script_returns({}, 1);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_TRUE(buttons->calls().empty());
    // Exactly 20 already counts as outside, so the limit is exclusive and the ordinary choice
    // takes over.
    d2(20.0f);
    frame(handler);  // beyond: choose runs
    EXPECT_EQ(buttons->calls().size(), 1u);
}

}  // namespace
}  // namespace ai_family_test
