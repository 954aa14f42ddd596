// The type parts of the main handlers of modules 165, 180, 171, 174 and 177:
// each module's step machine, far mode and the boundaries of its numbers.
// cam_rel is 0 here (camera heading 0x800), so a stick angle is the heading
// itself: 0 gives (-L, 0), 0x800 gives (0, L), 0x1800 gives (0, -L).
#include <gtest/gtest.h>

#include "main_handlers_harness.h"

namespace ai_family_test {
namespace {

// The handlers' entry points differ by a few bytes between modules, so each test must call the
// address that matches the section loaded in its fixture.
constexpr uint32_t handler_165 = 0x8038CFF4, handler_180 = 0x8038CFF4, handler_171 = 0x8038CFFC;
constexpr uint32_t handler_174 = 0x8038CFF4, handler_177 = 0x8038D000;

// ---- module 165 -----------------------------------------------------------------------------

class Module165 : public MainHandlerTest {
protected:
    void SetUp() override {
        MainHandlerTest::SetUp();
        load_module(165);
    }
};

// Follows one run-in from start to end. The hold counter's return of 2 moves step 1 to step 4,
// where the stick runs toward the opponent. The press comes once the distance is under 11 and
// leaves the step at 4. At 20.5 the handler leaves close mode and clears both the engaged byte and
// the step.
TEST_F(Module165, TheHoldCounterPressStartsTheRunIn) {
    close_engaged(1, 12.0f);
    hold94->script_returns({2, 0, 0});
    frame(handler_165);
    EXPECT_EQ(u8_of(ai_substate), 4);
    ASSERT_EQ(hold94->calls().size(), 1u);
    EXPECT_EQ(hold94->calls()[0].a3, 30u);
    heading->script_returns({}, 0x800);
    frame(handler_165);  // d 12: runs in, no press
    EXPECT_EQ(pad_s16(stick_x), 0);
    EXPECT_EQ(pad_s16(stick_y), 80);
    EXPECT_EQ(pad_u16(pressed), 0);
    distance(10.99f);
    // The gauge is emptied so that the press can come from the distance alone: 10.99 is just under
    // 11, while the frame at 12 pressed nothing.
    gauge(0);
    frame(handler_165);  // d < 11: presses whatever the gauge
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_substate), 4);
    distance(20.5f);
    frame(handler_165);  // leave
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(u8_of(ai_substate), 0);
}

// A return of 1 from the hold counter ends the frame at once. With a gauge of 100 the choose step
// would otherwise commit, so the empty call lists show that the counter is asked before that step.
TEST_F(Module165, AHoldCounterStillCountingReturns) {
    close_engaged(1);
    gauge(100);
    hold94->script_returns({1});
    frame(handler_165);
    EXPECT_TRUE(buttons->calls().empty());
    EXPECT_TRUE(circle->calls().empty());
}

struct Choose165 { int16_t g; uint8_t count_388; bool commits; };
// The gauge needed to commit depends on the opponent's byte 0x388. With 5 there, 50 is enough and
// 49 circles; with 6 there, 70 is needed and 69 circles. A commit goes through the buttons call
// and moves to state 1, step 2, while circling is asked for with 4 as its third argument.
class Choose : public Module165, public testing::WithParamInterface<Choose165> {};
TEST_P(Choose, CommitsOrCircles) {
    close_engaged(1);
    gauge(GetParam().g);
    mem.write_u8(record_a + 0x388, GetParam().count_388);
    frame(handler_165);
    if (GetParam().commits) {
        ASSERT_EQ(buttons->calls().size(), 1u);
        EXPECT_EQ(buttons->calls()[0].a0, pad_b);
        EXPECT_EQ(buttons->calls()[0].a1, record_b);
        EXPECT_EQ(u8_of(ai_state), 1);
        EXPECT_EQ(u8_of(ai_substate), 2);
    } else {
        EXPECT_TRUE(buttons->calls().empty());
        ASSERT_EQ(circle->calls().size(), 1u);
        EXPECT_EQ(circle->calls()[0].a1, pad_b);
        EXPECT_EQ(circle->calls()[0].a2, 4u);
    }
}
INSTANTIATE_TEST_SUITE_P(Module165, Choose, testing::Values(Choose165{50, 5, true}, Choose165{49, 5, false},
                                                            Choose165{69, 6, false}, Choose165{70, 6, true}));

