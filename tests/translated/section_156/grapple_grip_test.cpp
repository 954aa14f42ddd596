// The grip of a grapple: the entry lookup with the side-grab key and the
// fallback to 62, the limb position, the contact window and the grip handler.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

// The function and handler values are addresses in the emulated memory, not host pointers. A
// handler address is also the value kept in a task's word at 0x1C, so one constant serves both to
// run a handler and to check which one a task holds afterwards.
constexpr uint32_t find_grapple_entry = 0x8036BF98, store_grapple_limb_position = 0x8036C054;
constexpr uint32_t grapple_grip_handler = 0x8036C744, grapple_hold_handler = 0x8036CC5C;
constexpr uint32_t engage_idle_handler = 0x8036B14C, engage_target_hold_handler = 0x8036B0D4;
constexpr uint32_t grapple_table = 0x80387A40, side_grab_flag = 0x8038CC61;
// Scratch place for the limb position, which comes back as three consecutive floats at +0, +4 and
// +8.
constexpr uint32_t out = 0x80309F00;

// The fields a test sets in one 32-byte table row. They are not laid out like the row itself:
// write_table puts each at its own offset. Byte 2 of the row, the mirror flip, has no field here
// and is zero until a test writes it directly.
struct GrappleRow {
    uint8_t key, slot;
    uint16_t grip, release, blend;
    uint32_t sequence;
};

class GrappleGrip : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        cast = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::raycast_nearest_any_surface_address,
                                                             velquora::section_11::raycast_nearest_any_surface);
        grapple_counter = std::make_unique<testbench::PatchedEntryFake>(0x8036BA40, velquora::section_156::start_grapple_counter);
        sidestep = std::make_unique<testbench::PatchedEntryFake>(0x8036D938, velquora::section_156::start_sidestep_escape);
        // Row 0 is the fallback 62. Row 1 alone has a blend count, which the grip handler tests
        // rely on. Key 192 is 64 + 128: with the side-grab flag set, action 64 resolves to it,
        // while action 63, which has no row 191, keeps its plain row.
        write_table({{62, 2, 4, 8, 0, descriptor(1)}, {63, 1, 4, 8, 5, descriptor(2)}, {64, 3, 4, 8, 0, descriptor(3)},
                     {192, 5, 4, 8, 0, descriptor(4)}});
        write_limb_parts();
        mem.write_u8(side_grab_flag, 0);
        mem.write_u8(record_a + 0x2D8, 8);
        mem.write_u8(model_a + 0x74, 0);
        mem.write_u8(model_b + 0x74, 1);
        place(kind_a, 1.0f, 2.0f, 3.0f, 0);
    }
    void TearDown() override {
        sidestep.reset();
        grapple_counter.reset();
        cast.reset();
        CombatMovesTest::TearDown();
    }
    // Replaces the table from row 0 on. Each row is zeroed before its fields go in, so nothing
    // from an earlier table, such as a flip byte, shows through in the bytes GrappleRow does not
    // name.
    void write_table(const std::vector<GrappleRow>& rows) {
        uint32_t at = grapple_table;
        for (const GrappleRow& r : rows) {
            for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(at + i, 0);
            mem.write_u8(at, r.key);
            mem.write_u8(at + 1, r.slot);
            mem.write_u16(at + 4, r.grip);
            mem.write_u16(at + 6, r.release);
            mem.write_u16(at + 8, r.blend);
            mem.write_u32(at + 0x10, r.sequence);
            at += 32;
        }
        // Key 87 ends the table. A shorter table depends on it: after writing a single row, it
        // overwrites the key of row 1, while the rows for 64 and 192 from SetUp are still in
        // memory behind it.
        mem.write_u8(at, 87);
    }
    static uint32_t row(uint32_t k) { return grapple_table + 32 * k; }
    // The mirror value is bits 5 and 6 of the byte at 0x31: 0x40 gives 2 and 0x60 gives 3.
    uint8_t mirror(uint32_t record) const { return (mem.u8(record + 0x31) >> 5) & 3; }
    std::unique_ptr<testbench::PatchedEntryFake> cast;
    std::unique_ptr<testbench::RecordingFake> grapple_counter, sidestep;
};

