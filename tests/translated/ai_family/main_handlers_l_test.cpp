// The main handlers of modules 231 and 240: 231's hold-back, its long-range
// strike ration kept by the decision task and its approach run by the
// opponent's motion; 240's Z by the horizontal gap, its dodge and side-step
// gestures and its five sub-states. cam_rel is 0 (camera heading 0x800) and
// the heading to the opponent 0: the stick toward it is (-R, 0).
#include <gtest/gtest.h>

#include "main_handlers_harness.h"
#include "testbench/memory_diff.h"

namespace ai_family_test {
namespace {

// Tests two handlers loaded at one address that use the same work fields differently. Module 231
// counts its hold-backs in ai_timer_98 and its approach in ai_timer_9a, and takes its long-range
// strikes from a ration outside the control task, which the tests have to seed. Module 240 keeps a
// latch in ai_timer_9a that allows one dodge until a strike clears it. Both run their checks
// before the sub-states, so a test sets gauge and status words so that no earlier check takes the
// frame.
constexpr uint32_t handler = 0x8038CFF4;

// ---- module 231 -----------------------------------------------------------------------------

class Module231 : public MainHandlerTest {
protected:
    void SetUp() override {
        MainHandlerTest::SetUp();
        load_module(231);
        heading->script_returns({}, 0);
        // With a ration of 0 the long-range strike is blocked, so the fixture starts with some
        // left.
        mem.write_u16(decision_task + 0x98, 5);  // the strike ration
    }
};

// 0x10 is bit 4 alone, and it is enough to leave memory unchanged at 19.9. Once it is cleared, the
// same distance engages. Close range then lasts to 30, well past the point of entry.
TEST_F(Module231, OwnStatusBitsThreeAndFourStopCloseRange) {
    distance(19.9f);
    mem.write_u32(record_b + 0x30, can_act | 0x10);
    testbench::MemorySnapshot before(rdram());
    frame(handler);
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
    mem.write_u32(record_b + 0x30, can_act);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    EXPECT_EQ(u8_of(ai_substate), 1);
    distance(30.0f);  // exactly 30 stays close
    gauge(70);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    ASSERT_EQ(toward->calls().size(), 1u);
    EXPECT_EQ(toward->calls()[0].a2, 4u);
    distance(30.5f);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(u8_of(ai_substate), 0);
}

// The count in ai_timer_98 runs up to the opponent's byte +0x2FC, here 2. A hold-back raises the
// count, writes 50 and 1 into the own record and drops out of close range, which is why the loop
// engages again each time. The count survives that, so the third frame finds 2 of 2 and runs
// sub-state 1.
TEST_F(Module231, HoldsBackAsOftenAsTheOpponentsCounterSays) {
    gauge(100);
    mem.write_u8(record_a + 0x2FC, 2);
    for (int16_t n = 1; n <= 2; ++n) {
        close_engaged(1);
        frame(handler);
        EXPECT_EQ(s16_of(ai_timer_98), n);
        EXPECT_EQ(mem.s16(record_b + 0x44), 50);
        EXPECT_EQ(mem.u8(record_b + 0x390), 1);
        EXPECT_EQ(u8_of(ai_engaged), 0);
        EXPECT_EQ(u8_of(ai_substate), 0);
        EXPECT_TRUE(buttons->calls().empty());
    }
    close_engaged(1);
    frame(handler);  // the count reached: the sub-states run
    EXPECT_EQ(s16_of(ai_timer_98), 2);
    EXPECT_EQ(buttons->calls().size(), 1u);
    EXPECT_EQ(u8_of(ai_substate), 2);
}

TEST_F(Module231, TheCounterRuleAndTheStrike) {
    close_engaged(1);
    gauge(100);
    mem.write_u32(record_a + 0x30, 0x00080000);
    mem.write_u16(record_a + 0x312, 11);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(s16_of(ai_timer_98), 0);  // before the hold-back
    // With the opponent's status left in place the counter rule would press again and end the
    // frame before sub-state 3. The pad is cleared so that the first press is not taken for the
    // strike.
    mem.write_u32(record_a + 0x30, 0);
    clear_pad();
    close_engaged(3);
    work_u8(ai_state, 2);
    // The first frame is not facing and moves toward the opponent; the second one is and strikes,
    // which also resets the engagement byte from 2 to 0.
    facing->script_returns({0, 1});
    frame(handler);
    EXPECT_EQ(toward->calls().size(), 1u);
    EXPECT_EQ(pad_u16(pressed), 0);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_state), 0);
}

