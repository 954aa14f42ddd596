// The orbit sequence: the hold, the ground snap, the rate correction, the
// camera's 120-frame orbit around the character, the wait, the closing blend
// into camera mode 12, and the recovery and idle endings.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>

#include "section17_rig.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section17_rig;
namespace gs = velquora::section11::game_state;
namespace s11 = velquora::section_11;

// Calls one handler with chosen motion ids, frame counts and results, and checks what it does to
// the character and the camera. In motion 0x1900074 a counter in memory selects the phase: below
// 120 the camera is placed each frame, from 120 to 150 only the count goes on, and from 151 a
// ten-call blend leads to camera mode 12. A nonzero result lets motions change and blends advance,
// while the count rises either way. Tests therefore write the counter themselves to enter the
// phase they want.
constexpr uint32_t orbit = 0x801EB7A8;
// The phase counter of the orbit. Tests that use 130 or 140 sit in the quiet stretch, where
// neither the camera goal nor the closing blend interferes.
constexpr uint32_t frame_count = 0x80216BFC;
constexpr uint32_t end_triple = 0x80216BD8;
constexpr uint32_t divisor = 0x802185C8;
constexpr uint32_t slope = 0x802185D0;

class OrbitSequence : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        neighbours.reset();
        neighbours = std::make_unique<NeighbourStandIns>(false);  // the orbit mode runs for real
        cast = std::make_unique<testbench::PatchedEntryFake>(0x8010843C, s11::raycast_nearest_any_surface);
        mem.write_f64(divisor, 0.3);  // trunc(-1 / 0.3) = -3
        mem.write_f64(slope, 0.1);
        // The first word has to turn up as the motion id of the closing blend.
        mem.write_words(end_triple, {0x0ABC0707, 0x00030000, 0x3F800000});
        set_player(10.0f, 5.0f, 20.0f, 0x0200);
        // Starts out different from the mask in the task, so the recovery test can see when it is
        // copied there.
        mem.write_u16(gs::address + gs::normal_part_mask, 0x0101);
    }
    void TearDown() override {
        cast.reset();
        Section17Test::TearDown();
    }
    // The argument is the result handed to the handler: zero keeps a motion or blend where it is,
    // nonzero moves it on.
    uint32_t run(uint32_t result) { return call_state(orbit, result).v0_u32(); }
    float player_y() const { return mem.f32(character.player_record(mem) + 8); }
    std::unique_ptr<testbench::PatchedEntryFake> cast;
};

TEST_F(OrbitSequence, EveryStateHoldsTheCharacter) {
    for (uint32_t id : {0x1900018u, 0x1900074u, 0x1900075u, 0x3480010u, 0x1680041u}) {
        set_motion(id, 0, 0, 6.0f);
        mem.write_u16(frame_count, 140);
        // Nonzero speeds on both axes, so the hold has something to clear. It also sets the flags
        // 0xA1, of which only 0x01 is there beforehand.
        set_velocity(1.5f, -2.5f);
        mem.write_u32(character.task + 0x2C, 0x0001);
        run(0);
        EXPECT_EQ(velocity_x(), 0.0f) << std::hex << id;
        EXPECT_EQ(velocity_z(), 0.0f);
        EXPECT_EQ(work_flags() & 0xA1, 0xA1u);
    }
    set_motion(0x1680041, 4, 0x10, 6.0f);
    const testbench::MemorySnapshot before(rdram());
    run(1);
    // For a motion the sequence does not handle, only the flag word and the two horizontal speeds
    // may change. The frame, the motion flags and the rate set above must survive.
    EXPECT_EQ(unexpected_changes(before, {{character.task + 0x2C, 4}, {character.task + 0x40, 4}, {character.task + 0x48, 4}}),
              "")
        << "another state: only the hold";
}

TEST_F(OrbitSequence, TheOpeningEndsInTheOrbitAtRateFive) {
    // Frame 9 and flag 0x10 are there to be cleared: the switch to the orbit motion starts it at
    // frame 0 with no flags.
    set_motion(0x1900018, 9, 0x10, 1.0f);
    run(0);
    EXPECT_EQ(motion_id(), 0x1900018u);
    run(1);
    EXPECT_EQ(motion_id(), 0x1900074u);
    EXPECT_EQ(mem.u16(character.model + 0x20), 0);
    EXPECT_EQ(motion_flags(), 0);
    EXPECT_EQ(mem.f32(character.model + 0x24), 5.0f);
    EXPECT_EQ(animation->vec5c_all.calls().back().a1, 0x1900074u);
}