// Covers a plain match, the side-grab key and the fallback. Action 99 has no row, so the action
// itself is rewritten to 62 and row 0 is returned. A match must leave the combatant's action data
// alone.
TEST_F(GrappleGrip, FindsTheEntryOrFallsBackTo62) {
    const struct {
        uint8_t action, flag;
        uint32_t entry;
        uint8_t action_after;
        bool replaced;
    } cases[] = {{63, 0, row(1), 63, false}, {64, 0, row(2), 64, false}, {64, 1, row(3), 64, false},
                 {63, 1, row(1), 63, false}, {99, 0, row(0), 62, true},   {192, 0, row(3), 192, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << int{c.action} << " flag " << int{c.flag});
        mem.write_u8(record_a + 0x2D9, c.action);
        mem.write_u8(side_grab_flag, c.flag);
        // A marker no real action pointer equals, so a lookup that matches can be seen to leave
        // the word untouched. The 2 written to 0x2DC serves the same end, since the fallback
        // clears that byte.
        mem.write_u32(record_a + 0x2D4, 0x11111111);
        mem.write_u8(record_a + 0x2DC, 2);
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, find_grapple_entry, {record_a}).v0_u32(), c.entry);
        EXPECT_EQ(mem.u8(record_a + 0x2D9), c.action_after);
        // Action data lies in steps of 28 bytes, so the fallback points at 0x801842A0 + 62 x 28 =
        // 0x80184968.
        EXPECT_EQ(mem.u32(record_a + 0x2D4), c.replaced ? 0x801842A0u + 62u * 28u : 0x11111111u);
        EXPECT_EQ(mem.u8(record_a + 0x2DC), c.replaced ? 0 : 2);
    }
}

// A table without 62: one retry, then no entry; the grip hands the combatant back.
TEST_F(GrappleGrip, ATableWithout62EndsTheGrapple) {
    write_table({{63, 1, 4, 8, 0, descriptor(2)}});
    mem.write_u8(record_a + 0x2D9, 99);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, find_grapple_entry, {record_a}).v0_u32(), 0u);
    EXPECT_EQ(mem.u8(record_a + 0x2D9), 62);
    // The failed lookup has already turned the action into 62, so 99 has to be put back for the
    // handler to go through the fallback itself.
    mem.write_u8(record_a + 0x2D9, 99);
    call_handler(grapple_grip_handler, task_a);
    EXPECT_EQ(handler_of(task_a), clear_status_and_step);
}

// Mirror 3 exchanges the two slots of a pair, 0 with 1 and 2 with 3, which amounts to flipping the
// lowest bit. Mirror 0 and 2 keep the slot of the entry. The table is rewritten to add slot 5,
// which lies outside both pairs.
TEST_F(GrappleGrip, TheLimbOfTheEntrySidesSwappedWhenMirrored) {
    const struct {
        uint8_t action;
        uint32_t mirror;
        uint32_t slot;
    } cases[] = {{63, 0, 1}, {63, 3, 0}, {62, 3, 3}, {64, 3, 2}, {64, 2, 3}};
    write_table({{62, 2, 4, 8, 0, descriptor(1)}, {63, 1, 4, 8, 0, descriptor(2)}, {64, 3, 4, 8, 0, descriptor(3)},
                 {65, 5, 4, 8, 0, descriptor(4)}});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << int{c.action} << " mirror " << c.mirror);
        mem.write_u8(record_a + 0x2D9, c.action);
        set_status(record_a, 21, 2, c.mirror);
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
        testbench::call_guest(rdram(), &ctx, store_grapple_limb_position, {out, task_a, object_array});
        const auto p = static_cast<float>(20 + c.slot);  // limb slot i names part 20 + i
        // The parts are spread so that each has its own position relative to the root (1, 2, 3).
        // Slot 2 means part 22 and must give (23, 46, -19), so a wrong slot fails on all three
        // axes.
        EXPECT_EQ(mem.f32(out), 1.0f + p);
        EXPECT_EQ(mem.f32(out + 4), 2.0f + 2.0f * p);
        EXPECT_EQ(mem.f32(out + 8), 3.0f - p);
    }
    mem.write_u8(record_a + 0x2D9, 65);
    set_status(record_a, 21, 2, 3);
    testbench::call_guest(rdram(), &ctx, store_grapple_limb_position, {out, task_a, object_array});
    EXPECT_EQ(mem.f32(out), 1.0f + 25.0f) << "slot 5 has no other side";
}

