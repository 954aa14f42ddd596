// The type parts of the duel main handlers of modules 183, 195, 204 and 213.
// cam_rel is 0 here (camera heading 0x800) and the heading toward the
// opponent 0x800 unless a test says otherwise: toward gives (0, L), away
// (0, -L).
#include <gtest/gtest.h>

#include "main_handlers_harness.h"

namespace ai_family_test {
namespace {

constexpr uint32_t handler = 0x8038CFF4;  // all four modules

class DuelTest : public MainHandlerTest {
protected:
    // Each fixture must call this after the base SetUp, as it loads the module and points the
    // heading at the opponent.
    void load(uint16_t section) {
        load_module(section);
        heading->script_returns({}, 0x800);
    }
    // Takes the whole status word, because these modules read more than bit 31: bits 29-30 keep a
    // stagger step going after the action is over.
    void under_way(uint32_t status2) { mem.write_u32(record_b + 0x38, status2); }
    // Puts the opponent in the state that the counter rule answers: status bit 19 set and the
    // halfword at 0x312 at 11, one above the highest value that is ignored.
    void opp_counter_stance() {
        mem.write_u32(record_a + 0x30, 0x00080000);
        mem.write_u16(record_a + 0x312, 11);
    }
};

// ---- module 183 -----------------------------------------------------------------------------

class Module183 : public DuelTest {
protected:
    void SetUp() override {
        DuelTest::SetUp();
        load(183);
    }
};

// Once engaged, 22 still counts as close and 25.5 leaves. A value of 12 in the own byte 0x2D8
// forces the far steps even at a distance of 5, so no second commit is recorded. There a full
// gauge while facing presses and sets the state to 0.
TEST_F(Module183, EngagedStaysCloseToTwentyFiveAndClass12IsFar) {
    close_engaged(1, 22.0f);
    gauge(71);
    frame(handler);
    EXPECT_EQ(buttons->calls().size(), 1u);  // close: commits
    close_engaged(1, 25.5f);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    close_engaged(1, 5.0f);
    mem.write_u8(record_b + 0x2D8, 12);
    frame(handler);  // far steps: timer 0, runs at 80
    EXPECT_EQ(buttons->calls().size(), 1u);
    EXPECT_EQ(pad_s16(stick_y), 80);
    EXPECT_EQ(s16_of(ai_timer_9a), -1);
    gauge(100);
    facing->script_returns({1});
    mem.write_u8(control_task + ai_state, 1);
    frame(handler);  // far press of class 12
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_state), 0);
}

// The rule applies if the opponent's bit 19 is set with 0x312 above 10, if bit 20 is set while
// bits 25-28 equal 1, or if those bits equal 2. At a gauge of 90 it cannot press but still ends
// the frame, so the missing circle call is the sign that it applied.
TEST_F(Module183, TheCounterRuleEndsTheFrameWithoutAFullGauge) {
    struct { uint32_t status; uint16_t percent; bool applies; } cases[] = {
        {0x00080000, 11, true}, {0x00080000, 10, false}, {0x00100000 | (1u << 25), 0, true}, {2u << 25, 0, true},
        {1u << 25, 0, false}};
    for (const auto& c : cases) {
        clear_pad();
        close_engaged(4);
        gauge(90);
        circle->clear_calls();
        mem.write_u32(record_a + 0x30, c.status);
        mem.write_u16(record_a + 0x312, c.percent);
        frame(handler);
        EXPECT_EQ(circle->calls().size(), c.applies ? 0u : 1u) << std::hex << c.status;
        EXPECT_EQ(pad_u16(pressed), 0);
    }
}

// The walk lasts 30 frames after the distance was last above 60. The frame at 61 leaves the timer
// at 29, the next 29 frames at 60 bring it to 0, and the frame that reads 0 runs. The second
// running frame leaves -2.
TEST_F(Module183, FarWalksHoldingThenRuns) {
    distance(61.0f);
    frame(handler);
    EXPECT_EQ(pad_u16(held), 0x2000);
    EXPECT_EQ(pad_s16(stick_y), 40);
    distance(60.0f);
    for (int i = 0; i < 29; ++i) {
        clear_pad();
        frame(handler);
        ASSERT_EQ(pad_u16(held), 0x2000) << i;
    }
    clear_pad();
    frame(handler);
    EXPECT_EQ(pad_u16(held), 0);
    EXPECT_EQ(pad_s16(stick_y), 80);
    frame(handler);
    EXPECT_EQ(s16_of(ai_timer_9a), -2);
}