TEST_F(OrbitSequence, TheCameraOrbitsFor120FramesAroundTheCharacter) {
    set_motion(0x1900074, 0, 0, 5.0f);
    mem.write_u16(frame_count, 0);
    for (uint32_t n = 0; n < 120; ++n) {
        // Cleared every round, so that entry 0 is this frame's goal and a size of 1 means one goal
        // per frame.
        neighbours->camera_goal.clear_calls();
        run(0);
        ASSERT_EQ(neighbours->camera_goal.calls().size(), 1u) << n;
        const auto& c = neighbours->camera_goal.calls()[0];
        EXPECT_EQ(c.a0, 0x80218248u);
        EXPECT_EQ(c.a1, 0x908u);
        EXPECT_EQ(c.a2, character.task);
        EXPECT_EQ(c.a3, 0u);
        // The division is done in double and cut towards zero, then wrapped to halfwords. At n = 0
        // it gives -400, so the heading is 512 - 400 + 1024 = 1136; at n = 119 it is 512 - 3 +
        // 1024 = 1533. The camera therefore swings through about 17 degrees, not a full circle.
        const int32_t d = static_cast<int32_t>((static_cast<double>(n) - 120.0) / 0.3);
        const int16_t h = static_cast<int16_t>(0x0200 + static_cast<int16_t>(static_cast<int16_t>(d) + 0x400));
        const float s = call(velquora::section_6::sin_13bit_address, {static_cast<int32_t>(h)}).f0;
        const float co = call(velquora::section_6::cos_13bit_address, {static_cast<int32_t>(h)}).f0;
        const float y = player_y();
        // The eye stays 30 units from the character and 25 above it. The point it looks at sinks
        // from 5 + 4 + 12 = 21 at the start to 9.1 on the last frame.
        const uint32_t words[13] = {1,
                                    std::bit_cast<uint32_t>(10.0f),
                                    std::bit_cast<uint32_t>(10.0f + 30.0f * s),
                                    std::bit_cast<uint32_t>(y + 25.0f),
                                    std::bit_cast<uint32_t>(20.0f + 30.0f * co),
                                    std::bit_cast<uint32_t>(10.0f),
                                    std::bit_cast<uint32_t>(10.0f),
                                    std::bit_cast<uint32_t>(static_cast<float>(static_cast<double>(y + 4.0f) +
                                                                               0.1 * static_cast<double>(120 - n))),
                                    std::bit_cast<uint32_t>(20.0f),
                                    std::bit_cast<uint32_t>(0.0f),
                                    std::bit_cast<uint32_t>(35.0f),
                                    0xFFFFFFFF,
                                    0xFFFFFFFF};
        for (int i = 0; i < 13; ++i) ASSERT_EQ(c.stack[i], words[i]) << "frame " << n << " word " << i;
        EXPECT_EQ(mem.u16(frame_count), n + 1);
    }
    // At 119 the offset is trunc(-1 / 0.3) = -3, plus 0x400.
    const auto& last = neighbours->camera_goal.calls()[0];
    const float s = call(velquora::section_6::sin_13bit_address, {int32_t{0x0200 - 3 + 0x400}}).f0;
    EXPECT_EQ(last.stack[2], std::bit_cast<uint32_t>(10.0f + 30.0f * s));
    EXPECT_EQ(last.stack[7], std::bit_cast<uint32_t>(static_cast<float>(static_cast<double>(5.0f + 4.0f) + 0.1)));
    neighbours->camera_goal.clear_calls();
    // A nonzero result is passed here to show that it does not start the closing blend early.
    for (uint32_t n = 120; n <= 150; ++n) run(1);
    EXPECT_EQ(neighbours->camera_goal.calls().size(), 0u) << "120..150: the camera is left alone";
    EXPECT_EQ(mem.u16(frame_count), 151);
    EXPECT_EQ(animation->clear_0001.calls().size(), 0u);
}

TEST_F(OrbitSequence, FromFrame151TheClosingBlendEndsInCameraMode12) {
    set_motion(0x1900074, 6, 0x0001, 5.0f);
    mem.write_u16(frame_count, 151);
    // The zero result already runs the one-time clear on entering the phase, but it does not count
    // as a blend call. The ten calls begin with the loop below.
    run(0);
    EXPECT_EQ(animation->clear_0001.calls().size(), 1u);
    EXPECT_EQ(animation->blend.calls().size(), 0u) << "no blend on a zero result";
    EXPECT_EQ(mem.u16(frame_count), 151) << "no longer counted";
    for (int i = 1; i < 10; ++i) run(1);
    EXPECT_EQ(neighbours->request_byte.calls().size(), 0u);
    // Emptied just before the tenth call, so the single entry found afterwards must come from the
    // blend completing.
    animation->vec5c_all.clear_calls();
    run(1);
    ASSERT_EQ(neighbours->request_byte.calls().size(), 1u) << "the tenth blend call completes";
    EXPECT_EQ(neighbours->request_byte.calls()[0].a0, 12u);
    EXPECT_EQ(animation->blend.calls()[0].a2, 0x0ABC0707u);
    EXPECT_EQ(animation->blend.calls()[0].stack[1], 10u);
    ASSERT_EQ(animation->vec5c_all.calls().size(), 1u);
    EXPECT_EQ(animation->vec5c_all.calls()[0].a1, 0x1900074u);
}

