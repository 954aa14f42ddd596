// The main handlers of modules 168 and 192: 168's keep-away with its probe
// behind, its creeping approach and its guard-and-strike sub-states; 192's
// charge, its middle distance D read from the module's data tail, and its
// four sub-states. cam_rel is 0 (camera heading 0x800) and the heading to the
// opponent 0: a probe toward it runs along +x, the stick toward it is (-R, 0).
#include <gtest/gtest.h>

#include <bit>

#include "main_handlers_harness.h"
#include "testbench/memory_diff.h"

namespace ai_family_test {
namespace {

// Tests two handlers that start at the same address, so the module a fixture loads decides which
// code a frame runs. A common base places the own fighter and fixes the heading; the module
// fixtures add the record or data values their handler compares against. Tests then set distance,
// gauge and status words, run a frame and check pad, sub-state and helper calls. Where a loop or a
// second frame reuses a fixture, pad, call lists and sub-state have to be reset by hand, or old
// results would count as new ones.
constexpr uint32_t handler = 0x8038CFF4;

class ModuleHandler : public MainHandlerTest {
protected:
    // Called from the SetUp of the derived fixtures, after the base set-up. The fighter's x of 100
    // is the origin of the probe checks: 40 behind it is 60.
    void load(uint16_t section) {
        load_module(section);
        place_own_fighter();
        heading->script_returns({}, 0);
    }
    // The probe's x travels as the raw bits of a float in an integer argument. bit_cast restores
    // it; a numeric conversion would turn the bit pattern into a huge number.
    float probe_x(size_t n) const { return std::bit_cast<float>(raycast->calls().at(n).a3); }
    void expect_stick(int16_t x, int16_t y) const {
        EXPECT_EQ(pad_s16(stick_x), x);
        EXPECT_EQ(pad_s16(stick_y), y);
    }
    // Bit 31 of this own word opens the way to sub-state 3 in both modules, and with it clear
    // sub-state 3 is given up.
    void own_status2(uint32_t w) { mem.write_u32(record_b + 0x38, w); }
};

// ---- module 168 -----------------------------------------------------------------------------

class Module168 : public ModuleHandler {
protected:
    void SetUp() override {
        ModuleHandler::SetUp();
        load(168);
        // A fifth of this value is the limit for a drained fighter, so 100 puts it at a gauge of
        // 20. The test for a full gauge compares with 100 whatever stands here.
        mem.write_u16(record_b + 0x04, 100);
        facing->script_returns({}, 1);
    }
};

// Distance 40 with gauge 50 would otherwise back off and cast a probe. The empty list of allowed
// changes, together with the two empty call lists, shows that the stance check comes before both
// the hold counter and the movement.
TEST_F(Module168, AnOpponentInAStanceStopsEverything) {
    distance(40.0f);
    gauge(50);
    mem.write_u32(record_a + 0x30, 0x00100000);
    testbench::MemorySnapshot before(rdram());
    frame(handler);
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
    EXPECT_TRUE(hold_a8->calls().empty() && raycast->calls().empty());
}

// One row: distance, own gauge, the word at ai_tick, the opponent's status and the probe answers
// (0 free, 1 blocked), then the number of probes, the held buttons and the stick expected.
struct Away168 {
    float d;
    int16_t g;
    uint32_t word_9c;
    uint32_t other_status;
    std::vector<int32_t> casts;
    size_t probes;
    uint16_t held;
    int16_t x, y;
};
class KeepAway : public Module168, public testing::WithParamInterface<Away168> {};
// Below a full gauge the fighter backs off from 15 up to just under 50. A free probe gives (40,
// 0), opposite to the approach; a blocked one gives (0, 40), a quarter turn aside. A full gauge
// casts no probe and creeps in when the low byte of the word is above 128: 0x181 has 129 there,
// 0x180 has 128. Both whole words are above 128, so the pair also pins the mask.
TEST_P(KeepAway, BacksOffSlidesOrCreeps) {
    const Away168 c = GetParam();
    distance(c.d);
    gauge(c.g);
    mem.write_u32(control_task + ai_tick, c.word_9c);
    mem.write_u32(record_a + 0x30, c.other_status);
    raycast->script_returns(c.casts);
    frame(handler);
    ASSERT_EQ(raycast->calls().size(), c.probes);
    if (c.probes == 1) {  // 40 behind
        EXPECT_NEAR(probe_x(0), 60.0f, 1e-4);
    }
    EXPECT_EQ(pad_u16(held), c.held);
    expect_stick(c.x, c.y);
    EXPECT_EQ(u8_of(ai_substate), 0);
}
INSTANTIATE_TEST_SUITE_P(
    Module168, KeepAway,
    testing::Values(Away168{15.0f, 50, 0, 0, {0}, 1, 0, 40, 0},          // exactly 15: away, straight back
                    Away168{49.9f, 99, 0, 0, {1}, 1, 0, 0, 40},          // blocked behind: sideways
                    Away168{50.0f, 50, 0, 0, {}, 0, 0, 0, 0},            // exactly 50: nothing
                    Away168{30.0f, 50, 0, 1u << 25, {}, 0, 0, 0, 0},     // opponent's state 1: nothing
                    Away168{20.5f, 100, 0x181, 0, {}, 0, 0x2000, -40, 0},  // creeps in on 129
                    Away168{20.5f, 100, 0x180, 0, {}, 0, 0, 0, 0}));     // 128: nothing

// Close range normally takes over below 15, which would hide the creep's own limit. With +0x04 at
// 500 a fifth is 100, so a gauge of 100 is full and drained at once, and the strong opponent keeps
// the fighter out of close range down to 10.
TEST_F(Module168, TheCreepStopsAtTen) {
    mem.write_u16(record_b + 0x04, 500);  // a full gauge that is still drained
    mem.write_u8(record_a + 0x38B, 10);   // keeps away at close range
    gauge(100);
    mem.write_u32(control_task + ai_tick, 0xFF);
    distance(10.0f);
    frame(handler);
    EXPECT_EQ(pad_u16(held), 0);
    expect_stick(0, 0);
    distance(10.5f);
    frame(handler);
    EXPECT_EQ(pad_u16(held), 0x2000);
    expect_stick(-40, 0);
    EXPECT_TRUE(raycast->calls().empty());
}

// Keeping away goes before the close-range sub-states: at distance 5 the probe is cast and
// sub-state 2 stays untouched. With the opponent's +0x38B at 9 instead of 10 the same drained
// fighter runs sub-state 2, which bit 31 moves on to 3.
TEST_F(Module168, ADrainedCombatantKeepsAwayFromAStrongOpponent) {
    close_engaged(2, 5.0f);
    gauge(20);  // a fifth of 100
    mem.write_u8(record_a + 0x38B, 10);
    raycast->script_returns({0});
    frame(handler);
    EXPECT_EQ(raycast->calls().size(), 1u);
    EXPECT_EQ(u8_of(ai_substate), 2);
    mem.write_u8(record_a + 0x38B, 9);  // not strong: close range
    own_status2(0x80000000);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 3);
    EXPECT_EQ(mem.u8(control_task + 0xA8), 0);  // the hold counter is the fake's
    ASSERT_EQ(hold_a8->calls().size(), 2u);
    EXPECT_EQ(hold_a8->calls()[0].a3, 10u);
}

// The entry presses R and reaches sub-state 2 in one frame. Staying there needs bit 24 of the own
// status, so the test sets it before the second frame.
TEST_F(Module168, CloseRangeGuardsWithR) {
    distance(14.9f);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x0010);
    EXPECT_EQ(u8_of(ai_substate), 2);
    mem.write_u32(record_b + 0x30, can_act | 0x01000000);
    distance(25.0f);  // exactly 25 stays close
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 2);
    mem.write_u32(record_b + 0x30, can_act);  // bit 24 clear: recover
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 4);
    frame(handler);  // one frame
    EXPECT_EQ(u8_of(ai_substate), 0);
    // Bit 24 is still clear here, which alone would lead to sub-state 4. Getting 0 shows that the
    // distance, and in the next step the facing, is tested before that bit.
    close_engaged(2, 25.5f);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 0);
    close_engaged(2, 10.0f);
    facing->script_returns({0});
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 0);
}

