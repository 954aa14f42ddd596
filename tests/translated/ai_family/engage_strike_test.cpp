// The engage-and-strike main handlers of modules 243, 246, 249, 270 and 273:
// the close and leave distances, the strike test, the states 1 to 5 with the
// 32-frame timeout, and each module's far rule. cam_rel is 0 (camera heading
// 0x800) and the heading to the opponent 0: a stick at offset 0 is (-R, 0),
// at 2048 (0, R), at 4096 (R, 0), at 6144 (0, -R).
#include <gtest/gtest.h>

#include <bit>

#include "main_handlers_harness.h"
#include "testbench/memory_diff.h"

namespace ai_family_test {
namespace {

// Module 243's own byte, kept outside the fighter records. load clears it for every module, so a
// count raised in one loop pass can't leak into the next.
constexpr uint32_t counter_243 = 0x8038DCB0;

uint32_t handler_of(uint16_t module) { return module == 243 ? 0x8038CFFC : 0x8038CFF4; }

class EngageStrike : public MainHandlerTest {
protected:
    // Call this before any other setup: it rebuilds the module and the fighter, so close_engaged,
    // distance or a gauge set earlier may not survive. The gauge of 50 lies under the 71, 99 and
    // 100 at which the cases below strike or press, so a test that wants a press has to raise it.
    void load(uint16_t module) {
        module_ = module;
        load_module(module);
        place_own_fighter();
        heading->script_returns({}, 0);
        mem.write_u8(counter_243, 0);
        mem.write_u16(record_b + 0x04, 100);
        gauge(50);
    }
    // Runs one frame with the handler of the module last given to load. Counters and states carry
    // over from one run to the next, and several tests depend on that.
    void run() { frame(handler_of(module_)); }
    // The word at +0x38 of the own record. Its sign bit matters most here: set, it keeps module
    // 243 close, sends its state 1 to 3 and lets the state 3 timeout count.
    void own_status2(uint32_t w) { mem.write_u32(record_b + 0x38, w); }
    void expect_stick(int16_t x, int16_t y) const {
        EXPECT_EQ(pad_s16(stick_x), x);
        EXPECT_EQ(pad_s16(stick_y), y);
    }
    uint16_t module_ = 0;
};

// Each module has two limits, 5 apart, so a fighter hovering near one distance doesn't flip
// between far and close. close is exclusive, since engaging needs a smaller distance; leave is
// inclusive, since standing exactly on it stays close.
struct Distances {
    uint16_t module;
    float close, leave;
    uint32_t hold_limit;
    int16_t wait_on_leave;
};
class Boundaries : public EngageStrike, public testing::WithParamInterface<Distances> {};
TEST_P(Boundaries, FarAtExactlyDcCloseAtExactlyDl) {
    const Distances c = GetParam();
    load(c.module);
    distance(c.close);
    run();
    EXPECT_EQ(u8_of(ai_engaged), 0);  // far
    ASSERT_EQ(hold_a8->calls().size(), 1u);
    EXPECT_EQ(hold_a8->calls()[0].a3, c.hold_limit);
    // nextafter gives the neighbouring float, so the pair of runs pins the comparison itself: 20.0
    // is still far for module 243, and the largest float below 20 engages.
    distance(std::nextafter(c.close, 0.0f));
    run();
    EXPECT_EQ(u8_of(ai_engaged), 1);
    EXPECT_EQ(u8_of(ai_substate), 1);
    distance(c.leave);
    // State 2 with this byte at 1 is the same setup StrikeTest uses, so the frame at exactly the
    // leave distance runs an ordinary close state.
    mem.write_u8(record_b + 0x32, 1);
    work_u8(ai_substate, 2);
    run();  // stays close
    EXPECT_EQ(u8_of(ai_engaged), 1);
    distance(std::nextafter(c.leave, 100.0f));
    run();
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(u8_of(ai_substate), 0);
    // The wait is read after the leaving frame: modules 243 and 270 start one of 30 there, while
    // 246 and 249 stay at 0.
    EXPECT_EQ(s16_of(ai_timer_98), c.wait_on_leave);
}
INSTANTIATE_TEST_SUITE_P(Modules, Boundaries,
                         testing::Values(Distances{243, 20.0f, 25.0f, 4, 30}, Distances{246, 20.0f, 25.0f, 10, 0},
                                         Distances{249, 15.0f, 20.0f, 10, 0}, Distances{270, 10.0f, 15.0f, 6, 30},
                                         Distances{273, 15.0f, 20.0f, 10, -1}),  // its far frame counted +0x98 down
                         [](const testing::TestParamInfo<Distances>& i) { return "module_" + std::to_string(i.param.module); });

// One row of opponent status word, opponent halfword +0x312 and own gauge, with the expected
// result. holds means state 2 is kept; otherwise the handler goes to state 4. pressed can be 0
// even when the test holds, because the gauge is judged separately.
struct Strike {
    uint16_t module;
    uint32_t o_status;
    int16_t o_312;
    int16_t g;
    bool holds;
    uint16_t pressed;
};
class StrikeTest : public EngageStrike, public testing::WithParamInterface<Strike> {};
TEST_P(StrikeTest, OnTheOpponentsStatus) {
    const Strike c = GetParam();
    load(c.module);
    close_engaged(2);
    mem.write_u8(record_b + 0x32, 1);
    gauge(c.g);
    mem.write_u32(record_a + 0x30, c.o_status);
    mem.write_u16(record_a + 0x312, static_cast<uint16_t>(c.o_312));
    work_u8(ai_state, 2);
    run();
    EXPECT_EQ(pad_u16(pressed), c.pressed);
    EXPECT_EQ(u8_of(ai_substate), c.holds ? 2 : 4);  // the test ends the frame before the +0x91 step
}
// stance is bit 19; field1 and field2 are the values 1 and 2 of a field that starts at bit 25, not
// two independent flags.
constexpr uint32_t stance = 0x00080000, field1 = 1u << 25, field2 = 2u << 25;
// The rows sit on the edges. For module 246 a stance with +0x312 at 10 fails and at 11 passes, but
// field1 beside the stance passes even at 0. field2 alone is enough for 243 and 273, not for 249.
// At gauge 99 module 249 presses 0x0010 where 270 presses nothing.
INSTANTIATE_TEST_SUITE_P(Modules, StrikeTest,
                         testing::Values(Strike{243, stance, 0, 100, true, 0x8000}, Strike{243, field2, 0, 99, true, 0},
                                         Strike{243, field1, 0, 100, false, 0},
                                         Strike{246, stance, 10, 100, false, 0}, Strike{246, stance, 11, 100, true, 0x8000},
                                         Strike{246, stance | field1, 0, 100, true, 0x8000}, Strike{273, field2, 0, 100, true, 0x8000},
                                         Strike{270, stance, 11, 99, true, 0},
                                         Strike{249, stance, 11, 99, true, 0x0010}, Strike{249, stance | field2, 0, 100, true, 0x8000},
                                         Strike{249, field2, 0, 100, false, 0}));

TEST_F(EngageStrike, TheTimeoutFiresOnTheFrameWhoseOldValueIs31) {
    for (const uint16_t module : {243, 246, 249, 270, 273}) {
        SCOPED_TRACE(module);
        load(module);
        close_engaged(3);
        // With this word at 0 modules 243, 246 and 270 would leave state 3 by recovering, so the
        // sign bit is set to leave the timeout as the only way out.
        own_status2(0x80000000);
        // From 30 the first frame only counts to 31. The second finds 31, clears the counter and
        // changes state, which makes 32 frames for a count that began at 0.
        work_u8(ai_step_counter, 30);
        run();
        EXPECT_EQ(u8_of(ai_step_counter), 31);
        EXPECT_EQ(u8_of(ai_substate), 3);
        run();
        EXPECT_EQ(u8_of(ai_step_counter), 0);
        EXPECT_EQ(u8_of(ai_substate), module == 246 ? 5 : 4);
    }
}

TEST_F(EngageStrike, RecoveringEndsByModule) {
    struct Case {
        uint16_t module;
        uint32_t w38, own_status;
        uint8_t substate, counter, byte_243;
    };
    // What keeps state 3 differs by module: bits of the word at +0x38 for 246 and 249, a bit of
    // the status word at +0x30 for 270.
    const Case cases[] = {
        {243, 0, can_act, 1, 7, 1},                 // the module byte counts
        {246, 0x20000000, can_act, 3, 7, 0},        // bits 29-30 keep it
        {246, 0, can_act, 1, 7, 0},
        {249, 0x40000000, can_act, 3, 7, 0},
        {270, 0, can_act | 0x01000000, 3, 7, 0},    // bit 24 keeps it
        {270, 0, can_act, 1, 7, 0},
        {273, 0, can_act, 3, 1, 0},                 // only +0x90 = 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        load(c.module);
        close_engaged(3);
        own_status2(c.w38);
        mem.write_u32(record_b + 0x30, c.own_status);
        // The 7 is a marker. It survives both staying and leaving in most rows, so with the sign
        // bit clear the step counter neither runs nor is reset; module 273 is the exception and
        // overwrites it with 1.
        work_u8(ai_step_counter, 7);
        run();
        EXPECT_EQ(u8_of(ai_substate), c.substate);
        EXPECT_EQ(u8_of(ai_step_counter), c.counter);
        EXPECT_EQ(mem.u8(counter_243), c.byte_243);
    }
}

TEST_F(EngageStrike, Module243OpensByItsCounterAndTheRecordsByte) {
    load(243);
    struct Case {
        uint8_t byte_243, count_2fc;
        int16_t g;
        uint16_t pressed;
        uint8_t substate;
        size_t circles, steps, strikes;
    };
    // k is the sum of the two bytes modulo 3: 2 + 2 = 4 gives 1, 0 + 5 gives 2, 3 + 0 gives 0. For
    // k of 1 or 2 a gauge of 100 presses and moves to state 3 or 5, while 99 only circles. For k =
    // 0 the edge is lower: 71 strikes and enters state 2, 70 steps toward the opponent.
    const Case cases[] = {
        {0, 1, 99, 0, 1, 1, 0, 0},      {2, 2, 100, 0x0010, 3, 0, 0, 0},  // k = 1
        {1, 1, 100, 0x0010, 5, 0, 0, 0}, {0, 5, 99, 0, 1, 1, 0, 0},       // k = 2
        {0, 3, 71, 0, 2, 0, 0, 1},      {3, 0, 70, 0, 1, 0, 1, 0},        // k = 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.count_2fc});
        // The module is loaded once for all rows, so state, pad and call records must be reset
        // here, or the call counts below would add up across rows.
        close_engaged(1);
        clear_pad();
        circle->clear_calls();
        toward->clear_calls();
        buttons->clear_calls();
        mem.write_u8(counter_243, c.byte_243);
        mem.write_u8(record_b + 0x2FC, c.count_2fc);
        gauge(c.g);
        // Starting from 9 makes the reset visible: a press that opens a new state must bring the
        // step counter back to 0.
        work_u8(ai_step_counter, 9);
        run();
        EXPECT_EQ(pad_u16(pressed), c.pressed);
        EXPECT_EQ(u8_of(ai_substate), c.substate);
        EXPECT_EQ(circle->calls().size(), c.circles);
        EXPECT_EQ(toward->calls().size(), c.steps);
        EXPECT_EQ(buttons->calls().size(), c.strikes);
        if (c.pressed != 0) {
            EXPECT_EQ(u8_of(ai_step_counter), 0);
        }
    }
    close_engaged(1);
    own_status2(0x80000000);
    run();  // W38 negative: recover
    EXPECT_EQ(u8_of(ai_substate), 3);
}

TEST_F(EngageStrike, Module243IsCloseWhileItsWordIsNegativeAndWaitsItsCounterOut) {
    load(243);
    // 40 is beyond both the close distance of 20 and the leave distance of 25, so only the
    // negative word can make this frame close.
    distance(40.0f);
    own_status2(0x80000000);
    run();
    EXPECT_EQ(u8_of(ai_engaged), 1);
    own_status2(0);
    work_u8(ai_engaged, 0);
    work_u8(ai_substate, 0);
    work_s16(ai_timer_98, 2);
    run();  // waits the counter out first
    EXPECT_EQ(s16_of(ai_timer_98), 1);
    expect_stick(0, 0);
    work_s16(ai_timer_98, 0);
    distance(60.5f);
    run();  // beyond 60: the approach counter restarts at 30
    // The restart and the first count-down happen in the same frame, hence 29 and not 30.
    EXPECT_EQ(s16_of(ai_timer_9a), 29);
    EXPECT_EQ(pad_u16(held), 0x2000);
    expect_stick(-40, 0);
}

TEST_F(EngageStrike, Module246SteersByItsRoll) {
    load(246);
    distance(30.0f);
    // {roll, stick x, stick y}; no steering leaves the stick at (7, 7)
    const int16_t cases[][3] = {{0, 0, 80},    {31, 0, 80},   {32, 7, 7},    {63, 7, 7},  {64, 0, -80},
                                {127, 0, -80}, {128, 0, 80},  {159, 0, 80},  {160, 7, 7}, {191, 7, 7},
                                {192, -80, 0}, {223, -80, 0}, {224, 7, 7},   {255, 7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        // A neutral stick would look the same whether the handler wrote 0 or wrote nothing, so the
        // 7 tells the two apart.
        mem.write_u16(pad_b + stick_x, 7);
        mem.write_u16(pad_b + stick_y, 7);
        mem.write_u32(control_task + ai_tick, 0x1200u | static_cast<uint32_t>(c[0]));
        run();
        expect_stick(c[1], c[2]);
        EXPECT_EQ(pad_u16(held), 0);
    }
}

TEST_F(EngageStrike, Module246PressesOrClosesWhileItsCounterRuns) {
    load(246);
    distance(60.5f);
    gauge(100);
    // The first frame faces the opponent and presses; the second doesn't. At 30 the steering roll
    // would normally apply, so holding Z there shows that the running counter takes precedence.
    facing->script_returns({1, 0});
    run();
    EXPECT_EQ(s16_of(ai_timer_9a), 30);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    clear_pad();
    distance(30.0f);
    run();  // the counter runs: not facing, so hold Z and close in
    EXPECT_EQ(s16_of(ai_timer_9a), 29);
    EXPECT_EQ(pad_u16(held), 0x2000);
    expect_stick(-40, 0);
    clear_pad();
    mem.write_u8(record_b + 0xA6, 0x10);
    run();  // bit 0x10 of +0xA6: no press, no facing test
    EXPECT_EQ(facing->calls().size(), 2u);
    EXPECT_EQ(pad_u16(pressed), 0);
    EXPECT_EQ(pad_u16(held), 0x2000);
}

TEST_F(EngageStrike, Module246CounterAttack) {
    load(246);
    close_engaged(4);
    gauge(100);
    mem.write_u8(record_b + 0x2FC, 6);
    // 0x42 is 0x40 plus 0x02. The counter-attack uses up the 0x02 bit and must leave 0x40 alone.
    mem.write_u8(record_b + 0x32, 0x42);
    work_u8(ai_state, 1);
    // The scripted roll of 1 should turn up unchanged at +0x2D9, next to the 10 at +0x2D8.
    rng->script_returns({1});
    facing->script_returns({}, 1);
    run();
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(mem.u8(record_b + 0x32), 0x40);
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 10);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 1);
    ASSERT_EQ(rng->calls().size(), 1u);
    EXPECT_EQ(rng->calls()[0].a0, 2u);
    EXPECT_EQ(u8_of(ai_state), 0);
    EXPECT_EQ(s16_of(ai_timer_98), 1);
    mem.write_u8(record_b + 0x2FC, 5);  // a count of 5: no class 10
    mem.write_u8(record_b + 0x2D8, 3);
    run();
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 3);
    EXPECT_EQ(s16_of(ai_timer_98), 2);
    EXPECT_EQ(rng->calls().size(), 1u);
}

