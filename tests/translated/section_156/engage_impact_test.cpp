// The impact phase of an engage action: the target's impacts at the entry's
// frames, the end of the sequence for either role, and the countered actor's
// motion played back before the fight layer takes it.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

// Drives the per-frame handlers of a running engage action and checks what they write, which
// handler they install next and which effects they call. One handler serves both roles: on the
// target it compares the playing motion and frame with the table entry to fire impacts, and on the
// actor it watches for a counter, which hands over to a play-back handler. When a sequence runs
// out it clears the shared state and each role goes on to a different handler. Tests place a model
// at a chosen step and frame, then run a single frame.
constexpr uint32_t engage_impact_handler = 0x8036B264, engage_actor_end_handler = 0x8036B6D4;
constexpr uint32_t engage_target_end_handler = 0x8036B7EC, end_combatant_strike_handler = 0x8036265C;
constexpr uint32_t engage_table = 0x80387860, impact_count = 0x8038CC62, mirrored_parts = 0x8017BC58;
// Three words that the actor's end handler copies into its kind block in state 5.
constexpr uint32_t end_template = 0x80387AE4;
// The actor's descriptor D and its first step S1; the target's descriptor and its steps T1, T2.
constexpr uint32_t actor_motion = 0x01B00001, actor_step_motion = 0x01B00002;
// The impact frames are tied to these two motions: the same frame number in the other step does
// nothing.
constexpr uint32_t target_step_1 = 0x01B00011, target_step_2 = 0x01B00012;

// Builds one table entry with its two descriptor chains, and records the calls for the effect, the
// impact sound and the hold counter.
class EngageImpact : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        spawn = std::make_unique<testbench::PatchedEntryFake>(velquora::section_156::spawn_combatant_fixed_effect_address,
                                                              velquora::section_156::spawn_combatant_fixed_effect);
        impact_sound = std::make_unique<testbench::PatchedEntryFake>(0x803697AC, velquora::section_156::play_impact_sound_and_rumble);
        hold_counter = std::make_unique<testbench::PatchedEntryFake>(0x8036B158, velquora::section_156::step_impact_hold_counter);
        // Descriptors are linked lists ended by a next of 0. The actor's runs 0, 1; the target's
        // runs 2, 3, 4, where 3 plays T1 and 4 plays T2.
        write_descriptor(0, actor_motion, descriptor(1));
        write_descriptor(1, actor_step_motion, 0);
        write_descriptor(2, 0x01B00010, descriptor(3));
        write_descriptor(3, target_step_1, descriptor(4));
        write_descriptor(4, target_step_2, 0);
        for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(engage_table + i, 0);
        mem.write_u8(engage_table, 71);
        mem.write_u8(engage_table + 1, 0x01);         // impact sound 956
        // The part number fills the top five bits of the halfword, hence the shift by 11 and a
        // range of 0 to 31.
        mem.write_u16(engage_table + 2, 12u << 11);   // part 12
        mem.write_u16(engage_table + 4, 3);           // first impact: T1 at frame 3
        mem.write_u16(engage_table + 6, 2);           // second: T2 at frame 2
        mem.write_u16(engage_table + 8, 4);           // sound: T2 at frame 4
        mem.write_u16(engage_table + 0xA, 300);       // the actor's end turn
        mem.write_u32(engage_table + 0x18, descriptor(0));
        mem.write_u32(engage_table + 0x1C, descriptor(2));
        // The end marker follows the single entry, so a search for an action other than 71 stops
        // here.
        mem.write_u8(engage_table + 32, 87);
        // Mapping p to 31 - p gives each part a different mirror, so part 12 must come out as 19
        // when mirrored.
        for (uint32_t p = 0; p < 32; ++p) mem.write_u8(mirrored_parts + p, static_cast<uint8_t>(31 - p));
        mem.write_u8(record_a + 0x2D8, 7);
        mem.write_u8(record_a + 0x2D9, 71);
        // A nonzero byte at +0x2DA marks an actor that was not countered, which keeps the
        // play-back rule out of the other tests.
        mem.write_u8(record_a + 0x2DA, 1);
        // Bit 0x10 is what makes the shared handler treat this side as the target.
        mem.write_u8(record_b + 0x32, 0x10);  // the target's role
        mem.write_u8(model_a + 0x74, 0);
        mem.write_u8(model_b + 0x74, 1);
        place(kind_b, 10.0f, 0.0f, 20.0f, 0);
        mem.write_u32(task_a + 0x1C, engage_impact_handler);
        mem.write_u32(task_b + 0x1C, engage_impact_handler);
    }
    // The fakes go in the reverse order of their creation, before the rig beneath them is taken
    // down.
    void TearDown() override {
        hold_counter.reset();
        impact_sound.reset();
        spawn.reset();
        CombatMovesTest::TearDown();
    }
    // The model in the sequence's step with the motion at the frame, the sequence state 0.
    void play(uint32_t model, uint32_t entry, uint32_t id, uint16_t frame) {
        mem.write_u32(model + 0x7C, entry);
        mem.write_u16(model + 0x80, 0);
        set_motion(model, id, frame);
    }
    std::unique_ptr<testbench::PatchedEntryFake> spawn;
    std::unique_ptr<testbench::RecordingFake> impact_sound, hold_counter;
};