// One row: distance, the ration before the frame and the opponent's status word, then whether a
// strike is expected.
struct Long231 {
    float d;
    int16_t ration;
    uint32_t other_status;
    bool strikes;
};
class LongRange : public Module231, public testing::WithParamInterface<Long231> {};
// Gauge and facing are given, so the row decides. The window lies strictly between 25 and 45, the
// ration must be above 0, and a stance forbids the strike. A ration of 1 still allows one and
// falls to 0. A strike leaves the stick at rest; a refusal leaves the ration alone and approaches
// with -80.
TEST_P(LongRange, NeedsTheOpenWindowAndARation) {
    const Long231 c = GetParam();
    distance(c.d);
    gauge(100);
    facing->script_returns({}, 1);
    mem.write_u16(decision_task + 0x98, static_cast<uint16_t>(c.ration));
    mem.write_u32(record_a + 0x30, c.other_status);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), c.strikes ? 0x8000 : 0);
    EXPECT_EQ(mem.s16(decision_task + 0x98), c.strikes ? c.ration - 1 : c.ration);
    EXPECT_EQ(pad_s16(stick_x), c.strikes ? 0 : -80);
}
INSTANTIATE_TEST_SUITE_P(Module231, LongRange,
                         testing::Values(Long231{25.5f, 5, 0, true}, Long231{44.5f, 1, 0, true},
                                         Long231{25.0f, 5, 0, false}, Long231{45.0f, 5, 0, false},
                                         Long231{30.0f, 0, 0, false}, Long231{30.0f, 5, 0x00100000, false}));

