// The start of a paired action and the positioning of the pair: the action
// normalisation, the entry's sequences and the roles, a positioning motion
// found playing, the setup count, the probe mask's motion pairs and the
// positioning frames. Task a acts on task b.
#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

// Guest addresses, passed to the call helpers to run the real code and compared with a task's
// handler word at +0x1C to tell which state it is in.
constexpr uint32_t start_paired_action = 0x80367914, positioning_handler = 0x80367C30, positioning_step = 0x80368020;
constexpr uint32_t idle_handler = 0x80367C24;
// The entries are 20 bytes apart and found by the key in their first byte. The setup count is a
// single byte, so it wraps from 255 to 0.
constexpr uint32_t table = 0x80387010, setup_count = 0x80387254;
// Each action's data is 28 bytes, so action 38 lies at 0x801842A0 + 1064 = 0x801846C8. The record
// keeps this address at +0x2D4.
constexpr uint32_t actions = 0x801842A0;

// Every test starts with a small entry table of known keys, both models in a motion that is not a
// positioning one, and no handler on either task. The phases around the positioning are replaced
// by recorders, so a test sees whether they were reached without their effects on memory.
class PairedStart : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        // Dropping the rig's own replacement lets calls to the start reach the real function.
        combat->paired_action.reset();
        mem.write_u8(gs + 0x1031, 5);
        uint32_t i = 0;
        // Key 78 is left out on purpose: the normalisation accepts that action, but the lookup
        // finds no entry for it. Six entries fill table + 0 to table + 119, and the key 87 that
        // ends the list goes to table + 120.
        for (uint8_t key : {37, 38, 56, 57, 61, 77}) write_entry(i++, key);
        mem.write_u8(table + 20 * i, 87);
        stand_ins = std::make_unique<StandIns>();
        // An odd last frame shows the rounding of the half: 21 / 2 gives 10.
        stand_ins->last_frame.script_returns({}, 21);
        mem.write_u8(setup_count, 0);
        set_motion(model_a, 0x01900010, 3);
        set_motion(model_b, 0x01900011, 3);
        // These values differ from what the start writes, so a field that was skipped can be told
        // from one that was set. The start is expected to leave 2 at +0x80 and 0 at +0x82.
        for (uint32_t m : {model_a, model_b}) {
            mem.write_u32(m + 0x7C, 0x11111111);
            mem.write_u16(m + 0x80, 7);
            mem.write_u16(m + 0x82, 9);
            mem.write_u16(m + 0x22, 0x0300);
        }
        // With the handler words at zero, a later zero means that no handler was installed.
        mem.write_u32(task_a + 0x1C, 0);
        mem.write_u32(task_b + 0x1C, 0);
    }
    void TearDown() override {
        // The replacements go before the base fixture is torn down, in the reverse of the order in
        // which they were set up.
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    // Entry i: the key, its actor and target sequences 0x8039kkk0 / 0x8039kkk4.
    void write_entry(uint32_t i, uint8_t key) {
        const uint32_t e = table + 20 * i;
        // The whole entry is cleared first, so its mode byte, frames and turns are zero and no
        // bytes of an earlier table remain.
        for (uint32_t k = 0; k < 20; k += 4) mem.write_u32(e + k, 0);
        mem.write_u8(e, key);
        mem.write_u32(e + 0x0C, actor_sequence(key));
        mem.write_u32(e + 0x10, target_sequence(key));
    }
    // The key is part of the address, so a wrong entry shows at once: key 38 gives 0x80390260 for
    // the actor and 0x80390264 for the target.
    static uint32_t actor_sequence(uint8_t key) { return 0x80390000u + 0x10u * key; }
    static uint32_t target_sequence(uint8_t key) { return 0x80390004u + 0x10u * key; }
    // Each member replaces one guest function for as long as it lives and records its calls. Begin
    // and place are given no result because the tests look only at whether and how they were
    // called.
    struct StandIns {
        testbench::PatchedEntryFake last_frame{velquora::section_6::get_anim_last_frame_address, velquora::section_6::get_anim_last_frame};
        testbench::PatchedEntryFake probe{s156::probe_walls_around_pair_address, s156::probe_walls_around_pair};
        testbench::PatchedEntryFake begin{s156::begin_paired_impact_phase_address, s156::begin_paired_impact_phase};
        testbench::PatchedEntryFake place{s156::place_held_combatant_address, s156::place_held_combatant};
    };
    std::unique_ptr<StandIns> stand_ins;
};

