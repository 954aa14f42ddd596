// The paired hold: the threshold of the actor's action, the run back, and
// the target's decision at the start: role exchange, hold break or release.
// Task a is the target (role bit 12), task b the actor.
#include <bit>

#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"
#include "zephr/memory.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;
namespace s20 = velquora::section_20;

constexpr uint32_t hold = 0x8036920C, release = 0x803693E4, impact_handler = 0x80368374, hold_control = 0x8035DF80;
constexpr uint32_t fraction = 0x8038AD60, release_template = 0x80385650, table = 0x80387010;

class PairedHold : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        mem.write_u8(gs + 0x1031, 5);
        mem.write_f64(fraction, 0.5);
        // The release motion: the motion word, a halfword of 0, the flags 0x0040 and the float
        // 1.0. The release cases below look for this word and these flags in both models.
        mem.write_u32(release_template, 0x01900090);
        mem.write_u16(release_template + 4, 0);
        mem.write_u16(release_template + 6, 0x0040);
        mem.write_f32(release_template + 8, 1.0f);
        // Memory is big-endian, so 0x10 in the byte at +0x32 is bit 12 of the word at +0x30.
        mem.write_u8(record_a + 0x32, 0x10);  // task a is the target
        stand_ins = std::make_unique<StandIns>();
        stand_ins->last_frame.script_returns({}, 21);
        // Entries 78 and 79, then the end.
        for (const auto& [i, key] : {std::pair{0u, 78}, {1u, 79}}) {
            // Entries are 20 bytes long and found by the key in their first byte. The word at
            // +0x0C is the actor's sequence and the one at +0x10 the target's. For key 78 they are
            // 0x8039004E and 0x8039104E.
            const uint32_t e = table + 20 * i;
            for (uint32_t k = 0; k < 20; k += 4) mem.write_u32(e + k, 0);
            mem.write_u8(e, static_cast<uint8_t>(key));
            mem.write_u32(e + 0x0C, 0x80390000 + key);
            mem.write_u32(e + 0x10, 0x80391000 + key);
        }
        // The third entry, at 2 x 20 = 40, has the key 87 that closes the table, so a search stops
        // here.
        mem.write_u8(table + 40, 87);
    }
    void TearDown() override {
        // Destroying the fakes together, before the base teardown, ends the patches in the reverse
        // order of SetUp.
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    struct StandIns {
        testbench::PatchedEntryFake last_frame{velquora::section_6::get_anim_last_frame_address, velquora::section_6::get_anim_last_frame};
        testbench::PatchedEntryFake hold_break{s156::start_hold_break_address, s156::start_hold_break};
        testbench::PatchedEntryFake gauge{s20::clamp_side_gauge_address, s20::clamp_side_gauge};
        testbench::PatchedEntryFake counter{s20::bump_side_counter_address, s20::bump_side_counter};
    };
    std::unique_ptr<StandIns> stand_ins;
};

TEST_F(PairedHold, TheHoldEndsPastTheThresholdOfTheActorsAction) {
    // A frame equal to the threshold still holds: with actions 43 and 50, frame 10 stays and 11
    // leaves. Action 60 stays at 0 and leaves at 1, so its threshold is 0 and not the 10 worked
    // out from the last frame.
    const struct {
        uint8_t action;
        bool target;
        uint16_t frame;
        bool leaves;
    } cases[] = {{60, true, 0, false}, {60, true, 1, true}, {59, false, 1, true}, {43, true, 10, false}, {43, true, 11, true},
                 {50, true, 10, false}, {50, true, 11, true}, {50, false, 11, true}};
    // Last frame 21 x 0.5 = 10.5: threshold 10.
    for (const auto& c : cases) {
        // The case before may have moved the tasks on to the release handler, so both start again
        // in the hold.
        for (uint32_t t : {task_a, task_b}) mem.write_u32(t + 0x1C, hold);
        mem.write_u8(record_a + 0x32, c.target ? 0x10 : 0x00);
        mem.write_u8(record_b + 0x2D9, c.action);  // the actor's action when a is the target
        mem.write_u8(record_a + 0x2D9, c.action);  // its own when a acts
        // The contract stepper counts the sequence's frame; the threshold is tested after it.
        mem.write_u16(model_a + 0x80, 0);
        // The motion starts one frame before the one under test, but not below 0: frame 11 starts
        // at 10, and frames 1 and 0 both start at 0.
        set_motion(model_a, 0x01900091, static_cast<uint16_t>(c.frame - 1 + (c.frame == 0 ? 1 : 0)));
        // The fake writes the case's frame straight into the model. It captures the loop variable
        // by reference, so it is installed anew for each case and must not run after the loop.
        motion->combatant_sequence.on_call([&](uint8_t* rdram, zephr_context* call) {
            zephr::store_u16(rdram, model_a + 0x20, c.frame);
            call->r2 = 0;
        });
        // The flags are cleared so that a 0x0002 found afterwards was set in this case, when the
        // hold was left.
        mem.write_u16(model_a + 0x22, 0);
        call_handler(hold, task_a);
        EXPECT_EQ(handler_of(task_a), c.leaves ? release : hold) << int{c.action} << " frame " << c.frame;
        EXPECT_EQ(mem.u16(model_a + 0x22) & 0x0002, c.leaves ? 0x0002 : 0) << "played backwards";
    }
}