// Row 1 has grip 4 and release 8. Both are multiplied by the motion speed and cut to whole frames,
// and both ends belong to the window: at speed 1.5 it is 6 to 12, so frame 12 still counts and 13
// does not.
TEST_F(GrappleGrip, TheContactWindowRunsFromTheScaledGripToTheScaledRelease) {
    const struct {
        float speed;
        uint16_t frame;
        float value;
    } cases[] = {{1.5f, 5, 0.0f}, {1.5f, 6, 1.0f}, {1.5f, 12, 1.0f}, {1.5f, 13, 0.0f},
                 {0.7f, 2, 1.0f}, {0.7f, 1, 0.0f}, {0.7f, 5, 1.0f}, {0.7f, 6, 0.0f}};  // 2.8 -> 2, 5.6 -> 5
    mem.write_u8(record_a + 0x2D9, 63);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " frame " << c.frame);
        set_motion(model_a, 0x01B00001, c.frame, c.speed);
        // 0.5 is neither possible result, so the check below proves that the value is written
        // outside the window as well as inside it.
        mem.write_f32(record_a + 0x2F4, 0.5f);
        // Taken after the case is set up, so the comparison sees just what the call changes: the
        // four bytes at 0x2F4.
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, velquora::section_156::update_grapple_contact_window_address, {task_a}).f0, c.value);
        EXPECT_EQ(mem.f32(record_a + 0x2F4), c.value);
        EXPECT_EQ(unexpected_changes(before, {{record_a + 0x2F4, 4}}), "");
    }
}

// While face_side returns 1 the turn is unfinished. The handler must then stay installed and
// change no memory, so that the next frame can repeat it from the same state.
TEST_F(GrappleGrip, TheGripWaitsForTheTurn) {
    combat->face_side.script_returns({1}, 0);
    mem.write_u32(task_a + 0x1C, grapple_grip_handler);
    const testbench::MemorySnapshot before(rdram());
    call_handler(grapple_grip_handler, task_a);
    EXPECT_EQ(handler_of(task_a), grapple_grip_handler);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

// The counter needs state 15 and a request; the escape needs state 14, a request and no wall. All
// other combinations end in the hold. The mirror of the opponent is set to 2 in each case, before
// the outcomes part.
TEST_F(GrappleGrip, TheGripHandsOnToTheCounterTheEscapeOrTheHold) {
    enum Outcome { counter, escape, hold };
    const struct {
        uint8_t state, requested;
        int32_t wall;
        Outcome outcome;
    } cases[] = {{15, 1, 0, counter}, {15, 0, 0, hold}, {14, 1, 0, escape}, {14, 1, 1, hold}, {14, 0, 0, hold}, {0, 1, 0, hold}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " requested " << int{c.requested} << " wall " << c.wall);
        mem.write_u8(record_a + 0x2D9, 63);
        mem.write_u8(record_b + 0x2D8, c.state);
        mem.write_u8(record_b + 0x2DB, c.requested);
        // The actor's state 8 opens its window; the target's zone at yaw 0 is 2.
        mem.write_u8(record_b + 0x2D9, 2);
        mem.write_u8(record_a + 0x2DA, 9);
        mem.write_u8(record_a + 0x2DE, 1);
        mem.write_u32(model_a + 0x7C, 0);
        // Both this link and the model's sequence word are cleared for each case, so a value left
        // by the previous pass cannot stand in for one the handler should have written.
        mem.write_u32(descriptor(2) + 8, 0);
        mem.write_u32(task_b + 0x1C, 0x80390000);
        // A nonzero cast result stands for a wall in the way: state 14 with a request then falls
        // through to the hold.
        cast->script_returns({c.wall}, c.wall);
        grapple_counter->clear_calls();
        sidestep->clear_calls();
        call_handler(grapple_grip_handler, task_a);
        EXPECT_EQ(mirror(record_b), 2);
        ASSERT_EQ(grapple_counter->calls().size(), c.outcome == counter ? 1u : 0u);
        ASSERT_EQ(sidestep->calls().size(), c.outcome == escape ? 1u : 0u);
        if (c.outcome == counter) {
            EXPECT_EQ(grapple_counter->calls()[0].a0, task_b);
            EXPECT_EQ(handler_of(task_a), engage_idle_handler);
            EXPECT_EQ(mem.u32(model_a + 0x7C), 0u) << "no entry loaded";
            EXPECT_EQ(mem.u8(record_a + 0x2DA), 0);
            EXPECT_EQ(mem.u8(record_b + 0x2DB), 1);
            // The counter leaves before any entry is loaded, so the sequence and limb checks below
            // do not apply to it.
            continue;
        }
        EXPECT_EQ(handler_of(task_a), grapple_hold_handler);
        EXPECT_EQ(mem.u32(model_a + 0x7C), descriptor(2));
        EXPECT_EQ(mem.u16(model_a + 0x80), 3) << "a blend count selects state 3";
        EXPECT_EQ(mem.u16(model_a + 0x82), 5);
        // The link at +8 of the sequence points back to the sequence itself, which makes the grip
        // motion repeat until the hold handler lets it go.
        EXPECT_EQ(mem.u32(descriptor(2) + 8), descriptor(2));
        EXPECT_EQ(mem.u8(record_a + 0x2DE), 0);
        // The limb of slot 1: part 21 from the root (1, 2, 3).
        EXPECT_EQ(mem.f32(record_a + 0x314), 22.0f);
        // The byte at 0x2DA says whether the actor really holds the opponent. An escape still puts
        // the actor in the hold handler, but with 0 here, and leaves the opponent's request
        // standing instead of clearing it.
        EXPECT_EQ(mem.u8(record_a + 0x2DA), c.outcome == escape ? 0 : 1);
        EXPECT_EQ(mem.u8(record_b + 0x2DB), c.outcome == escape ? 1 : 0);
        EXPECT_EQ(handler_of(task_b), c.outcome == escape ? 0x80390000u : engage_target_hold_handler);
        if (c.outcome == escape) {
            EXPECT_EQ(sidestep->calls()[0].a0, task_b);
            EXPECT_EQ(sidestep->calls()[0].a1, object_array);
        }
    }
}