// With bit 28 clear, 37, 56, 77 and 78 stand while 36, 60 and 79 become 38. With it set, 57 and 61
// stand while 38, 56 and 62 become 57. Bit 28 of the big-endian word at +0x38 is 0x10 in its first
// byte.
TEST_F(PairedStart, TheActionIsNormalisedByBit28) {
    const struct {
        uint8_t wide, action, after;
    } cases[] = {{0, 60, 38}, {0, 77, 77}, {0, 78, 78}, {0, 79, 38}, {0, 37, 37}, {0, 56, 56}, {0, 36, 38},
                 {0x10, 56, 57}, {0x10, 61, 61}, {0x10, 57, 57}, {0x10, 62, 57}, {0x10, 38, 57}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bit 28 " << (c.wide != 0) << " action " << int{c.action});
        mem.write_u8(record_a + 0x38, c.wide);
        mem.write_u8(record_a + 0x2D9, c.action);
        mem.write_u32(record_a + 0x2D4, 0x12345678);
        mem.write_u8(setup_count, 0);
        call_handler(start_paired_action, task_a);
        EXPECT_EQ(mem.u8(record_a + 0x2D9), c.after);
        // The data address is written only when the action changes: 60 becomes 38 and gives
        // 0x801846C8, while 77 stays and leaves the marker 0x12345678.
        EXPECT_EQ(mem.u32(record_a + 0x2D4), c.after != c.action ? actions + 28u * c.after : 0x12345678u);
        if (c.after == 78) continue;  // not in this table
        EXPECT_EQ(mem.u32(model_a + 0x7C), actor_sequence(c.after));
        EXPECT_EQ(mem.u32(model_b + 0x7C), target_sequence(c.after));
    }
}

TEST_F(PairedStart, BothModelsTakeTheEntrysSequencesAndTheRolesAreMarked) {
    mem.write_u8(record_a + 0x2D9, 77);
    // The bytes start with neighbouring bits set, so the test also proves that only the role bits
    // move: 0x1F loses 0x10 and becomes 0x0F, and 0x40 gains 1 and becomes 0x41.
    mem.write_u8(record_a + 0x32, 0x1F);
    mem.write_u8(record_b + 0x30, 0x40);
    mem.write_u8(record_b + 0x32, 0x00);
    mem.write_u8(record_a + 0x2FA, 2);
    mem.write_u8(record_b + 0x2FA, 1);
    // If the start did not clear this count, the step would raise it to 8 and skip the probe, so
    // both the final 1 and the recorded probe depend on the clearing.
    mem.write_u8(setup_count, 7);
    stand_ins->probe.script_returns({}, 0);
    // The object array is filled before the snapshot, so that filling it does not count as a
    // change made by the start.
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
    const testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, start_paired_action, {task_a, object_array});
    EXPECT_EQ(mem.u32(model_a + 0x7C), actor_sequence(77));
    EXPECT_EQ(mem.u32(model_b + 0x7C), target_sequence(77));
    for (uint32_t m : {model_a, model_b}) {
        EXPECT_EQ(mem.u16(m + 0x80), 2);
        EXPECT_EQ(mem.u16(m + 0x82), 0);
    }
    EXPECT_EQ(mem.u8(record_a + 0x32), 0x0F) << "a acts";
    EXPECT_EQ(mem.u8(record_b + 0x30), 0x41) << "b is in the action";
    EXPECT_EQ(mem.u8(record_b + 0x32), 0x10) << "b is the target";
    EXPECT_EQ(mem.u8(record_a + 0x2FA), 0);
    EXPECT_EQ(mem.u8(record_b + 0x2FA), 0);
    // Not a positioning motion: the step ran with the count cleared, probed, found nothing and began.
    EXPECT_EQ(mem.u8(setup_count), 1);
    ASSERT_EQ(stand_ins->probe.calls().size(), 1u);
    EXPECT_EQ(stand_ins->probe.calls()[0].a0, task_a);
    ASSERT_EQ(stand_ins->begin.calls().size(), 1u);
    EXPECT_EQ(stand_ins->begin.calls()[0].a0, task_a);
    EXPECT_EQ(stand_ins->begin.calls()[0].a1, object_array);
    // reset_model_part_values: the blend progress of a's part and a's model byte +0x76.
    EXPECT_EQ(unexpected_changes(before, {{model_a + 0x7C, 8}, {model_b + 0x7C, 8}, {record_a + 0x32, 1}, {record_b + 0x30, 1},
                                          {record_b + 0x32, 1}, {record_a + 0x2FA, 1}, {record_b + 0x2FA, 1}, {setup_count, 1},
                                          {kind_a + 0x50, 4}, {model_a + 0x76, 1}}),
              "");
}

