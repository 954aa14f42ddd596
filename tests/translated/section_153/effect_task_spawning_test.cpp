// Effect tasks: spawn_effect_task_at's task (fields, layer, refusals), the
// start state for one frame, the run state with its pause rule, the frame
// routine and the frame-by-frame movement, and the module's empty callback.
#include <gtest/gtest.h>

#include <bit>

#include "section153_rig.h"
#include "velquora/section_006.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;

// The tests here drive whole frames through the task walk, or call the spawn function, instead of
// calling single routines.
class EffectTaskSpawning : public Section153Test {};

TEST_F(EffectTaskSpawning, TheTaskHoldsPositionVelocityAndKindOnLayerFourUnderTheDescriptorParent) {
    const float x = 1.5f, y = -2.25f, z = 1e-3f, vx = 0.125f, vy = -0.5f, vz = 3.0f;
    // The argument is 0x1F1F1F11, and its low byte 0x11 is the 17 expected at 0x90. Using the full
    // word would look like a kind past the tables and be refused.
    ASSERT_EQ(spawn(x, y, z, vx, vy, vz, 0x1F1F1F00u | 17u), 1u) << "only the kind's low byte counts";
    const std::vector<uint32_t> made = effects();
    ASSERT_EQ(made.size(), 1u);
    const uint32_t t = made[0];
    EXPECT_EQ(mem.u32(t + 0x0C), descriptor_parent);
    EXPECT_EQ(mem.u32(t + 0x10), descriptor_id);
    EXPECT_EQ(mem.u32(t + 0x1C), effect_task_start);
    EXPECT_EQ(mem.u8(t + 0x34), 4u) << "layer";
    EXPECT_EQ(mem.u8(t + 0x3E), 25u);
    EXPECT_EQ(mem.u8(t + 0x90), 17u);
    const float expected[6] = {x, y, z, vx, vy, vz};
    const uint32_t fields[6] = {0x94, 0x98, 0x9C, 0x40, 0x44, 0x48};
    // Compares the bit patterns, so the values must arrive unchanged. The position goes to 0x94
    // onwards and the velocity to 0x40 onwards.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mem.u32(t + fields[i]), std::bit_cast<uint32_t>(expected[i])) << std::hex << fields[i];
    // Kinds that have no start routine begin counting from these zeros, as kind 1 does further
    // down.
    for (uint32_t f : {0x3Cu, 0xA0u, 0xA2u, 0xA4u}) EXPECT_EQ(mem.u16(t + f), 0u) << std::hex << f;
}

// One spawn attempt with its limits. The result doubles as the number of tasks created, 1 or 0,
// and the test uses it in its sums.
struct Refusal {
    const char* name;
    uint32_t free_nodes;  // 0: not limited
    int32_t layer4_cap;
    uint32_t kind;
    uint32_t result;
};

class EffectTaskRefusals : public Section153Test, public ::testing::WithParamInterface<Refusal> {};

TEST_P(EffectTaskRefusals, ARefusedEffectCreatesNothing) {
    const Refusal r = GetParam();
    mem.write_u32(gs + 0x22C, static_cast<uint32_t>(r.layer4_cap));
    if (r.layer4_cap == 0) {
        // The cap is not applied to the first child, so one effect has to exist before the attempt
        // under test can be refused.
        ASSERT_EQ(spawn(0, 0, 0, 0, 0, 0, 1), 1u) << "a first child is allowed at a cap of 0";
    }
    if (r.free_nodes != 0) exhaust_tasks(r.free_nodes);
    // Counted after the preparation, so the effect made for the cap row and the nodes already
    // taken do not disturb the comparison.
    const size_t before = effects().size();
    const uint32_t free_before = free_tasks();
    EXPECT_EQ(spawn(4.0f, 5.0f, 6.0f, 0, 0, 0, r.kind), r.result);
    EXPECT_EQ(effects().size(), before + r.result);
    EXPECT_EQ(free_tasks(), free_before - r.result);
}

// The rows sit on both sides of each limit: 33 free nodes are enough and 32 are not, and kind 33
// is accepted while 34 is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectTaskRefusals,
    ::testing::Values(Refusal{"ThirtyThreeFreeNodes", 33, 60, 1, 1}, Refusal{"ThirtyTwoFreeNodes", 32, 60, 1, 0},
                      Refusal{"NoFreeNode", 1, 60, 1, 0}, Refusal{"LayerFourCapReached", 0, 0, 1, 0},
                      Refusal{"LastKind", 0, 60, 33, 1}, Refusal{"KindPastTheTables", 0, 60, 34, 0},
                      Refusal{"KindByte255", 0, 60, 255, 0}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

TEST_F(EffectTaskSpawning, AKindWithoutAStartRoutineStillMovesToTheRunStateAfterOneFrame) {
    ASSERT_EQ(spawn(0, 0, 0, 0, 0, 0, 1), 1u);
    const uint32_t t = effects()[0];
    // This frame just switches the handler from the start state to the run state, which is why no
    // particle exists and the counter is still 0.
    frame();
    EXPECT_EQ(mem.u32(t + 0x1C), effect_task_run);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1u) << "made pausable by the start state";
    EXPECT_TRUE(particles->particles.empty()) << "the frame routine runs from the next frame";
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    frame();
    EXPECT_EQ(particles->particles.size(), 1u) << "kind 1's first puff";
    EXPECT_EQ(mem.u16(t + 0x3C), 1u);
}