// One row: own gauge, the +0x38 words of both fighters and the word at ai_tick, then the press,
// the number of circle calls and the sub-state after the frame.
struct Strike168 {
    int16_t g;
    uint32_t own38, other38, word_9c;
    uint16_t pressed;
    size_t circles;
    uint8_t substate;
};
class Strike : public Module168, public testing::WithParamInterface<Strike168> {};
// The strike wants own bit 31, the opponent's bit 31 without bit 29, and a gauge of 100; if one of
// these fails, the fighter circles. When all hold, the low bits of the word time the press: 0x08
// strikes, 0x09 waits a frame without circling. A clear own bit 31 also returns to sub-state 0,
// yet circles once in that frame.
TEST_P(Strike, NeedsBothWordsTheGaugeAndTheLowBits) {
    const Strike168 c = GetParam();
    close_engaged(3);
    gauge(c.g);
    own_status2(c.own38);
    mem.write_u32(record_a + 0x38, c.other38);
    mem.write_u32(control_task + ai_tick, c.word_9c);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), c.pressed);
    EXPECT_EQ(circle->calls().size(), c.circles);
    if (c.circles == 1) {
        EXPECT_EQ(circle->calls()[0].a2, 4u);
    }
    EXPECT_EQ(u8_of(ai_substate), c.substate);
}
INSTANTIATE_TEST_SUITE_P(Module168, Strike,
                         testing::Values(Strike168{100, 0x80000000, 0x80000000, 0x08, 0x8000, 0, 4},
                                         Strike168{100, 0x80000000, 0x80000000, 0x09, 0, 0, 3},  // low bits set
                                         Strike168{99, 0x80000000, 0x80000000, 0, 0, 1, 3},
                                         Strike168{100, 0x80000000, 0xA0000000, 0, 0, 1, 3},   // bit 29 set
                                         Strike168{100, 0x00000000, 0x80000000, 0, 0, 1, 0})); // own bit 31 clear

