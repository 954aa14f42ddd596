// The type parts of the probing main handlers of modules 186 and 207. The own
// fighter stands at (100, 5, -50); cam_rel is 0 (camera heading 0x800) and the
// heading toward the opponent 0x800, so toward gives the stick (0, L) and
// straight away (0, -L).
#include <gtest/gtest.h>

#include "main_handlers_harness.h"

namespace ai_family_test {
namespace {

constexpr uint32_t model = 0x80320200;

class ProbingTest : public MainHandlerTest {
protected:
    // The fighter's position is the origin of the probe coordinates expected below. The model
    // address has to be stored in the task because module 207 reaches the pose byte through it.
    void load(uint16_t section) {
        load_module(section);
        heading->script_returns({}, 0x800);
        place_own_fighter();
        mem.write_u32(task_b + 0x5C, model);
    }
    // Replaces the whole status word, and the value stays in force until the next write.
    void under_way(uint32_t status2) { mem.write_u32(record_b + 0x38, status2); }
    // The end x and z of the n-th probe.
    float probe_x(size_t n) const { return std::bit_cast<float>(raycast->calls().at(n).a3); }
    // The probe's float arguments arrive as raw bits in an integer register and in stack words, so
    // the bits are reinterpreted, not converted as numbers.
    float probe_z(size_t n) const { return std::bit_cast<float>(raycast->calls().at(n).stack[1]); }
};

// ---- module 186 -----------------------------------------------------------------------------

class Module186 : public ProbingTest {
protected:
    // The entry address is not the same for modules 186, 207 and 189, so each fixture carries its
    // own.
    static constexpr uint32_t handler = 0x8038CFF4;
    void SetUp() override {
        ProbingTest::SetUp();
        load(186);
    }
    // The maximum lies at offset 0 and the current health at 2. The casts keep the bit pattern, so
    // -5 is stored as 0xFFFB and reads back negative as a signed halfword.
    void low_health(int16_t health, int16_t health_max, uint8_t flag) {
        mem.write_u16(record_b + 0x02, static_cast<uint16_t>(health));
        mem.write_u16(record_b + 0x00, static_cast<uint16_t>(health_max));
        mem.write_u8(decision_task + 0xA0, flag);
    }
};

TEST_F(Module186, TheOwnField4AlsoStopsIt) {
    // can_act stays set, so the field value 4 is the one thing that can stop the handler here.
    mem.write_u32(record_b + 0x30, can_act | (4u << 25));
    distance(40.0f);
    frame(handler);
    EXPECT_TRUE(hold94->calls().empty());
    EXPECT_EQ(pad_s16(stick_y), 0);
}

TEST_F(Module186, RetreatsOnLowHealthAtCloseRange) {
    // The limit is one fifth of the maximum, inclusive: 20 of 100 retreats, 20 of 99 is just above
    // it and does not. Negative health counts as low, and a flag of 0 suppresses the retreat.
    struct { int16_t health, health_max; uint8_t flag; bool retreats; } cases[] = {
        {20, 100, 1, true}, {20, 99, 1, false}, {20, 100, 0, false}, {-5, 3, 1, true}};
    for (const auto& c : cases) {
        clear_pad();
        // A case that does not retreat enters close range, so the next one would otherwise start
        // engaged.
        work_u8(ai_engaged, 0);
        distance(10.0f);
        low_health(c.health, c.health_max, c.flag);
        frame(handler);
        EXPECT_EQ(pad_s16(stick_y), c.retreats ? -80 : 0) << c.health << "/" << c.health_max;
        EXPECT_EQ(u8_of(ai_engaged), c.retreats ? 0 : 1);
        EXPECT_EQ(s16_of(ai_wander_heading), 0);  // only carried within the frame
    }
}

// With the gauge at 31, a retreating fighter presses when the opponent is beyond 30, without
// probing, or when the way back is blocked. With the gauge at 30 it neither probes nor presses and
// just backs away. The opponent lies toward +z, so 20 units back from z = -50 end at -70.
TEST_F(Module186, ACorneredRetreatPresses) {
    low_health(10, 100, 1);
    mem.write_u8(record_b + 0x2D8, 11);
    gauge(31);
    distance(31.0f);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_TRUE(raycast->calls().empty());
    clear_pad();
    distance(25.0f);
    // One scripted hit blocks this frame's probe; the following frame finds the way free.
    raycast->script_returns({1});
    frame(handler);  // the way back is blocked
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_NEAR(probe_z(0), -70.0f, 1e-4);  // 20 units straight back
    clear_pad();
    frame(handler);  // free: backs away at once at 80 (the timer was set to 0)
    EXPECT_EQ(pad_u16(pressed), 0);
    EXPECT_EQ(pad_s16(stick_y), -80);
    clear_pad();
    gauge(30);
    // Drops the probes of the frames above, so the empty list speaks for the low gauge alone.
    raycast->clear_calls();
    frame(handler);
    EXPECT_TRUE(raycast->calls().empty());
    EXPECT_EQ(pad_s16(stick_y), -80);
    distance(31.0f);
    frame(handler);  // beyond 30 a retreat walks holding 0x2000
    EXPECT_EQ(pad_u16(held), 0x2000);
    EXPECT_EQ(pad_s16(stick_y), -40);
}

// The first probe looks 20 ahead: -50 + 20 = -30. If it hits, the second looks 60 along 0x1000,
// half a turn, which ends at x = 100 - 60 = 40. A free second probe picks that side and a hit
// picks the opposite one.
TEST_F(Module186, AnObstacleAheadGivesADetour) {
    distance(25.0f);
    raycast->script_returns({1, 0});
    frame(handler);
    ASSERT_EQ(raycast->calls().size(), 2u);
    EXPECT_NEAR(probe_z(0), -30.0f, 1e-4);   // 20 ahead
    EXPECT_NEAR(probe_x(1), 40.0f, 1e-4);    // 60 at 0x1000
    EXPECT_EQ(pad_s16(stick_x), 80);          // 0x800 + 0x800
    raycast->script_returns({1, 1});
    frame(handler);
    EXPECT_EQ(pad_s16(stick_x), -80);         // 0x800 - 0x800
    raycast->script_returns({0});
    // With the way ahead free, the heading sways by a sine of the tick. The sine is 1 here, so the
    // heading is 0x800 + 0x400 = 0xC00, and each stick axis gets 80 * 0.7071 = 56.57, cut to 56.
    mem.write_u32(control_task + ai_tick, 0x110);  // 1024 sin(0x800): + 1024
    frame(handler);
    EXPECT_EQ(pad_s16(stick_x), 56);          // 0xC00
    EXPECT_EQ(pad_s16(stick_y), 56);
}

TEST_F(Module186, FarHoldsNineteenFramesAfterThirty) {
    distance(31.0f);
    frame(handler);
    EXPECT_EQ(pad_u16(held), 0x2000);
    EXPECT_EQ(s16_of(ai_timer_9a), 19);
    // Exactly 30 does not restart the timer, so the 19 left after the first frame run out. The
    // next 19 frames still hold 0x2000, and the one after them runs at 80.
    distance(30.0f);
    for (int i = 0; i < 19; ++i) {
        clear_pad();
        frame(handler);
        ASSERT_EQ(pad_u16(held), 0x2000) << i;
        EXPECT_EQ(pad_s16(stick_y), 40);
    }
    clear_pad();
    frame(handler);
    EXPECT_EQ(pad_u16(held), 0);
    EXPECT_EQ(pad_s16(stick_y), 80);
    EXPECT_EQ(s16_of(ai_timer_9a), 0);  // stays at 0
}

// Walks the substates 1, 2, 3, 4, 5 and back to 1, each frame starting from the state the last one
// left. The commit posts ai_state 1 and substate 2 waits for a 2; the test writes that answer
// itself, because no other task runs here.
TEST_F(Module186, CloseCommitAimFinish) {
    close_engaged(1, 10.0f);
    gauge(71);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 2);
    EXPECT_EQ(u8_of(ai_state), 1);
    mem.write_u8(control_task + ai_state, 2);
    frame(handler);  // acknowledged: state 3, aim
    EXPECT_EQ(u8_of(ai_state), 3);
    EXPECT_EQ(u8_of(ai_substate), 3);
    EXPECT_EQ(circle->calls().size(), 1u);
    gauge(100);
    // Starts at 5 so that the reset to 0 on entering the finish can be seen.
    work_u8(ai_step_counter, 5);
    facing->script_returns({1});
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 4);
    EXPECT_EQ(u8_of(ai_step_counter), 0);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_state), 0);
    EXPECT_EQ(u8_of(ai_substate), 5);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 1);
    // 23.5 is beyond the leaving distance, so the frame drops the engagement instead of choosing
    // again.
    close_engaged(1, 23.5f);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 0);
}