// The rate is the halfword at +0x12 of the action's data divided by 100, so 150 gives 1.5. Zero
// means no percentage was given and yields 1.0, not a motion that stands still. Action 62 uses row
// 0, whose blend count is 0, hence state 2.
TEST_F(GrappleGrip, TheMotionRateComesFromTheActionsPercentage) {
    const struct {
        uint16_t percent;
        float rate;
        uint16_t state;
    } cases[] = {{0, 1.0f, 2}, {150, 1.5f, 2}, {100, 1.0f, 2}, {25, 0.25f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "percent " << c.percent);
        mem.write_u8(record_a + 0x2D9, 62);
        mem.write_u32(record_a + 0x2D4, 0x801842A0u + 62u * 28u);
        mem.write_u16(0x801842A0u + 62u * 28u + 0x12, c.percent);
        call_handler(grapple_grip_handler, task_a);
        EXPECT_FLOAT_EQ(mem.f32(record_a + 0x2EC), c.rate);
        EXPECT_EQ(mem.u16(model_a + 0x80), c.state) << "no blend count: state 2";
    }
}

TEST_F(GrappleGrip, AMirroredOffsetMirrorsTheOpponent) {
    mem.write_u8(record_a + 0x2D9, 63);
    mem.write_u16(gs + 0xB98, 100);  // state 8: (4196 - 0) is above 4096
    mem.write_u16(kind_b + 0x12, 0);
    call_handler(grapple_grip_handler, task_a);
    EXPECT_EQ(mirror(record_b), 3);
}

}  // namespace