TEST_F(EngageImpact, TheTargetTakesTheImpactsAtTheEntrysFrames) {
    // The frame compared is the one set here, before this frame's step: T1 at 2 gives nothing
    // although it steps to 3. The count picks the reaction: 0 none, 1 action 2 (5 when down), 2
    // action 5.
    const struct {
        uint32_t id;
        uint16_t frame;
        uint32_t mirror, down;
        uint8_t count;
        bool impact, sound_only;
        uint32_t part, action;  // action 0: none
    } cases[] = {
        {target_step_1, 3, 0, 0, 0, true, false, 12, 0},   // the first impact starts no action
        {target_step_2, 2, 0, 0, 1, true, false, 12, 2},   // the second starts action 2
        {target_step_2, 2, 0, 1, 1, true, false, 12, 5},   // or 5 when down
        {target_step_1, 3, 0, 0, 2, true, false, 12, 5},   // later ones 5
        {target_step_1, 3, 3, 0, 0, true, false, 19, 0},   // mirror bits 3: the mirrored part
        {target_step_2, 4, 0, 0, 0, false, true, 0, 0},    // the sound frame
        {target_step_1, 2, 0, 0, 0, false, false, 0, 0},
        {target_step_2, 3, 0, 0, 0, false, false, 0, 0},
        {target_step_1, 4, 0, 0, 0, false, false, 0, 0},   // the sound frame belongs to T2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "motion " << std::hex << c.id << std::dec << " frame " << c.frame << " count " << int{c.count});
        play(model_b, descriptor(3), c.id, c.frame);
        // Two-bit fields of the status word: bits 21-22 hold the mirror state and bits 29-30 the
        // down state.
        set_status(record_b, 21, 2, c.mirror);
        set_status(record_b, 29, 2, c.down);
        // The impact mark starts at 0, so a 1 afterwards can come from this call alone.
        mem.write_u8(record_b + 0x2FA, 0);
        mem.write_u8(impact_count, c.count);
        // The recorders keep their calls across rows, so all six are emptied before the handler
        // runs.
        spawn->clear_calls();
        impact_sound->clear_calls();
        hold_counter->clear_calls();
        combat->mapped_sound.clear_calls();
        neighbours->rumble->clear_calls();
        neighbours->actor_action.clear_calls();
        call_handler(engage_impact_handler, task_b);
        EXPECT_EQ(mem.u8(record_b + 0x2FA), c.impact ? 1 : 0);
        ASSERT_EQ(spawn->calls().size(), c.impact ? 1u : 0u);
        EXPECT_EQ(hold_counter->calls().size(), c.impact ? 1u : 0u);
        EXPECT_EQ(impact_sound->calls().size(), c.sound_only ? 1u : 0u);
        // The sound frame plays the sound without an impact: no effect, no hold step and no mark
        // at +0x2FA.
        if (c.sound_only) {
            EXPECT_EQ(impact_sound->calls()[0].a0, task_b);
            EXPECT_EQ(impact_sound->calls()[0].a2, 0u);
        }
        ASSERT_EQ(neighbours->actor_action.calls().size(), c.action != 0 ? 1u : 0u);
        if (c.action != 0) {
            EXPECT_EQ(neighbours->actor_action.calls()[0].a2, c.action);
        }
        // The checks below index the recorded effect call, which exists for impact rows only.
        if (!c.impact) continue;
        // The part's position of the rig's stand-in: the root + (p, 2p, -p).
        const auto p = static_cast<float>(c.part);
        const auto& s = spawn->calls()[0];
        EXPECT_EQ(s.a0, task_b);
        // The task comes first as an integer, so under the o32 convention the three floats travel
        // in a1 to a3 as raw bits.
        EXPECT_EQ(std::bit_cast<float>(s.a1), 10.0f + p);
        EXPECT_EQ(std::bit_cast<float>(s.a2), 2.0f * p);
        EXPECT_EQ(std::bit_cast<float>(s.a3), 20.0f - p);
        ASSERT_EQ(combat->mapped_sound.calls().size(), 1u);
        EXPECT_EQ(combat->mapped_sound.calls()[0].a0, task_a) << "on the opponent";
        EXPECT_EQ(combat->mapped_sound.calls()[0].a1, 956u);
        ASSERT_EQ(neighbours->rumble->calls().size(), 1u);
        EXPECT_EQ(neighbours->rumble->calls()[0].a1, 10u);
        EXPECT_EQ(neighbours->rumble->calls()[0].a2, 6u);
    }
}

