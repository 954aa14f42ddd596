// One close exchange of AI module 165's main handler on the two fighters,
// with the fight layer's own services (heading, facing, the hold counter and
// the action's buttons): engage, commit, wait for the action's end, finish
// with 0x8000 on the pad. The chosen action is one of 37 and above, whose
// commit presses no buttons (the buttons of the lower actions are not known).
#include <gtest/gtest.h>

#include "two_fighters_fixture.h"

namespace fight_test {
namespace {

constexpr uint32_t decision_task = 0x80310000, control_task = 0x80310200;
constexpr uint32_t pad_b = 0x801BBCAC;
constexpr uint32_t handler_165 = 0x8038CFF4;

class Module165Scenario : public TwoFightersTest {
protected:
    void SetUp() override {
        TwoFightersTest::SetUp();
        load_section(165);
        mem.write_u32(decision_task + 0x0C, task_b);
        mem.write_u32(control_task + 0x0C, decision_task);
        mem.write_f32(kind_a + 4, 0.0f);
        mem.write_f32(kind_b + 4, 10.0f);
        mem.write_f32(gs + 0xB90, 10.0f);
        mem.write_u8(gs + 0x1031, 5);
        mem.write_u32(record_b + 0x30, 0x00600000);
        mem.write_u16(record_b + 0x06, 100);
        mem.write_u16(record_b + 0x310, 0x1FFF);  // a facing arc that takes every yaw
        mem.write_u8(record_b + 0x2D9, 40);        // the chosen action
    }
    void frame() { call(handler_165, {control_task, uint32_t{0}}); }
};

TEST_F(Module165Scenario, EngageCommitWaitFinish) {
    frame();
    EXPECT_EQ(mem.u8(control_task + 0x95), 1);
    EXPECT_EQ(mem.u8(control_task + 0x92), 1);
    EXPECT_EQ(mem.u16(pad_b + 4), 0);
    mem.write_u16(pad_b + 2, 0x1234);
    frame();  // commits the chosen action
    EXPECT_EQ(mem.u8(control_task + 0x91), 1);
    EXPECT_EQ(mem.u8(control_task + 0x92), 2);
    EXPECT_EQ(mem.u16(pad_b + 2), 0x1234) << "no buttons for action 40";
    mem.write_u8(record_b + 0x32, 1);  // the action plays
    frame();
    EXPECT_EQ(mem.u8(control_task + 0x92), 2);
    mem.write_u8(record_b + 0x32, 2);  // its end part
    frame();
    EXPECT_EQ(mem.u8(control_task + 0x92), 3);
    frame();  // full gauge and facing: the finish
    EXPECT_EQ(mem.u16(pad_b + 4), 0x8000);
    EXPECT_EQ(mem.u8(control_task + 0x91), 0);
    EXPECT_EQ(mem.u8(record_b + 0x32) & 3, 0);
}

}  // namespace
}  // namespace fight_test

namespace fight_test {
namespace {

// Module 177's wander on the two fighters with nothing to hit: 41 walking
// frames along the kept heading, then a 20-frame turn with one 0x4000 press,
// after which the heading points at the opponent.
class Module177Scenario : public TwoFightersTest {
protected:
    void SetUp() override {
        TwoFightersTest::SetUp();
        load_section(177);
        mem.write_u32(decision_task + 0x0C, task_b);
        mem.write_u32(control_task + 0x0C, decision_task);
        mem.write_u32(gs + 0xF0, object_b);
        mem.write_f32(kind_a + 4, 0.0f);
        mem.write_f32(kind_b + 4, 60.0f);
        mem.write_f32(gs + 0xB90, 60.0f);
        mem.write_u16(gs + 0x232, 0x0800);  // cam_rel 0
        mem.write_u8(gs + 0x1031, 5);
        mem.write_u32(record_b + 0x30, 0x00600000);
        mem.write_u16(control_task + 0x96, 0x0800);
    }
    void frame() { call(0x8038D000, {control_task, uint32_t{0}}); }
};

TEST_F(Module177Scenario, WalksThenTurnsTowardTheOpponent) {
    for (int i = 0; i <= 40; ++i) {
        frame();
        ASSERT_EQ(mem.u16(pad_b + 2), 0x2000) << i;
        ASSERT_EQ(mem.s16(pad_b + 8), 40) << i;
    }
    frame();
    EXPECT_EQ(mem.s16(control_task + 0x98), 20);
    int presses = 0;
    for (int i = 0; i < 20; ++i) {
        mem.write_u16(pad_b + 4, 0);
        frame();
        if (mem.u16(pad_b + 4) == 0x4000) ++presses;
    }
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(mem.s16(control_task + 0x98), 0);
    EXPECT_EQ(mem.s16(control_task + 0x96), 0x1000);  // from x 60 toward x 0
    EXPECT_EQ(mem.s16(control_task + 0xAC), 0);
}

}  // namespace
}  // namespace fight_test