TEST_F(EffectTaskSpawning, TheRunStateIsPausableOnlyWhileThePauseScreenBitIsSet) {
    // Kind 28 is used because it never ends by itself, so the task is still there after as many
    // frames as a test needs.
    ASSERT_EQ(spawn(0, 0, 0, 0, 0, 0, 28), 1u);
    const uint32_t t = effects()[0];
    frame();
    frame();
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 0u) << "cleared by the run state";
    // Bit 0x8000 is set here and in the second write, where 0x0040 replaces 0x0010. The result
    // changes between the two, so it depends on 0x0010 and not on the word being nonzero.
    mem.write_u16(gs + 0xEF0, 0x0010 | 0x8000);
    frame();
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1u);
    mem.write_u16(gs + 0xEF0, 0x8000 | 0x0040);
    frame();
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 0u);
}

TEST_F(EffectTaskSpawning, ThePositionIsTheVelocitySummedFrameByFrameInSinglePrecision) {
    const float start[3] = {100.0f, -3.0f, 0.0f}, v[3] = {0.1f, 0.7f, -1e-7f};
    ASSERT_EQ(spawn(start[0], start[1], start[2], v[0], v[1], v[2], 28), 1u);
    const uint32_t t = effects()[0];
    const int runs = 40;
    frames(runs + 1);  // the start frame does not move the effect
    // Repeats the additions one by one in float, because each step rounds and the error builds up
    // over the 40 frames.
    float summed[3] = {start[0], start[1], start[2]};
    for (int n = 0; n < runs; ++n)
        for (int a = 0; a < 3; ++a) summed[a] += v[a];
    for (int a = 0; a < 3; ++a) EXPECT_EQ(mem.f32(t + 0x94 + 4 * a), summed[a]) << a;
    // Guards the test itself: if both ways of summing gave the same number, the comparison above
    // could not tell them apart.
    EXPECT_NE(summed[0], start[0] + static_cast<float>(runs) * v[0]) << "the values must tell the two sums apart";
}

TEST_F(EffectTaskSpawning, WithoutVelocityAnEffectKeepsItsPosition) {
    ASSERT_EQ(spawn(-7.5f, 2.0f, 9.25f, 0, 0, 0, 28), 1u);
    const uint32_t t = effects()[0];
    frames(5);
    EXPECT_EQ(mem.f32(t + 0x94), -7.5f);
    EXPECT_EQ(mem.f32(t + 0x98), 2.0f);
    EXPECT_EQ(mem.f32(t + 0x9C), 9.25f);
}

// Kind 8 damps its velocity in the frame routine. The first frame leaves y at 10.0, and the second
// must add the damped speed and not the original 2.0, which proves that the move comes after the
// routine.
TEST_F(EffectTaskSpawning, TheMoveUsesTheVelocityTheFrameRoutineLeft) {
    ASSERT_EQ(spawn(0.0f, 10.0f, 0.0f, 0.0f, 2.0f, 0.0f, 8), 1u);
    const uint32_t t = effects()[0];
    frame();
    EXPECT_EQ(mem.f32(t + 0x98), 10.0f);
    frame();
    // The product is formed in double precision and rounded to float once, to match the stored
    // value exactly.
    const float damped = static_cast<float>(2.0 * d_at(0x80389BC0));
    EXPECT_EQ(mem.f32(t + 0x44), damped);
    EXPECT_EQ(mem.f32(t + 0x98), 10.0f + damped);
}

TEST_F(EffectTaskSpawning, TheStartStateRunsTheKindsStartRoutineOnce) {
    ASSERT_EQ(spawn(1.0f, 2.0f, 3.0f, 0, 0, 0, 20), 1u);
    const uint32_t t = effects()[0];
    frame();
    EXPECT_EQ(object_count(t), 1u) << "kind 20's ring object";
    // If the start routine ran again in the run state, these three frames would add more objects
    // to the list.
    frames(3);
    EXPECT_EQ(object_count(t), 1u);
}

TEST_F(EffectTaskSpawning, TheEmptyCallbackKeepsItsArgumentsInTheCallersSlots) {
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    // Both slots are cleared first, so the values found afterwards must have been stored by the
    // callback.
    mem.write_stack_u32(sp, 0);
    mem.write_stack_u32(sp + 4, 0);
    const testbench::MemorySnapshot before(rdram());
    call(empty_callback, {uint32_t{0x12345678}, uint32_t{0x9ABCDEF0}});
    EXPECT_EQ(mem.u32(sp), 0x12345678u);
    EXPECT_EQ(mem.u32(sp + 4), 0x9ABCDEF0u);
    // The 8 bytes are the two argument slots, and nothing else may change.
    EXPECT_EQ(unexpected_changes(before, {{sp, 8}}), "");
}

}  // namespace
