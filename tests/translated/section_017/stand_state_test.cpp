// The stand state: the stop chain, the idle count and the fidget choice, the
// two fidget sequences, and a long idle run through the task walk.
#include <gtest/gtest.h>

#include <bit>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_017.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
// Calls the stand handler with chosen motions and model results and follows it from braking,
// through idle, into a fidget and back. The motion id in game memory selects the branch, so each
// call continues from where the last one left off. One frame counter serves both waits: it times
// the idle before a fidget is chosen and then, after being set to 0, the length of the fidget's
// loop. Blends run over several calls, and while one is under way the handler leaves the motion id
// and the counter alone.
constexpr uint32_t stand = 0x801E6BCC;
constexpr uint32_t objects = 0x8008DA88;

class StandState : public Section17Test {
protected:
    uint16_t idle_count() const { return mem.u16(g::idle_frame_count); }
    uint8_t fidget_active() const { return mem.u8(g::idle_fidget_active); }
    void expect_blend_into(const testbench::RecordedCall& call, const Triple& t, uint32_t frames) {
        EXPECT_EQ(call.a0, objects);
        EXPECT_EQ(call.a1, character.model);
        EXPECT_EQ(call.a2, t.motion_id);
        EXPECT_EQ(call.a3, t.frame_word());
        // The rate travels as the raw bits of the float, so it is compared as an integer word.
        EXPECT_EQ(call.stack[0], std::bit_cast<uint32_t>(t.rate));
        EXPECT_EQ(call.stack[1], frames);
    }
};

// One motion to stop from and what the handler has to make of it: the animation blended into, the
// number by which both speeds are divided, and whether bit 0x80 joins bit 0x40 in the work flags.
struct StopRow {
    const char* name;
    uint32_t motion;
    int triple;  // 0 idle, 1 slow walk, 2 stance break
    double divisor;
    bool turning_bit;
};
// Lets a failing test print the row by its name instead of its bytes.
std::ostream& operator<<(std::ostream& os, const StopRow& r) { return os << r.name; }

class StopChain : public StandState, public ::testing::WithParamInterface<StopRow> {};

TEST_P(StopChain, BlendsOneStepDownAndBrakesByTheMotionsDivisorInDouble) {
    const StopRow& row = GetParam();
    set_motion(row.motion, 2, 0x0004, 1.0f);
    const float vx = 2.1f, vz = -0.7f;
    set_velocity(vx, vz);
    // A bit that the handler does not own is set beforehand. It has to survive, which makes the
    // expected flags 0xC1 or 0x41 instead of 0xC0 or 0x40.
    mem.write_u32(character.task + 0x2C, 0x0001);
    const testbench::MemorySnapshot before(rdram());
    call_state(stand, 0);
    const Triple triples[] = {data.idle_animation, data.slow_walk_animation, data.stance_break_animation};
    ASSERT_EQ(animation->blend.calls().size(), 1u);
    expect_blend_into(animation->blend.calls()[0], triples[row.triple], 5);
    EXPECT_EQ(velocity_x(), static_cast<float>(static_cast<double>(vx) / row.divisor));
    EXPECT_EQ(velocity_z(), static_cast<float>(static_cast<double>(vz) / row.divisor));
    EXPECT_EQ(work_flags(), row.turning_bit ? 0xC1u : 0x41u);
    EXPECT_EQ(motion_id(), row.motion) << "the blend takes five frames";
    EXPECT_EQ(unexpected_changes(before, {{character.task + 0x2C, 4}, {character.task + 0x40, 12}}), "");
}

// Running brakes hardest in three steps: run to stance break, walk to slow walk, slow walk to
// idle. The four other motions, among them ids below and outside the table, fall back to idle with
// divisor 7.
INSTANTIATE_TEST_SUITE_P(
    Motions, StopChain,
    ::testing::Values(StopRow{"SlowWalk", 0x168003E, 0, 7.0, true}, StopRow{"Walk", 0x168003F, 1, 5.0, true},
                      StopRow{"Run", 0x1680040, 2, 3.0, false}, StopRow{"Fall", 0x1680053, 0, 7.0, true},
                      StopRow{"Jump", 0x1680042, 0, 7.0, true}, StopRow{"Outside", 0x1900018, 0, 7.0, true},
                      StopRow{"BelowTheTable", 0x168003D, 0, 7.0, true}),
    [](const auto& row_info) { return std::string(row_info.param.name); });