// The own byte 0x2FC modulo 3 selects the move. Remainder 1 needs a gauge of 80 for the 0x0010
// press and circles at 79; remainder 2 commits at 71. The steps that follow differ too: 4 after
// the press, 2 after the commit.
TEST_F(Module183, ChooseByResidueAndGauge) {
    mem.write_u8(record_b + 0x2FC, 4);  // residue 1
    close_engaged(1);
    gauge(79);
    frame(handler);
    ASSERT_EQ(circle->calls().size(), 1u);
    EXPECT_EQ(circle->calls()[0].a2, 7u);
    gauge(80);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x0010);
    EXPECT_EQ(u8_of(ai_substate), 4);
    mem.write_u8(record_b + 0x2FC, 5);  // residue 2
    close_engaged(1);
    gauge(71);
    frame(handler);
    EXPECT_EQ(buttons->calls().size(), 1u);
    EXPECT_EQ(u8_of(ai_substate), 2);
}

// 4096 is half a turn, so the fighter backs away, swinging up to 1024 to either side. At tick 16
// the sine is 1 and the angle 5120, which gives 40 * 0.707 = 28 in x and -28 in y. Tick 0x150 has
// 16 in its low six bits and must give the same stick.
TEST_F(Module183, BacksOffAlongAWobblingHeading) {
    heading->script_returns({}, 0);
    gauge(70);
    mem.write_u8(record_b + 0x2FC, 3);
    // {tick, stick x, stick y}: 1024 sin(128 tick) + 4096; only the low six bits of the tick count
    struct { uint32_t tick; int16_t x, y; } cases[] = {{0, 40, 0}, {64, 40, 0}, {16, 28, -28}, {48, 28, 28}, {0x150, 28, -28}};
    for (const auto& c : cases) {
        close_engaged(1);
        mem.write_u32(control_task + ai_tick, c.tick);
        frame(handler);
        EXPECT_EQ(pad_s16(stick_x), c.x) << c.tick;
        EXPECT_EQ(pad_s16(stick_y), c.y) << c.tick;
    }
    EXPECT_TRUE(buttons->calls().empty());
}

// The stagger stays for the frames reading 0 to 20 and moves to step 4 on reading 21. The wait
// step goes to 3 while the action runs, but action bits of 2 override that with 4. A step number
// without a handler, such as 9, does nothing.
TEST_F(Module183, StaggerWaitAndFinish) {
    close_engaged(3);
    under_way(0x80000000u);
    for (int i = 0; i <= 20; ++i) frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 3);
    frame(handler);  // reads 21
    EXPECT_EQ(u8_of(ai_substate), 4);
    close_engaged(3);
    under_way(0x20000000u);  // over, but bits 29-30 set: stays
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 3);
    under_way(0);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 1);
    close_engaged(2);
    under_way(0x80000000u);
    mem.write_u8(record_b + 0x32, 1);
    frame(handler);  // wait: under way -> 3
    EXPECT_EQ(u8_of(ai_substate), 3);
    close_engaged(2);
    mem.write_u8(record_b + 0x32, 2);
    frame(handler);  // the later match wins: 4
    EXPECT_EQ(u8_of(ai_substate), 4);
    close_engaged(9);
    frame(handler);
    EXPECT_TRUE(circle->calls().empty());
}

// ---- module 195 -----------------------------------------------------------------------------

class Module195 : public DuelTest {
protected:
    void SetUp() override {
        DuelTest::SetUp();
        load(195);
        // The close tests need 10 in this halfword; the low gauge test lowers it to 9.
        mem.write_u16(record_b + 0x0A, 10);
    }
};

TEST_F(Module195, ALowGaugeNeverFightsClose) {
    close_engaged(1, 5.0f);
    gauge(99);
    mem.write_u16(record_b + 0x0A, 9);
    frame(handler);
    EXPECT_EQ(pad_s16(stick_y), 40);
    EXPECT_TRUE(buttons->calls().empty());
    EXPECT_EQ(u8_of(ai_engaged), 1);
}

// The gesture frame is followed by 40 frames without one, so gestures fall on frames 0, 41 and 82.
// The byte is cleared before each frame, because an old 3 would otherwise count as a new gesture.
TEST_F(Module195, AGestureEveryFortyOneFarFrames) {
    gauge(60);
    distance(25.0f);
    std::vector<int> gestures;
    for (int f = 0; f < 90; ++f) {
        mem.write_u8(record_b + 0x328, 0);
        frame(handler);
        if (mem.u8(record_b + 0x328) == 3) gestures.push_back(f);
    }
    EXPECT_EQ(gestures, (std::vector<int>{0, 41, 82}));
    EXPECT_EQ(atan2->calls().size(), 3u);
}

