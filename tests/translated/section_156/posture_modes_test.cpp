// Posture modes 1, 2 and 5: the guards (down, phase 15, the pending action),
// the motions each mode starts, the posture phase bits of byte +0x33, the
// paired action by A at a gauge above 30, Z released and the hand-overs.
#include <bit>

#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

constexpr uint32_t mode1 = 0x8036EA80, start_mode5 = 0x8036F084, mode5 = 0x8036F0F0, mode2_settle = 0x8036F40C;
constexpr uint32_t start_mode2_loop = 0x8036F528, mode2 = 0x8036F5E8, leave_mode2 = 0x8036F7D4;
constexpr uint32_t mode1_next = 0x8036EBB8, mode2_contact = 0x8036F898, dispatcher = 0x8036E960;
constexpr uint32_t control_handler = 0x8021E59C;
constexpr uint32_t mode5_sequence = 0x80387B60, loop_template = 0x80387B7C, leave_template = 0x80387B88;
// Motion word at model +0x1C that mode 5 ties to posture phase 2; the neighbouring 0x03200061 goes
// with phase 1.
constexpr uint32_t hold_motion = 0x03200062;
constexpr uint16_t button_a = 0x8000, button_z = 0x2000;

// The fakes record float arguments as raw register words, so expected floats are compared by bit
// pattern, without any rounding tolerance.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Fixture that runs the posture handlers directly on task_a. Record A holds the state under test,
// record B the opponent's, and the fakes stand for the routines the handlers call, so a test sees
// both the memory written and the calls made.
class PostureModes : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        dispatch = std::make_unique<testbench::PatchedEntryFake>(dispatcher, velquora::section_156::combatant_mode_dispatch);
        vec_mask = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::set_objects_vec5c_mask_address,
                                                                 velquora::section_11::set_objects_vec5c_mask);
        loop_flags = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::clear_model_flags_0300_address,
                                                                   velquora::section_6::clear_model_flags_0300);
        reset_parts = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::reset_model_part_values_address,
                                                                    velquora::section_6::reset_model_part_values);
        // Loop and leave templates with distinct words. The first two words of each come back as
        // arguments of the vec5c mask call, which shows which template a handler read.
        mem.write_words(loop_template, {0x03200063, 0x00000100, 0x40400000});
        mem.write_words(leave_template, {0x03200065, 0x00000004, 0x40A00000});
        // This value turns up as bits(0.75f) in the blend and mask calls, which proves those
        // arguments come from record A's +0x10.
        mem.write_f32(record_a + 0x10, 0.75f);
        mem.write_u8(gs + 0x1031, 5);
        // A marker address that is none of the states under test. Reading it back from the task
        // means the handler stored no successor.
        mem.write_u32(task_a + 0x1C, 0x80300FF0);
    }
    void TearDown() override {
        // Fakes are dropped in the reverse order of their making and before the base teardown,
        // which would otherwise run while these entries are still patched.
        reset_parts.reset();
        loop_flags.reset();
        vec_mask.reset();
        dispatch.reset();
        CombatMovesTest::TearDown();
    }
    // The posture phase sits in bits 3 and 4 of byte +0x33, so a byte of 0x10 reads as phase 2.
    uint8_t phase() const { return (mem.u8(record_a + 0x33) >> 3) & 3; }
    // The mask 0xE7 clears bits 3 and 4 and keeps the other six. The argument must be 0 to 3,
    // since a 4 would spill into bit 5.
    void set_phase(uint8_t p) { mem.write_u8(record_a + 0x33, static_cast<uint8_t>((mem.u8(record_a + 0x33) & 0xE7) | (p << 3))); }
    // A zero halfword at +0x02 is what the handlers take as down; the same word of record A marks
    // the combatant itself.
    void knock_out_b() { mem.write_u16(record_b + 0x02, 0); }
    // Everything a handler can start besides its own bytes.
    size_t calls_made() const {
        // The stance fake is left out because the down check calls it, and the phase 15 test
        // counts those calls on their own. The part reset fake is not in the sum either.
        return model_motion->blend.calls().size() + model_motion->step.calls().size() + motion->sequence.calls().size() +
               combat->face_side.calls().size() + combat->spawn_action.calls().size() + combat->spawn_paired.calls().size() +
               vec_mask->calls().size() + loop_flags->calls().size() + dispatch->calls().size();
    }
    std::unique_ptr<testbench::PatchedEntryFake> dispatch, vec_mask, loop_flags, reset_parts;
};