TEST_F(StandState, IdleCountsThreeHundredAndOneFramesAndChoosesOnTheNext) {
    // The rate of 1.5 is wrong for idle, so the first call corrects it to 1.0; later calls find it
    // right and do not set it again.
    set_motion(0x1680041, 0, 0, 1.5f);
    set_velocity(1.0f, 1.0f);
    call_state(stand, 0);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.0f);
    ASSERT_EQ(animation->vec5c_all.calls().size(), 1u);
    EXPECT_EQ(animation->vec5c_all.calls()[0].a1, 0x1680041u);
    EXPECT_EQ(animation->vec5c_all.calls()[0].a3, 0x3F800000u);
    EXPECT_EQ(work_flags() & 0xE0, 0xE0u);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(idle_count(), 1);
    // Starts at 1 because the call above has already counted one frame.
    for (int i = 1; i < 301; ++i) call_state(stand, 0);
    EXPECT_EQ(idle_count(), 301);
    EXPECT_EQ(animation->set_0100.calls().size(), 301u);
    EXPECT_EQ(animation->set_0100.calls()[0].a1, character.model + 0x22);
    EXPECT_EQ(animation->vec5c_all.calls().size(), 1u) << "the rate is set once";

    // Arranges for the draw among four to give 3, the one choice that starts motion 0x1680054 at
    // once. The counter stands at 301, so the next call draws.
    seed_rng_for(4, 3);
    set_velocity(0.5f, 0.5f);
    call_state(stand, 0);
    EXPECT_EQ(idle_count(), 0);
    EXPECT_EQ(motion_id(), 0x1680054u);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(velocity_z(), 0.0f);
}

TEST_F(StandState, AnyOtherChoiceBlendsIntoTheFidgetAndHoldsTheCounterMeanwhile) {
    set_motion(0x1680041);
    // Puts the counter just past its limit, so that the first call chooses without 301 idle frames
    // before it.
    mem.write_u16(g::idle_frame_count, 301);
    seed_rng_for(4, 1);
    call_state(stand, 0);
    EXPECT_EQ(idle_count(), 0);
    EXPECT_EQ(fidget_active(), 1);
    ASSERT_EQ(animation->reset_parts.calls().size(), 1u);
    ASSERT_EQ(animation->blend.calls().size(), 1u);
    expect_blend_into(animation->blend.calls()[0], data.idle_fidget_animation, 10);
    // Nine more calls complete the blend; meanwhile nothing counts.
    for (int i = 0; i < 8; ++i) call_state(stand, 0);
    EXPECT_EQ(fidget_active(), 1);
    EXPECT_EQ(idle_count(), 0);
    call_state(stand, 0);
    EXPECT_EQ(fidget_active(), 0);
    EXPECT_EQ(idle_count(), 0);
    EXPECT_EQ(animation->set_0100.calls().size(), 0u);
}

TEST_F(StandState, TheFirstFidgetRunsOnlyOnTheModelResult) {
    set_motion(0x1680054, 4, 0x0004, 2.0f);
    set_velocity(0.25f, 0.5f);
    mem.write_u16(g::idle_frame_count, 9);
    const testbench::MemorySnapshot before(rdram());
    call_state(stand, 0);
    EXPECT_EQ(unexpected_changes(before, {{character.task + 0x2C, 4}}), "") << "nothing but bit 0x40";
    EXPECT_EQ(velocity_x(), 0.25f);

    // The counter's 9 is left from idle and has to be cleared here, or the loop that starts now
    // would end too early.
    call_state(stand, 1);
    EXPECT_EQ(idle_count(), 0);
    EXPECT_EQ(motion_id(), 0x1680055u);
    EXPECT_EQ(mem.u16(character.model + 0x20), 0);
    EXPECT_EQ(motion_flags(), 0x0100);
    EXPECT_EQ(mem.f32(character.model + 0x24), 3.0f);
    EXPECT_EQ(animation->vec5c_all.calls().back().a2, 0x00000100u);
    EXPECT_EQ(animation->vec5c_all.calls().back().a3, 0x40400000u);
}

TEST_F(StandState, TheLoopCountsAndEndsPastThreeHundred) {
    set_motion(0x1680055, 0, 0x0100, 3.0f);
    // The count is tested before it is raised: 300 is not yet past the limit, so this call only
    // makes it 301, and the next one clears the loop flags and makes it 302.
    mem.write_u16(g::idle_frame_count, 300);
    call_state(stand, 0);
    EXPECT_EQ(idle_count(), 301);
    EXPECT_EQ(animation->clear_0300.calls().size(), 0u);
    call_state(stand, 0);
    ASSERT_EQ(animation->clear_0300.calls().size(), 1u);
    EXPECT_EQ(animation->clear_0300.calls()[0].a1, character.model + 0x22);
    EXPECT_EQ(idle_count(), 302);
    // With the loop flags gone the motion can run to its end, and the result of 1 then leads to
    // the closing motion 0x1680056.
    call_state(stand, 1);  // no loop flag any more: only the end
    EXPECT_EQ(animation->clear_0300.calls().size(), 1u);
    EXPECT_EQ(motion_id(), 0x1680056u);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.0f);
    set_velocity(0.25f, 0.5f);
    const testbench::MemorySnapshot before(rdram());
    call_state(stand, 0);
    EXPECT_EQ(unexpected_changes(before, {{character.task + 0x2C, 4}}), "") << "nothing but bit 0x40";
    EXPECT_EQ(motion_id(), 0x1680056u);
    call_state(stand, 1);
    EXPECT_EQ(motion_id(), 0x1680041u);
    EXPECT_EQ(idle_count(), 0);
}