// With a count of 3 the finish step presses at a gauge of just 20, sets the state back to 0 and
// clears the action bits. The second half keeps the gauge and the facing answer and raises the
// count to 6, so the count alone turns the press into circling.
TEST_F(Module165, FinishesWithoutAFullGaugeAgainstALowCount) {
    close_engaged(3);
    gauge(20);
    mem.write_u8(record_a + 0x388, 3);
    mem.write_u8(record_b + 0x32, 0x03);
    mem.write_u8(control_task + ai_state, 2);
    facing->script_returns({1});
    frame(handler_165);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_state), 0);
    EXPECT_EQ(mem.u8(record_b + 0x32), 0);
    mem.write_u8(record_a + 0x388, 6);
    clear_pad();
    facing->script_returns({1});
    frame(handler_165);  // count 6, gauge 20: circles
    EXPECT_EQ(pad_u16(pressed), 0);
    EXPECT_EQ(circle->calls().size(), 1u);
}

// The wait step reads the low bits of the action byte: 2 moves on to step 3 and 0 falls back to
// step 1. State 2 found in step 1 also leads to step 3, and there the finish step runs within the
// same frame, which is why one circle call is already recorded.
TEST_F(Module165, TheWaitStepAndTheStateTwoStep) {
    close_engaged(2);
    mem.write_u8(record_b + 0x32, 2);
    frame(handler_165);
    EXPECT_EQ(u8_of(ai_substate), 3);
    close_engaged(2);
    mem.write_u8(record_b + 0x32, 0);
    frame(handler_165);
    EXPECT_EQ(u8_of(ai_substate), 1);
    close_engaged(1);
    mem.write_u8(control_task + ai_state, 2);
    frame(handler_165);  // to 3, then the finish step circles
    EXPECT_EQ(u8_of(ai_substate), 3);
    EXPECT_EQ(circle->calls().size(), 1u);
}

// The rule needs the opponent's status bit 19 together with the value 5 in byte 0x2D1. When it
// applies it presses and ends the frame before the hold counter is asked. With 4 the same status
// has no effect: the counter is called and the full gauge commits.
TEST_F(Module165, TheCounterRuleNeedsByte2D1OfFive) {
    close_engaged(1);
    gauge(100);
    mem.write_u32(record_a + 0x30, 0x00080000);
    mem.write_u8(record_a + 0x2D1, 5);
    frame(handler_165);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_TRUE(hold94->calls().empty());
    clear_pad();
    mem.write_u8(record_a + 0x2D1, 4);
    frame(handler_165);  // not applied: goes on and commits
    EXPECT_EQ(hold94->calls().size(), 1u);
    EXPECT_EQ(buttons->calls().size(), 1u);
}

// Entering close mode takes a frame of its own here. At 14.9 the engaged byte and the step become
// 1 and the handler returns, although the gauge of 100 would allow a commit. Module 171 behaves
// differently and acts in the frame that engages.
TEST_F(Module165, FirstCloseFrameEngagesAndReturns) {
    distance(14.9f);
    gauge(100);
    frame(handler_165);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    EXPECT_EQ(u8_of(ai_substate), 1);
    EXPECT_TRUE(buttons->calls().empty() && hold94->calls().empty());
}