TEST_F(EngageImpact, ATargetStartingItsSequenceTakesNoImpact) {
    play(model_b, descriptor(3), target_step_1, 3);
    // Same motion and frame as a row that does fire, so the sequence state 3 alone holds the
    // impact back.
    mem.write_u16(model_b + 0x80, 3);
    call_handler(engage_impact_handler, task_b);
    EXPECT_TRUE(spawn->calls().empty());
    EXPECT_EQ(mem.u8(record_b + 0x2FA), 0);
}

TEST_F(EngageImpact, TheSoundChoiceBitPicks955Or956) {
    // Clears the low bit of the entry's flag byte; with it set the same impact plays 956.
    mem.write_u8(engage_table + 1, 0x00);
    play(model_b, descriptor(3), target_step_1, 3);
    call_handler(engage_impact_handler, task_b);
    ASSERT_EQ(combat->mapped_sound.calls().size(), 1u);
    EXPECT_EQ(combat->mapped_sound.calls()[0].a1, 955u);
}

// The sequence run out: the side byte, stage, hold bits 28-31 and repeat
// count cleared; the actor turns by the entry's end turn.
TEST_F(EngageImpact, TheEndOfTheSequenceForEitherRole) {
    const struct {
        // The entry's turn of 300 is added, or subtracted with mirror bits 3, and masked to 13
        // bits: 8000 becomes 108 and 100 becomes 7992. The target is not turned.
        uint32_t task;
        uint32_t mirror;
        uint16_t yaw, yaw_after;
        uint32_t next;
    } cases[] = {
        {task_a, 0, 8000, (8000 + 300) & 0x1FFF, end_combatant_strike_handler},
        {task_a, 3, 100, (100 - 300) & 0x1FFF, end_combatant_strike_handler},
        {task_b, 0, 8000, 8000, engage_target_end_handler},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "task " << std::hex << c.task << " mirror " << c.mirror);
        const uint32_t record = c.task == task_a ? record_a : record_b, model = c.task == task_a ? model_a : model_b;
        const uint32_t kind = c.task == task_a ? kind_a : kind_b;
        // Both roles get the last descriptor of their chain, whose next is 0, so the sequence has
        // nowhere to go on to.
        play(model, descriptor(c.task == task_a ? 1 : 4), c.task == task_a ? actor_step_motion : target_step_2, 5);
        set_status(record, 21, 2, c.mirror);
        mem.write_u16(kind + 0x12, c.yaw);
        // Fills the three stage bits but keeps bit 0x10, since the handler needs the role to
        // choose the way out.
        mem.write_u8(record + 0x32, static_cast<uint8_t>(0xE0 | (mem.u8(record + 0x32) & 0x10)));
        // The low half is filled too, to show that clearing bits 28-31 leaves the rest of the byte
        // alone.
        mem.write_u8(record + 0x38, 0xF5);
        mem.write_u8(record + 0x374, 4);
        mem.write_u8(gs + 0x230, 9);
        mem.write_u8(gs + 0x231, 9);
        call_handler(engage_impact_handler, c.task);
        EXPECT_EQ(handler_of(c.task), c.next);
        EXPECT_EQ(mem.u16(kind + 0x12), c.yaw_after);
        EXPECT_EQ(mem.u8(record + 0x32) >> 5, 0);
        EXPECT_EQ(mem.u8(record + 0x38), 0x05);
        EXPECT_EQ(mem.u8(record + 0x374), 0);
        // The cleared byte is the one selected by the model's own side index, 0 for the actor and
        // 1 for the target.
        EXPECT_EQ(mem.u8(gs + (c.task == task_a ? 0x230 : 0x231)), 0);
    }
}