// Phase 15: mode 1, mode 5 and mode 2's settle do nothing but the down check (mode 1 clears +0x392 first).
TEST_F(PostureModes, Phase15LeavesOnlyTheDownCheck) {
    for (uint32_t state : {mode1, mode5, mode2_settle}) {
        for (bool down : {false, true}) {
            combat->set_stance.clear_calls();
            mem.write_u8(gs + 0x1031, 15);
            mem.write_u16(record_a + 0x02, down ? 0 : 100);
            // A nonzero start value, so that mode 1's clearing shows and the other two states can
            // be seen to leave the byte alone.
            mem.write_u8(record_a + 0x392, 7);
            mem.write_u8(record_a + 0x390, 5);
            // The fakes keep their calls over the whole loop, so the check compares the sum before
            // and after one handler call rather than expecting zero.
            const size_t before_calls = calls_made();
            testbench::MemorySnapshot before(rdram());
            call_handler(state, task_a);
            EXPECT_EQ(combat->set_stance.calls().size(), down ? 1u : 0u) << std::hex << state;
            if (down) {
                EXPECT_EQ(combat->set_stance.calls()[0].a0, task_a);
                EXPECT_EQ(combat->set_stance.calls()[0].a1, object_array);
            }
            EXPECT_EQ(calls_made(), before_calls) << std::hex << state;
            EXPECT_EQ(mem.u8(record_a + 0x392), state == mode1 ? 0 : 7) << std::hex << state;
            // The allowed range covers +0x392 for all three states; the line above is what pins
            // the clearing to mode 1.
            EXPECT_EQ(unexpected_changes(before, {{record_a + 0x392, 1}}), "") << std::hex << state;
        }
    }
}

TEST_F(PostureModes, AStanceOf5HandsTheTaskToTheActionSpawner) {
    for (uint32_t state : {mode1, mode5, mode2_settle, mode2}) {
        combat->spawn_action.clear_calls();
        mem.write_u8(record_a + 0x390, 5);
        // This word write also sets byte +0x33 to zero, so the phase starts at 0 in each round,
        // and the check below shows the handler does not raise it on this path.
        mem.write_u32(record_a + 0x30, 0x00050000);
        // Mode 2 is last in the list, so the knocked-out opponent, which is never stood up again,
        // does not carry over into the other states.
        if (state == mode2) knock_out_b();
        call_handler(state, task_a);
        ASSERT_EQ(combat->spawn_action.calls().size(), 1u) << std::hex << state;
        EXPECT_EQ(combat->spawn_action.calls()[0].a0, task_a);
        EXPECT_EQ(handler_of(task_a), 0x80300FF0u);
        EXPECT_EQ(phase(), 0);
    }
}

TEST_F(PostureModes, Mode1BlendsIntoItsMotionOverSixFramesThenHandsOn) {
    // All bits set, so the expected 0x3F shows that exactly the top two bits are cleared and the
    // low six survive.
    mem.write_u8(record_a + 0x32, 0xFF);
    mem.write_u8(record_a + 0x392, 1);
    // Five calls leave the marker handler in place; the sixth one, after the loop, stores the next
    // state and sets phase 1.
    for (int f = 1; f <= 5; ++f) {
        call_handler(mode1, task_a);
        EXPECT_EQ(handler_of(task_a), 0x80300FF0u) << f;
    }
    call_handler(mode1, task_a);
    EXPECT_EQ(handler_of(task_a), mode1_next);
    EXPECT_EQ(phase(), 1);
    EXPECT_EQ(mem.u8(record_a + 0x32), 0x3F);
    EXPECT_EQ(mem.u8(record_a + 0x392), 0);
    const testbench::RecordedCall& c = model_motion->blend.calls().back();
    // The last stack word is the blend length of 6, in agreement with the six calls counted above.
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, c.stack[0], c.stack[1]}),
              (std::vector<uint32_t>{object_array, model_a, 0x0190013C, 0, bits(0.75f), 6}));
}

// The start routine writes three things to the model, the sequence pointer at +0x7C and the
// halfwords 3 at +0x80 and 5 at +0x82, then stores mode5 as the handler. The eight allowed bytes
// cover just those three, so a stray write elsewhere fails the test.
TEST_F(PostureModes, Mode5StartsItsSequenceFacingTheSide) {
    testbench::MemorySnapshot before(rdram());
    call_handler(start_mode5, task_a);
    EXPECT_EQ(mem.u32(model_a + 0x7C), mode5_sequence);
    EXPECT_EQ(mem.u16(model_a + 0x82), 5);
    EXPECT_EQ(mem.u16(model_a + 0x80), 3);
    ASSERT_EQ(reset_parts->calls().size(), 1u);
    EXPECT_EQ(reset_parts->calls()[0].a1, model_a);
    ASSERT_EQ(combat->face_side.calls().size(), 1u);
    EXPECT_EQ(combat->face_side.calls()[0].a1, 0u);
    EXPECT_EQ(handler_of(task_a), mode5);
    EXPECT_EQ(unexpected_changes(before, {{model_a + 0x7C, 8}, {task_a + 0x1C, 4}}), "");
}