// Up to a distance of 30.0 the walk depends on the tick: 0x40 and 0x49 write the stick and 0x4A
// does not. Beyond 30.0 the tick no longer matters, so 0x7F walks at 30.5 but not at exactly 30.0.
// Heading 0x1800 makes a walking frame show as -80 in y.
TEST_F(Module165, FarModeWalksInOnlyInTheTickWindowUnlessFar) {
    heading->script_returns({}, 0x1800);
    mem.write_u8(control_task + ai_state, 1);
    // 0x06 has bits 1 and 2 set. The far entry clears the low two bits and has to leave bit 2
    // alone, so 0x04 is expected at the end.
    mem.write_u8(record_b + 0x32, 0x06);
    distance(20.0f);
    struct { uint32_t tick; float d; bool walks; } cases[] = {
        {0x40, 20.0f, true}, {0x49, 20.0f, true}, {0x4A, 20.0f, false}, {0x7F, 20.0f, false}, {0x7F, 30.5f, true}, {0x7F, 30.0f, false}};
    for (const auto& c : cases) {
        clear_pad();
        mem.write_u32(control_task + ai_tick, c.tick);
        distance(c.d);
        frame(handler_165);
        EXPECT_EQ(pad_s16(stick_y), c.walks ? -80 : 0) << c.tick << " " << c.d;
    }
    EXPECT_EQ(u8_of(ai_state), 2);                // far entry
    EXPECT_EQ(mem.u8(record_b + 0x32), 0x04);      // action bits 2 cleared
}

TEST_F(Module165, TheFarStickAddsCamRelOnTheCircle) {
    mem.write_u16(gs + 0x232, 0);  // cam_rel 0x800
    heading->script_returns({}, 0x1800);  // 0x1800 + 0x800 = 0x2000: angle 0
    // At 40 the walk does not depend on the tick, so this frame is sure to write the stick.
    distance(40.0f);
    frame(handler_165);
    EXPECT_EQ(pad_s16(stick_x), -80);
    EXPECT_EQ(pad_s16(stick_y), 0);
}

// ---- module 180 -----------------------------------------------------------------------------

class Module180 : public MainHandlerTest {
protected:
    // Heading 0 and distance 40 put each test in far mode with a straight stick of (-40, 0),
    // unless it sets a close range itself.
    void SetUp() override {
        MainHandlerTest::SetUp();
        load_module(180);
        heading->script_returns({}, 0);
        distance(40.0f);
    }
};

// The tick modulo 304 picks the direction of the walk. Remainders 0-47, 96-143 and 192-223 go
// straight along the heading, 48-95 and 224-271 go a quarter turn to one side, and 144-191 a
// quarter turn to the other. The table holds the first and last frame of each stretch.
TEST_F(Module180, TheWeavePatternOfThe304FrameCycle) {
    struct { uint32_t r; int16_t x, y; } cases[] = {{0, -40, 0},    {47, -40, 0},   {48, 0, 40},   {95, 0, 40},
                                                    {96, -40, 0},   {143, -40, 0},  {144, 0, -40}, {191, 0, -40},
                                                    {192, -40, 0},  {223, -40, 0},  {224, 0, 40},  {271, 0, 40}};
    for (const auto& c : cases) {
        for (uint32_t cycle : {0u, 7u}) {
            clear_pad();
            // Cycle 7 repeats the pattern at a higher tick: for r = 48 the tick is 7 * 304 + 48 =
            // 2176, which must give the same (0, 40) as tick 48.
            mem.write_u32(control_task + ai_tick, cycle * 304 + c.r);
            frame(handler_180);
            EXPECT_EQ(pad_s16(stick_x), c.x) << c.r;
            EXPECT_EQ(pad_s16(stick_y), c.y) << c.r;
            EXPECT_EQ(pad_u16(held), 0x2000) << c.r;
        }
    }
}

// Remainders 272 to 303 do nothing, not even count the timer down. Of the four ticks one weaves,
// so the timer goes from 4 to 3 and the heading is asked for once. That one tick is 0xFFFFFFFF,
// which also shows that the remainder is taken unsigned.
TEST_F(Module180, TheLastFramesOfTheCycleWriteNothing) {
    mem.write_u16(pad_b + stick_x, 0x1234);
    work_s16(ai_timer_98, 4);
    for (uint32_t r : {272u, 300u, 303u, 0xFFFFFFFFu}) {  // 0xFFFFFFFF mod 304 = 271: weaves
        mem.write_u32(control_task + ai_tick, r);
        frame(handler_180);
    }
    EXPECT_EQ(s16_of(ai_timer_98), 3);
    EXPECT_EQ(heading->calls().size(), 1u);
}