// A missing action keeps its byte, its entry word and the sequences the models hold.
TEST_F(PairedStart, AnActionTheTableDoesNotHoldKeepsTheModelsSequences) {
    // Unlike 36 or 60, action 40 passes the normalisation unchanged, so here it is the table
    // lookup that misses.
    mem.write_u8(record_a + 0x2D9, 40);
    mem.write_u32(record_a + 0x2D4, 0x12345678);
    call_handler(start_paired_action, task_a);
    EXPECT_EQ(mem.u8(record_a + 0x2D9), 40);
    EXPECT_EQ(mem.u32(record_a + 0x2D4), 0x12345678u);
    EXPECT_EQ(mem.u32(model_a + 0x7C), 0x11111111u);
    EXPECT_EQ(mem.u32(model_b + 0x7C), 0x11111111u);
    // Only the sequence word depends on the lookup. The half-word at +0x80 is still set and b is
    // still marked as the target.
    EXPECT_EQ(mem.u16(model_a + 0x80), 2);
    EXPECT_EQ(mem.u8(record_b + 0x32) & 0x10, 0x10);
}

// The motion counts as positioning when k, its distance from 0x01900082, is 0 to 7 or 32 to 35,
// and the cases sit on the edges of both ranges. Such a motion runs backwards while its frame is
// below half of the last frame, otherwise it plays on to its end.
TEST_F(PairedStart, APositioningMotionStillPlayingIsPlayedOutOrBack) {
    const struct {
        uint32_t motion;
        uint16_t frame;
        bool positioning, backwards;
    } cases[] = {
        {0x01900082, 9, true, true},    // last frame 21: 21 / 2 = 10 > 9
        {0x01900089, 10, true, false},  // 10 is not above 10
        {0x019000A2, 0, true, true},
        {0x019000A5, 15, true, false},
        {0x0190008A, 0, false, false},  // k = 8
        {0x019000A1, 0, false, false},  // k = 31
        {0x019000A6, 0, false, false},  // k = 36
        {0x01900081, 0, false, false},  // below the first: k wraps high
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.motion << std::dec << " frame " << c.frame);
        mem.write_u8(record_a + 0x2D9, 38);
        set_motion(model_a, c.motion, c.frame);
        for (uint32_t m : {model_a, model_b}) mem.write_u16(m + 0x22, 0x0300);
        mem.write_u32(task_a + 0x1C, 0);
        mem.write_u32(task_b + 0x1C, 0);
        // A resumed motion must leave the count at 0, not 3, so that the step following the motion
        // probes the walls again instead of going straight to the action.
        mem.write_u8(setup_count, 3);
        stand_ins->probe.clear_calls();
        stand_ins->probe.script_returns({}, 0);
        call_handler(start_paired_action, task_a);
        if (!c.positioning) {
            EXPECT_EQ(stand_ins->probe.calls().size(), 1u) << "the step probes";
            EXPECT_EQ(mem.u16(model_a + 0x22), 0x0300) << "the flags are left";
            continue;
        }
        EXPECT_TRUE(stand_ins->probe.calls().empty());
        EXPECT_EQ(mem.u8(setup_count), 0);
        EXPECT_EQ(handler_of(task_a), positioning_handler);
        EXPECT_EQ(handler_of(task_b), idle_handler);
        // The flag half-word is replaced as a whole on both models: 0x0300 disappears, and 0x0002
        // stands alone for backwards.
        for (uint32_t m : {model_a, model_b}) EXPECT_EQ(mem.u16(m + 0x22), c.backwards ? 0x0002 : 0x0000) << "model " << std::hex << m;
        EXPECT_EQ(mem.u32(object_array), object_a) << "the array refilled";
    }
}

