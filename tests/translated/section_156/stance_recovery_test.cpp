// The stance recovery after a reaction (recovery motion, hold, exit set-up,
// exit sequence) and the waits of reaction sub-states 1 and 4.
#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"
#include "zephr/memory.h"

namespace {

using namespace section156_rig;
namespace s20 = velquora::section_20;

constexpr uint32_t start_recovery = 0x80365FE0, recovery_motion = 0x80366090, hold = 0x80366278;
constexpr uint32_t exit_setup = 0x8036648C, exit_step = 0x80366648;
constexpr uint32_t start_wait_1 = 0x803667C4, wait_1_motion = 0x80366888, hold_wait_1 = 0x80366A0C;
constexpr uint32_t start_wait_4 = 0x80366B30, hold_wait_4 = 0x80366BF4;
constexpr uint32_t return_to_neutral = 0x80222E84, end_strike = 0x8036265C;
constexpr uint32_t recovery_template = 0x80386A00;

class StanceRecovery : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        // Phase 5 is the running fight in these tests. Phase 15 freezes it, and phase 6 holds back
        // some of the steps, as the tables below show.
        mem.write_u8(gs + 0x1031, 5);
        // An empty handler slot lets a test tell "nothing installed" (0) from a hand-over.
        mem.write_u32(task_a + 0x1C, 0);
        // The recovery template: {id, frame 2, flags 0x0040, speed 1.5}.
        mem.write_u32(recovery_template, 0x01FF0000);
        mem.write_u16(recovery_template + 4, 2);
        mem.write_u16(recovery_template + 6, 0x0040);
        mem.write_f32(recovery_template + 8, 1.5f);
        stand_ins = std::make_unique<StandIns>();
        // Both tests answer 0 unless a test scripts another value, so the facing bit is expected
        // clear by default.
        stand_ins->facing.script_returns({}, 0);
        stand_ins->resistance.script_returns({}, 0);
        // The faked sequence reports its end through r2, the guest's return register. It stays
        // unfinished until a test sets sequence_done to 1.
        motion->combatant_sequence.on_call([this](uint8_t*, zephr_context* c) { c->r2 = sequence_done; });
    }
    void TearDown() override {
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    void set_stance(uint8_t v) { set_status(record_a, 19, 2, v); }
    // The sub-state is bits 25..28 of the status word. In byte +0x30 it sits between bit 24 and
    // the down field, so clearing the mask 0x81 there leaves it alone.
    void set_sub(uint8_t v) { set_status(record_a, 25, 4, v); }
    uint8_t sub() const { return (mem.u32(record_a + 0x30) >> 25) & 0xF; }
    uint8_t stance() const { return (mem.u8(record_a + 0x31) >> 3) & 3; }
    void run(uint32_t handler) { call_handler(handler, task_a); }

    // The three fakes are grouped so that one reset removes them together, before the base fixture
    // is torn down.
    struct StandIns {
        testbench::PatchedEntryFake facing{s20::combatant_facing_within_half_arc_address, s20::combatant_facing_within_half_arc};
        testbench::PatchedEntryFake resistance{s20::other_resistance_byte_56_address, s20::other_resistance_byte_56};
        testbench::PatchedEntryFake from_table{velquora::section_11::set_objects_vec5c_from_table_address,
                                               velquora::section_11::set_objects_vec5c_from_table};
    };
    std::unique_ptr<StandIns> stand_ins;
    int32_t sequence_done = 0;
};

TEST_F(StanceRecovery, TheStartClearsTheReactionsMarksAndInstallsTheRecoveryMotion) {
    mem.write_u8(record_a + 0x2FA, 2);
    mem.write_u8(record_a + 0x38, 0xF5);
    mem.write_u8(record_a + 0x31, 0xFF);
    run(start_recovery);
    EXPECT_EQ(mem.u8(record_a + 0x2FA), 0);
    EXPECT_EQ(mem.u8(record_a + 0x38), 0x05);
    EXPECT_EQ(mem.u8(record_a + 0x31), 0x9F) << "the mirror bits cleared";
    EXPECT_EQ(handler_of(task_a), recovery_motion);
    // The slot is emptied again before the snapshot, so an install by the second run would show up
    // as a change.
    mem.write_u32(task_a + 0x1C, 0);
    mem.write_u8(gs + 0x1031, 15);
    const testbench::MemorySnapshot before(rdram());
    run(start_recovery);
    EXPECT_EQ(unexpected_changes(before, {}), "") << "a frozen fight";
}