// ---- module 207 -----------------------------------------------------------------------------

class Module207 : public ProbingTest {
protected:
    static constexpr uint32_t handler = 0x8038D048;
    void SetUp() override {
        ProbingTest::SetUp();
        load(207);
    }
};

// At distance 5 the gauge alone decides: 99 flees, exactly 100 runs at the opponent without
// engaging, and 101 engages.
TEST_F(Module207, CloseOnlyAboveAHundred) {
    distance(5.0f);
    gauge(100);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(pad_s16(stick_y), 80);
    gauge(99);
    frame(handler);  // flees straight away
    EXPECT_EQ(pad_s16(stick_y), -80);
    gauge(101);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    distance(40.0f);
    gauge(101);
    // The frame before engaged the fighter; without this reset the last check would pass on the
    // old value.
    work_u8(ai_engaged, 0);
    under_way(0x80000000u);
    frame(handler);  // an action under way counts as near
    EXPECT_EQ(u8_of(ai_engaged), 1);
}

// The ways are tried in a fixed order, straight back and then the two sides, and probing stops at
// the first miss, so the number of calls equals the length of the script. If all three hit, the
// fighter backs straight away anyway.
TEST_F(Module207, TheFlightTakesTheFirstFreeWay) {
    gauge(50);
    distance(10.0f);
    struct { std::vector<int32_t> hits; int16_t x, y; } cases[] = {
        {{0}, 0, -80}, {{1, 0}, 56, -56}, {{1, 1, 0}, -56, -56}, {{1, 1, 1}, 0, -80}};
    for (const auto& c : cases) {
        clear_pad();
        raycast->clear_calls();
        raycast->script_returns(c.hits);
        frame(handler);
        EXPECT_EQ(raycast->calls().size(), c.hits.size());
        EXPECT_EQ(pad_s16(stick_x), c.x) << c.hits.size();
        EXPECT_EQ(pad_s16(stick_y), c.y) << c.hits.size();
    }
    // The side probes look an eighth of a turn off the heading: 0xC00 and 0x400.
    EXPECT_NEAR(probe_x(1), 100.0f - 14.142136f, 1e-3);
    // These read the last case, the one that made two side probes and hit on both. A length of 20
    // at an eighth of a turn gives 20 * 0.70711 = 14.142 on each axis.
    EXPECT_NEAR(probe_x(2), 100.0f + 14.142136f, 1e-3);
    EXPECT_NEAR(probe_z(1), -50.0f + 14.142136f, 1e-3);
}

