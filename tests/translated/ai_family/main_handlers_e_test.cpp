// The type parts of the duel main handlers of modules 225, 228 and 255.
// cam_rel is 0 (camera heading 0x800) and the heading toward the opponent
// 0x800: toward gives the stick (0, L).
#include <gtest/gtest.h>

#include "main_handlers_harness.h"

namespace ai_family_test {
namespace {

constexpr uint32_t handler = 0x8038CFF4;

// Has no SetUp of its own: the module differs from test to test, so each test calls load before
// its first frame.
class DuelHandlers : public MainHandlerTest {
protected:
    void load(uint16_t section) {
        load_module(section);
        heading->script_returns({}, 0x800);
    }
};

// {module, near, leave, tick that allows close range}
struct Hysteresis { uint16_t section; float near, leave; uint32_t tick; };
class HysteresisCases : public DuelHandlers, public testing::WithParamInterface<Hysteresis> {};
// Both limits are exclusive. For module 225, 25.0 stays out and 24.5 enters, then 30.0 stays in
// and 30.5 leaves. The frames build on each other, since the engaged flag must carry over for the
// gap between the limits to show.
TEST_P(HysteresisCases, EntersBelowNearAndLeavesAboveLeave) {
    const Hysteresis h = GetParam();
    load(h.section);
    mem.write_u32(control_task + ai_tick, h.tick);
    distance(h.near);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    distance(h.near - 0.5f);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    distance(h.leave);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    distance(h.leave + 0.5f);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(u8_of(ai_substate), 0);
}
// Module 255 gets tick 0x100 because it enters close range only while bit 8 of the tick is set.
INSTANTIATE_TEST_SUITE_P(MainHandlers, HysteresisCases,
                         testing::Values(Hysteresis{225, 25.0f, 30.0f, 0}, Hysteresis{228, 20.0f, 25.0f, 0},
                                         Hysteresis{255, 15.0f, 20.0f, 0x100}));

class CounterRuleCases : public DuelHandlers, public testing::WithParamInterface<uint16_t> {};
// When the counter rule applies but the gauge is 99, the frame ends with no memory change and no
// call to a helper, so the normal choice is not reached either. Tick 0x100 keeps module 255 in
// close range as well.
TEST_P(CounterRuleCases, EndsTheFrameWithoutAFullGauge) {
    load(GetParam());
    mem.write_u32(control_task + ai_tick, 0x100);
    close_engaged(1);
    gauge(99);
    mem.write_u32(record_a + 0x30, 0x00080000);
    mem.write_u16(record_a + 0x312, 11);
    testbench::MemorySnapshot before(rdram());
    frame(handler);
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
    EXPECT_TRUE(buttons->calls().empty() && circle->calls().empty() && toward->calls().empty());
    close_engaged(7);
    mem.write_u32(record_a + 0x30, 0);
    gauge(100);
    // A second snapshot is needed because the setup writes since the first would show up as
    // changes.
    testbench::MemorySnapshot before_other(rdram());
    frame(handler);  // a substate outside 1..3 does nothing
    EXPECT_EQ(before_other.describe_unexpected({}, sp()), "");
}
INSTANTIATE_TEST_SUITE_P(MainHandlers, CounterRuleCases, testing::Values(225, 228, 255));

TEST_F(DuelHandlers, Module225ChooseWaitFinishAndFarWindows) {
    load(225);
    close_engaged(1);
    gauge(70);
    frame(handler);
    EXPECT_EQ(circle->calls().size(), 1u);
    // The choice needs more than 70: at 70 the handler still circles, at 71 it moves to the wait.
    gauge(71);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 2);
    mem.write_u8(record_b + 0x32, 2);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 3);
    gauge(100);
    facing->script_returns({}, 1);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_state), 0);
    // Back to far mode; if still engaged, the distance of 27 would stay in close range, as this
    // module leaves only above 30.
    work_u8(ai_engaged, 0);
    struct { uint32_t tick; float d; uint16_t press; int16_t y; } cases[] = {
        {0, 40.5f, 0x8000, 0}, {191, 40.5f, 0x8000, 0}, {100, 40.0f, 0, 0}, {192, 40.5f, 0, 40}, {255, 27.0f, 0, 40}};
    for (const auto& c : cases) {
        clear_pad();
        // Adding 0x300 leaves the low byte as it is, so the 256-tick window repeats. Up to 191 it
        // presses when the distance is above 40, and from 192 it walks at 40 whatever the
        // distance.
        mem.write_u32(control_task + ai_tick, c.tick + 0x300);
        distance(c.d);
        frame(handler);
        EXPECT_EQ(pad_u16(pressed), c.press) << c.tick;
        EXPECT_EQ(pad_s16(stick_y), c.y) << c.tick;
    }
}