TEST_F(StanceRecovery, TheRecoveryMotionOfEachStanceBlendsOverThreeFramesThenHolds) {
    // Stances 0 and 1 share a motion, while 2 and 3 have their own. The template's id 0x01FF0000
    // matches none of them, so the expected id cannot have been copied from the template.
    for (const auto& [stance_value, id] : {std::pair{0, 0x0190001Bu}, {1, 0x0190001Bu}, {2, 0x0190001Cu}, {3, 0x0190001Du}}) {
        mem.write_u32(task_a + 0x1C, recovery_motion);
        set_stance(static_cast<uint8_t>(stance_value));
        // Two runs must leave the handler in place and the third must install the hold. Only the
        // handler slot and the stance are set anew for the next stance, so the blend has to start
        // its count over by itself.
        for (int f = 0; f < 2; ++f) run(recovery_motion);
        EXPECT_EQ(handler_of(task_a), recovery_motion) << stance_value;
        run(recovery_motion);
        EXPECT_EQ(handler_of(task_a), hold) << stance_value;
        EXPECT_EQ(mem.u32(model_a + 0x1C), id);
        EXPECT_EQ(mem.u16(model_a + 0x22), 0x0040) << "the template's other fields";
        EXPECT_EQ(mem.f32(model_a + 0x24), 1.5f);
        // The template starts the motion at frame 2, and the single step after the blend makes it
        // 3.
        EXPECT_EQ(mem.u16(model_a + 0x20), 3) << "stepped once after the blend";
    }
}

TEST_F(StanceRecovery, WhoIsOutOfTheFightDecidesFirst) {
    // A next of 0 means that the handler slot stays empty, which goes with the spawned action in
    // these rows. Own health of zero leads to neutral from every handler listed. An opponent
    // without health sends the motion and the hold to the exit set-up, and the set-up on to the
    // exit step. Class 5 spawns the action instead, in the exit step even with a down value of 2.
    struct Case {
        uint32_t handler;
        int16_t own_health, other_health;
        uint8_t own_down, cls;
        uint32_t next;
        bool spawns;
    };
    const Case cases[] = {
        {recovery_motion, 0, 100, 0, 0, return_to_neutral, false}, {recovery_motion, 100, 100, 1, 0, return_to_neutral, false},
        {recovery_motion, 100, 0, 0, 0, exit_setup, false},        {recovery_motion, 100, 100, 0, 5, 0, true},
        {hold, 0, 100, 0, 0, return_to_neutral, false},            {hold, 100, -1, 0, 0, exit_setup, false},
        {exit_setup, 0, 100, 0, 0, return_to_neutral, false},      {exit_setup, 100, 0, 0, 0, exit_step, false},
        {exit_setup, 100, 100, 0, 5, 0, true},                     {exit_step, 0, 100, 0, 0, return_to_neutral, false},
        {exit_step, 100, 100, 2, 5, 0, true},
    };
    for (const Case& c : cases) {
        mem.write_u32(task_a + 0x1C, 0);
        // The whole status word is rebuilt, so stance, sub-state and bit 31 are zero in each case.
        // Down 2 with class 5, for example, gives 0x40050000.
        mem.write_u32(record_a + 0x30, (uint32_t{c.own_down} << 29) | (uint32_t{c.cls} << 16));
        mem.write_u16(record_a + 0x02, static_cast<uint16_t>(c.own_health));
        // Health is stored as 16 raw bits: -1 becomes 0xFFFF, which counts as beaten only if the
        // handler reads it as signed.
        mem.write_u16(record_b + 0x02, static_cast<uint16_t>(c.other_health));
        combat->spawn_action.clear_calls();
        run(c.handler);
        EXPECT_EQ(handler_of(task_a), c.next) << std::hex << c.handler << std::dec << " " << c.own_health << " " << c.other_health;
        EXPECT_EQ(combat->spawn_action.calls().size(), c.spawns ? 1u : 0u) << std::hex << c.handler;
    }
}