// {motion, sequence state after the step, phase before, mirror bits, phase after, hands to the control handler}
struct Mode5Case {
    uint32_t motion;
    uint16_t state;
    uint8_t phase_before, mirror, phase_after;
    bool ends;
};
class Mode5Steps : public PostureModes, public testing::WithParamInterface<Mode5Case> {};
// Runs one mode 5 step with the sequence fake deciding the state. An end needs phase 3 to last
// through the step: with state 0 and motion 0x03200061 it gives phase 0 and the control handler,
// while state 2 with the hold motion turns phase 3 back into 2 and the mode goes on.
TEST_P(Mode5Steps, ThePhaseFollowsTheMotion) {
    const Mode5Case c = GetParam();
    // The mode byte must be 5 here, or the handler would leave for the dispatcher before it steps
    // the sequence.
    mem.write_u8(record_a + 0x390, 5);
    mem.write_u8(record_a + 0x392, 1);
    set_phase(c.phase_before);
    // The mirror value occupies bits 5 and 6 of byte +0x31: 3 is stored as 0x60 and 2 as 0x40. The
    // step's last argument is 1 for 3 but 0 for 2, so both bits have to be set.
    mem.write_u8(record_a + 0x31, static_cast<uint8_t>(c.mirror << 5));
    mem.write_u32(model_a + 0x1C, c.motion);
    // The fake stands for the sequence step: it leaves the row's state in the model's halfword
    // +0x80, where the handler reads it afterwards, and returns 0.
    motion->sequence.on_call([this, c](uint8_t*, zephr_context* cx) {
        mem.write_u16(model_a + 0x80, c.state);
        cx->r2 = 0;
    });
    call_handler(mode5, task_a);
    ASSERT_EQ(motion->sequence.calls().size(), 1u);
    EXPECT_EQ(motion->sequence.calls()[0].a2, bits(4.0f));
    EXPECT_EQ(motion->sequence.calls()[0].a3, c.mirror == 3 ? 1u : 0u);
    EXPECT_EQ(phase(), c.phase_after);
    EXPECT_EQ(handler_of(task_a), c.ends ? control_handler : 0x80300FF0u);
    EXPECT_EQ(mem.u8(record_a + 0x390), c.ends ? 0 : 5);
    EXPECT_EQ(mem.u8(record_a + 0x392), 0);
}
INSTANTIATE_TEST_SUITE_P(Frames, Mode5Steps, testing::Values(
    Mode5Case{hold_motion, 0, 1, 0, 2, false}, Mode5Case{0x03200061, 0, 2, 3, 1, false},
    Mode5Case{0x03200061, 2, 1, 2, 1, false},  // state 2 sets phase 2, which the motion word then sets back to 1
    Mode5Case{0x03200061, 0, 3, 0, 0, true}, Mode5Case{hold_motion, 2, 3, 3, 2, false}));

// With mode byte 1 the handler clears the phase and byte +0x328 and calls the dispatcher with the
// task and the object array, without stepping the sequence.
TEST_F(PostureModes, Mode5WithAnotherModeByteGoesBackToTheDispatcher) {
    mem.write_u8(record_a + 0x390, 1);
    mem.write_u8(record_a + 0x328, 3);
    mem.write_u8(record_a + 0x392, 1);
    set_phase(2);
    testbench::MemorySnapshot before(rdram());
    call_handler(mode5, task_a);
    ASSERT_EQ(dispatch->calls().size(), 1u);
    EXPECT_EQ(dispatch->calls()[0].a0, task_a);
    EXPECT_EQ(dispatch->calls()[0].a1, object_array);
    EXPECT_EQ(combat->face_side.calls().size(), 1u) << "it faces the side before it looks at the mode";
    EXPECT_EQ(mem.u8(record_a + 0x328), 0);
    EXPECT_EQ(phase(), 0);
    EXPECT_TRUE(motion->sequence.calls().empty());
    // Byte +0x392 is not in the allowed list, so it must still hold the 1 written above: this path
    // leaves before the clearing that an ordinary mode 5 step does.
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x328, 1}, {record_a + 0x33, 1}}), "");
}