// A press loads the timer with 50, so the next 50 frames cannot press and the one after them does.
// The distance has to lie strictly between 25 and 40, and a set byte at 0x396 of record_a also
// prevents the press.
TEST_F(DuelHandlers, Module228FarPressEveryFiftyFramesAtMost) {
    load(228);
    gauge(100);
    facing->script_returns({}, 1);
    distance(30.0f);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(s16_of(ai_timer_98), 50);
    int presses = 0;
    for (int i = 0; i < 50; ++i) {
        clear_pad();
        mem.write_u32(control_task + ai_tick, static_cast<uint32_t>(i));
        frame(handler);
        if (pad_u16(pressed) == 0x8000) ++presses;
        EXPECT_EQ(pad_s16(stick_y), i < 63 ? 80 : 0);
    }
    EXPECT_EQ(presses, 0);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    for (float d : {25.0f, 40.0f}) {
        clear_pad();
        // With the timer at 0, the distance is the one thing that can hold the press back.
        work_s16(ai_timer_98, 0);
        distance(d);
        frame(handler);
        EXPECT_EQ(pad_u16(pressed), 0) << d;
    }
    work_s16(ai_timer_98, 0);
    distance(30.0f);
    mem.write_u8(record_a + 0x396, 1);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0);
    mem.write_u32(control_task + ai_tick, 63);
    clear_pad();
    frame(handler);
    EXPECT_EQ(pad_s16(stick_y), 0);
}

TEST_F(DuelHandlers, Module228ChooseNeedsSeventy) {
    load(228);
    close_engaged(1);
    gauge(69);
    frame(handler);
    EXPECT_TRUE(buttons->calls().empty() && circle->calls().empty());
    // Here 70 is enough, while module 225 needs 71.
    gauge(70);
    frame(handler);
    EXPECT_EQ(buttons->calls().size(), 1u);
}

TEST_F(DuelHandlers, Module255FightsCloseOnlyWithTickBit8) {
    load(255);
    distance(5.0f);
    // 0xA1 is 161, the first tick that walks; 160 still leaves the stick at 0. Even at distance 5
    // the fighter does not engage until bit 8 is set.
    mem.write_u32(control_task + ai_tick, 0xA1);  // bit 8 clear, late in the window
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(pad_s16(stick_y), 40);
    clear_pad();
    mem.write_u32(control_task + ai_tick, 0xA0);
    frame(handler);  // 160: before the window
    EXPECT_EQ(pad_s16(stick_y), 0);
    mem.write_u32(control_task + ai_tick, 0x100);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 1);
}

TEST_F(DuelHandlers, Module255FarTimerBudgetAndChoose) {
    load(255);
    constexpr uint32_t budget = decision_task + 0x98;
    mem.write_u32(control_task + ai_tick, 0xFF);
    distance(51.0f);
    frame(handler);
    EXPECT_EQ(pad_u16(held), 0x2000);
    EXPECT_EQ(s16_of(ai_timer_9a), 29);
    distance(24.0f);
    // A timer of 1 gives one more frame holding 0x2000. After that the timer keeps counting down
    // past 0, so two further frames leave it at -2; it does not stop at 0 as in module 186.
    work_s16(ai_timer_9a, 1);
    clear_pad();
    frame(handler);
    EXPECT_EQ(pad_u16(held), 0x2000);
    clear_pad();
    frame(handler);
    EXPECT_EQ(pad_u16(held), 0);
    EXPECT_EQ(pad_s16(stick_y), 40);
    frame(handler);
    EXPECT_EQ(s16_of(ai_timer_9a), -2);
    gauge(100);
    facing->script_returns({}, 1);
    // The gauge and the facing already allow the press, so an empty budget is what stops it. With
    // 2 in the budget the press goes through and leaves 1.
    mem.write_u16(budget, 0);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0);
    mem.write_u16(budget, 2);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(mem.u16(budget), 1);
    // Sets bit 8 so that the close-range steps can run.
    mem.write_u32(control_task + ai_tick, 0x100);
    close_engaged(1);
    gauge(70);
    frame(handler);
    ASSERT_EQ(toward->calls().size(), 1u);
    EXPECT_EQ(toward->calls()[0].a2, 7u);
    mem.write_u32(record_b + 0x38, 0x80000000u);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 3);
    // Replaces the standing answer 1, so the finish is refused in spite of a full gauge, and the
    // handler does not fall back to circling.
    facing->script_returns({}, 0);
    gauge(100);
    frame(handler);  // cannot finish: nothing
    EXPECT_TRUE(circle->calls().empty());
}

}  // namespace
}  // namespace ai_family_test
