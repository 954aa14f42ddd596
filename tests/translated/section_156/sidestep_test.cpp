// The sidestep escape: the checks, the motion by side and stance, the sound
// of types 244-246, and the stance after the step.
#include <gtest/gtest.h>

#include "velquora/section_156.h"

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"

namespace {

using namespace section156_rig;

// Calls the guest handlers of the sidestep one at a time and compares the guest memory they leave
// with tables of cases. Each test covers one stage: a start that a scripted ray cast lets through
// or refuses, a blend of three frames that picks a motion, and a landing that settles the stance.
// The handler address in the task at +0x1C links the stages, so a test can write it, call one
// stage and read back which stage would run next.
constexpr uint32_t start_sidestep_escape = 0x8036D938, sidestep_blend_handler = 0x8036D9F8;
constexpr uint32_t sidestep_land_handler = 0x8036DB90, hold_combatant_stance = 0x80366278;
constexpr uint32_t request = 0x80387AFC, motions = 0x80387B08, land_request = 0x80387B20;

class Sidestep : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        cast = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::raycast_nearest_any_surface_address,
                                                             velquora::section_11::raycast_nearest_any_surface);
        recovery = std::make_unique<testbench::PatchedEntryFake>(0x80365FE0, velquora::section_156::start_combatant_stance_recovery);
        // The first word of both requests is a filler. The expected motions differ from it, so
        // 0x0BAD0001 or 0x0BAD0002 in a result means the motion was not replaced.
        mem.write_words(request, {0x0BAD0001, 0x00000004, std::bit_cast<uint32_t>(1.5f)});
        // The low bits of each entry are its index, so motion 0x01C00003 in a result names slot 3
        // of the table.
        for (uint32_t i = 0; i < 6; ++i) mem.write_u32(motions + 4 * i, 0x01C00000 + i);
        mem.write_words(land_request, {0x0BAD0002, 0x00030000, std::bit_cast<uint32_t>(0.5f)});
        mem.write_u8(record_a + 0x2D8, 7);  // the other side's window is shut: the zone always matches
    }
    void TearDown() override {
        recovery.reset();
        cast.reset();
        CombatMovesTest::TearDown();
    }
    // Byte 0x31 holds bits 16-23 of the big-endian status word at +0x30, so the shift by 3 reads
    // bits 19-20, the field that set_status(record, 19, 2, n) fills.
    uint32_t stance(uint32_t record) const { return (mem.u8(record + 0x31) >> 3) & 3; }
    std::unique_ptr<testbench::PatchedEntryFake> cast;
    std::unique_ptr<testbench::RecordingFake> recovery;
};

TEST_F(Sidestep, TheEscapeNeedsRoomAtTheSide) {
    const struct {
        int32_t wall;
        bool escapes;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wall " << c.wall);
        cast->script_returns({c.wall}, c.wall);
        mem.write_u8(record_b + 0x2DB, 1);
        mem.write_u8(record_b + 0x30, 0xFF);
        // A marker address: a refused escape must leave it as it was, an accepted one replaces it
        // with the blend handler.
        mem.write_u32(task_b + 0x1C, 0x80390000);
        recovery->clear_calls();
        call_handler(start_sidestep_escape, task_b);
        EXPECT_EQ(handler_of(task_b), c.escapes ? sidestep_blend_handler : 0x80390000u);
        EXPECT_EQ(recovery->calls().size(), c.escapes ? 0u : 1u);
        EXPECT_EQ(mem.u8(record_b + 0x2DB), c.escapes ? 1 : 0);
        // Starting from 0xFF shows which bits go: 0x7E has lost bits 7 and 0, and only when the
        // escape is refused.
        EXPECT_EQ(mem.u8(record_b + 0x30), c.escapes ? 0xFF : 0x7E);
    }
}