// The count is raised first and the new value decides: 1 and 0 probe, 2 and 255 do not. That is
// why a count of 255, which wraps to 0, probes once more.
TEST_F(PairedStart, OnlyTheFirstStepOfAnActionProbes) {
    const struct {
        uint8_t count, after;
        int32_t mask;
        bool probes;
    } cases[] = {{0, 1, 5, true}, {1, 2, 5, false}, {254, 255, 5, false}, {255, 0, 5, true}, {0, 1, 0, true}, {0, 1, 15, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << int{c.count} << " mask " << c.mask);
        mem.write_u8(setup_count, c.count);
        mem.write_u32(task_a + 0x1C, 0);
        stand_ins->probe.clear_calls();
        stand_ins->begin.clear_calls();
        stand_ins->probe.script_returns({}, c.mask);
        call_handler(positioning_step, task_a);
        EXPECT_EQ(mem.u8(setup_count), c.after);
        EXPECT_EQ(stand_ins->probe.calls().size(), c.probes ? 1u : 0u);
        // A mask of 0 leaves nothing to move away from and 15 has all four bits set. Neither
        // selects a motion, so both begin the action at once, just like a step that did not probe.
        const bool positions = c.probes && c.mask != 0 && c.mask != 15;
        EXPECT_EQ(stand_ins->begin.calls().size(), positions ? 0u : 1u);
        EXPECT_EQ(handler_of(task_a), positions ? positioning_handler : 0u);
    }
}

// The target's motion is always the actor's plus one. Masks 1 and 2 pick 0x01900082 and
// 0x01900084, or 0x019000A2 and 0x019000A4 with bit 28 set. For masks 7 and 11 the actor's mirror
// bits decide: at mirror 2, mask 7 gives 0x01900086 and mask 11 gives 0x01900088, and at mirror 3
// they swap.
TEST_F(PairedStart, TheWallsPickThePositioningMotions) {
    const struct {
        int32_t mask;
        uint8_t wide;
        uint32_t mirror, actor, target;
    } cases[] = {
        {1, 0, 0, 0x01900082, 0x01900083},  {1, 0x10, 0, 0x019000A2, 0x019000A3}, {13, 0x10, 3, 0x019000A2, 0x019000A3},
        {2, 0, 3, 0x01900084, 0x01900085},  {2, 0x10, 0, 0x019000A4, 0x019000A5}, {14, 0x10, 2, 0x019000A4, 0x019000A5},
        {11, 0, 2, 0x01900088, 0x01900089}, {7, 0, 2, 0x01900086, 0x01900087},    {7, 0, 3, 0x01900088, 0x01900089},
        {11, 0, 3, 0x01900086, 0x01900087}, {4, 0, 0, 0x01900086, 0x01900087},    {8, 0, 1, 0x01900086, 0x01900087},
        {12, 0, 2, 0x01900088, 0x01900089}, {3, 0, 3, 0x01900086, 0x01900087},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " bit 28 " << (c.wide != 0) << " mirror " << c.mirror);
        // The count must be back at 0 for each case, or the step would skip the probe and never
        // read the mask.
        mem.write_u8(setup_count, 0);
        mem.write_u8(record_a + 0x38, c.wide);
        set_status(record_a, 21, 2, c.mirror);
        // b keeps mirror 3 throughout, so its flag stays 0x0010 even where a's is 0. For a, mirror
        // 1 or 2 alone does not set the flag; both bits are needed.
        set_status(record_b, 21, 2, 3);
        mem.write_u32(task_b + 0x1C, 0);
        stand_ins->probe.script_returns({}, c.mask);
        call_handler(positioning_step, task_a);
        // make_motion_request: the mirror flag by each task's own mirror bits.
        EXPECT_EQ(mem.u32(kind_a + 0x5C), c.actor);
        EXPECT_EQ(mem.u16(kind_a + 0x62), c.mirror == 3 ? 0x0010 : 0);
        EXPECT_EQ(mem.u32(kind_b + 0x5C), c.target);
        EXPECT_EQ(mem.u16(kind_b + 0x62), 0x0010);
        EXPECT_EQ(handler_of(task_a), positioning_handler);
        EXPECT_EQ(handler_of(task_b), idle_handler);
        EXPECT_EQ(mem.u32(object_array), object_a);
    }
}