// A finish sets timer 98 to 30, and while that timer runs the handler weaves even at close range.
// The engaged byte and the step are not reset meanwhile, so close mode resumes where it stood once
// the timer reaches 0.
TEST_F(Module180, AFinishKeepsItAwayUntilTheTimerRunsDown) {
    close_engaged(1);
    gauge(100);
    mem.write_u8(record_b + 0x32, 0x02);
    facing->script_returns({1});
    frame(handler_180);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(s16_of(ai_timer_98), 30);
    EXPECT_EQ(mem.u8(record_b + 0x32), 0);
    EXPECT_EQ(u8_of(ai_state), 0);  // never touched
    // Shortens the 30 frames to 5. The tick is set to 0 because the timer counts down in the
    // weaving part of the cycle and would stand still at remainders from 272 up.
    work_s16(ai_timer_98, 5);
    mem.write_u32(control_task + ai_tick, 0);
    for (int i = 0; i < 5; ++i) {
        frame(handler_180);  // close range, but the timer runs: weaves
        EXPECT_EQ(s16_of(ai_timer_98), 4 - i);
    }
    EXPECT_EQ(circle->calls().size(), 0u);
    facing->script_returns({0});
    frame(handler_180);  // close mode again, engaged and substate as they were
    EXPECT_EQ(u8_of(ai_engaged), 1);
    EXPECT_EQ(u8_of(ai_substate), 1);
    EXPECT_EQ(circle->calls().size(), 1u);
}

// The opponent's halfword 0x312 must be above 10 while its status bit 20 is set: 10 circles and 11
// presses. Facing answers 0, so the press is the rule's and not that of a finish, and the
// unchanged circle count shows that the rule ends the frame.
TEST_F(Module180, TheCounterRuleNeedsPercentElevenInAStance) {
    close_engaged(1);
    gauge(100);
    mem.write_u32(record_a + 0x30, 0x00100000);
    mem.write_u16(record_a + 0x312, 10);
    facing->script_returns({}, 0);
    frame(handler_180);
    EXPECT_EQ(circle->calls().size(), 1u);  // rule not met: circles
    mem.write_u16(record_a + 0x312, 11);
    frame(handler_180);
    EXPECT_EQ(circle->calls().size(), 1u);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
}

// ---- module 171 -----------------------------------------------------------------------------

class Module171 : public MainHandlerTest {
protected:
    void SetUp() override {
        MainHandlerTest::SetUp();
        load_module(171);
        mem.write_f64(0x8038DB78, 0.5);  // K of the module's data
    }
    // Bit 31 of the own status word at 0x38 tells the handler that the action is still running.
    // The whole word is written, so any other bit a test has put there is lost.
    void under_way(bool set) { mem.write_u32(record_b + 0x38, set ? 0x80000000u : 0u); }
};

TEST_F(Module171, TheFirstCloseFrameEngagesAndGoesOn) {
    distance(14.0f);
    gauge(71);
    frame(handler_171);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    EXPECT_EQ(buttons->calls().size(), 1u);
    EXPECT_EQ(u8_of(ai_substate), 2);
    EXPECT_EQ(u8_of(ai_state), 1);
}

// Leaving at 20.5 clears the low two bits of the action byte whatever they hold and keeps the
// upper ones: 0xF1, 0xF2 and 0xF3 all become 0xF0.
TEST_F(Module171, LeavingClearsAnyActionBits) {
    for (uint8_t bits : {1, 2, 3}) {
        close_engaged(2, 20.5f);
        mem.write_u8(record_b + 0x32, static_cast<uint8_t>(0xF0 | bits));
        frame(handler_171);
        EXPECT_EQ(mem.u8(record_b + 0x32), 0xF0);
        EXPECT_EQ(u8_of(ai_engaged), 0);
    }
}