// A countered actor (+0x2DA 0) plays its motion back past frame 10.
TEST_F(EngageImpact, ACounteredActorPlaysBackPastFrame10) {
    // State 7 looks at the descriptor's own motion and state 5 at the first step; the other motion
    // does not count even past frame 10.
    const struct {
        uint8_t state, actor_flag;
        uint32_t id;
        uint16_t frame;
        bool back;
    } cases[] = {
        // The frame after this frame's step: 9 steps to 10, 10 to 11.
        {7, 0, actor_motion, 9, false}, {7, 0, actor_motion, 10, true},      {7, 1, actor_motion, 10, false},
        {7, 0, actor_step_motion, 10, false}, {5, 0, actor_step_motion, 10, true}, {5, 0, actor_motion, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " flag " << int{c.actor_flag} << " frame " << c.frame);
        mem.write_u8(record_a + 0x2D8, c.state);
        mem.write_u8(record_a + 0x2DA, c.actor_flag);
        play(model_a, descriptor(1), c.id, c.frame);
        // A last frame of 40 keeps the motion from ending at 10 or 11, so a handler change can
        // come only from the play-back rule.
        motion->last_frame[c.id] = 40;
        mem.write_u16(model_a + 0x22, 0);
        // An earlier row may have installed the end handler, and rows that expect no change need
        // the impact handler in place.
        mem.write_u32(task_a + 0x1C, engage_impact_handler);
        call_handler(engage_impact_handler, task_a);
        EXPECT_EQ(handler_of(task_a), c.back ? engage_actor_end_handler : engage_impact_handler);
        // Bit 0x0002 of the model's flags is the play-back direction, set together with the
        // handler change.
        EXPECT_EQ((mem.u16(model_a + 0x22) & 0x0002) != 0, c.back);
    }
}

TEST_F(EngageImpact, TheStateFiveHalfTurnIsNotMasked) {
    mem.write_u8(record_a + 0x2D8, 5);
    // The test is for frame 1 after the step, so starting at 0 triggers the turn and starting at
    // 1, which steps to 2, does not.
    play(model_a, descriptor(1), actor_step_motion, 0);  // this frame's step brings it to frame 1
    mem.write_u16(kind_a + 0x12, 5000);
    call_handler(engage_impact_handler, task_a);
    EXPECT_EQ(mem.u16(kind_a + 0x12), 9096) << "5000 + 4096, above 8191";
    // Set again to frame 1 so that the second call's outcome does not depend on where the first
    // left the motion.
    play(model_a, descriptor(1), actor_step_motion, 1);
    call_handler(engage_impact_handler, task_a);
    EXPECT_EQ(mem.u16(kind_a + 0x12), 9096) << "only at frame 1";
}

TEST_F(EngageImpact, TheActorEndWaitsForTheMotionsStart) {
    // The first word is unlike the motion id, so a plain copy of the template would be noticed.
    mem.write_words(end_template, {0x0BAD0001, 0x00000004, std::bit_cast<uint32_t>(2.0f)});
    const struct {
        uint8_t state;
        uint16_t frame;
        bool ends;
        uint16_t yaw_after;
    } cases[] = {{7, 3, false, 7000}, {7, 1, true, 7000}, {5, 1, true, (7000 + 4096) & 0x1FFF}};
    // Frame 3 is still playing back and keeps the handler; frame 1 finishes. State 5 also turns by
    // a half turn, this time masked: 7000 + 4096 = 11096 becomes 2904.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " frame " << c.frame);
        mem.write_u8(record_a + 0x2D8, c.state);
        set_motion(model_a, actor_motion, c.frame);
        mem.write_u16(model_a + 0x22, 0x0002);
        mem.write_u16(kind_a + 0x12, 7000);
        // Zero before the call lets state 7 prove that it leaves the three template words
        // unwritten.
        mem.write_u32(kind_a + 0x5C, 0);
        mem.write_u32(task_a + 0x1C, engage_actor_end_handler);
        const testbench::MemorySnapshot before(rdram());
        call_handler(engage_actor_end_handler, task_a);
        EXPECT_EQ(handler_of(task_a), c.ends ? clear_status_and_step : engage_actor_end_handler);
        EXPECT_EQ(mem.u16(kind_a + 0x12), c.yaw_after);
        if (c.state == 5) {
            EXPECT_EQ(mem.u32(kind_a + 0x5C), actor_motion) << "the template with the descriptor's motion";
            EXPECT_EQ(mem.u32(kind_a + 0x60), 0x00000004u);
            EXPECT_EQ(mem.f32(kind_a + 0x64), 2.0f);
        } else {
            EXPECT_EQ(mem.u32(kind_a + 0x5C), 0u);
        }
        if (!c.ends) {
            // While waiting, the handler may touch the actor's model and nothing else: no yaw, no
            // handler, no record.
            EXPECT_EQ(unexpected_changes(before, {{model_a, model_size}}), "");
        }
    }
}

}  // namespace