// A gauge of exactly 30 does not start the paired action, 31 does; nor with the opponent in an action.
TEST_F(PostureModes, ThePairedActionNeedsAGaugeAbove30) {
    // {state, gauge, opponent bit 0, paired}
    const std::tuple<uint32_t, uint16_t, uint8_t, bool> rows[] = {
        {mode5, 30, 0, false}, {mode5, 31, 0, true}, {mode5, 31, 1, false},
        {mode2, 30, 0, false}, {mode2, 31, 0, true}, {mode2, 500, 1, false}};
    for (const auto& [state, gauge, opponent_bit, paired] : rows) {
        combat->spawn_paired.clear_calls();
        // Each state gets its own mode byte, 5 or 2, so that mode 5 does not divert to the
        // dispatcher.
        mem.write_u8(record_a + 0x390, state == mode5 ? 5 : 2);
        mem.write_u16(record_a + 0x06, gauge);
        // Byte +0x30 is the top byte of the big-endian status word, so this bit 0 is bit 24 of the
        // word at +0x30.
        mem.write_u8(record_b + 0x30, opponent_bit);
        mem.write_u8(record_a + 0x328, 3);
        mem.write_u32(model_a + 0x1C, hold_motion);
        // A is newly pressed while Z is held. Z has to stay held, because its release is what
        // makes mode 2 give up its posture.
        press(task_a, button_a, button_z);
        call_handler(state, task_a);
        ASSERT_EQ(combat->spawn_paired.calls().size(), paired ? 1u : 0u) << std::hex << state << std::dec << " " << gauge;
        if (paired) {
            EXPECT_EQ(combat->spawn_paired.calls()[0].a0, task_a);
        }
        if (state == mode2) {
            EXPECT_EQ(mem.u8(record_a + 0x328), paired ? 0 : 3);
        }
    }
    // Mode 5 asks for the hold motion as well.
    combat->spawn_paired.clear_calls();
    mem.write_u8(record_a + 0x390, 5);
    mem.write_u32(model_a + 0x1C, 0x03200061);
    call_handler(mode5, task_a);
    EXPECT_TRUE(combat->spawn_paired.calls().empty());
}

// Two calls walk through the settle state. The first, still inside the motion, sets mode 2, phase
// 1 and bit 0x20 of +0x32; the second reaches the motion's end, starts the loop and hands on to
// mode2.
TEST_F(PostureModes, Mode2SettlesThenLoops) {
    mem.write_u8(record_a + 0x32, 0x00);
    mem.write_u8(record_a + 0x392, 1);
    mem.write_u16(model_a + 0x20, 4);  // the step ends the motion at frame 6
    call_handler(mode2_settle, task_a);
    EXPECT_EQ(mem.u8(record_a + 0x390), 2);
    EXPECT_EQ(phase(), 1);
    EXPECT_EQ(mem.u8(record_a + 0x32), 0x20);
    EXPECT_EQ(mem.u8(record_a + 0x392), 0);
    ASSERT_EQ(loop_flags->calls().size(), 1u);
    EXPECT_EQ(loop_flags->calls()[0].a0, object_array);
    EXPECT_EQ(loop_flags->calls()[0].a1, model_a) << "the model record itself";
    EXPECT_EQ(handler_of(task_a), 0x80300FF0u);
    EXPECT_TRUE(vec_mask->calls().empty());
    call_handler(mode2_settle, task_a);
    ASSERT_EQ(vec_mask->calls().size(), 1u);
    const testbench::RecordedCall& c = vec_mask->calls()[0];
    // The second and third arguments are the loop template's first two words, and the fourth is
    // record A's +0x10. The model flags were already cleared one call earlier, before the loop
    // starts.
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{object_array, 0x03200063, 0x00000100, bits(0.75f)}));
    EXPECT_EQ(phase(), 2);
    EXPECT_EQ(handler_of(task_a), mode2);
}