// {health, health_max, the counter read in the frame that moves to step 4}
struct HoldOn171 { int16_t health, health_max; int frames; };
// The wait limit is 20 + 10 * health / health_max with the fraction dropped, and the step moves on
// when the counter read is greater than the limit. For 50 of 100 the limit is 25, so the frames
// that read 0 to 25 stay and the one that reads 26 moves to step 4. A zero maximum gives limit 0:
// the frame reading 0 stays and the one reading 1 moves.
class HoldOn : public Module171, public testing::WithParamInterface<HoldOn171> {};
TEST_P(HoldOn, TheWaitScalesWithHealth) {
    mem.write_u16(record_b + 0x02, static_cast<uint16_t>(GetParam().health));
    mem.write_u16(record_b + 0x00, static_cast<uint16_t>(GetParam().health_max));
    close_engaged(3);
    under_way(true);
    for (int read = 0; read < GetParam().frames; ++read) {
        frame(handler_171);
        ASSERT_EQ(u8_of(ai_substate), 3) << read;
        EXPECT_EQ(u8_of(ai_step_counter), read + 1);
    }
    // This frame reads the counter value named in the case. It moves on and clears the counter, so
    // the next step starts from 0.
    frame(handler_171);
    EXPECT_EQ(u8_of(ai_substate), 4);
    EXPECT_EQ(u8_of(ai_step_counter), 0);
}
INSTANTIATE_TEST_SUITE_P(Module171, HoldOn, testing::Values(
    HoldOn171{50, 100, 26},   // 20 + 5: the frame that reads 26
    HoldOn171{100, 100, 31},  // 30
    HoldOn171{9, 9, 31},
    HoldOn171{1, 9, 22},      // 20 + 1.11 -> 21
    HoldOn171{50, 0, 1},      // no finite quotient: limit 0
    HoldOn171{0, 0, 1}));

// When the action ends during the wait, the step becomes 0 and not 1. Step 0 does nothing, so even
// a gauge of 100 neither commits nor circles there.
TEST_F(Module171, HoldOnEndsWhenTheActionIsOver) {
    close_engaged(3);
    under_way(false);
    gauge(100);
    frame(handler_171);
    EXPECT_EQ(u8_of(ai_substate), 0);
    frame(handler_171);  // idle until leave
    EXPECT_EQ(u8_of(ai_substate), 0);
    EXPECT_TRUE(buttons->calls().empty() && circle->calls().empty());
}

// Walks through the close steps in order. A running action sends step 1 straight to 3, otherwise a
// gauge of 70 is still one short of a commit and circles. After the press, step 5 gives up close
// mode on the next frame.
TEST_F(Module171, ChooseWaitFinishAndLeave) {
    close_engaged(1);
    under_way(true);
    frame(handler_171);
    EXPECT_EQ(u8_of(ai_substate), 3);
    close_engaged(1);
    under_way(false);
    gauge(70);
    frame(handler_171);
    EXPECT_EQ(circle->calls().size(), 1u);
    close_engaged(2);
    under_way(true);
    mem.write_u8(record_b + 0x32, 2);
    frame(handler_171);  // to 3, then the wait step sees bits 2: 4
    EXPECT_EQ(u8_of(ai_substate), 4);
    gauge(100);
    facing->script_returns({1});
    frame(handler_171);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_substate), 5);
    frame(handler_171);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(u8_of(ai_substate), 0);
}

// The far press needs the opponent's health above K times its maximum and a timer 98 that is not
// 0. With K = 0.5 and a maximum of 100, health 51 presses and 50 does not. The walk has its own
// tick window: 0x20 and 0x29 write the stick, 0x2A does not.
TEST_F(Module171, FarPressesWhileTheOpponentsHealthIsHigh) {
    distance(26.0f);
    gauge(100);
    mem.write_u16(record_a + 0x00, 100);
    mem.write_u16(record_a + 0x02, 51);
    work_s16(ai_timer_98, 3);
    mem.write_u32(control_task + ai_tick, 0x20);
    heading->script_returns({}, 0x800);
    frame(handler_171);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(s16_of(ai_timer_98), 2);
    EXPECT_EQ(pad_s16(stick_y), 80);  // the stick follows the press
    clear_pad();
    // The timer stands at 2 when this frame starts, so the missing press comes from the health
    // alone. The next part turns this round, with health 51 and the timer at 0.
    mem.write_u16(record_a + 0x02, 50);  // not above K x 100
    frame(handler_171);
    EXPECT_EQ(pad_u16(pressed), 0);
    mem.write_u16(record_a + 0x02, 51);
    work_s16(ai_timer_98, 0);
    mem.write_u32(control_task + ai_tick, 0x29);
    frame(handler_171);
    EXPECT_EQ(pad_u16(pressed), 0);
    EXPECT_EQ(pad_s16(stick_y), 80);
    clear_pad();
    mem.write_u32(control_task + ai_tick, 0x2A);
    frame(handler_171);
    EXPECT_EQ(pad_s16(stick_y), 0);
}

