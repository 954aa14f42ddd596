// Slow walk, walk and run: the motion each keeps or blends into, and the
// velocity along the yaw from the stick deflection of the frame.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "section17_rig.h"
#include "velquora/game_globals.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
constexpr uint32_t slow_walk = 0x801E7274;
constexpr uint32_t walk = 0x801E74DC;
constexpr uint32_t run = 0x801E79B8;

// A test sets the motion, the stick magnitude and usually the velocity, runs one state through
// call_state, then checks emulated memory and the recorded animation calls. At yaw 0 the whole
// speed shows up in velocity_z().
class Locomotion : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        set_player(0.0f, 0.0f, 0.0f, 0);  // facing +z: velocity x = 0, z = the speed
    }
    void set_magnitude(float m) { mem.write_f32(g::stick_magnitude, m); }
    // Changes outside the velocity, the work flags, the motion block and the
    // triple that the motion calls hand to the model and its parts.
    std::string changes_beside_the_motion(const testbench::MemorySnapshot& before) const {
        // The second and third records are reached through the pointers at +0x2C of objects 1 and
        // 2, read afresh on each call.
        const uint32_t parts[] = {character.player_record(mem), mem.u32(character.objects[1] + 0x2C),
                                  mem.u32(character.objects[2] + 0x2C)};
        // Each pair is a start address and a byte count. The 12 bytes at model + 0x1C take in the
        // halfwords at +0x20 and +0x22 and the rate at +0x24.
        return unexpected_changes(before, {{character.task + 0x2C, 4}, {character.task + 0x40, 12},
                                           {character.model + 0x1C, 12}, {character.model + 0x76, 1},
                                           {parts[0] + 0x5C, 12}, {parts[1] + 0x5C, 12}, {parts[2] + 0x5C, 12}});
    }
};

TEST_F(Locomotion, RunFromRestAtFullDeflectionMovesAnEighthOfAFrameFasterEachTime) {
    set_motion(0x1680040, 0, 0, 1.0f);
    set_magnitude(16.0f);
    set_velocity(0.0f, 0.0f);
    call_state(run, 0);
    // From rest the step is (2.5 - 0) / 16 = 0.15625, which a float holds exactly, so the
    // comparison can be exact.
    EXPECT_EQ(velocity_z(), 0.15625f);
    EXPECT_EQ(velocity_x(), 0.0f);
    call_state(run, 0);
    // v' = v + (2.5 - v) / 16 from 0.15625
    EXPECT_EQ(velocity_z(), static_cast<float>(0.15625 + (2.5 - 0.15625) * 0.0625));
    EXPECT_EQ(work_flags() & 0xE0, 0x60u);
    EXPECT_EQ(animation->set_0100.calls().size(), 2u);
    EXPECT_EQ(animation->vec5c_all.calls().size(), 2u) << "the parts take the motion every frame";
}

TEST_F(Locomotion, RunAlongAQuarterTurnGoesAlongX) {
    // 0x800 is a quarter turn, so the forward speed moves wholly from z to x.
    set_player(0.0f, 0.0f, 0.0f, 0x800);
    set_motion(0x1680040);
    set_magnitude(16.0f);
    set_velocity(0.0f, 0.0f);
    call_state(run, 0);
    EXPECT_EQ(velocity_x(), 0.15625f);
    EXPECT_EQ(std::fabs(velocity_z()), 0.0f);
}

TEST_F(Locomotion, ARunStartIsRefusedTheFrameTheLoopFlagsAreClearedAndStartsTheNext) {
    set_motion(0x168003F, 4, 0x0100, 1.25f);
    set_magnitude(16.0f);
    set_velocity(0.5f, 0.25f);
    // Set beforehand so that two things show: the refused call leaves the bit alone, since the
    // work flags are not among the changes permitted below, and the call that starts the run
    // clears it.
    mem.write_u32(character.task + 0x2C, 0x80);
    const testbench::MemorySnapshot before(rdram());
    call_state(run, 0);
    EXPECT_EQ(animation->clear_0300.calls().size(), 1u);
    EXPECT_EQ(motion_id(), 0x168003Fu);
    EXPECT_EQ(velocity_x(), 0.5f);
    // Tighter than changes_beside_the_motion: within the motion block just the halfword at +0x22
    // may change, so the motion, the rate, the velocity and the work flags must all survive the
    // refused call.
    EXPECT_EQ(unexpected_changes(before, {{character.model + 0x22, 2}, {character.player_record(mem) + 0x5C, 12},
                                          {mem.u32(character.objects[1] + 0x2C) + 0x5C, 12},
                                          {mem.u32(character.objects[2] + 0x2C) + 0x5C, 12}}),
              "");

    call_state(run, 0);
    EXPECT_EQ(motion_id(), 0x1680040u);
    EXPECT_EQ(mem.u16(character.model + 0x20), 0);
    EXPECT_EQ(motion_flags(), 0x1000);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.25f) << "the rate is kept";
    EXPECT_EQ(work_flags() & 0x80, 0u);
    const auto& handed = animation->vec5c_all.calls().back();
    EXPECT_EQ(handed.a1, 0x1680040u);
    EXPECT_EQ(handed.a2, 0x00001000u);
    EXPECT_EQ(handed.a3, std::bit_cast<uint32_t>(1.25f));
    // The old speed is the length of the velocity, whatever its direction: sqrt(0.3125) is about
    // 0.5590, and a sixteenth of the way from there to 2.5 gives about 0.6803, all along z at yaw
    // 0.
    const double v = std::sqrt(0.5 * 0.5 + 0.25 * 0.25);
    EXPECT_FLOAT_EQ(velocity_z(), static_cast<float>(v + (2.5 - v) * 0.0625));
}

