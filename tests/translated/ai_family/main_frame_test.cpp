// The main handlers' shared frame, through its routines on an AI control
// task (the main handlers that use it have their own tests): the side,
// cam_rel, the gates with options A to D, the stick write's truncation and
// the standard steps.
#include <gtest/gtest.h>

#include "ai_family_harness.h"
#include "testbench/angle_tables.h"
#include "velquora/ai_main_frame.h"
#include "velquora/section_020.h"

namespace ai_family_test {
namespace {

using velquora::ai_family::FrameOptions;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;
namespace s20 = velquora::section_20;

// The two pads lie 0x20 apart. The tests below read held at +2, pressed at +4 and the stick at +6
// and +8.
constexpr uint32_t pad_a = 0x801BBC8C, pad_b = 0x801BBCAC;
// Bits 21 and 22 together; the gates need just one of them.
constexpr uint32_t can_act = 0x00600000;

// Sets up a control task for side B that passes the gates: status can_act and phase 5. r4 must
// hold the control task before a MainFrame is built, as the frame finds its side from it.
class MainFrameTest : public AiModuleTest {
protected:
    void SetUp() override {
        AiModuleTest::SetUp();
        testbench::write_angle_tables(rdram());
        make_ai_tasks(task_b);
        ctx.r4 = control_task;
        mem.write_u32(record_b + 0x30, can_act);
        mem.write_u8(gs + 0x1031, 5);
        // The fakes stand in at the routines' own addresses, recording the arguments and returning
        // what a test scripts.
        hold94 = std::make_unique<testbench::PatchedEntryFake>(s20::ai_hold_counter_94_address, s20::ai_hold_counter_94);
        hold_a8 = std::make_unique<testbench::PatchedEntryFake>(s20::ai_hold_counter_a8_address, s20::ai_hold_counter_a8);
        facing = std::make_unique<testbench::PatchedEntryFake>(s20::facing_within_side_arc_address, s20::facing_within_side_arc);
        buttons = std::make_unique<testbench::PatchedEntryFake>(s20::ai_action_to_buttons_address, s20::ai_action_to_buttons);
    }
    // Undoes SetUp in reverse: the fakes were made after the base fixture's set-up, so they go
    // before its TearDown.
    void TearDown() override {
        hold94.reset();
        hold_a8.reset();
        facing.reset();
        buttons.reset();
        AiModuleTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> hold94, hold_a8, facing, buttons;
};

TEST_F(MainFrameTest, TheSideComesFromTheGrandparent) {
    // The third combatant matches neither task and still gets side B, so B is the fallback and
    // only task_a selects A.
    for (const auto& [combatant, pad, own] : {std::tuple{task_a, pad_a, record_a}, std::tuple{task_b, pad_b, record_b},
                                              std::tuple{uint32_t{0x80399000}, pad_b, record_b}}) {
        make_ai_tasks(combatant);
        MainFrame m(rdram(), &ctx);
        EXPECT_EQ(m.pad(), pad);
        EXPECT_EQ(m.own(), own);
        EXPECT_EQ(m.opp(), own == record_a ? record_b : record_a);
    }
}

// A turn is 0x2000 units. The result is 0x0800 minus the camera, wrapped to one turn: camera
// 0x1000 gives -0x0800, which becomes 0x1800.
TEST_F(MainFrameTest, CamRelIsAQuarterTurnMinusTheCamera) {
    for (const auto& [camera, rel] : {std::pair{0x0000, 0x0800}, std::pair{0x0800, 0x0000}, std::pair{0x2000, 0x0800},
                                      std::pair{0x1000, 0x1800}}) {
        mem.write_u16(gs + 0x232, static_cast<uint16_t>(camera));
        MainFrame m(rdram(), &ctx);
        EXPECT_EQ(m.cam_rel(), rel) << camera;
    }
}

// {own status, phase, ai_state before, options, returns, ai_state after, engaged/substate cleared}
struct GateCase { const char* what; uint32_t status; uint8_t phase, state; FrameOptions options; bool returns; uint8_t state_after; bool cleared; };
class Gates : public MainFrameTest, public testing::WithParamInterface<GateCase> {};
TEST_P(Gates, ReturnWhenTheFighterMustNotAct) {
    const GateCase c = GetParam();
    mem.write_u32(record_b + 0x30, c.status);
    mem.write_u8(gs + 0x1031, c.phase);
    mem.write_u8(control_task + 0x91, c.state);
    // Both bytes start non-zero, so a clear can be told from bytes left alone.
    mem.write_u8(control_task + 0x92, 3);
    mem.write_u8(control_task + 0x95, 1);
    MainFrame m(rdram(), &ctx);
    EXPECT_EQ(m.gates(c.options), c.returns);
    EXPECT_EQ(mem.u8(control_task + 0x91), c.state_after);
    EXPECT_EQ(mem.u8(control_task + 0x92), c.cleared ? 0 : 3);
    EXPECT_EQ(mem.u8(control_task + 0x95), c.cleared ? 0 : 1);
}
// The cases fix the order of the gates. With status 0 in phase 7, ai_state still goes from 1 to 2
// but nothing is cleared: the phase 7 step comes first, then the status check, then the phase gate
// with its clearing. Phases 6 and 15 return without clearing, while 14, 16 and 255 clear.
INSTANTIATE_TEST_SUITE_P(Frame, Gates, testing::Values(
    GateCase{"acting", can_act, 5, 1, {}, false, 1, false},
    GateCase{"state_1_in_phase_7_becomes_2", can_act, 7, 1, {}, true, 2, true},
    GateCase{"without_option_a", can_act, 7, 1, {.phase7_step = false}, true, 1, true},
    GateCase{"without_option_b", can_act, 9, 0, {.clear_in_late_phases = false}, true, 0, false},
    GateCase{"phase_15_clears_nothing", can_act, 15, 0, {}, true, 0, false},
    GateCase{"phase_6_clears_nothing", can_act, 6, 0, {}, true, 0, false},
    GateCase{"phase_14", can_act, 14, 0, {}, true, 0, true},
    GateCase{"phase_16", can_act, 16, 0, {}, true, 0, true},
    GateCase{"phase_255", can_act, 255, 0, {}, true, 0, true},
    GateCase{"cannot_act_returns_before_the_phase_gate", 0, 7, 1, {}, true, 2, false},
    GateCase{"one_of_bits_21_22_is_enough", 0x00200000, 5, 0, {}, false, 0, false},
    GateCase{"bits_25_28_equal_1", can_act | (1u << 25), 5, 0, {}, true, 0, false},
    GateCase{"bits_25_28_equal_2", can_act | (2u << 25), 5, 0, {}, false, 0, false},
    GateCase{"busy", can_act | 0x00010000, 5, 0, {}, true, 0, false}));

TEST_F(MainFrameTest, OptionCReturnsWhileTheOpponentIsStopped) {
    mem.write_u32(record_a + 0x38, 1u << 29);
    MainFrame m(rdram(), &ctx);
    EXPECT_TRUE(m.gates({.opponent_gate = true}));
    EXPECT_FALSE(m.gates({}));
    // Bits 29 and 30 both set no longer stop it: the field is compared with 1, not tested for bit
    // 29.
    mem.write_u32(record_a + 0x38, 3u << 29);
    EXPECT_FALSE(m.gates({.opponent_gate = true}));
}

TEST_F(MainFrameTest, OptionDReturnsOnANonZeroHoldCounter) {
    MainFrame m(rdram(), &ctx);
    // Same options twice, so the counter's result alone decides: 1 returns, 0 goes on.
    hold_a8->script_returns({1, 0});
    EXPECT_TRUE(m.gates({.hold = HoldCounter::a8, .hold_limit = 20}));
    EXPECT_FALSE(m.gates({.hold = HoldCounter::a8, .hold_limit = 20}));
    ASSERT_EQ(hold_a8->calls().size(), 2u);
    EXPECT_EQ(hold_a8->calls()[0].a0, control_task);
    EXPECT_EQ(hold_a8->calls()[0].a1, record_b);
    EXPECT_EQ(hold_a8->calls()[0].a2, pad_b);
    EXPECT_EQ(hold_a8->calls()[0].a3, 20u);
    // A 2 returns just as a 1 does. The single call counted below also shows that the two a8 gates
    // did not reach this counter.
    hold94->script_returns({2});
    EXPECT_TRUE(m.gates({.hold = HoldCounter::h94, .hold_limit = 7}));
    EXPECT_EQ(hold94->calls().size(), 1u);
}

TEST_F(MainFrameTest, TheStickWriteTruncatesTowardZero) {
    MainFrame m(rdram(), &ctx);
    // x is minus the radius times the cosine, y the radius times the sine. Rounding down or to
    // nearest would give -40 here, not -39.
    m.stick_write(39.9f, 0);  // -39.9 x cos 0
    EXPECT_EQ(mem.s16(pad_b + 6), -39);
    EXPECT_EQ(mem.s16(pad_b + 8), 0);
    m.stick_write(79.99f, 2048);  // 79.99 x sin of a quarter turn
    EXPECT_EQ(mem.s16(pad_b + 8), 79);
    EXPECT_EQ(mem.s16(pad_b + 6), 0);
}

TEST_F(MainFrameTest, TowardTurnsTheHeadingByCamRelOnTheCircle) {
    testbench::PatchedEntryFake heading(s20::heading_to_opponent_address, s20::heading_to_opponent);
    heading.script_returns({0x1F00});
    mem.write_u16(gs + 0x232, 0);
    MainFrame m(rdram(), &ctx);
    // 0x1F00 + cam_rel 0x0800 = 0x2700, which wraps at 0x2000 to 0x0700.
    EXPECT_EQ(m.toward_angle(), 0x0700);
    ASSERT_EQ(heading.calls().size(), 1u);
    EXPECT_EQ(heading.calls()[0].a0, control_task);
}

TEST_F(MainFrameTest, PressAndHoldReplaceTheirHalfwords) {
    // Old bits that an OR would keep: 0x0202 would turn into 0x8202 instead of 0x8000.
    mem.write_u16(pad_b + 2, 0x0101);
    mem.write_u16(pad_b + 4, 0x0202);
    MainFrame m(rdram(), &ctx);
    m.press(0x8000);
    m.hold(0x2000);
    EXPECT_EQ(mem.u16(pad_b + 4), 0x8000);
    EXPECT_EQ(mem.u16(pad_b + 2), 0x2000);
}

TEST_F(MainFrameTest, CommitFinishAndFarEntry) {
    mem.write_u8(record_b + 0x32, 0xFE);
    MainFrame m(rdram(), &ctx);
    m.commit();
    ASSERT_EQ(buttons->calls().size(), 1u);
    EXPECT_EQ(buttons->calls()[0].a0, pad_b);
    EXPECT_EQ(buttons->calls()[0].a1, record_b);
    EXPECT_EQ(m.ai_state(), 1);
    EXPECT_EQ(m.substate(), 2);
    // far_entry clears the two low action bits only when they equal 2: 0xFE becomes 0xFC, while
    // 0xFF stays.
    m.far_entry();
    EXPECT_EQ(m.ai_state(), 2);
    EXPECT_EQ(mem.u8(record_b + 0x32), 0xFC);  // action bits 2 cleared
    mem.write_u8(record_b + 0x32, 0xFF);
    m.far_entry();  // bits 3 stay
    EXPECT_EQ(mem.u8(record_b + 0x32), 0xFF);
    // Unlike far_entry, finish clears the two low bits even when they equal 3.
    m.finish();
    EXPECT_EQ(mem.u8(record_b + 0x32), 0xFC);
    EXPECT_EQ(mem.u16(pad_b + 4), 0x8000);
    EXPECT_EQ(m.ai_state(), 0);
}

TEST_F(MainFrameTest, CloseEngageAndLeave) {
    MainFrame m(rdram(), &ctx);
    mem.write_f32(gs + 0xB90, 30.0f);
    // The limit is strict: exactly 30 is not close.
    EXPECT_FALSE(m.close(30.0f));
    mem.write_f32(gs + 0xB90, 29.5f);
    EXPECT_TRUE(m.close(30.0f));
    EXPECT_TRUE(m.engage());
    EXPECT_EQ(m.engaged(), 1);
    EXPECT_EQ(m.substate(), 1);
    EXPECT_FALSE(m.engage());
    mem.write_f32(gs + 0xB90, 40.0f);
    // Once engaged, close() holds past its limit until leave() sees more than 40. The gap between
    // 30 and 40 keeps a fighter near the limit from switching back and forth.
    EXPECT_TRUE(m.close(30.0f));  // engaged
    EXPECT_FALSE(m.leave(40.0f));
    mem.write_f32(gs + 0xB90, 40.5f);
    EXPECT_TRUE(m.leave(40.0f));
    EXPECT_EQ(m.engaged(), 0);
    EXPECT_EQ(m.substate(), 0);
}

TEST_F(MainFrameTest, CounterRules) {
    MainFrame m(rdram(), &ctx);
    mem.write_u16(record_b + 0x06, 100);
    // Bit 20 of the opponent's status is the stance; with the own gauge at 100 the rule also
    // presses.
    mem.write_u32(record_a + 0x30, 0x00100000);
    EXPECT_TRUE(m.counter_rule());
    EXPECT_EQ(mem.u16(pad_b + 4), 0x8000);
    // Emptied so that a press by the calls below would show.
    mem.write_u16(pad_b + 4, 0);
    mem.write_u16(record_a + 0x312, 10);
    EXPECT_FALSE(m.counter_rule(true));  // the stance needs percent_312 of 11
    mem.write_u16(record_a + 0x312, 11);
    mem.write_u16(record_b + 0x06, 99);
    EXPECT_TRUE(m.counter_rule(true));   // returns, but no press without a full gauge
    EXPECT_EQ(mem.u16(pad_b + 4), 0);
    // The stance bit is now clear, so the rule holds through the field at bit 25 alone: 2 meets
    // it, 1 does not.
    mem.write_u32(record_a + 0x30, 2u << 25);
    EXPECT_TRUE(m.counter_rule(true));
    mem.write_u32(record_a + 0x30, 1u << 25);
    EXPECT_FALSE(m.counter_rule());
}

TEST_F(MainFrameTest, WaitStateTwoAndFinishSteps) {
    MainFrame m(rdram(), &ctx);
    m.set_substate(2);
    mem.write_u8(record_b + 0x32, 2);
    m.wait_step(3);
    EXPECT_EQ(m.substate(), 3);
    // The substate is 3 here and still goes to 1: the action bits decide, with 2 giving the
    // argument and 0 giving 1.
    mem.write_u8(record_b + 0x32, 0);
    m.wait_step(3);
    EXPECT_EQ(m.substate(), 1);
    mem.write_u8(record_b + 0x32, 1);
    // Back to 2, so that staying put differs from both other outcomes, 1 and 3.
    m.set_substate(2);
    m.wait_step(3);
    EXPECT_EQ(m.substate(), 2);
    m.set_ai_state(2);
    m.state2_step(4);
    EXPECT_EQ(m.substate(), 4);
    mem.write_u16(record_b + 0x06, 100);
    // The gauge is full for both calls, so facing alone decides: the first call returns false, the
    // second presses and resets ai_state.
    facing->script_returns({0, 1});
    EXPECT_FALSE(m.finish_step());
    EXPECT_TRUE(m.finish_step());
    EXPECT_EQ(m.ai_state(), 0);
    EXPECT_EQ(mem.u16(pad_b + 4), 0x8000);
}

}  // namespace
}  // namespace ai_family_test