// ---- module 174 -----------------------------------------------------------------------------

class Module174 : public MainHandlerTest {
protected:
    void SetUp() override {
        MainHandlerTest::SetUp();
        load_module(174);
        mem.write_f64(0x8038DA58, 30.0);  // R of the module's data
    }
};

struct Choose174 { uint8_t pattern; int16_t g; bool commits, presses; };
class Choose174Cases : public Module174, public testing::WithParamInterface<Choose174> {};
// The own byte 0x2FC selects the move by its remainder modulo 3. 3 and 255 leave 0 and commit with
// a gauge above 70; 4 leaves 1 and presses 0x0010 at 80. Where neither happens the handler closes
// in through the toward call. Both moves lead to step 4, while a commit in module 171 leads to
// step 2.
TEST_P(Choose174Cases, ByThePatternByte) {
    const Choose174 c = GetParam();
    close_engaged(1);
    gauge(c.g);
    mem.write_u8(record_b + 0x2FC, c.pattern);
    frame(handler_174);
    EXPECT_EQ(buttons->calls().size(), c.commits ? 1u : 0u);
    EXPECT_EQ(pad_u16(pressed), c.presses ? 0x0010 : 0);
    if (c.commits || c.presses) {
        EXPECT_EQ(u8_of(ai_substate), 4);
    } else {
        ASSERT_EQ(toward->calls().size(), 1u);
        EXPECT_EQ(toward->calls()[0].a1, pad_b);
        EXPECT_EQ(toward->calls()[0].a2, 7u);
    }
}
INSTANTIATE_TEST_SUITE_P(Module174, Choose174Cases, testing::Values(
    Choose174{3, 71, true, false}, Choose174{3, 70, false, false}, Choose174{4, 80, false, true},
    Choose174{5, 79, false, false}, Choose174{255, 71, true, false}));

// The wait is a fixed one here: frames reading 0 to 30 stay in step 3 and the frame that reads 31
// moves on. A finish adds one to timer 98, so 2 becomes 3. If the action ends early the step
// returns to 1, where module 171 would go idle in step 0.
TEST_F(Module174, HoldOnForThirtyOneFramesThenFinish) {
    close_engaged(3);
    mem.write_u32(record_b + 0x38, 0x80000000u);
    for (int i = 0; i < 31; ++i) frame(handler_174);
    EXPECT_EQ(u8_of(ai_substate), 3);
    frame(handler_174);
    EXPECT_EQ(u8_of(ai_substate), 4);
    EXPECT_EQ(u8_of(ai_step_counter), 0);
    gauge(100);
    work_s16(ai_timer_98, 2);
    facing->script_returns({1});
    frame(handler_174);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(s16_of(ai_timer_98), 3);
    close_engaged(3);
    mem.write_u32(record_b + 0x38, 0);
    frame(handler_174);
    EXPECT_EQ(u8_of(ai_substate), 1);
}

// Above R the timer 9a is set again in each frame and ends it at 29, so the walk with 0x2000 held
// goes on. At R or below it runs down: the frame that reads 1 still walks, the one that reads 0
// runs at 80 without the hold, and two such frames leave -2.
TEST_F(Module174, FarWalkHoldsThenRuns) {
    heading->script_returns({}, 0x800);
    distance(30.5f);
    frame(handler_174);
    EXPECT_EQ(s16_of(ai_timer_9a), 29);
    EXPECT_EQ(pad_u16(held), 0x2000);
    EXPECT_EQ(pad_s16(stick_y), 40);
    distance(30.0f);  // not above R
    work_s16(ai_timer_9a, 1);
    frame(handler_174);
    EXPECT_EQ(pad_s16(stick_y), 40);
    clear_pad();
    frame(handler_174);
    EXPECT_EQ(pad_s16(stick_y), 80);
    EXPECT_EQ(pad_u16(held), 0);
    frame(handler_174);
    EXPECT_EQ(s16_of(ai_timer_9a), -2);  // keeps going below 0
}