TEST_F(StanceRecovery, TheHoldWaitsForItsCountdownAndForZ) {
    // A countdown of 2 is used up by the two runs before Z is pressed. From then on the held
    // button is the only thing keeping the hold, and its release ends it.
    mem.write_u16(record_a + 0x312, 2);
    mem.write_u32(task_a + 0x1C, hold);
    mem.write_u8(record_a + 0x30, 0x81);
    mem.write_u8(record_a + 0x32, 0xFF);
    run(hold);
    EXPECT_EQ(mem.u8(record_a + 0x30) & 0x81, 0) << "bits 31 and 24 cleared";
    // 0xFF to 0x1F drops the top three bits of the byte, which are bits 15..13 of the status word.
    EXPECT_EQ(mem.u8(record_a + 0x32), 0x1F);
    EXPECT_EQ(mem.u16(record_a + 0x312), 1);
    EXPECT_EQ(mem.u8(record_a + 0x392), 1);
    run(hold);
    EXPECT_EQ(mem.u16(record_a + 0x312), 0);
    press(task_a, 0, 0x2000);
    // Several frames are run with the countdown already at 0, to show that holding Z has no time
    // limit of its own within them.
    for (int f = 0; f < 4; ++f) run(hold);
    EXPECT_EQ(sub(), 2) << "Z held keeps the stance";
    EXPECT_EQ(handler_of(task_a), hold);
    press(task_a, 0, 0);
    run(hold);
    EXPECT_EQ(sub(), 0);
    EXPECT_EQ(handler_of(task_a), exit_setup);
}

TEST_F(StanceRecovery, TheHoldBySubStateAndPhase) {
    // In phase 5, sub-states 1 and 4 both stay in the hold, but 1 steps its motion and 4 leaves it
    // still. Sub-state 3 is reset to 0 and leaves like 0. In phase 6 the reset of 3 still happens,
    // though the motion does not step and the handler does not change. Phase 15 does nothing.
    const struct {
        uint8_t substate, phase, sub_after;
        bool steps, leaves;
    } cases[] = {{1, 5, 1, true, false}, {4, 5, 4, false, false}, {3, 5, 0, true, true}, {0, 5, 0, true, true},
                 {0, 6, 0, false, false}, {3, 6, 0, false, false}, {0, 15, 0, false, false}};
    for (const auto& c : cases) {
        mem.write_u32(task_a + 0x1C, hold);
        mem.write_u32(record_a + 0x30, 0);
        set_sub(c.substate);
        mem.write_u8(gs + 0x1031, c.phase);
        // With the frame at 0 a single step reads back as 1, and a countdown of 0 keeps the timer
        // from being the reason to stay.
        mem.write_u16(model_a + 0x20, 0);
        mem.write_u16(record_a + 0x312, 0);
        run(hold);
        EXPECT_EQ(sub(), c.phase == 15 ? c.substate : c.sub_after) << int{c.substate} << " phase " << int{c.phase};
        EXPECT_EQ(mem.u16(model_a + 0x20), c.steps ? 1 : 0) << int{c.substate} << " phase " << int{c.phase};
        EXPECT_EQ(handler_of(task_a), c.leaves ? exit_setup : hold) << int{c.substate} << " phase " << int{c.phase};
    }
}