TEST_F(EngageStrike, TheGestureStateOf243) {
    load(243);
    close_engaged(5);
    // The stub puts a recognisable angle in the return register, so the check on +0x32A proves
    // that the result is stored as it came.
    atan2->on_call([](uint8_t*, zephr_context* c) { c->r2 = 0x0321; });
    own_status2(0);
    run();
    EXPECT_EQ(mem.u8(record_b + 0x328), 3);
    EXPECT_EQ(mem.u8(record_b + 0x329), 0);
    EXPECT_EQ(mem.u16(record_b + 0x32A), 0x0321);
    ASSERT_EQ(atan2->calls().size(), 1u);
    EXPECT_NEAR(atan2->calls()[0].f12, 0.0f, 1e-6);  // 80 cos(2048) / 20
    // The second argument is 80 sin(2048) / 20: 2048 is a quarter turn, so the sine is 1 and 80 /
    // 20 = 4.
    EXPECT_FLOAT_EQ(atan2->calls()[0].f14, 4.0f);
    EXPECT_EQ(u8_of(ai_substate), 1);
    EXPECT_EQ(mem.u8(counter_243), 1);
    close_engaged(5);
    // Bit 28 beside the sign bit sends the gesture on to state 4. With the sign bit alone it stays
    // in 5, and with the word at 0 it ends in state 1 and raises the module's byte.
    own_status2(0x90000000);
    run();
    EXPECT_EQ(u8_of(ai_substate), 4);
    close_engaged(5);
    own_status2(0x80000000);
    run();
    EXPECT_EQ(u8_of(ai_substate), 5);
}