TEST_F(Module207, ThePoseByteInFarMode) {
    gauge(50);
    distance(30.0f);
    mem.write_u8(model + 0x9C, 0);
    // Taken after the pose byte is set to 0. The one-byte exception below then proves that the far
    // frame changes the pose and nothing else.
    testbench::MemorySnapshot before(rdram());
    frame(handler);
    EXPECT_EQ(mem.u8(model + 0x9C), 1);
    EXPECT_EQ(before.describe_unexpected({{model + 0x9C, 1}}, sp()), "");  // the pad is not written
    mem.write_u32(control_task + ai_tick, 0x3F);
    frame(handler);
    EXPECT_EQ(mem.u8(model + 0x9C), 3);
}

// The finish needs pose 0 even with a full gauge and the opponent faced. At pose 2 the frame
// circles and asks for pose 3 instead of pressing. When it does press, the second class byte takes
// the random result, drawn with argument 2.
TEST_F(Module207, TheFinishWaitsForPoseZero) {
    gauge(101);
    mem.write_u16(record_b + 0x04, 101);
    close_engaged(4);
    facing->script_returns({}, 1);
    mem.write_u8(model + 0x9C, 2);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0);
    EXPECT_EQ(mem.u8(model + 0x9C), 3);
    EXPECT_EQ(circle->calls().size(), 1u);
    mem.write_u8(model + 0x9C, 0);
    rng->script_returns({1});
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(mem.u8(model + 0x9C), 3);
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 10);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 1);
    EXPECT_EQ(rng->calls().at(0).a0, 2u);
}