TEST_F(StanceRecovery, TheExitSequenceOfEachStanceRunsToTheStandingState) {
    // The set-up chooses the exit sequence by stance and stores its descriptor at model +0x7C.
    // Stances 0 and 1 share one, as they do for the recovery motion.
    const struct {
        uint8_t stance;
        uint32_t descriptor;
    } cases[] = {{0, 0x80386450}, {1, 0x80386450}, {2, 0x80386480}, {3, 0x80386470}};
    for (const auto& c : cases) {
        mem.write_u32(task_a + 0x1C, exit_setup);
        mem.write_u32(record_a + 0x30, 0);
        set_stance(c.stance);
        // The fake outlives the loop, so its record is cleared to count the calls of one stance at
        // a time.
        stand_ins->from_table.clear_calls();
        run(exit_setup);
        EXPECT_EQ(mem.u32(model_a + 0x7C), c.descriptor);
        EXPECT_EQ(mem.u16(model_a + 0x80), 2);
        ASSERT_EQ(stand_ins->from_table.calls().size(), 1u);
        EXPECT_EQ(stand_ins->from_table.calls()[0].a2, 1u);
        EXPECT_EQ(handler_of(task_a), exit_step);
    }
    // Sub-states 1 and 4 and bit 31 keep the set-up waiting while the opponent stands.
    for (const auto& [substate, top] : {std::pair{1, 0}, {4, 0}, {0, 0x80}}) {
        mem.write_u32(task_a + 0x1C, exit_setup);
        mem.write_u32(record_a + 0x30, 0);
        set_sub(static_cast<uint8_t>(substate));
        // The top bit is OR-ed in because the sub-state just written shares this byte; a plain
        // write would erase it.
        mem.write_u8(record_a + 0x30, static_cast<uint8_t>(mem.u8(record_a + 0x30) | top));
        run(exit_setup);
        EXPECT_EQ(handler_of(task_a), exit_setup) << substate << " " << top;
        // The same task is run again with nothing changed but the opponent's health, so that alone
        // must release the wait.
        mem.write_u16(record_b + 0x02, 0);
        run(exit_setup);
        EXPECT_EQ(handler_of(task_a), exit_step) << "the opponent beaten: at once";
        // The opponent gets its health back, or the next pair would pass straight through without
        // waiting.
        mem.write_u16(record_b + 0x02, 100);
    }
    // The exit sequence: the stance follows the motion, the facing bit, the end.
    mem.write_u32(task_a + 0x1C, exit_step);
    set_motion(model_a, 0x0190001A);
    // The facing bit starts set, so the run has to clear it when both tests answer 0.
    mem.write_u8(record_a + 0x33, 0x80);
    run(exit_step);
    EXPECT_EQ(stance(), 3);
    EXPECT_EQ(mem.u8(record_a + 0x33) & 0x80, 0) << "neither facing test";
    set_motion(model_a, 0x01900077);
    // One positive answer from the resistance test is enough to set the facing bit, even though
    // the other test still answers 0.
    stand_ins->resistance.script_returns({1});
    run(exit_step);
    EXPECT_EQ(stance(), 0);
    EXPECT_EQ(mem.u8(record_a + 0x33) & 0x80, 0x80);
    EXPECT_EQ(stand_ins->resistance.calls().back().a0, record_a);
    EXPECT_EQ(handler_of(task_a), exit_step);
    sequence_done = 1;
    // The side byte starts at 1 so that its reset at the end of the sequence is visible.
    mem.write_u8(gs + 0x230, 1);
    run(exit_step);
    EXPECT_EQ(handler_of(task_a), end_strike);
    EXPECT_EQ(mem.u8(gs + 0x230), 0) << "side byte 0";
}

TEST_F(StanceRecovery, TheWaitStartsClearTheReactionsFields) {
    // Sub-state 1 goes through a motion handler first, while sub-state 4 goes directly to its
    // hold.
    for (const auto& [start, next] : {std::pair{start_wait_1, wait_1_motion}, {start_wait_4, hold_wait_4}}) {
        mem.write_u8(record_a + 0x30, 0xFF);
        mem.write_u8(record_a + 0x31, 0xFF);
        mem.write_u8(record_a + 0x38, 0xFF);
        for (uint32_t f : {0x2F1u, 0x391u, 0x393u}) mem.write_u8(record_a + f, 9);
        mem.write_u8(gs + 0x230, 1);
        run(start);
        // 0xFF to 0x7E clears bits 31 and 24 and keeps the down field and the sub-state. In the
        // next byte only the top bit goes, so stance and mirror bits stay as they were.
        EXPECT_EQ(mem.u8(record_a + 0x30), 0x7E);
        EXPECT_EQ(mem.u8(record_a + 0x31), 0x7F);
        EXPECT_EQ(mem.u8(record_a + 0x38), 0x0F);
        for (uint32_t f : {0x2F1u, 0x391u, 0x393u}) EXPECT_EQ(mem.u8(record_a + f), 0) << std::hex << f;
        EXPECT_EQ(mem.u8(gs + 0x230), 0);
        EXPECT_EQ(handler_of(task_a), next);
    }
}