// The random call picks one of two sides, and 1 turns the heading by -2048. Timer 50 covers both
// phases: the side step takes the frames that read 50 down to 30, which makes 21, and the pause
// uses up the remaining 30. The caps of 100 stop the loops if a step never changes.
TEST_F(Module195, ASideStepThenAPause) {
    gauge(30);
    distance(15.0f);
    rng->script_returns({1});
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 10);
    EXPECT_EQ(s16_of(ai_wander_heading), 0);  // 0x800 - 2048
    EXPECT_EQ(s16_of(ai_timer_98), 50);
    EXPECT_EQ(pad_u16(held), 0);
    ASSERT_EQ(rng->calls().size(), 1u);
    EXPECT_EQ(rng->calls()[0].a0, 2u);
    int held_frames = 0;
    while (u8_of(ai_substate) == 10 && held_frames < 100) {
        clear_pad();
        frame(handler);
        ++held_frames;
        EXPECT_EQ(pad_u16(held), 0x2000);
        EXPECT_EQ(pad_s16(stick_x), -40);
    }
    EXPECT_EQ(held_frames, 21);
    EXPECT_EQ(u8_of(ai_substate), 11);
    int pause_frames = 0;
    while (u8_of(ai_substate) == 11 && pause_frames < 100) {
        clear_pad();
        frame(handler);
        ++pause_frames;
        EXPECT_EQ(pad_u16(held), 0);
    }
    EXPECT_EQ(pause_frames, 31);  // 30 counted down, then the frame that finds 0
    EXPECT_EQ(u8_of(ai_substate), 0);
}

// The gesture points away from the opponent: 0x800 + 4096 = 0x1800, where the sine is -1, hence
// -80 / 20 = -4. At a full gauge and 30.5 the handler presses instead, unless the own byte 0xA6 is
// nonzero.
TEST_F(Module195, MidRangeGivesATurnedGestureAndFarAPress) {
    gauge(30);
    distance(22.0f);
    atan2->script_returns({}, 0x0300);
    frame(handler);
    EXPECT_EQ(s16_of(ai_timer_98), 20);
    EXPECT_EQ(mem.u16(record_b + 0x32A), 0x0300);
    EXPECT_FLOAT_EQ(atan2->calls()[0].f14, -4.0f);  // 80 sin(0x800 + 4096) / 20
    gauge(100);
    distance(30.5f);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    clear_pad();
    mem.write_u8(record_b + 0xA6, 0x10);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0);
}

// 2 presses 0x0010 and enters the stagger step 3, while 6 commits and waits in step 2. The stagger
// lasts through the frame that reads 30, ten longer than in module 183.
TEST_F(Module195, CloseChooseByResidue) {
    gauge(100);
    close_engaged(1);
    mem.write_u8(record_b + 0x2FC, 2);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x0010);
    EXPECT_EQ(u8_of(ai_substate), 3);
    close_engaged(1);
    mem.write_u8(record_b + 0x2FC, 6);
    frame(handler);
    EXPECT_EQ(buttons->calls().size(), 1u);
    EXPECT_EQ(u8_of(ai_substate), 2);
    close_engaged(3);
    under_way(0x80000000u);
    for (int i = 0; i <= 30; ++i) frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 3);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 4);
}

// ---- module 204 -----------------------------------------------------------------------------

class Module204 : public DuelTest {
protected:
    void SetUp() override {
        DuelTest::SetUp();
        load(204);
    }
};

// Without a full gauge the distance alone decides, even when engaged. At 5 and 19 the fighter runs
// in, at 22 it runs away, and at exactly 20 and 25 it circles, so the band for backing off
// excludes both its ends.
TEST_F(Module204, TheFarBandsWithALowGauge) {
    gauge(99);
    struct { float d; int16_t y; bool circles; } cases[] = {
        {5.0f, 80, false}, {19.0f, 80, false}, {20.0f, 0, true}, {22.0f, -80, false}, {25.0f, 0, true}, {30.0f, 0, true}};
    for (const auto& c : cases) {
        clear_pad();
        circle->clear_calls();
        close_engaged(1, c.d);
        frame(handler);
        EXPECT_EQ(pad_s16(stick_y), c.y) << c.d;
        ASSERT_EQ(circle->calls().size(), c.circles ? 1u : 0u) << c.d;
        if (c.circles) {
            EXPECT_EQ(circle->calls()[0].a2, 8u);
        }
    }
}