TEST_F(StandState, TheSecondFidgetLoopsThenPlaysBackFromFrameTwentySevenIntoIdle) {
    set_motion(0x1680057, 0, 0);
    set_velocity(1.0f, 1.0f);
    // Bit 0x80 is set beforehand because this motion clears it, unlike the first fidget, which
    // just adds 0x40 and leaves the speed alone.
    mem.write_u32(character.task + 0x2C, 0x80);
    call_state(stand, 0);
    EXPECT_EQ(work_flags(), 0x40u);
    EXPECT_EQ(velocity_x(), 0.0f);
    call_state(stand, 1);
    EXPECT_EQ(motion_id(), 0x1680058u);
    EXPECT_EQ(motion_flags(), 0x1100);
    EXPECT_EQ(mem.f32(character.model + 0x24), 2.0f);

    mem.write_u16(g::idle_frame_count, 301);
    call_state(stand, 0);
    EXPECT_EQ(animation->clear_0300.calls().size(), 1u);
    EXPECT_EQ(idle_count(), 302);
    call_state(stand, 1);
    // The same motion serves as the way in and the way out. It entered with flags 0 and led to the
    // loop; now it starts at frame 27 with flags 0x1002, and its end leads to idle instead of
    // looping again.
    EXPECT_EQ(motion_id(), 0x1680057u);
    EXPECT_EQ(mem.u16(character.model + 0x20), 27);
    EXPECT_EQ(motion_flags(), 0x1002);
    call_state(stand, 1);  // backwards at its end: into idle
    EXPECT_EQ(idle_count(), 0);
    ASSERT_EQ(animation->blend.calls().size(), 1u);
    expect_blend_into(animation->blend.calls()[0], data.idle_animation, 10);
}

// One draw of the generator and the motion ids that should follow from it, each listed once in the
// order of its first frame.
struct IdleRun {
    const char* name;
    int32_t choice;
    std::vector<uint32_t> motions;
};
std::ostream& operator<<(std::ostream& os, const IdleRun& r) { return os << r.name; }

class FourHundredIdleFrames : public StandState, public ::testing::WithParamInterface<IdleRun> {};

// From a counter of 0: 301 idle frames, the choice on the 302nd, then the
// fidget, whose loop lasts until the counter passes 300 again. The frames run
// the character's own handler over solid ground with the stick at rest.
TEST_P(FourHundredIdleFrames, ShowTheFidgetSequence) {
    data = DataImage::game_like();
    data.write(mem);
    world->floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f);
    set_player(0.0f, 0.0f, 0.0f, 0);
    // Gives the opening motions a known length, short enough for the loop to begin well before the
    // 400 frames are over.
    animation->last_frame[0x1680057] = 30;
    animation->last_frame[0x1680054] = 12;
    seed_rng_for(4, GetParam().choice);
    set_motion(0x1680041);
    set_velocity(0.5f, 0.5f);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 400; ++i) {
        frame();
        // Records a motion only when it differs from the last one, so the list holds the sequence
        // and not its timing.
        if (seen.empty() || seen.back() != motion_id()) seen.push_back(motion_id());
        if (i == 300) {
            EXPECT_EQ(idle_count(), 301);
        }
        if (i == 301) {
            EXPECT_EQ(idle_count(), 0);
        }
    }
    EXPECT_EQ(seen, GetParam().motions);
    EXPECT_EQ(motion_flags() & 0x0100, 0x0100) << "still looping";
    // After the choice on the 302nd frame 98 frames remain, and the opening motion uses some of
    // them before the loop counts from 0. The bounds leave room for the different openings of the
    // two rows.
    EXPECT_GT(idle_count(), 40);
    EXPECT_LT(idle_count(), 90);
    EXPECT_EQ(velocity_x(), 0.0f);
}

// A draw of 3 leads to the first fidget. The 2 stands for the other draws, which go through a
// blend into the second.
INSTANTIATE_TEST_SUITE_P(
    Choices, FourHundredIdleFrames,
    ::testing::Values(IdleRun{"Three", 3, {0x1680041, 0x1680054, 0x1680055}},
                      IdleRun{"Other", 2, {0x1680041, 0x1680057, 0x1680058}}),
    [](const auto& row_info) { return std::string(row_info.param.name); });

}  // namespace