TEST_F(StanceRecovery, TheWaitOfSubState1BlendsItsLoopingMotionAndHolds) {
    mem.write_u32(task_a + 0x1C, wait_1_motion);
    set_sub(1);
    for (int f = 0; f < 5; ++f) run(wait_1_motion);
    EXPECT_EQ(handler_of(task_a), hold_wait_1);
    EXPECT_EQ(mem.u32(model_a + 0x1C), 0x01900073);
    EXPECT_EQ(mem.u16(model_a + 0x22) & 0x0100, 0x0100);
    // The wait ends by stepping the action state, when the sub-state is no longer 1 or the
    // opponent has no health left. In the hold an opponent who is down ends it too. In phase 6 the
    // motion stands still, but those exits still work: sub-state 0 in phase 6 steps the state.
    const struct {
        uint32_t handler;
        uint8_t substate, phase;
        int16_t other_health;
        uint8_t other_down;
        bool steps_state, steps_motion;
    } cases[] = {
        {wait_1_motion, 2, 5, 100, 0, true, false}, {wait_1_motion, 1, 5, 0, 0, true, false},
        {hold_wait_1, 1, 5, 100, 0, false, true},   {hold_wait_1, 1, 6, 100, 0, false, false},
        {hold_wait_1, 1, 6, 100, 1, true, false},   {hold_wait_1, 0, 6, 100, 0, true, false},
        {hold_wait_1, 1, 5, 0, 0, true, false},
    };
    for (const auto& c : cases) {
        mem.write_u32(record_a + 0x30, 0);
        set_sub(c.substate);
        mem.write_u8(gs + 0x1031, c.phase);
        mem.write_u16(record_b + 0x02, static_cast<uint16_t>(c.other_health));
        // The shift puts the value in bits 5 and 6 of the byte, the down field, and clears the
        // rest of the opponent's byte.
        mem.write_u8(record_b + 0x30, static_cast<uint8_t>(c.other_down << 5));
        mem.write_u16(model_a + 0x20, 0);
        combat->step_action_state.clear_calls();
        run(c.handler);
        ASSERT_EQ(combat->step_action_state.calls().size(), c.steps_state ? 1u : 0u) << std::hex << c.handler << std::dec << " " << int{c.substate};
        if (c.steps_state) {
            EXPECT_EQ(combat->step_action_state.calls()[0].a2, 5u);
        }
        // The frame is compared for the hold alone; the motion handler's rows check just the state
        // step.
        if (c.handler == hold_wait_1) {
            EXPECT_EQ(mem.u16(model_a + 0x20), c.steps_motion ? 1 : 0) << int{c.phase};
        }
    }
}

TEST_F(StanceRecovery, TheWaitOfSubState4) {
    // An opponent without health clears both the sub-state and the byte at +0x396, while a
    // sub-state that is already 0 leaves that byte at 3. The state is then stepped in phase 5 but
    // not in phase 6, unlike the wait of sub-state 1. Own health of zero sets the stance and keeps
    // the sub-state. In phase 15 both values stay even with the opponent beaten.
    const struct {
        uint8_t substate, phase, stun;
        int16_t other_health, own_health;
        bool steps_state, sets_stance;
        uint8_t sub_after, stun_after;
    } cases[] = {
        {4, 5, 3, 100, 100, false, false, 4, 3}, {4, 6, 3, 0, 100, false, false, 0, 0}, {4, 5, 3, 0, 100, true, false, 0, 0},
        {0, 5, 3, 100, 100, true, false, 0, 3},  {0, 6, 3, 100, 100, false, false, 0, 3}, {4, 5, 3, 100, 0, false, true, 4, 3},
        {4, 15, 3, 0, 100, false, false, 4, 3},
    };
    for (const auto& c : cases) {
        mem.write_u32(record_a + 0x30, 0);
        set_sub(c.substate);
        mem.write_u8(record_a + 0x396, c.stun);
        mem.write_u8(gs + 0x1031, c.phase);
        mem.write_u16(record_b + 0x02, static_cast<uint16_t>(c.other_health));
        mem.write_u16(record_a + 0x02, static_cast<uint16_t>(c.own_health));
        // The byte is set before each run, so that its clearing shows in the frozen case as well.
        mem.write_u8(record_a + 0x392, 1);
        combat->step_action_state.clear_calls();
        combat->set_stance.clear_calls();
        run(hold_wait_4);
        EXPECT_EQ(combat->step_action_state.calls().size(), c.steps_state ? 1u : 0u) << int{c.substate} << " " << int{c.phase};
        EXPECT_EQ(combat->set_stance.calls().size(), c.sets_stance ? 1u : 0u);
        EXPECT_EQ(sub(), c.sub_after) << int{c.substate} << " " << int{c.phase};
        EXPECT_EQ(mem.u8(record_a + 0x396), c.stun_after);
        EXPECT_EQ(mem.u8(record_a + 0x392), 0) << "cleared first, also in a frozen fight";
    }
}

}  // namespace