// A positive counter gives Z and the short stick before the motion matters. Without it, motion 20
// slows the run to 40 at distance 20, while 21 and 255 leave it at 80.
TEST_F(Module231, TheApproachRunsByTheOpponentsMotion) {
    struct Case {
        float d;
        int16_t counter;
        int32_t motion;
        uint16_t held;
        int16_t x;
    };
    const Case cases[] = {
        {60.5f, 0, 0, 0x2000, -40},  // beyond 60: the counter restarts at 30
        {20.0f, 1, 0, 0x2000, -40},
        {20.0f, 0, 255, 0, -80},     // in no table: always 80
        {20.0f, 0, 20, 0, -40},
        {20.0f, 0, 21, 0, -80},
        {20.5f, -3, 0, 0, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        clear_pad();
        distance(c.d);
        work_s16(ai_timer_9a, c.counter);
        motion->script_returns({}, c.motion);
        frame(handler);
        EXPECT_EQ(pad_u16(held), c.held);
        EXPECT_EQ(pad_s16(stick_x), c.x);
        // The restart at 30 comes before the step down, so 60.5 ends at 29. The other rows lose
        // one from their own value, below zero too: -3 becomes -4.
        EXPECT_EQ(s16_of(ai_timer_9a), (c.d > 60.0f ? 30 : c.counter) - 1);
    }
}

// ---- module 240 -----------------------------------------------------------------------------

class Module240 : public MainHandlerTest {
protected:
    void SetUp() override {
        MainHandlerTest::SetUp();
        load_module(240);
        heading->script_returns({}, 0);
        // Half of this value is the dodge limit. A gauge of 90 lies above 50, so a test has to
        // lower the gauge to get a dodge.
        mem.write_u16(record_b + 0x04, 100);
        gauge(90);
        // The fake puts its answer into r2, the register in which the emulated code expects a
        // return value. A fixed 0x1234 makes the angle easy to recognise in the own record.
        atan2->on_call([](uint8_t*, zephr_context* c) { c->r2 = 0x1234; });
    }
    void own_status2(uint32_t w) { mem.write_u32(record_b + 0x38, w); }
};

// The gap at +0xB94 decides about Z, not the distance, which stays at 15. 45.5 holds Z even with a
// byte of 0. At 45.0 and 35.5 the byte must allow it: 0x60 and 0x7F do, 0xE0 with bit 7 set does
// not. At 35.0 not even 0x60 helps.
TEST_F(Module240, FarRangeHoldsZByTheHorizontalGap) {
    struct Case {
        float e;
        uint8_t byte_32;
        uint16_t held;
    };
    const Case cases[] = {{45.5f, 0, 0x2000}, {45.0f, 0x60, 0x2000}, {45.0f, 0xE0, 0}, {35.0f, 0x60, 0}, {35.5f, 0x7F, 0x2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e);
        clear_pad();
        distance(15.0f);  // exactly 15: far
        mem.write_f32(gs + 0xB94, c.e);
        mem.write_u8(record_b + 0x32, c.byte_32);
        frame(handler);
        EXPECT_EQ(pad_u16(held), c.held);
        EXPECT_EQ(pad_s16(stick_x), -80);
        EXPECT_EQ(pad_s16(stick_y), 0);
    }
}

// The entry does not end the frame: sub-state 1 runs at once, and a gauge of 70 already commits,
// so the frame ends in sub-state 2.
TEST_F(Module240, EngagingGoesOnInTheSameFrame) {
    distance(14.9f);
    gauge(70);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    EXPECT_EQ(buttons->calls().size(), 1u);
    EXPECT_EQ(u8_of(ai_substate), 2);
    EXPECT_EQ(u8_of(ai_state), 1);
}

// Above 20 the fighter is disengaged, but the frame runs on through the dodge check and the
// engagement byte.
TEST_F(Module240, BeyondTwentyTheChecksStillRun) {
    close_engaged(1, 20.5f);
    gauge(50);  // exactly half of +4: dodges
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(u8_of(ai_substate), 0);
    EXPECT_EQ(s16_of(ai_timer_9a), 1);
    EXPECT_EQ(mem.u8(record_b + 0x328), 3);
    // The latch in ai_timer_9a is still 1 from the frame before, so the low gauge starts nothing
    // new, and the reset to sub-state 0 leaves no sub-state to run.
    close_engaged(1, 20.5f);
    frame(handler);  // no second dodge; sub-state 0 does nothing
    EXPECT_EQ(u8_of(ai_substate), 0);
    EXPECT_TRUE(toward->calls().empty() && buttons->calls().empty());
    close_engaged(1, 20.5f);
    work_u8(ai_state, 2);
    gauge(90);
    frame(handler);  // the engagement byte 2 sets the strike again
    EXPECT_EQ(u8_of(ai_substate), 4);
    ASSERT_EQ(toward->calls().size(), 1u);
    EXPECT_EQ(toward->calls()[0].a2, 7u);
}

// The dodge starts at half of +0x04 or less: 51 does nothing, 50 sets the latch and writes 3 to
// +0x328. +0x329 is preset to 9 so that its reset to 0 can be seen.
TEST_F(Module240, TheDodgeGestureAwayFromTheOpponent) {
    close_engaged(2);
    gauge(51);
    frame(handler);
    EXPECT_EQ(s16_of(ai_timer_9a), 0);  // above half: no dodge
    gauge(50);
    mem.write_u8(record_b + 0x329, 9);
    frame(handler);
    EXPECT_EQ(s16_of(ai_timer_9a), 1);
    EXPECT_EQ(mem.u8(record_b + 0x328), 3);
    EXPECT_EQ(mem.u8(record_b + 0x329), 0);
    EXPECT_EQ(mem.u16(record_b + 0x32A), 0x1234);  // less cam_rel 0
    ASSERT_EQ(atan2->calls().size(), 1u);
    // Away is the heading plus 4096, half of the 8192 in a turn. The cosine is -1, so 80 / 20
    // gives -4; the sine is 0 up to rounding, hence the tolerance on the other argument.
    EXPECT_FLOAT_EQ(atan2->calls()[0].f12, -4.0f);  // 80 cos(4096) / 20
    EXPECT_NEAR(atan2->calls()[0].f14, 0.0f, 1e-6);
}

// Remainders 2 and 4 press R from a gauge of 80 and lead to sub-states 3 and 5. The larger
// counters prove the modulo: 7 and 9 leave 2 and 4 and fail at 79, and 6 leaves 1 and commits at
// 70.
TEST_F(Module240, SubStateOneChoosesByTheCounterByteModFive) {
    const CounterChoice cases[] = {
        {2, 80, 0x0010, 0, 0, 3}, {7, 79, 0, 1, 0, 1}, {4, 80, 0x0010, 0, 0, 5}, {9, 79, 0, 1, 0, 1},
        {0, 70, 0, 0, 1, 2},      {3, 69, 0, 1, 0, 1}, {6, 70, 0, 0, 1, 2},
    };
    for (const CounterChoice& c : cases) expect_counter_choice(handler, c, 7);
    close_engaged(1);
    own_status2(0x80000000);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 3);
    EXPECT_EQ(u8_of(ai_step_counter), 0);
}