// The rows amount to one condition: mode 2 acts when the fight phase is 5 or the opponent is down,
// and in both cases only with status bit 31 clear. For example phase 4 with the opponent down
// acts, but the same row with bit 31 set does not.
TEST_F(PostureModes, Mode2GoesOnOnlyInPhase5OrWithTheOpponentDown) {
    // {fight phase, opponent down, status bit 31, acts}
    const std::tuple<uint8_t, bool, bool, bool> rows[] = {
        {5, false, false, true}, {4, false, false, false}, {15, false, false, false},
        {15, true, false, true},  // no phase-15 test of its own
        {4, true, false, true}, {5, false, true, false}, {4, true, true, false}};
    for (const auto& [fight_phase, opponent_down, bit31, acts] : rows) {
        model_motion->step.clear_calls();
        mem.write_u8(gs + 0x1031, fight_phase);
        mem.write_u16(record_b + 0x02, opponent_down ? 0 : 100);
        mem.write_u32(record_a + 0x30, bit31 ? 0x80000000u : 0);
        mem.write_u8(record_a + 0x392, 1);
        // Phase 2 with Z held is the steady loop, so a row that acts makes one motion step and
        // does not also run the release path.
        set_phase(2);
        press(task_a, 0, button_z);
        testbench::MemorySnapshot before(rdram());
        call_handler(mode2, task_a);
        EXPECT_EQ(model_motion->step.calls().size(), acts ? 1u : 0u) << int{fight_phase} << opponent_down << bit31;
        if (!acts) {
            // A row that is turned away must write nothing at all, so even +0x392 keeps its 1; the
            // clearing comes after the guard.
            EXPECT_EQ(unexpected_changes(before, {}), "") << int{fight_phase} << opponent_down << bit31;
        } else {
            EXPECT_EQ(mem.u8(record_a + 0x392), 0);
        }
    }
}

TEST_F(PostureModes, Mode2WaitsWhileItsReactionIs1AndTheOpponentStands) {
    // Bit 25 of the status word, that is bit 1 of byte +0x30, holds mode 2 back while the opponent
    // stands. Knocking B out lifts the wait although the bit is still set.
    mem.write_u32(record_a + 0x30, 1u << 25);
    call_handler(mode2, task_a);
    EXPECT_TRUE(model_motion->step.calls().empty());
    knock_out_b();
    call_handler(mode2, task_a);
    EXPECT_EQ(model_motion->step.calls().size(), 1u);
}

// Releasing Z sets phase 3 and faces the side for both types. The type halfword at task +0x36 then
// decides whether the leave motion starts.
TEST_F(PostureModes, ReleasingZLeavesMode2ForType285Only) {
    for (uint16_t type : {80, 285}) {
        mem.write_u16(task_a + 0x36, type);
        mem.write_u32(task_a + 0x1C, mode2);
        // Zeroed so that the 0x40 expected for type 285 is clearly written by the leave; it is the
        // value 2 in the mirror bits 5 and 6.
        mem.write_u8(record_a + 0x31, 0x00);
        set_phase(2);
        press(task_a, 0, 0);
        call_handler(mode2, task_a);
        EXPECT_EQ(phase(), 3) << type;
        EXPECT_EQ(combat->face_side.calls().back().a1, 0u);
        if (type == 285) {
            EXPECT_EQ(handler_of(task_a), mode2_contact);
            EXPECT_EQ(mem.u8(record_a + 0x31), 0x40);
            // A count of one over both rounds, since the round with type 80 came first and made no
            // mask call.
            ASSERT_EQ(vec_mask->calls().size(), 1u);
            const testbench::RecordedCall& c = vec_mask->calls()[0];
            EXPECT_EQ((std::vector<uint32_t>{c.a1, c.a2, c.a3}), (std::vector<uint32_t>{0x03200065, 0x00000004, bits(0.75f)}));
        } else {
            EXPECT_EQ(handler_of(task_a), mode2) << "another type stays with the phase at 3";
            EXPECT_TRUE(vec_mask->calls().empty());
        }
    }
    // Z held keeps the phase.
    set_phase(2);
    press(task_a, 0, button_z);
    call_handler(mode2, task_a);
    EXPECT_EQ(phase(), 2);
}

// Both routines are entered directly, without the settle state or the mode 2 handler before them.
// The start writes the mode byte, the phase and the handler, and nothing else; the leave then
// checks the task's type for itself.
TEST_F(PostureModes, TheLoopStartAndTheLeaveAsCalledByTheFightLayer) {
    testbench::MemorySnapshot before(rdram());
    call_handler(start_mode2_loop, task_a);
    EXPECT_EQ(mem.u8(record_a + 0x390), 2);
    EXPECT_EQ(phase(), 2);
    EXPECT_EQ(handler_of(task_a), mode2);
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x390, 1}, {record_a + 0x33, 1}, {task_a + 0x1C, 4}}), "");
    testbench::MemorySnapshot again(rdram());
    call_handler(leave_mode2, task_a);
    EXPECT_EQ(unexpected_changes(again, {}), "") << "type 80 is left alone";
}

}  // namespace
