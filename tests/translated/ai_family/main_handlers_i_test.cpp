// The main handler of module 162: the far approach with its counters, the
// close-range entry, the opponent check, the hold counter's rush and the
// four sub-states, at the boundaries of their numbers. cam_rel is 0 here
// (camera heading 0x800): a stick angle is the heading itself.
#include <gtest/gtest.h>

#include "main_handlers_harness.h"
#include "testbench/memory_diff.h"

namespace ai_family_test {
namespace {

// Runs the handler one frame at a time against scripted helper fakes and emulated memory, then
// reads the outcome from the control task's work fields, the pad and the fakes' call lists. A test
// sets distance, gauge and sub-state before the frame, because the handler picks its branch from
// them. Work fields persist between the frames of one test, so the later expectations of a
// multi-frame test rest on what the earlier frames left behind. The parameterised suites place
// values on both sides of a threshold to pin which side the exact number belongs to.
constexpr uint32_t handler_162 = 0x8038CFF4;

class Module162 : public MainHandlerTest {
protected:
    void SetUp() override {
        MainHandlerTest::SetUp();
        load_module(162);
        // With 0x2000 as a full turn, 0x800 is a quarter, so the whole stick length falls on y and
        // stick_y can be read as the run length. The empty list scripts no single answers, which
        // leaves 0x800 for however many heading calls a frame makes.
        heading->script_returns({}, 0x800);  // stick (0, R)
    }
};

// A positive wait counter holds back the approach: 2 becomes 1 and nothing else may happen. The
// snapshot allows a change in the two bytes of the counter, so a stray write to another work field
// fails the test.
TEST_F(Module162, FarAwayTheWaitCounterOnlyCountsDown) {
    distance(18.0f);  // exactly 18: far
    work_s16(ai_timer_98, 2);
    testbench::MemorySnapshot before(rdram());
    frame(handler_162);
    EXPECT_EQ(s16_of(ai_timer_98), 1);
    EXPECT_EQ(before.describe_unexpected({{control_task + ai_timer_98, 2}}, sp()), "");
}

// One row: distance and approach counter before the frame, then the counter, the held buttons and
// the stick length expected after it.
struct Far162 {
    float d;
    int16_t counter_in;
    int16_t counter_out;
    uint16_t held;
    int16_t length;
};
class Far : public Module162, public testing::WithParamInterface<Far162> {};
// The counter drops by one even at or below zero, but Z and the short stick depend on its value
// before that step. From 1 it ends at 0 with Z still held. From 0 it ends at -1 without Z, and the
// distance picks the length: 40 at 30, 80 beyond.
TEST_P(Far, TheApproachCounterAndTheRunLength) {
    const Far162 c = GetParam();
    distance(c.d);
    work_s16(ai_timer_9a, c.counter_in);
    frame(handler_162);
    EXPECT_EQ(s16_of(ai_timer_9a), c.counter_out);
    EXPECT_EQ(pad_u16(held), c.held);
    EXPECT_EQ(pad_s16(stick_x), 0);
    EXPECT_EQ(pad_s16(stick_y), c.length);
    EXPECT_EQ(pad_u16(pressed), 0);
}
// At 60.5 the counter is first set to 30 and then lowered in the same frame, so 0 comes out as 29
// and Z is held at once.
INSTANTIATE_TEST_SUITE_P(Module162, Far,
                         testing::Values(Far162{40.0f, 0, -1, 0, 80},      // after the entry: no Z
                                         Far162{30.0f, 0, -1, 0, 40},      // exactly 30: R 40
                                         Far162{30.5f, -4, -5, 0, 80},     // keeps counting below zero
                                         Far162{60.0f, 0, -1, 0, 80},      // exactly 60: no reset
                                         Far162{60.5f, 0, 29, 0x2000, 40}, // beyond 60: Z at 40
                                         Far162{20.0f, 1, 0, 0x2000, 40}));

// The guard value sits in the low two bits of +0x32. 0xE2 has upper bits set on purpose: the
// result 0xE0 shows that the handler masks the guard out and does not zero the whole byte.
TEST_F(Module162, FarClearsTheGuardTwoAndStepsTheEngagementByte) {
    distance(40.0f);
    work_u8(ai_state, 1);
    mem.write_u8(record_b + 0x32, 0xE2);
    frame(handler_162);
    EXPECT_EQ(u8_of(ai_state), 2);
    EXPECT_EQ(mem.u8(record_b + 0x32), 0xE0);
}

// Entering takes a frame of its own. The two bytes change, the hold counter is not yet asked, and
// sub-state 1 does its work from the next frame on.
TEST_F(Module162, ComingCloseEngagesFirst) {
    distance(17.9f);
    testbench::MemorySnapshot before(rdram());
    frame(handler_162);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    EXPECT_EQ(u8_of(ai_substate), 1);
    EXPECT_EQ(before.describe_unexpected({{control_task + ai_substate, 1}, {control_task + ai_engaged, 1}}, sp()), "");
    EXPECT_TRUE(hold94->calls().empty());
}

// One row: the opponent's status word (+0x30, state number from bit 25 up), its byte +0x2D1 and
// the own gauge, then whether the check ends the frame and what it presses.
struct Check162 {
    uint32_t other_status;
    uint8_t other_2d1;
    int16_t g;
    bool ends;
    uint16_t pressed;
};
class OpponentCheck : public Module162, public testing::WithParamInterface<Check162> {};
// A hold counter answer of 1 would also end the frame, so the sub-state cannot tell where it
// stopped. The number of hold94 calls can: 0 if the opponent check ended the frame, 1 if it let
// the frame go on.
TEST_P(OpponentCheck, PressesOnAFullGaugeAndEnds) {
    const Check162 c = GetParam();
    close_engaged(1);
    gauge(c.g);
    mem.write_u32(record_a + 0x30, c.other_status);
    mem.write_u8(record_a + 0x2D1, c.other_2d1);
    hold94->script_returns({}, 1);
    frame(handler_162);
    EXPECT_EQ(pad_u16(pressed), c.pressed);
    EXPECT_EQ(hold94->calls().size(), c.ends ? 0u : 1u);
}
// Either stance bit needs +0x2D1 of at least 5, while state number 2 ends the frame even with 0
// there. The gauge decides the press alone: 99 still ends the frame, but without A.
INSTANTIATE_TEST_SUITE_P(Module162, OpponentCheck,
                         testing::Values(Check162{0x00080000, 5, 100, true, 0x8000},   // stance, +0x2D1 5
                                         Check162{0x00100000, 5, 99, true, 0},         // no full gauge
                                         Check162{0x00080000, 4, 100, false, 0},       // +0x2D1 below 5
                                         Check162{2u << 25, 0, 100, true, 0x8000},     // state number 2
                                         Check162{1u << 25, 9, 100, false, 0}));       // state 1: goes on

// The script gives one answer per frame. 1 ends the frame before the sub-state runs, so neither
// circle nor buttons is called. 2 sets sub-state 4, whose stick movement starts a frame later,
// hence stick_y 0.
TEST_F(Module162, TheHoldCounter) {
    close_engaged(1);
    hold94->script_returns({1, 2});
    frame(handler_162);
    ASSERT_EQ(hold94->calls().size(), 1u);
    EXPECT_EQ(hold94->calls()[0].a0, control_task);
    EXPECT_EQ(hold94->calls()[0].a1, record_b);
    EXPECT_EQ(hold94->calls()[0].a2, pad_b);
    EXPECT_EQ(hold94->calls()[0].a3, 60u);
    EXPECT_EQ(u8_of(ai_substate), 1);
    EXPECT_TRUE(circle->calls().empty() && buttons->calls().empty());
    frame(handler_162);  // 2: sub-state 4, nothing else
    EXPECT_EQ(u8_of(ai_substate), 4);
    EXPECT_EQ(pad_s16(stick_y), 0);
}

// Close range is entered below 18 and left above 25, so a fighter between the two stays in the
// range it was in and does not flip back and forth. Leaving also starts the wait counter that far
// range then counts down.
TEST_F(Module162, LeavingCloseRangeWaits30) {
    close_engaged(2, 25.5f);
    frame(handler_162);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(u8_of(ai_substate), 0);
    EXPECT_EQ(s16_of(ai_timer_98), 30);
    close_engaged(2, 25.0f);  // exactly 25 stays
    // Guard 1 keeps sub-state 2 where it is. A guard of 0 would set sub-state 1 and hide whether
    // 25.0 counts as close.
    mem.write_u8(record_b + 0x32, 1);
    frame(handler_162);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    EXPECT_EQ(u8_of(ai_substate), 2);
}

// Sub-state 4 is exempt from the leave distance of 25, so 40 does not end it. The press comes
// below 12 and needs no gauge, which is why it is tried with 0.
TEST_F(Module162, TheRushKeepsGoingAtAnyDistance) {
    close_engaged(4, 40.0f);
    frame(handler_162);
    EXPECT_EQ(u8_of(ai_substate), 4);
    EXPECT_EQ(pad_s16(stick_x), 0);
    EXPECT_EQ(pad_s16(stick_y), 80);
    EXPECT_EQ(pad_u16(pressed), 0);
    distance(12.0f);  // exactly 12: no press
    frame(handler_162);
    EXPECT_EQ(pad_u16(pressed), 0);
    EXPECT_EQ(s16_of(ai_timer_98), 0);
    distance(11.9f);
    gauge(0);
    frame(handler_162);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(s16_of(ai_timer_98), 30);
    work_u8(ai_state, 2);  // the engagement byte 2 turns the rush into the strike
    frame(handler_162);
    EXPECT_EQ(u8_of(ai_substate), 3);
}

struct Wait162 {
    int16_t g;
    uint8_t other_385;
    bool commits;
};
class WaitForGauge : public Module162, public testing::WithParamInterface<Wait162> {};
// Committing needs a gauge above 70, or above 50 when the opponent's byte +0x385 is below 8. So 70
// with 8 circles, 70 with 7 commits, and 50 circles even with 0.
TEST_P(WaitForGauge, CirclesOrCommits) {
    const Wait162 c = GetParam();
    close_engaged(1);
    gauge(c.g);
    mem.write_u8(record_a + 0x385, c.other_385);
    frame(handler_162);
    if (c.commits) {
        ASSERT_EQ(buttons->calls().size(), 1u);
        EXPECT_EQ(buttons->calls()[0].a0, pad_b);
        EXPECT_EQ(buttons->calls()[0].a1, record_b);
        EXPECT_EQ(u8_of(ai_state), 1);
        EXPECT_EQ(u8_of(ai_substate), 2);
        EXPECT_TRUE(circle->calls().empty());
    } else {
        EXPECT_TRUE(buttons->calls().empty());
        ASSERT_EQ(circle->calls().size(), 1u);
        EXPECT_EQ(circle->calls()[0].a0, control_task);
        EXPECT_EQ(circle->calls()[0].a1, pad_b);
        EXPECT_EQ(circle->calls()[0].a2, 4u);
        EXPECT_EQ(u8_of(ai_substate), 1);
    }
}
INSTANTIATE_TEST_SUITE_P(Module162, WaitForGauge,
                         testing::Values(Wait162{71, 20, true}, Wait162{70, 8, false}, Wait162{70, 7, true},
                                         Wait162{51, 7, true}, Wait162{50, 7, false}, Wait162{50, 0, false}));

// Pairs of guard value and the sub-state that follows from 2. The sub-state is set anew for every
// pair because the one before may have changed it.
TEST_F(Module162, WatchingTheGuard) {
    const uint8_t guard_to_substate[][2] = {{2, 3}, {0, 1}, {1, 2}, {3, 2}};
    for (const auto& g : guard_to_substate) {
        close_engaged(2);
        mem.write_u8(record_b + 0x32, g[0]);
        frame(handler_162);
        EXPECT_EQ(u8_of(ai_substate), g[1]) << int{g[0]};
    }
}

// A full gauge is enough for the facing test although +0x385 is 20. The strike clears the guard
// bits (0x83 to 0x80) and the engagement byte and sets the wait counter to 50. The later frames
// run without a new close_engaged, so they also rely on the strike leaving its sub-state in place.
TEST_F(Module162, TheStrike) {
    close_engaged(3);
    gauge(100);
    work_u8(ai_state, 2);
    mem.write_u8(record_a + 0x385, 20);
    mem.write_u8(record_b + 0x32, 0x83);
    facing->script_returns({1});
    frame(handler_162);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(mem.u8(record_b + 0x32), 0x80);
    EXPECT_EQ(u8_of(ai_state), 0);
    EXPECT_EQ(s16_of(ai_timer_98), 50);
    EXPECT_TRUE(circle->calls().empty());

    clear_pad();
    gauge(99);  // neither a full gauge nor a count below 8: circles without the facing test
    mem.write_u8(record_a + 0x385, 8);
    frame(handler_162);
    EXPECT_EQ(facing->calls().size(), 1u);
    EXPECT_EQ(circle->calls().size(), 1u);
    mem.write_u8(record_a + 0x385, 7);  // a count below 8 tests facing; not facing circles
    facing->script_returns({0});
    frame(handler_162);
    EXPECT_EQ(facing->calls().size(), 2u);
    EXPECT_EQ(circle->calls().size(), 2u);
    EXPECT_EQ(pad_u16(pressed), 0);
}

}  // namespace
}  // namespace ai_family_test