TEST_F(Module240, WatchAndHoldOn) {
    // Columns: guard value, the sub-state after the frame and the number of toward calls. Guard 1
    // is the one that stays in sub-state 2 and keeps moving.
    const uint8_t guard_to_substate[][3] = {{2, 4, 0}, {0, 1, 0}, {1, 2, 1}};
    for (const auto& g : guard_to_substate) {
        close_engaged(2);
        toward->clear_calls();
        mem.write_u8(record_b + 0x32, g[0]);
        frame(handler);
        EXPECT_EQ(u8_of(ai_substate), g[1]);
        EXPECT_EQ(toward->calls().size(), g[2]);
    }
    close_engaged(3);
    own_status2(0x80000000);
    work_u8(ai_step_counter, 30);
    frame(handler);
    EXPECT_EQ(u8_of(ai_step_counter), 31);
    EXPECT_EQ(u8_of(ai_substate), 3);
    frame(handler);
    EXPECT_EQ(u8_of(ai_step_counter), 0);
    EXPECT_EQ(u8_of(ai_substate), 4);
    close_engaged(3);
    // Falling back to sub-state 1 needs bits 31 and 29 both clear; either one alone holds
    // sub-state 3.
    own_status2(0x20000000);  // bit 31 clear, bit 29 set: stays
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 3);
    own_status2(0);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 1);
}

// A frame that does not face the opponent moves toward it and keeps the latch. The strike itself
// sets ai_timer_9a back to 0, after which a low gauge can trigger a dodge again.
TEST_F(Module240, TheStrikeClearsTheDodgeLatch) {
    close_engaged(4);
    gauge(100);
    work_s16(ai_timer_9a, 1);
    work_u8(ai_state, 1);
    facing->script_returns({0, 1});
    frame(handler);
    EXPECT_EQ(toward->calls().size(), 1u);
    EXPECT_EQ(s16_of(ai_timer_9a), 1);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(s16_of(ai_timer_9a), 0);
    EXPECT_EQ(u8_of(ai_state), 0);
}

// The gesture is made in all three cases, even in the frame that leaves sub-state 5, and the
// counter goes up as well. A word of 0 returns to 1, bit 31 alone stays, and bit 28 with it goes
// on to the strike.
TEST_F(Module240, TheSideStepGesture) {
    const struct { uint32_t w; uint8_t substate; } cases[] = {{0x00000000, 1}, {0x90000000, 4}, {0x80000000, 5}};
    for (const auto& c : cases) {
        close_engaged(5);
        atan2->clear_calls();
        work_u8(ai_step_counter, 3);
        own_status2(c.w);
        frame(handler);
        EXPECT_EQ(u8_of(ai_step_counter), 4);
        EXPECT_EQ(u8_of(ai_substate), c.substate);
        ASSERT_EQ(atan2->calls().size(), 1u);
        // The side-step heading is a quarter turn, 2048 of 8192: the cosine is 0 up to rounding
        // and the sine 1, so 80 / 20 puts 4 on the second argument.
        EXPECT_NEAR(atan2->calls()[0].f12, 0.0f, 1e-6);  // 80 cos(2048) / 20
        EXPECT_FLOAT_EQ(atan2->calls()[0].f14, 4.0f);
        EXPECT_EQ(mem.u16(record_b + 0x32A), 0x1234);
    }
}

}  // namespace
}  // namespace ai_family_test