// ---- module 177 -----------------------------------------------------------------------------

class Module177 : public MainHandlerTest {
protected:
    void SetUp() override {
        MainHandlerTest::SetUp();
        load_module(177);
        place_own_fighter();
        distance(50.0f);
    }
};

// The probe runs from the fighter's position (100, 5, -50) to a point 20 units along the wander
// heading. 0x2800 is masked to 0x800, which points along +z, so z goes from -50 to -30 and x stays
// near 100. A hit sets the turn timer to 20 and leaves the pad untouched in that frame.
TEST_F(Module177, ProbesTwentyUnitsAheadAndTurnsOnAHit) {
    work_s16(ai_wander_heading, 0x2800);  // masked: 0x800, +z
    raycast->script_returns({1});
    frame(handler_177);
    ASSERT_EQ(raycast->calls().size(), 1u);
    const auto& probe = raycast->calls()[0];
    EXPECT_EQ(probe.f12, 100.0f);
    EXPECT_EQ(probe.f14, 5.0f);
    // Two floats travel in f12 and f14; the calling convention passes the remaining ones as raw
    // words in a2, a3 and on the stack, hence the bit casts.
    EXPECT_EQ(std::bit_cast<float>(probe.a2), -50.0f);
    EXPECT_NEAR(std::bit_cast<float>(probe.a3), 100.0f, 1e-4);
    EXPECT_EQ(std::bit_cast<float>(probe.stack[0]), 5.0f);
    EXPECT_EQ(std::bit_cast<float>(probe.stack[1]), -30.0f);
    EXPECT_EQ(s16_of(ai_timer_98), 20);
    EXPECT_EQ(pad_u16(held), 0);
    EXPECT_EQ(pad_s16(stick_y), 0);
}

// The frames that read a step count of 0 to 40 walk, and the one that reads 41 starts a turn of 20
// frames. The turn presses 0x4000 once, when the timer reads 10, and at its end takes the heading
// toward the opponent as the new wander heading and sets the count to 0.
TEST_F(Module177, FortyOneFreeFramesThenATwentyFrameTurn) {
    work_s16(ai_wander_heading, 0x800);
    heading->script_returns({}, 0x1234);
    for (int s = 0; s <= 40; ++s) {
        clear_pad();
        frame(handler_177);
        ASSERT_EQ(pad_s16(stick_y), 40) << s;
        EXPECT_EQ(pad_u16(held), 0x2000);
    }
    EXPECT_EQ(s16_of(ai_timer_98), 0);
    frame(handler_177);  // reads 41
    EXPECT_EQ(s16_of(ai_timer_98), 20);
    clear_pad();
    mem.write_f32(gs + 0xB90, 5.0f);  // close, but turning
    int presses = 0;
    for (int t = 20; t >= 1; --t) {
        frame(handler_177);
        // The pad is not cleared between these frames, so a press has to be wiped once it is
        // counted or it would be counted again in the next frame.
        if (pad_u16(pressed) == 0x4000) {
            ++presses;
            EXPECT_EQ(t, 10);
            clear_pad();
        }
    }
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(s16_of(ai_timer_98), 0);
    EXPECT_EQ(s16_of(ai_wander_heading), 0x1234);
    EXPECT_EQ(s16_of(ai_wander_steps), 0);
    EXPECT_EQ(pad_s16(stick_y), 0);  // the turn writes no stick
    EXPECT_EQ(u8_of(ai_engaged), 0);
}