namespace fight_test {
namespace {

// Module 162 from its entry on the two fighters, with the fight layer's own
// services: the far approach, engaging below 18, the commit on a full gauge,
// the guard's end part and the strike with A and a 50-frame wait. The
// chosen action is one of 37 and above, whose commit presses no buttons.
class Module162Scenario : public TwoFightersTest {
protected:
    void SetUp() override {
        TwoFightersTest::SetUp();
        load_section(162);
        mem.write_u32(decision_task + 0x0C, task_b);
        mem.write_u32(control_task + 0x0C, decision_task);
        mem.write_f32(kind_a + 4, 0.0f);
        mem.write_f32(kind_b + 4, 40.0f);
        mem.write_f32(gs + 0xB90, 40.0f);
        mem.write_u16(gs + 0x232, 0x0800);  // cam_rel 0
        mem.write_u8(gs + 0x1031, 5);
        mem.write_u32(record_b + 0x30, 0x00600000);
        mem.write_u16(record_b + 0x06, 100);
        mem.write_u16(record_b + 0x310, 0x1FFF);  // a facing arc that takes every yaw
        mem.write_u8(record_b + 0x2D9, 40);        // the chosen action
    }
    void frame() { call(mem.u32(control_task + 0x1C), {control_task, uint32_t{0}}); }
};

TEST_F(Module162Scenario, ApproachEngageCommitStrike) {
    for (uint32_t o = 0x90; o < 0xA0; ++o) mem.write_u8(control_task + o, 0xFF);
    call(0x8038CFC0, {control_task, uint32_t{0}});  // the entry
    EXPECT_EQ(mem.u32(control_task + 0x1C), 0x8038CFF4u);
    EXPECT_EQ(mem.u16(control_task + 0x9A), 0);
    frame();  // far, the approach counter at 0: a run without Z
    EXPECT_EQ(mem.u16(pad_b + 2), 0);
    EXPECT_NE(mem.u16(pad_b + 6) | mem.u16(pad_b + 8), 0);
    EXPECT_EQ(mem.s16(control_task + 0x9A), -1);
    mem.write_f32(kind_b + 4, 10.0f);
    mem.write_f32(gs + 0xB90, 10.0f);
    frame();  // close: engage
    EXPECT_EQ(mem.u8(control_task + 0x95), 1);
    EXPECT_EQ(mem.u8(control_task + 0x92), 1);
    frame();  // a full gauge commits the chosen action
    EXPECT_EQ(mem.u8(control_task + 0x91), 1);
    EXPECT_EQ(mem.u8(control_task + 0x92), 2);
    mem.write_u8(record_b + 0x32, 2);  // its end part
    frame();
    EXPECT_EQ(mem.u8(control_task + 0x92), 3);
    mem.write_u16(pad_b + 4, 0);
    frame();  // full gauge and facing: the strike
    EXPECT_EQ(mem.u16(pad_b + 4), 0x8000);
    EXPECT_EQ(mem.u8(control_task + 0x91), 0);
    EXPECT_EQ(mem.u8(record_b + 0x32) & 3, 0);
    EXPECT_EQ(mem.s16(control_task + 0x98), 50);
}

}  // namespace
}  // namespace fight_test