namespace {

constexpr uint32_t grip_motion = 0x01B00001, strength_factor = 0x8038B120;

// Starts from the grip setup with the hold handler installed and action 63 chosen. The four
// sequences share one motion with last frame 40, so a test picks its moment by the frame alone: 4
// is the grip, 8 the release, 39 the end.
class GrappleHold : public GrappleGrip {
protected:
    void SetUp() override {
        GrappleGrip::SetUp();
        spawn = std::make_unique<testbench::PatchedEntryFake>(velquora::section_156::spawn_combatant_effect_address,
                                                              velquora::section_156::spawn_combatant_effect);
        recovery = std::make_unique<testbench::PatchedEntryFake>(0x80365FE0, velquora::section_156::start_combatant_stance_recovery);
        fall = std::make_unique<testbench::PatchedEntryFake>(0x8036D30C, velquora::section_156::start_stance_fall);
        impact_sound = std::make_unique<testbench::PatchedEntryFake>(0x803697AC, velquora::section_156::play_impact_sound_and_rumble);
        for (uint32_t k = 1; k <= 4; ++k) write_descriptor(k, grip_motion, 0);
        // With strength 10 the limit for the input is 10 x 1.5 = 15.
        mem.write_f64(strength_factor, 1.5);
        mem.write_u8(record_a + 0x2D9, 63);
        motion->last_frame[grip_motion] = 40;
        mem.write_u32(task_a + 0x1C, grapple_hold_handler);
    }
    void TearDown() override {
        impact_sound.reset();
        fall.reset();
        recovery.reset();
        spawn.reset();
        GrappleGrip::TearDown();
    }
    // Puts the model in the middle of row 1's sequence. Passing another motion id imitates a model
    // that has left the grip motion while the sequence word still names the entry.
    void at_frame(uint16_t frame, uint32_t id = grip_motion) {
        mem.write_u32(model_a + 0x7C, descriptor(2));
        mem.write_u16(model_a + 0x80, 0);
        set_motion(model_a, id, frame);
    }
    std::unique_ptr<testbench::PatchedEntryFake> spawn;
    std::unique_ptr<testbench::RecordingFake> recovery, fall, impact_sound;
};

// The grip frame (4): the grip flag, the parts' action 1 and the strength action.
TEST_F(GrappleHold, TheGripFrameStartsTheStrengthAction) {
    const struct {
        uint16_t gauge;
        int16_t strength;
        uint16_t input;
        uint32_t action;
    } cases[] = {{99, 10, 10, 0}, {100, 10, 10, 4}, {100, 10, 16, 1}, {100, 10, 15, 0}, {250, 10, 9, 0}, {100, 0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gauge " << c.gauge << " strength " << c.strength << " input " << c.input);
        at_frame(4);
        mem.write_u16(record_a + 0x300, c.gauge);
        mem.write_u16(record_a + 0x08, static_cast<uint16_t>(c.strength));
        mem.write_u16(record_a + 0x302, c.input);
        // This flag and the next byte start at the opposite of what the grip frame must leave, so
        // both writes are visible.
        mem.write_u8(record_a + 0x2DE, 0);
        mem.write_u8(record_a + 0x2E8, 1);
        neighbours->actor_action.clear_calls();
        neighbours->action_part_models.clear_calls();
        call_handler(grapple_hold_handler, task_a);
        EXPECT_EQ(mem.u8(record_a + 0x2DE), 1);
        EXPECT_EQ(mem.u8(record_a + 0x2E8), 0);
        ASSERT_FALSE(neighbours->action_part_models.calls().empty());
        EXPECT_EQ(neighbours->action_part_models.calls()[0].a2, 1u);
        ASSERT_EQ(neighbours->actor_action.calls().size(), c.action != 0 ? 1u : 0u);
        if (c.action != 0) {
            EXPECT_EQ(neighbours->actor_action.calls()[0].a2, c.action);
        }
        EXPECT_EQ(mem.u8(record_a + 0x392), 3);
    }
}

// The release frame (8) without a throw: the release sound by action, the opponent's stance recovery.
TEST_F(GrappleHold, AReleaseWithoutAThrowRecoversTheOpponent) {
    const struct {
        uint8_t action;
        uint32_t sound;  // 0: the impact sound and rumble
    } cases[] = {{62, 641}, {63, 950}, {64, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << int{c.action});
        mem.write_u8(record_a + 0x2D9, c.action);
        at_frame(8);
        mem.write_u32(descriptor(c.action == 62 ? 1 : c.action == 63 ? 2 : 3) + 8, 0x12345678);
        // at_frame has loaded descriptor(2), which belongs to action 63. The model has to run the
        // sequence of the row under test, so actions 62 and 64 need theirs put in here.
        mem.write_u32(model_a + 0x7C, descriptor(c.action == 62 ? 1 : c.action == 63 ? 2 : 3));
        mem.write_u8(record_a + 0x2DE, 1);
        mem.write_u8(record_a + 0x374, 3);
        // All bits set shows exactly which ones the release clears: 0xFF without bits 0 and 7 is
        // 0x7E.
        mem.write_u8(record_b + 0x30, 0xFF);
        mem.write_f32(record_a + 0x2EC, 2.0f);
        combat->mapped_sound.clear_calls();
        impact_sound->clear_calls();
        recovery->clear_calls();
        call_handler(grapple_hold_handler, task_a);
        EXPECT_EQ(mem.u8(record_a + 0x2DE), 0);
        EXPECT_EQ(mem.f32(record_a + 0x2EC), 1.0f);
        EXPECT_EQ(mem.u8(record_a + 0x374), 0);
        EXPECT_EQ(mem.u8(record_b + 0x30), 0x7E);
        if (c.sound != 0) {
            ASSERT_EQ(combat->mapped_sound.calls().size(), 1u);
            EXPECT_EQ(combat->mapped_sound.calls()[0].a1, c.sound);
        } else {
            ASSERT_EQ(impact_sound->calls().size(), 1u);
            EXPECT_EQ(impact_sound->calls()[0].a2, 1u);
        }
        ASSERT_EQ(recovery->calls().size(), 1u);
        EXPECT_EQ(recovery->calls()[0].a0, task_b);
        EXPECT_EQ(recovery->calls()[0].a1, object_array);
    }
}

// The throw lands (hit state 2): applied once; on the grip motion it spawns the
// effect and throws the opponent, after it only the flag and the rumble.
TEST_F(GrappleHold, TheThrowIsAppliedOnceAndOnlyOnTheGripMotion) {
    const struct {
        uint32_t id;
        bool throws;
    } cases[] = {{grip_motion, true}, {0x01B000FF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "on the grip motion " << c.throws);
        at_frame(6, c.id);
        mem.write_u8(record_a + 0x2E8, 2);
        // The mark that the throw has been applied. It is cleared for each case but not between
        // the two frames of the throwing case, where the counts of effects and falls must stay at
        // one.
        mem.write_u8(record_a + 0x32C, 0);
        mem.write_u8(record_a + 0x374, 0);
        spawn->clear_calls();
        fall->clear_calls();
        neighbours->rumble->clear_calls();
        call_handler(grapple_hold_handler, task_a);
        EXPECT_EQ(mem.u8(record_a + 0x32C), 1);
        ASSERT_GE(neighbours->rumble->calls().size(), 1u);
        EXPECT_EQ(neighbours->rumble->calls()[0].a0, task_a);
        EXPECT_EQ(neighbours->rumble->calls()[0].a1, 8u);
        EXPECT_EQ(neighbours->rumble->calls()[0].a2, 4u);
        // Off the grip motion the mark and the actor's own rumble still happen, but the effect,
        // the opponent's rumble and the fall must not.
        ASSERT_EQ(spawn->calls().size(), c.throws ? 1u : 0u);
        ASSERT_EQ(fall->calls().size(), c.throws ? 1u : 0u);
        if (!c.throws) continue;
        EXPECT_EQ(spawn->calls()[0].a0, task_b);
        EXPECT_EQ(spawn->calls()[0].stack[0] & 0xFF, 3u);
        // Frame 6 lies between the grip frame 4 and the release frame 8, so the contact window is
        // open.
        EXPECT_EQ(mem.f32(record_a + 0x2F4), 1.0f);
        ASSERT_EQ(neighbours->rumble->calls().size(), 2u);
        EXPECT_EQ(neighbours->rumble->calls()[1].a0, task_b);
        EXPECT_EQ(neighbours->rumble->calls()[1].a1, 15u);
        EXPECT_EQ(mem.u8(record_a + 0x374), 0) << "below 0: reset";
        EXPECT_EQ(fall->calls()[0].a0, task_b);
        // A second frame applies nothing again.
        call_handler(grapple_hold_handler, task_a);
        EXPECT_EQ(spawn->calls().size(), 1u);
        EXPECT_EQ(fall->calls().size(), 1u);
    }
}

// At the end of the motion the combatant goes back to clear_status_and_step. A set flip byte in
// the entry also exchanges mirror 2 and 3, in both directions; without it the mirror stays.
TEST_F(GrappleHold, TheEndOfTheSequenceHandsTheCombatantBack) {
    const struct {
        uint8_t flip;
        uint32_t mirror, mirror_after;
    } cases[] = {{0, 2, 2}, {1, 2, 3}, {1, 3, 2}};
    for (const auto& c : cases) {
        mem.write_u8(row(1) + 2, c.flip);
        at_frame(39);
        set_status(record_a, 21, 2, c.mirror);
        // The previous case has replaced the handler, so it is installed again before each run.
        mem.write_u32(task_a + 0x1C, grapple_hold_handler);
        call_handler(grapple_hold_handler, task_a);
        EXPECT_EQ(handler_of(task_a), clear_status_and_step);
        EXPECT_EQ(mirror(record_a), c.mirror_after);
    }
}

}  // namespace