// The press needs a distance strictly between 20 and 40 and a budget above 0, and takes one from
// the budget. It replaces the walk: the 0x2000 hold is missing in that frame. The part after the
// table shows that a nonzero halfword at 0x9E of the opponent also blocks it.
TEST_F(Module177, FarPressOnlyStrictlyBetweenTwentyAndForty) {
    constexpr uint32_t budget = decision_task + 0x98;
    gauge(100);
    facing->script_returns({}, 1);
    struct { float d; uint16_t budget; bool presses; } cases[] = {
        {20.0f, 2, false}, {40.0f, 2, false}, {30.0f, 0, false}, {20.5f, 2, true}, {39.5f, 1, true}};
    for (const auto& c : cases) {
        clear_pad();
        work_s16(ai_wander_steps, 0);
        distance(c.d);
        mem.write_u16(budget, c.budget);
        frame(handler_177);
        EXPECT_EQ(pad_u16(pressed), c.presses ? 0x8000 : 0) << c.d;
        EXPECT_EQ(pad_u16(held), c.presses ? 0 : 0x2000) << c.d;
        EXPECT_EQ(mem.u16(budget), c.presses ? c.budget - 1 : c.budget) << c.d;
    }
    clear_pad();
    distance(30.0f);
    mem.write_u16(budget, 1);
    mem.write_u16(record_a + 0x9E, 1);
    frame(handler_177);
    EXPECT_EQ(pad_u16(pressed), 0);
}

TEST_F(Module177, AFinishReaimsTheWander) {
    close_engaged(4);
    gauge(100);
    work_s16(ai_wander_steps, 17);
    facing->script_returns({1});
    heading->script_returns({}, 0x0456);
    frame(handler_177);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(s16_of(ai_wander_heading), 0x0456);
    EXPECT_EQ(s16_of(ai_wander_steps), 0);
}

// 7 and 1 press the same button but lead to different steps, 5 and 4. 2 stays in step 1 and
// circles.
TEST_F(Module177, ChooseByThePatternByte) {
    struct { uint8_t pattern; uint8_t substate; uint16_t press; } cases[] = {{7, 5, 0x0010}, {1, 4, 0x0010}, {2, 1, 0}};
    for (const auto& c : cases) {
        clear_pad();
        close_engaged(1);
        work_u8(ai_step_counter, 9);
        mem.write_u8(record_b + 0x2FC, c.pattern);
        frame(handler_177);
        EXPECT_EQ(u8_of(ai_substate), c.substate) << int(c.pattern);
        EXPECT_EQ(pad_u16(pressed), c.press);
    }
    EXPECT_EQ(circle->calls().back().a2, 8u);  // gauge 0: circle (8)
}

// Step 5 writes the gesture bytes again in each frame, so the test spoils them before each call.
// The direction stored at 0x32A is the atan2 result less cam_rel: 0x0900 - 0x0800 = 0x0100. Bit 28
// of the status word added to bit 31 moves on to step 4, whereas bit 28 without bit 31 means that
// the action is over and returns to step 1.
TEST_F(Module177, TheGestureIsWrittenEveryFrameWhileTheActionRuns) {
    atan2->script_returns({}, 0x0900);
    mem.write_u16(gs + 0x232, 0);  // cam_rel 0x800
    heading->script_returns({}, 0x1800);  // + 0x800: angle 0
    close_engaged(5);
    mem.write_u32(record_b + 0x38, 0x80000000u);
    for (int i = 1; i <= 2; ++i) {
        mem.write_u8(record_b + 0x328, 0);
        mem.write_u8(record_b + 0x329, 7);
        frame(handler_177);
        EXPECT_EQ(u8_of(ai_substate), 5);
        EXPECT_EQ(u8_of(ai_step_counter), i);
        EXPECT_EQ(mem.u8(record_b + 0x328), 3);
        EXPECT_EQ(mem.u8(record_b + 0x329), 0);
        EXPECT_EQ(mem.u16(record_b + 0x32A), 0x0100);
    }
    EXPECT_FLOAT_EQ(atan2->calls()[0].f12, 4.0f);  // 80 cos 0 / 20
    EXPECT_NEAR(atan2->calls()[0].f14, 0.0f, 1e-6);
    mem.write_u32(record_b + 0x38, 0x90000000u);
    frame(handler_177);
    EXPECT_EQ(u8_of(ai_substate), 4);
    work_u8(ai_substate, 5);
    mem.write_u32(record_b + 0x38, 0x10000000u);
    frame(handler_177);
    EXPECT_EQ(u8_of(ai_substate), 1);
}

}  // namespace
}  // namespace ai_family_test