TEST_F(PairedStart, ThePositioningStepWritesOnlyTheMotionsAndHandlers) {
    mem.write_u8(setup_count, 0);
    stand_ins->probe.script_returns({}, 2);
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
    const testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, positioning_step, {task_a, object_array});
    EXPECT_EQ(mem.u32(model_a + 0x1C), 0x01900084u) << "the parts' owner takes the request too";
    EXPECT_EQ(mem.u32(model_b + 0x1C), 0x01900085u);
    // The 12 bytes from +0x5C hold a part's motion request with its flags at +0x62, and the 12
    // from the model's +0x1C hold the motion, the frame at +0x20 and the flags at +0x22.
    EXPECT_EQ(unexpected_changes(before, {{setup_count, 1}, {kind_a + 0x5C, 12}, {kind_b + 0x5C, 12}, {model_a + 0x1C, 12},
                                          {model_b + 0x1C, 12}, {model_a + 0x76, 1}, {model_b + 0x76, 1}, {task_a + 0x1C, 4},
                                          {task_b + 0x1C, 4}}),
              "");
}

TEST_F(PairedStart, PositioningStepsBothModelsUntilTheActorsMotionEnds) {
    // The two motions end at different frames, so the test can tell whose end counts: the actor's
    // at 3 finishes the positioning although the target's would run to 9.
    model_motion->last_frame[0x01900086] = 3;
    model_motion->last_frame[0x01900087] = 9;
    set_motion(model_a, 0x01900086, 0);
    set_motion(model_b, 0x01900087, 0);
    for (uint32_t m : {model_a, model_b}) mem.write_u16(m + 0x22, 0);
    // From 1 the next step raises the count to 2 and does not probe, so the end of this motion
    // leads to the action and not to another positioning.
    mem.write_u8(setup_count, 1);  // positioning has begun
    mem.write_u32(task_a + 0x1C, positioning_handler);
    mem.write_u32(task_b + 0x1C, idle_handler);
    mem.write_u8(model_a + 0x74, 0);  // side byte at game_state+0x230
    mem.write_u8(model_b + 0x74, 1);  // and +0x231
    mem.write_u16(gs + 0x230, 0);
    {
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
        const testbench::MemorySnapshot before(rdram());
        // One direct call is checked byte by byte before the frame loop: only the two frame
        // counters and the two side bytes may change.
        testbench::call_guest(rdram(), &ctx, positioning_handler, {task_a, object_array});
        EXPECT_EQ(unexpected_changes(before, {{model_a + 0x20, 2}, {model_b + 0x20, 2}, {gs + 0x230, 2}}), "");
        EXPECT_EQ(mem.u32(object_array), object_a) << "refilled after the opponent's step";
        // The direct call moved both models on by a frame, so they are put back to 0 for the loop
        // to count from 1.
        for (uint32_t m : {model_a, model_b}) mem.write_u16(m + 0x20, 0);
    }
    for (int f = 1; f <= 2; ++f) {
        frame();
        EXPECT_EQ(mem.u16(model_a + 0x20), f);
        EXPECT_EQ(mem.u16(model_b + 0x20), f) << "the target's model is stepped by the actor";
        EXPECT_TRUE(stand_ins->place.calls().empty());
        EXPECT_EQ(mem.u8(gs + 0x230), 1);
        EXPECT_EQ(mem.u8(gs + 0x231), 1);
    }
    // The third frame brings the actor's motion to its last frame, 3. The pair is then placed and
    // the next phase begins within that same frame.
    frame();
    ASSERT_EQ(stand_ins->place.calls().size(), 1u);
    EXPECT_EQ(stand_ins->place.calls()[0].a0, task_a);
    EXPECT_EQ(stand_ins->place.calls()[0].a1 & 0xFF, 0u);
    ASSERT_EQ(stand_ins->begin.calls().size(), 1u) << "the count is 1: the action proper begins";
    EXPECT_EQ(mem.u8(setup_count), 2);
}

}  // namespace