// ---- module 192 -----------------------------------------------------------------------------

class Module192 : public ModuleHandler {
protected:
    // Address of the double D. It is written after the module is loaded, and the handler reads it
    // during the frame, so a test can replace it between frames.
    static constexpr uint32_t middle = 0x8038DAC0;
    void SetUp() override {
        ModuleHandler::SetUp();
        load(192);
        mem.write_f64(middle, 22.0);
    }
};

// Beyond 30 a full gauge presses A unless +0xA6 forbids it, and otherwise charges. Below a full
// gauge D divides backing off from circling. The last two rows differ in D alone: 22.5 circles
// with D at 22 and backs off with D at 40.
TEST_F(Module192, FarRangeChargesBacksOffOrCircles) {
    struct Case {
        float d;
        int16_t g;
        uint8_t a6;
        double middle_d;
        uint16_t pressed;
        int16_t x;
        size_t circles;
    };
    const Case cases[] = {
        {30.5f, 100, 0, 22.0, 0x8000, 0, 0},  // full gauge beyond 30: A
        {30.0f, 100, 0, 22.0, 0, -80, 0},     // exactly 30: charge
        {30.5f, 100, 4, 22.0, 0, -80, 0},     // bit 4 of +0xA6: charge
        {22.0f, 99, 0, 22.0, 0, 80, 0},       // exactly D: back off
        {22.5f, 99, 0, 22.0, 0, 0, 1},        // beyond D: circle
        {22.5f, 99, 0, 40.0, 0, 80, 0},       // D comes from the data tail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        clear_pad();
        circle->clear_calls();
        distance(c.d);
        gauge(c.g);
        mem.write_u8(record_b + 0xA6, c.a6);
        mem.write_f64(middle, c.middle_d);
        frame(handler);
        EXPECT_EQ(pad_u16(pressed), c.pressed);
        EXPECT_EQ(pad_s16(stick_x), c.x);
        ASSERT_EQ(circle->calls().size(), c.circles);
        if (c.circles == 1) {
            EXPECT_EQ(circle->calls()[0].a2, 32u);
        }
    }
    ASSERT_FALSE(hold_a8->calls().empty());
    EXPECT_EQ(hold_a8->calls()[0].a3, 15u);
}