// Each press takes one from the budget and writes no stick. At 25, at 35 and with an empty budget
// the fighter runs in instead.
TEST_F(Module204, FarPressesStrictlyInsideTheBandWhileTheBudgetLasts) {
    constexpr uint32_t budget = decision_task + 0x98;
    gauge(100);
    facing->script_returns({}, 1);
    struct { float d; int16_t budget; bool presses; } cases[] = {
        {25.0f, 4, false}, {35.0f, 4, false}, {30.0f, 0, false}, {25.5f, 4, true}, {34.5f, 1, true}};
    for (const auto& c : cases) {
        clear_pad();
        distance(c.d);
        mem.write_u16(budget, static_cast<uint16_t>(c.budget));
        frame(handler);
        EXPECT_EQ(pad_u16(pressed), c.presses ? 0x8000 : 0) << c.d;
        EXPECT_EQ(mem.s16(budget), c.presses ? c.budget - 1 : c.budget) << c.d;
        EXPECT_EQ(pad_s16(stick_y), c.presses ? 0 : 80) << c.d;  // a full gauge runs in
    }
}

// The gesture is repeated in each of the 81 frames that read 0 to 80. The frame that reads 81
// moves to step 4 and clears the counter.
TEST_F(Module204, TheStaggerGesturesAndMovesOnAfterEighty) {
    gauge(100);
    close_engaged(3);
    under_way(0x80000000u | (1u << 26));
    atan2->script_returns({}, 0x0123);
    for (int i = 0; i <= 80; ++i) {
        mem.write_u8(record_b + 0x328, 0);
        frame(handler);
        ASSERT_EQ(u8_of(ai_substate), 3) << i;
        EXPECT_EQ(mem.u8(record_b + 0x328), 3);
    }
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 4);
    EXPECT_EQ(u8_of(ai_step_counter), 0);
    close_engaged(3);
    under_way(0x20000000u);
    frame(handler);  // over with bits 29-30 set: stays
    EXPECT_EQ(u8_of(ai_substate), 3);
}

// This status word allows the finish without facing the opponent. Such a press sets the state to 0
// and adds one to timer 9a but leaves the action bits at 2. A step counter that is not 0 prevents
// a second press, and the fighter circles.
TEST_F(Module204, TheFinishThroughStatus2KeepsTheActionBits) {
    gauge(100);
    close_engaged(4);
    mem.write_u8(record_b + 0x32, 2);
    under_way(0x90000000u | (1u << 26));
    mem.write_u8(control_task + ai_state, 1);
    frame(handler);  // not facing
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_state), 0);
    EXPECT_EQ(s16_of(ai_timer_9a), 1);
    EXPECT_EQ(mem.u8(record_b + 0x32), 2);
    clear_pad();
    work_u8(ai_step_counter, 1);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0);
    EXPECT_EQ(circle->calls().size(), 1u);
}

// ---- module 213 -----------------------------------------------------------------------------

class Module213 : public DuelTest {
protected:
    void SetUp() override {
        DuelTest::SetUp();
        load(213);
    }
};

// The stick is filled with 0x1111 before the frame at 28, since a handler that wrote a neutral
// stick would look the same as one that wrote nothing. At 31 the walk toward the opponent begins.
TEST_F(Module213, ALowGaugeGesturesUpCloseAndWritesNothingAtMidRange) {
    gauge(99);
    close_engaged(1, 5.0f);
    frame(handler);
    EXPECT_EQ(mem.u8(record_b + 0x328), 3);
    mem.write_u8(record_b + 0x328, 0);
    close_engaged(1, 28.0f);
    mem.write_u16(pad_b + stick_x, 0x1111);
    frame(handler);
    EXPECT_EQ(mem.u8(record_b + 0x328), 0);
    EXPECT_EQ(pad_u16(stick_x), 0x1111);
    EXPECT_EQ(pad_u16(pressed), 0);
    distance(31.0f);
    frame(handler);
    EXPECT_EQ(pad_s16(stick_y), 40);
}

// The opponent's stance is the same in both frames. At 27 it is ignored and the full gauge
// commits; at 24 the rule presses and ends the frame, so the count of commits stays at 1.
TEST_F(Module213, TheCounterRuleOnlyBelowTwentyFive) {
    gauge(100);
    opp_counter_stance();
    close_engaged(1, 27.0f);
    frame(handler);
    EXPECT_EQ(buttons->calls().size(), 1u);
    close_engaged(1, 24.0f);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(buttons->calls().size(), 1u);
}

// A nonzero own byte 0xA6 turns the far press into a walk. A finish from step 4 also sets the own
// byte 0x391 to 1.
TEST_F(Module213, FarPressAndTheFinishMark) {
    gauge(100);
    distance(31.0f);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    clear_pad();
    mem.write_u8(record_b + 0xA6, 1);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0);
    EXPECT_EQ(pad_s16(stick_y), 40);
    close_engaged(4);
    facing->script_returns({1});
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(mem.u8(record_b + 0x391), 1);
}

}  // namespace
}  // namespace ai_family_test