struct WalkRow {
    const char* name;
    uint32_t motion;
    float magnitude;
    float speed;        // expected velocity z; NaN: unchanged
    int blend_triple;   // -1: no blend (the walk continues), 1 slow walk, 2 stance break
    // Compared with the second stack argument of the blend call; not looked at when blend_triple
    // is -1.
    uint32_t blend_frames;
};
std::ostream& operator<<(std::ostream& os, const WalkRow& r) { return os << r.name; }

class WalkState : public Locomotion, public ::testing::WithParamInterface<WalkRow> {};

TEST_P(WalkState, KeepsOrBlendsAndMovesByTheMotion) {
    const WalkRow& row = GetParam();
    set_motion(row.motion, 0, 0, 1.0f);
    set_magnitude(row.magnitude);
    // 0.75 differs from every speed in the table, so a kept velocity cannot be mistaken for a
    // newly set one.
    set_velocity(0.0f, 0.75f);
    const testbench::MemorySnapshot before(rdram());
    call_state(walk, 0);
    EXPECT_EQ(changes_beside_the_motion(before), "");
    if (std::isnan(row.speed)) EXPECT_EQ(velocity_z(), 0.75f);
    else EXPECT_FLOAT_EQ(velocity_z(), row.speed);
    if (row.blend_triple < 0) {
        EXPECT_EQ(animation->blend.calls().size(), 0u);
        EXPECT_EQ(animation->vec5c_all.calls().size(), 1u);
        return;
    }
    // ASSERT rather than EXPECT, because the lines below index the first recorded call.
    ASSERT_EQ(animation->blend.calls().size(), 1u);
    const Triple t = row.blend_triple == 1 ? data.slow_walk_animation : data.stance_break_animation;
    EXPECT_EQ(animation->blend.calls()[0].a2, t.motion_id);
    EXPECT_EQ(animation->blend.calls()[0].stack[1], row.blend_frames);
}

const float unchanged = std::nanf("");
// The threshold of six is inclusive: a walk at 5.0 keeps 0.75, while at 6.0 it gets 0.625. From
// 0x1680041 the speed is set on both sides of it, 0.1 below and 0.15 at six, with a 5-frame blend
// instead of 4.
INSTANTIATE_TEST_SUITE_P(
    Motions, WalkState,
    ::testing::Values(WalkRow{"WalkAtSix", 0x168003F, 6.0f, 0.625f, -1, 0},
                      WalkRow{"WalkBelowSix", 0x168003F, 5.0f, unchanged, -1, 0},
                      WalkRow{"RunAtSix", 0x1680040, 6.0f, 0.625f, 2, 4},
                      WalkRow{"IdleAtSix", 0x1680041, 6.0f, 0.15f, 1, 5},
                      WalkRow{"IdleBelowSix", 0x1680041, 5.0f, 0.1f, 1, 5},
                      WalkRow{"SlowWalkAtTen", 0x168003E, 10.0f, 0.35f, 2, 4},
                      WalkRow{"SlowWalkBelowSix", 0x168003E, 4.0f, unchanged, 2, 4}),
    [](const auto& row_info) { return std::string(row_info.param.name); });

TEST_F(Locomotion, SlowWalkAtFivePointNine) {
    set_motion(0x168003E, 0, 0, 0.5f);
    set_magnitude(5.9f);
    const testbench::MemorySnapshot before(rdram());
    call_state(slow_walk, 0);
    EXPECT_EQ(changes_beside_the_motion(before), "");
    EXPECT_NEAR(velocity_z(), 0.5444f, 0.00005f);
    // The expected value is worked out in double from the float 5.9f and rounded once at the end;
    // starting from the double 5.9 could miss the exact match.
    EXPECT_EQ(velocity_z(), static_cast<float>(1.0 * (static_cast<double>(5.9f) - 1.0) / 9.0));
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.0f);
    EXPECT_EQ(animation->vec5c_all.calls().size(), 1u);
}

TEST_F(Locomotion, SlowWalkJustAboveRestBarelyMovesAndBlendsFromAnotherMotion) {
    set_motion(0x1680041);
    // Just over the 1.0 that the speed formula subtracts: 0.0001 / 9 is about 0.000011, which lies
    // inside the bounds checked below.
    set_magnitude(1.0001f);
    mem.write_u32(character.task + 0x2C, 0x80);
    call_state(slow_walk, 0);
    EXPECT_GT(velocity_z(), 0.0f);
    EXPECT_LT(velocity_z(), 0.0001f);
    ASSERT_EQ(animation->blend.calls().size(), 1u);
    EXPECT_EQ(animation->blend.calls()[0].a2, data.slow_walk_animation.motion_id);
    EXPECT_EQ(animation->blend.calls()[0].a3, data.slow_walk_animation.frame_word());
    EXPECT_EQ(animation->blend.calls()[0].stack[1], 5u);
    EXPECT_EQ(work_flags() & 0x80, 0u);
}

}  // namespace