TEST_F(Sidestep, TheMotionBySideAndStanceAndTheSound) {
    // Types 243 and 247 lie just outside the range with the sound. With action 1, stances 3 and 0
    // share slot 2; with action 0, stances 1, 2 and 0 take slots 3, 4 and 5.
    const struct {
        uint8_t action;
        uint32_t stance;
        uint16_t type;
        uint32_t motion;
        bool sound;
    } cases[] = {
        {1, 1, 81, 0x01C00000, false}, {1, 2, 81, 0x01C00001, false}, {1, 3, 244, 0x01C00002, true},
        {1, 0, 245, 0x01C00002, true}, {0, 1, 246, 0x01C00003, true}, {0, 0, 247, 0x01C00005, false},
        {0, 2, 243, 0x01C00004, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << int{c.action} << " stance " << c.stance << " type " << c.type);
        mem.write_u8(record_b + 0x2D9, c.action);
        set_status(record_b, 19, 2, c.stance);
        mem.write_u16(task_b + 0x36, c.type);
        // The row before ended in the landing handler, so the blend handler is put back for the
        // checks of the first two frames.
        mem.write_u32(task_b + 0x1C, sidestep_blend_handler);
        testbench::clear_queued_sounds(mem);
        model_motion->blend.clear_calls();
        for (int i = 0; i < 2; ++i) {
            call_handler(sidestep_blend_handler, task_b);
            EXPECT_EQ(handler_of(task_b), sidestep_blend_handler);
        }
        EXPECT_TRUE(queued_sounds().empty());
        call_handler(sidestep_blend_handler, task_b);  // the third frame completes the blend
        EXPECT_EQ(handler_of(task_b), sidestep_land_handler);
        ASSERT_EQ(model_motion->blend.calls().size(), 3u);
        EXPECT_EQ(model_motion->blend.calls()[2].a2, c.motion);
        EXPECT_EQ(model_motion->blend.calls()[2].stack[1] & 0xFFFF, 3u);
        // Sound 560 at the fighter, 50 from the camera's eye: trunc(1000 / 50) x 1.0.
        if (c.sound) {
            EXPECT_EQ(queued_sounds(), (std::vector<testbench::QueuedSound>{{560, 64, 20}}));
        } else {
            EXPECT_TRUE(queued_sounds().empty());
        }
    }
}

TEST_F(Sidestep, TheLandingReturnsToTheStance) {
    // Stance 2 is the one that changes, to 3. The motion follows the stance after the step:
    // 0x0190001D for 3, 0x0190001B for 0 and 1.
    const struct {
        uint32_t stance, stance_after, motion;
    } cases[] = {{2, 3, 0x0190001D}, {3, 3, 0x0190001D}, {1, 1, 0x0190001B}, {0, 0, 0x0190001B}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stance " << c.stance);
        set_status(record_b, 19, 2, c.stance);
        // Fills bits 21-22 so that reading 0 there after the landing proves they were cleared.
        set_status(record_b, 21, 2, 3);
        set_motion(model_b, 0x01C00000, 4);
        mem.write_u8(record_b + 0x30, 0xFF);
        mem.write_u8(record_b + 0x38, 0xFF);
        mem.write_u8(record_b + 0x2FA, 2);
        mem.write_u32(task_b + 0x1C, sidestep_land_handler);
        call_handler(sidestep_land_handler, task_b);
        EXPECT_EQ(handler_of(task_b), sidestep_land_handler);
        call_handler(sidestep_land_handler, task_b);  // frame 6: the motion ends
        EXPECT_EQ(handler_of(task_b), hold_combatant_stance);
        EXPECT_EQ(stance(record_b), c.stance_after);
        EXPECT_EQ((mem.u8(record_b + 0x31) >> 5) & 3, 0);
        EXPECT_EQ(mem.u8(record_b + 0x30), 0x7E);
        EXPECT_EQ(mem.u8(record_b + 0x38), 0x6F);
        EXPECT_EQ(mem.u8(record_b + 0x2FA), 0);
        EXPECT_EQ(mem.u32(kind_b + 0x5C), c.motion);
        // The second and third words of land_request arrive unchanged; its first gives way to the
        // motion for the stance.
        EXPECT_EQ(mem.u32(kind_b + 0x60), 0x00030000u);
        EXPECT_EQ(mem.f32(kind_b + 0x64), 0.5f);
    }
}

}  // namespace