TEST_F(PairedHold, TheTargetDecidesAtTheStart) {
    // State 16 with 2DB set exchanges the roles and state 17 with 2DA set breaks the hold. A state
    // without its flag releases both. An exchange needs action 79 when wide and 78 otherwise, and
    // an action that already fits is kept.
    const struct {
        const char* name;
        uint8_t state, flag_2db, flag_2da, wide, action;
        // In the hold break case start_hold_break is a fake that changes no handler, so a stays in
        // release and b in hold. The count of its calls is what shows the decision.
        uint32_t own_next, other_next;
        bool breaks;
        uint8_t action_after;
    } cases[] = {
        {"exchange, action kept", 16, 1, 0, 0, 78, impact_handler, impact_handler, false, 78},
        {"exchange, 79 becomes 78", 16, 1, 0, 0, 79, impact_handler, impact_handler, false, 78},
        {"exchange, 36 becomes 78", 16, 1, 0, 0, 36, impact_handler, impact_handler, false, 78},
        {"exchange, wide: 79", 16, 1, 0, 0x10, 40, impact_handler, impact_handler, false, 79},
        {"hold break", 17, 0, 1, 0, 40, release, hold, true, 40},
        {"state 16 without 2DB: release", 16, 0, 0, 0, 40, hold_control, hold_control, false, 40},
        {"state 17 without 2DA: release", 17, 0, 0, 0, 40, hold_control, hold_control, false, 40},
    };
    for (const auto& c : cases) {
        mem.write_u32(task_a + 0x1C, release);
        mem.write_u32(task_b + 0x1C, hold);
        mem.write_u32(record_a + 0x30, (1u << 24) | 0x1000);  // in an action, the target
        // Bit 24 marks b as in an action too, and bits 21 and 22 are its mirror bits. Bit 12 is
        // clear, which makes b the actor.
        mem.write_u32(record_b + 0x30, (1u << 24) | (3u << 21));
        mem.write_u8(record_a + 0x2D8, c.state);
        mem.write_u8(record_a + 0x2DB, c.flag_2db);
        mem.write_u8(record_a + 0x2DA, c.flag_2da);
        mem.write_u8(record_a + 0x38, c.wide);
        mem.write_u8(record_b + 0x38, 0);
        mem.write_u8(record_a + 0x2D9, c.action);
        // A marker value: it survives where the exchange keeps the action and is overwritten where
        // the action changes.
        mem.write_u32(record_a + 0x2D4, 0x12345678);
        mem.write_u8(gs + 0x1030, 0);
        // One frame from the start with the backward flag 0x0002 set below: a single call brings
        // the motion to frame 0, where the target decides.
        set_motion(model_a, 0x01900091, 1);
        mem.write_u16(model_a + 0x22, 0x0002);
        // The fakes outlive each case, so their recorded calls are cleared to let the counts below
        // belong to this case alone.
        stand_ins->hold_break.clear_calls();
        combat->reaction.clear_calls();
        call_handler(release, task_a);
        EXPECT_EQ(handler_of(task_a), c.own_next) << c.name;
        EXPECT_EQ(handler_of(task_b), c.other_next) << c.name;
        EXPECT_EQ(stand_ins->hold_break.calls().size(), c.breaks ? 1u : 0u) << c.name;
        EXPECT_EQ(mem.u8(record_a + 0x2D9), c.action_after) << c.name;
        if (c.own_next == impact_handler) {
            EXPECT_EQ(mem.u8(record_a + 0x32) & 0x10, 0) << c.name << ": a acts now";
            EXPECT_EQ(mem.u8(record_b + 0x32) & 0x10, 0x10);
            EXPECT_EQ(mem.u8(gs + 0x1030), 1);
            EXPECT_EQ(mem.u8(record_a + 0x2D8), 2);
            EXPECT_EQ(mem.u8(record_a + 0x2DD), c.wide != 0 ? 1 : 0);
            // Entries are 28 bytes apart, so a change to 78 gives 0x801842A0 + 2184 = 0x80184B28,
            // and a change to 79 gives 0x80184B44.
            EXPECT_EQ(mem.u32(record_a + 0x2D4), c.action_after != c.action ? 0x801842A0u + 28 * c.action_after : 0x12345678u)
                << c.name << ": the entry word follows a changed action only";
            // The roles are already exchanged here: a, now the actor, plays the sequence from
            // +0x0C of the entry, and b the target's from +0x10.
            EXPECT_EQ(mem.u32(model_a + 0x7C), 0x80390000u + c.action_after);
            EXPECT_EQ(mem.u32(model_b + 0x7C), 0x80391000u + c.action_after);
            EXPECT_EQ(mem.u16(model_a + 0x80), 2);
            EXPECT_EQ(mem.u16(model_b + 0x80), 2);
            ASSERT_EQ(combat->reaction.calls().size(), 1u);
            EXPECT_EQ(std::bit_cast<float>(combat->reaction.calls()[0].a1), 1.0f);
        }
        if (c.own_next == hold_control) {
            EXPECT_EQ(mem.u32(model_a + 0x1C), 0x01900090u) << c.name;
            EXPECT_EQ(mem.u16(model_a + 0x22), 0x0040) << "a is not mirrored";
            EXPECT_EQ(mem.u32(model_b + 0x1C), 0x01900090u);
            // Mirroring adds 0x0010 to the template's flags: 0x0040 becomes 0x0050 for b, while a
            // keeps 0x0040.
            EXPECT_EQ(mem.u16(model_b + 0x22), 0x0050) << "b's mirror bits are 3";
            // The lowest bit of this byte is bit 24 of the word, the in-action bit set at the top
            // of the loop. A release clears it on both records.
            EXPECT_EQ(mem.u8(record_a + 0x30) & 1, 0);
            EXPECT_EQ(mem.u8(record_b + 0x30) & 1, 0);
            EXPECT_EQ(mem.u8(record_a + 0x38) & 0x80, 0x80);
            EXPECT_EQ(mem.u8(record_b + 0x38) & 0x80, 0x80);
            EXPECT_EQ(mem.u32(object_array), object_a) << "the array refilled";
        }
    }
}

TEST_F(PairedHold, AnActorWhoseMotionEndsFirstWaits) {
    mem.write_u32(task_b + 0x1C, release);
    // With bit 12 clear, b is the actor. Its motion runs back from frame 1 to 0 just like the
    // target's above, but reaching the start decides nothing for it.
    mem.write_u8(record_b + 0x32, 0x00);
    set_motion(model_b, 0x01900091, 1);
    mem.write_u16(model_b + 0x22, 0x0002);
    const testbench::MemorySnapshot before(rdram());
    call_handler(release, task_b);
    EXPECT_EQ(handler_of(task_b), release);
    EXPECT_EQ(mem.u16(model_b + 0x20), 0) << "its motion has run back";
    // The two-byte frame counter is the only memory allowed to change, so the actor touches
    // neither record nor the other task while it waits.
    EXPECT_EQ(unexpected_changes(before, {{model_b + 0x20, 2}}), "");
}

}  // namespace