TEST_F(EngageStrike, Module249ReadsTheHorizontalDistanceFarAway) {
    load(249);
    // The plain distance stays at 30, far for this module, while the rows vary the separate
    // horizontal distance at gs + 0xB94. The approach with Z starts above 60 on its own; at
    // exactly 60 it appears here with 0x6000 in the halfword.
    distance(30.0f);
    struct Case {
        float hd;
        uint16_t half_32;
        int32_t motion;
        uint16_t held;
        int16_t x;
    };
    const Case cases[] = {{60.5f, 0, 0, 0x2000, -40}, {60.0f, 0x6000, 0, 0x2000, -40}, {35.0f, 0x6000, 21, 0, -80},
                          {50.0f, 0xE000, 20, 0, -40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hd);
        clear_pad();
        mem.write_f32(gs + 0xB94, c.hd);
        mem.write_u16(record_b + 0x32, c.half_32);
        motion->script_returns({}, c.motion);
        run();
        EXPECT_EQ(pad_u16(held), c.held);
        expect_stick(c.x, 0);
    }
}

TEST_F(EngageStrike, Module273WeavesAndCountsItsWait) {
    load(273);
    distance(60.5f);
    // A quarter turn puts the sine at its peak, so the heading swings by the full 1024, an eighth
    // of a turn: 40 cos 45° = 28.3, cut to 28 on both axes.
    mem.write_u32(control_task + ai_tick, 32);  // 64 x 32 = a quarter turn: +1024
    run();
    EXPECT_EQ(s16_of(ai_timer_98), 19);
    EXPECT_EQ(pad_u16(held), 0x2000);
    expect_stick(-28, 28);  // 40 at 1024
    gauge(100);
    mem.write_u8(record_b + 0x2D8, 12);
    work_u8(ai_state, 1);
    facing->script_returns({1});
    clear_pad();
    run();
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_state), 0);
    expect_stick(0, 0);
}