// The counter press also moves the pose to 3, and it takes the place of the normal choice, so
// buttons is not called.
TEST_F(Module207, TheCounterRuleSetsThePose) {
    gauge(101);
    close_engaged(1);
    mem.write_u32(record_a + 0x30, 0x00100000);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(mem.u8(model + 0x9C), 3);
    EXPECT_TRUE(buttons->calls().empty());
}

}  // namespace
}  // namespace ai_family_test

namespace ai_family_test {
namespace {

// ---- module 189 -----------------------------------------------------------------------------

class Module189 : public ProbingTest {
protected:
    static constexpr uint32_t handler = 0x8038CFFC;
    void SetUp() override {
        ProbingTest::SetUp();
        load(189);
        horizontal(30.0f);
        distance(30.0f);
    }
    // The horizontal distance is a separate value from the one distance() sets: the approach, the
    // stretches and the near check follow this one, the long-range press the other.
    void horizontal(float hd) { mem.write_f32(gs + 0xB94, hd); }
    void frame_count(uint16_t n) { mem.write_u16(gs + 0x30, n); }
};

TEST_F(Module189, RunsAtAFarOpponentWhateverTheCycle) {
    // Beyond this distance the handler runs straight in at every sampled point of the cycle and
    // casts no probe.
    horizontal(61.0f);
    for (uint16_t n : {0, 60, 100, 150}) {
        clear_pad();
        frame_count(n);
        frame(handler);
        EXPECT_EQ(pad_s16(stick_y), 80) << n;
    }
    EXPECT_TRUE(raycast->calls().empty());
}

// The cycle has 160 frames: one side up to frame 47, a rest from 48 to 79, the other side up to
// 127, and a rest to 159. Frame 160 * 7 + 5 falls on 5 and so on the first side. A gauge of 70
// replaces the sidestep with a straight run at distance 20, but not at 14.
TEST_F(Module189, TheStretchesByGaugeAndDistance) {
    // {gauge, hd, frame count, stick x, stick y}; 0x800 + 2048 gives (80, 0), 0x800 - 2048 (-80, 0)
    struct { int16_t g; float hd; uint16_t n; int16_t x, y; } cases[] = {
        {70, 20.0f, 10, 0, 80},   {70, 20.0f, 100, 0, 80},  {70, 14.0f, 10, 80, 0}, {69, 20.0f, 10, 80, 0},
        {69, 20.0f, 127, -80, 0}, {69, 20.0f, 48, 0, 0},    {69, 20.0f, 79, 0, 0},  {69, 20.0f, 128, 0, 0},
        {69, 20.0f, 159, 0, 0},   {69, 20.0f, 160 * 7 + 5, 80, 0}};
    for (const auto& c : cases) {
        clear_pad();
        gauge(c.g);
        horizontal(c.hd);
        frame_count(c.n);
        frame(handler);
        EXPECT_EQ(pad_s16(stick_x), c.x) << c.g << " " << c.hd << " " << c.n;
        EXPECT_EQ(pad_s16(stick_y), c.y) << c.g << " " << c.hd << " " << c.n;
    }
}

// Both 48-frame stretches probe once a frame, 96 calls in all, but the pad is written in the free
// one alone. The callback reports a miss when the probe ends more than 10 below the start x, which
// fits the +2048 stretch; the -2048 stretch heads for +x and is blocked.
TEST_F(Module189, ACycleWithTheFirstStretchBlocked) {
    // A wall on the +x side: the probes of the -2048 stretch (world angle 0) hit.
    raycast->on_call([](uint8_t*, zephr_context* c) { c->r2 = c->f12.fl - std::bit_cast<float>(static_cast<uint32_t>(c->r7)) > 10.0f ? 0 : 1; });
    int writes = 0;
    for (uint16_t n = 0; n < 160; ++n) {
        clear_pad();
        frame_count(n);
        frame(handler);
        if (pad_u16(stick_x) != 0 || pad_u16(stick_y) != 0) ++writes;
    }
    EXPECT_EQ(raycast->calls().size(), 96u);
    EXPECT_EQ(writes, 48);
}

// Each press takes one from the budget of 5, so eight frames give five presses. A phase byte of 8
// sets the budget to 0 in a single frame. With the phase back at 5 and a fresh budget, distance 35
// gives no press, so the range starts above 35.
TEST_F(Module189, FiveLongRangePressesAndThePhaseGateEmptiesTheBudget) {
    gauge(100);
    distance(36.0f);
    facing->script_returns({}, 1);
    work_s16(ai_timer_98, 5);
    int presses = 0;
    for (int i = 0; i < 8; ++i) {
        clear_pad();
        frame(handler);
        if (pad_u16(pressed) == 0x8000) ++presses;
    }
    EXPECT_EQ(presses, 5);
    EXPECT_EQ(s16_of(ai_timer_98), 0);
    work_s16(ai_timer_98, 5);
    mem.write_u8(gs + 0x1031, 8);
    frame(handler);
    EXPECT_EQ(s16_of(ai_timer_98), 0);
    mem.write_u8(gs + 0x1031, 5);
    work_s16(ai_timer_98, 5);
    distance(35.0f);
    clear_pad();
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0);
}

TEST_F(Module189, NearAndFacingChoosesAndAStancePressesAndCommits) {
    gauge(100);
    horizontal(11.0f);
    facing->script_returns({}, 1);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 1);
    mem.write_u32(record_a + 0x30, 0x00080000);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(buttons->calls().size(), 1u);
    EXPECT_EQ(u8_of(ai_substate), 2);
    EXPECT_EQ(u8_of(ai_state), 1);
    mem.write_u32(record_a + 0x30, 0);
    horizontal(18.5f);
    // The press moved on to substate 2; going back to 1 lets the wider distance of 18.5 be tested
    // from the choosing step, which then falls back to 0.
    work_u8(ai_substate, 1);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 0);
}

TEST_F(Module189, TheFinishWaitsForTheStepCount) {
    gauge(100);
    horizontal(15.0f);
    facing->script_returns({}, 1);
    under_way(0x80000000u);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 3);
    EXPECT_EQ(u8_of(ai_step_counter), 20);
    // The counter falls by one per frame from 20 to 0 without a press, and the frame that finds it
    // at 0 presses. ASSERT stops at the first early press, as the later counts would mean nothing.
    for (int i = 0; i < 20; ++i) {
        frame(handler);
        ASSERT_EQ(pad_u16(pressed), 0) << i;
    }
    EXPECT_EQ(u8_of(ai_step_counter), 0);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_substate), 4);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 0);
}

}  // namespace
}  // namespace ai_family_test