TEST_F(OrbitSequence, RatesBelowFiveAreRaisedToTen) {
    // 5.0 is the boundary and must stay as it is; 4.99 is just below it and becomes 10.
    for (float rate : {4.99f, 5.0f, 7.0f}) {
        set_motion(0x1900074, 0, 0, rate);
        mem.write_u16(frame_count, 130);
        animation->vec5c_all.clear_calls();
        run(0);
        EXPECT_EQ(mem.f32(character.model + 0x24), rate < 5.0f ? 10.0f : rate) << rate;
        EXPECT_EQ(animation->vec5c_all.calls().size(), rate < 5.0f ? 1u : 0u);
        if (rate < 5.0f) {
            EXPECT_EQ(animation->vec5c_all.calls()[0].a3, std::bit_cast<uint32_t>(10.0f));
        }
    }
}

TEST_F(OrbitSequence, TheCharacterStandsOnTheGroundBelowIfThereIsAny) {
    set_motion(0x1900074, 0, 0, 5.0f);
    mem.write_u16(frame_count, 130);
    mem.write_u32(character.task + 0x44, std::bit_cast<uint32_t>(3.0f));
    mem.write_u32(character.task + 0x2C, 0x40);
    // A miss keeps the height at 5, yet the vertical speed and flag 0x40 are cleared all the same.
    cast->script_returns({0});
    run(0);
    EXPECT_EQ(player_y(), 5.0f) << "no ground: the height kept";
    ASSERT_EQ(cast->calls().size(), 1u);
    EXPECT_EQ(cast->calls()[0].f14, 7.0f);
    EXPECT_EQ(cast->calls()[0].stack[0], std::bit_cast<uint32_t>(-5.0f));
    EXPECT_EQ(mem.f32(character.task + 0x44), 0.0f);
    EXPECT_EQ(work_flags() & 0x40, 0u);
    // Plays a hit by writing the point's height where the handler reads it and returning 1. The
    // character ends one unit above the surface, at -3.25 + 1 = -2.25.
    cast->on_call([](uint8_t* rdram, zephr_context* call_ctx) {
        zephr::store_u32(rdram, gs::address + gs::cast_hit_point + 4, std::bit_cast<uint32_t>(-3.25f));
        call_ctx->r2 = 1;
    });
    run(0);
    EXPECT_EQ(player_y(), -2.25f);
}

TEST_F(OrbitSequence, TheRecoveryAndTheIdleEndings) {
    set_motion(0x1900075, 0, 0, 1.0f);
    mem.write_u32(character.task + 0x44, std::bit_cast<uint32_t>(3.0f));
    run(0);
    EXPECT_EQ(mem.f32(character.task + 0x44), 3.0f);
    // 29 nonzero results, one short of the full blend, so the mask must not have been written yet.
    // The zero result before them did not count.
    for (int i = 1; i < 30; ++i) run(1);
    EXPECT_EQ(mem.f32(character.task + 0x44), 0.0f);
    EXPECT_NE(work_flags() & 0x40, 0u);
    EXPECT_NE(mem.u32(character.task + 0x54), 0x0101u);
    run(1);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x0101u) << "the normal part mask on the 30th blend call";
    set_motion(0x3480010, 0, 0, 1.0f);
    mem.write_u16(gs::address + gs::control_flags, 0xFFFF);
    run(0);
    EXPECT_EQ(mem.u16(gs::address + gs::control_flags), 0xFFFF);
    run(1);
    EXPECT_EQ(mem.u16(gs::address + gs::control_flags), 0x80) << "every other bit cleared";
    // This value has 0x80 clear, so finding it afterwards shows that the bit is set and not just
    // kept.
    mem.write_u16(gs::address + gs::control_flags, 0x0F0F);
    run(1);
    EXPECT_EQ(mem.u16(gs::address + gs::control_flags), 0x80) << "on every nonzero result";
    EXPECT_EQ(animation->blend.calls().back().a2, data.idle_animation.motion_id);
    EXPECT_EQ(animation->blend.calls().back().stack[1], 10u);
}

}  // namespace