// One row: the opponent's status word, its counter at +0x312 and the own gauge, then whether the
// check ends the frame and what it presses.
struct Check192 {
    uint32_t other_status;
    int16_t other_312;
    int16_t g;
    bool ends;
    uint16_t pressed;
};
class OpponentCheck192 : public Module192, public testing::WithParamInterface<Check192> {};
// Guard 2 would send sub-state 2 on to 4, so a final 4 means the frame went past the check and a 2
// means it ended there. A stance needs a counter above 10 or state number 1 with it; state number
// 2 is enough alone. The press starts at a gauge of 50, and 49 ends the frame without it.
TEST_P(OpponentCheck192, PressesFromHalfAGauge) {
    const Check192 c = GetParam();
    close_engaged(2);
    gauge(c.g);
    mem.write_u32(record_a + 0x30, c.other_status);
    mem.write_u16(record_a + 0x312, static_cast<uint16_t>(c.other_312));
    mem.write_u8(record_b + 0x32, 2);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), c.pressed);
    EXPECT_EQ(u8_of(ai_substate), c.ends ? 2 : 4);
}
INSTANTIATE_TEST_SUITE_P(Module192, OpponentCheck192,
                         testing::Values(Check192{0x00080000, 11, 50, true, 0x8000},
                                         Check192{0x00080000, 10, 50, false, 0},
                                         Check192{0x00080000 | (1u << 25), 0, 50, true, 0x8000},
                                         Check192{2u << 25, 0, 49, true, 0},
                                         Check192{1u << 25, 20, 100, false, 0}));  // state 1 without a stance

TEST_F(Module192, CloseRangeEntersAndLeaves) {
    distance(17.9f);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    EXPECT_EQ(u8_of(ai_substate), 1);
    distance(25.5f);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(u8_of(ai_substate), 0);
}

// Bit 31 goes before the choice by counter: sub-state 3 follows and the counter 5 is reset. The
// word is cleared before the table, or its rows would end in 3 too. Counter 3 at gauge 70 stays in
// sub-state 1, while 5 at 71 moves on to 2.
TEST_F(Module192, SubStateOneChoosesByTheCounterByte) {
    close_engaged(1);
    own_status2(0x80000000);
    work_u8(ai_step_counter, 5);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 3);
    EXPECT_EQ(u8_of(ai_step_counter), 0);
    own_status2(0);
    const CounterChoice cases[] = {
        {4, 100, 0x0010, 0, 0, 4},  // 4 mod 3 = 1: R at once
        {3, 70, 0, 1, 0, 1},
        {5, 71, 0, 0, 1, 2},
    };
    for (const CounterChoice& c : cases) expect_counter_choice(handler, c, 16);
}

TEST_F(Module192, WatchHoldOnAndStrike) {
    close_engaged(2);
    own_status2(0x80000000);
    mem.write_u8(record_b + 0x32, 0);
    frame(handler);  // 3, then the guard 0 sets 1
    EXPECT_EQ(u8_of(ai_substate), 1);
    close_engaged(3);
    // The limit is tested on the value before the increment. 30 still passes and is stored as 31;
    // a frame later the old 31 is over the limit, so the counter restarts at 0 and the strike
    // follows.
    work_u8(ai_step_counter, 30);
    frame(handler);
    EXPECT_EQ(u8_of(ai_step_counter), 31);
    EXPECT_EQ(u8_of(ai_substate), 3);
    frame(handler);  // old value 31: on to the strike
    EXPECT_EQ(u8_of(ai_step_counter), 0);
    EXPECT_EQ(u8_of(ai_substate), 4);
    gauge(99);
    frame(handler);
    ASSERT_EQ(circle->calls().size(), 1u);
    EXPECT_EQ(circle->calls()[0].a2, 8u);
    gauge(100);
    facing->script_returns({1});
    work_u8(ai_state, 1);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_state), 0);
    EXPECT_EQ(u8_of(ai_substate), 4);  // stays
    // Holding on lasts while bit 31 is set. With the word cleared, sub-state 3 falls back to 1 and
    // does not wait for the counter.
    close_engaged(3);
    own_status2(0);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 1);
    close_engaged(1);
    work_u8(ai_state, 2);  // the engagement byte 2 goes to the strike
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 4);
}

}  // namespace
}  // namespace ai_family_test
