// The rig itself: the walk's frame order, the motion player's contract and
// the effects' time, which every test of the module stands on.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

class Rig : public Section156Test {};

TEST_F(Rig, AHandlerInstalledDuringAFrameRunsFromTheNextAndTheLaterInstallWins) {
    // task_a installs two handlers on task_b in its frame (the fight layer's
    // wait, then the fight handler): task_b keeps its old one this frame.
    testbench::PatchedEntryFake first(0x8036E960, velquora::section_156::combatant_mode_dispatch);
    mem.write_u32(task_a + 0x1C, 0x80220F60);  // the fight layer's action starter
    mem.write_u8(fight_test::record_a + 0x2D9, 0);
    mem.write_u32(task_b + 0x1C, 0x8036E960);
    frame();
    ASSERT_EQ(first.calls().size(), 1u) << "the handler task_b held when the frame began";
    EXPECT_EQ(handler_of(task_a), 0x80359858u);
    EXPECT_EQ(handler_of(task_b), 0x80220FC0u);
    mem.write_u32(fight_test::record_a + 0x324, 0x8021D8D0);
    frame();
    EXPECT_EQ(first.calls().size(), 1u);
    EXPECT_EQ(neighbours->fight.calls().size(), 0u);
    EXPECT_EQ(handler_of(task_a), 0x8021D8D0u) << "finish_combatant_action ran in the second frame";
}

TEST_F(Rig, TheMotionPlayerStartsPlaysAndFollowsTheEntries) {
    mem.write_u32(model_a + 0x7C, own_sequence);
    mem.write_u16(model_a + 0x80, 2);
    motion->last_frame[own_motion] = 3;
    std::vector<int32_t> results;
    for (int i = 0; i < 6; ++i)
        results.push_back(testbench::call_guest(rdram(), &ctx, 0x801DB6B8, {task_a, object_array, uint32_t{0}}).v0_s32());
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mem.u32(model_a + 0x7C), motion_resume_entry) << "the own sequence leads to the resume entry";
    EXPECT_EQ(mem.u16(model_a + 0x80), 0);
}

TEST_F(Rig, EffectsEndAfterTheirDurationAndGoWithTheirParent) {
    mem.write_u32(0x80385540 + 12, 0);  // the effect task without a handler
    const uint32_t parent = testbench::call_guest(rdram(), &ctx, 0x80005670, {task_a, uint32_t{0x80385540}}).v0_u32();
    ASSERT_NE(parent, 0u);
    effects->live.push_back({parent, 27, 2});
    effects->live.push_back({parent, 5, 3});
    frame();
    EXPECT_EQ(mem.u16(parent + 0x4C), 0);
    frame();
    EXPECT_EQ(mem.u16(parent + 0x4C), 1);
    EXPECT_EQ(mem.u8(parent + 0x7D), 1) << "kind 27 reports its arrival";
    testbench::call_guest(rdram(), &ctx, 0x80005700, {parent});
    frame();
    EXPECT_TRUE(effects->live.empty());
    EXPECT_EQ(mem.u16(parent + 0x4C), 1) << "a destroyed parent counts nothing more";
}

}  // namespace