TEST_F(EngageStrike, Module270RetreatsFromCloseWhileAnActionRuns) {
    load(270);
    distance(5.0f);
    mem.write_u8(record_b + 0x2D8, 5);  // an action in progress: the far part
    // 1 means blocked. The directions are tried in order, straight away (4096), then 2048, then
    // 6144, and the first free one gets the full stick of 80.
    raycast->script_returns({1, 1, 0});
    run();
    EXPECT_EQ(u8_of(ai_engaged), 0);
    ASSERT_EQ(raycast->calls().size(), 3u);
    expect_stick(0, -80);  // behind and the quarter at 2048 blocked: 6144
    clear_pad();
    raycast->script_returns({0});
    run();
    expect_stick(80, 0);  // straight away
    // A running wait suppresses the retreat: the counter drops by one and the stick stays neutral,
    // even though the way is free.
    work_s16(ai_timer_98, 3);
    clear_pad();
    run();
    EXPECT_EQ(s16_of(ai_timer_98), 2);
    expect_stick(0, 0);
    work_s16(ai_timer_98, 0);
    distance(25.5f);
    gauge(100);
    facing->script_returns({1});
    work_u8(ai_state, 1);
    run();
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_state), 0);
    EXPECT_EQ(s16_of(ai_timer_98), 0);
}

}  // namespace
}  // namespace ai_family_test
