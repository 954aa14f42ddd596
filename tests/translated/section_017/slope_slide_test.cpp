// Sliding on a slope: entering it, the slide's heading and acceleration from
// the slope's normal (clear of the side headings), the damping and the stop on
// flat ground, the tilt, the wall bounce, and the fall off the slope.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

// Runs the slide handler frame by frame on a single test quad whose normal decides whether the
// ground counts as sloped or flat, and calls the wall reflection directly. The motion id carries
// the sequence from the throw 0x168002B to the slide 0x168002E and on to idle 0x1680041 or the
// fall 0x1680053. The kept yaw in special_landing_yaw links the frames: entry stores the player's
// yaw there, a slope replaces it with its own heading, and flat ground leaves it for the stop to
// use.
constexpr uint32_t slide = 0x801EEC58;
constexpr uint32_t reflect = 0x801EF440;

class SlopeSlide : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        neighbours.reset();
        neighbours = std::make_unique<NeighbourStandIns>(false);  // the slide runs for real
        rumble = std::make_unique<testbench::PatchedEntryFake>(0x801518D4, s11::set_controller_rumble);
        // With no quads the ground cast finds nothing, so a test that adds no slope is off the
        // ground.
        world->quads.clear();
        // The x and z factors differ, so an exchange of the two axes would show in the resulting
        // velocity.
        mem.write_f64(g::slope_accel_x, 1.5);
        mem.write_f64(g::slope_accel_z, 2.5);
        mem.write_f64(g::slope_flat_damping, 0.5);
        mem.write_f64(g::slope_stop_speed_sq, 0.01);
        mem.write_f64(g::slope_tilt_scale, 1.5);
        mem.write_f64(g::slope_tilt_divisor, 4.0);
        mem.write_f64(g::wall_bounce_factor, 1.0);
        mem.write_u16(gs::address + gs::normal_part_mask, 0x0101);
        set_player(10.0f, 0.0f, 20.0f, 0x0345);
    }
    void TearDown() override {
        // The patch goes before the base fixture tears down the rig it was laid over.
        rumble.reset();
        Section17Test::TearDown();
    }
    // Adds a kind 24 floor one unit below the player's height of 0. Only the stored normal makes
    // it a slope, as the quad itself stays level. The quads pile up until the list is cleared, so
    // a test that needs another slope has to clear them first.
    Quad& slope(float nx, float ny, float nz) {
        Quad& q = world->floor(-1.0f, -100.0f, 100.0f, -100.0f, 100.0f, 24);
        q.normal[0] = nx;
        q.normal[1] = ny;
        q.normal[2] = nz;
        return q;
    }
    void run(uint32_t result) { call_state(slide, result); }
    uint32_t record() const { return character.player_record(mem); }
    // These three ask the game's own 13-bit angle routines, where 0x2000 is a full circle, so that
    // expected values carry the same rounding as the slide's.
    float atan2(float s, float c) { return static_cast<float>(call(s6::atan2_13bit_address, {testbench::F32{s}, testbench::F32{c}}).v0_s32()); }
    double sine(int32_t a) { return call(s6::sin_13bit_address, {a}).f0; }
    double cosine(int32_t a) { return call(s6::cos_13bit_address, {a}).f0; }
    std::unique_ptr<testbench::PatchedEntryFake> rumble;
};

TEST_F(SlopeSlide, EnteringTheSlideThrowsTheCharacterOntoTheSlope) {
    slope(0.0f, 1.0f, 0.0f);
    set_motion(0x1680041, 5, 0x10, 2.0f);
    set_velocity(3.0f, 4.0f);
    // Entry needs no model result: a motion outside the slide is replaced at once, and the old
    // speed of (3, 4) is lost.
    run(0);
    EXPECT_EQ(motion_id(), 0x168002Bu);
    EXPECT_EQ(mem.u16(character.model + 0x20), 0);
    EXPECT_EQ(motion_flags(), 0);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.0f);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(velocity_z(), 0.0f);
    EXPECT_EQ(mem.u8(character.task + 0x3E), 175);
    EXPECT_EQ(mem.u16(g::special_landing_yaw), 0x0345);
    EXPECT_EQ(mem.u32(character.task + 0x54), 1u);
    ASSERT_EQ(rumble->calls().size(), 1u);
    EXPECT_EQ(rumble->calls()[0].a0, 0u);
    EXPECT_EQ(rumble->calls()[0].a1, 3u);
    EXPECT_EQ(rumble->calls()[0].a2, 5u);
}

TEST_F(SlopeSlide, TheThrowEndsInTheSlideWithFlag0100) {
    slope(0.0f, 1.0f, 0.0f);
    set_motion(0x168002B, 5, 0, 1.0f);
    const testbench::MemorySnapshot before(rdram());
    run(0);
    EXPECT_EQ(unexpected_changes(before, {{gs::address + gs::cast_surface_type, 0x36}}), "") << "only the ground cast";
    // The same motion moves on only now that the model result is 1; the frame before it wrote
    // nothing but the ground cast's output.
    run(1);
    EXPECT_EQ(motion_id(), 0x168002Eu);
    EXPECT_EQ(motion_flags(), 0x100);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.0f);
}

TEST_F(SlopeSlide, OffTheGroundTheSlideEndsInAFallInEveryState) {
    for (uint32_t id : {0x168002Bu, 0x168002Eu, 0x1680041u}) {
        // The fall rewrites motion, speed, flags and angles, so each round has to set them up
        // again before the next state is tried.
        set_motion(id, 5, 0x100, 1.0f);
        set_velocity(5.0f, -2.5f);
        mem.write_u32(character.task + 0x30, 0);
        mem.write_u16(gs::address + gs::control_flags, 0x0101);
        mem.write_u16(record() + 0x10, 0x123);
        mem.write_u16(record() + 0x14, 0x456);
        mem.write_u16(g::fall_frame_count, 0);
        run(1);
        EXPECT_EQ(motion_id(), 0x1680053u) << std::hex << id;
        EXPECT_EQ(mem.f32(character.model + 0x24), 3.0f);
        EXPECT_EQ(mem.u8(character.task + 0x3E), 5);
        // The fall keeps the direction and divides the speed by 2.5: (5, -2.5) becomes (2, -1).
        EXPECT_EQ(velocity_x(), 5.0f / 2.5f);
        EXPECT_EQ(velocity_z(), -2.5f / 2.5f);
        EXPECT_EQ(mem.u32(character.task + 0x54), 0x0101u);
        EXPECT_EQ(mem.u16(gs::address + gs::control_flags), 0x0201);
        EXPECT_EQ(mem.u16(record() + 0x10), 0);
        EXPECT_EQ(mem.u16(record() + 0x14), 0);
        EXPECT_EQ(mem.u16(g::fall_frame_count), 20);
    }
    set_motion(0x168002B, 5, 0, 1.0f);
    // There is still no floor below, so this bit in the contact word alone holds off the fall and
    // lets the throw go on to the slide.
    mem.write_u32(character.task + 0x30, 0x4);  // contact: no fall
    run(1);
    EXPECT_EQ(motion_id(), 0x168002Eu);
}

TEST_F(SlopeSlide, TheHeadingKeepsClearOfTheSideHeadings) {
    struct Row {
        float nx, nz;
        uint16_t yaw;
    };
    // The tilt then writes the player's angles; the heading shows in the kept yaw and the tilt's a3.
    testbench::PatchedEntryFake tilt(0x801311F8, s11::update_object_tilt_from_vector);
    // A normal along x points exactly at a side heading, 0x800 or 0x1800, and the result is moved
    // on by 0x10. Normals along z give 0x1000 and 0 unchanged. The tilt receives the same heading
    // divided by eight, for example 0x810 >> 3 = 0x102.
    for (const Row& r : {Row{0.6f, 0.0f, 0x810}, Row{-0.6f, 0.0f, 0x1810}, Row{0.0f, -0.6f, 0x1000}, Row{0.0f, 0.6f, 0x0000}}) {
        tilt.clear_calls();
        slope(r.nx, 0.8f, r.nz);
        set_motion(0x168002E, 0, 0x100, 1.0f);
        run(0);
        EXPECT_EQ(mem.u16(g::special_landing_yaw), r.yaw) << r.nx << " " << r.nz;
        ASSERT_EQ(tilt.calls().size(), 1u);
        EXPECT_EQ(tilt.calls()[0].a3, static_cast<uint32_t>(r.yaw >> 3));
        // Without this the next row's quad would lie at the same height as this one and the cast
        // could pick either.
        world->quads.clear();
    }
}

TEST_F(SlopeSlide, TheSlopeAcceleratesAlongTheHeadingInDouble) {
    slope(0.0f, 0.8f, -0.6f);  // heading 0x1000
    set_motion(0x168002E, 0, 0x100, 1.0f);
    set_velocity(0.25f, 0.5f);
    mem.write_f32(character.task + 0x44, 7.0f);
    run(0);
    // The steepness is a right angle less the normal's elevation: atan2(0.8, 0.6) is about 1209
    // units, so a is about 839, with a sine near 0.6 and a cosine near 0.8. Their product of 0.48
    // gives a z speed of about 0.5 - 2.5 * 0.48 = -0.7, while x hardly moves because the sine of
    // 0x1000 is about 0.
    const int32_t a = 0x800 - (static_cast<int32_t>(atan2(0.8f, 0.6f)) & 0x1FFF);
    const double sa = sine(a), ca = cosine(a);
    EXPECT_EQ(velocity_x(), static_cast<float>(0.25 + 1.5 * sine(0x1000) * sa * ca));
    EXPECT_EQ(velocity_z(), static_cast<float>(0.5 + 2.5 * cosine(0x1000) * sa * ca));
    EXPECT_NE(velocity_z(), 0.5f) << "accelerated";
    EXPECT_EQ(mem.f32(character.task + 0x44), 0.0f);
    EXPECT_EQ(animation->clear_0001.calls().size(), 1u) << "on a slope the flag is cleared";
}

TEST_F(SlopeSlide, OnFlatGroundTheSlideDampsUntilItStops) {
    slope(0.0f, 1.0f, 0.0f);
    set_motion(0x168002E, 0, 0x100, 1.0f);
    mem.write_u16(g::special_landing_yaw, 0x0200);
    set_velocity(0.8f, 0.0f);
    int frames = 0;
    // The limit of 20 ends the loop if the slide never stops. The third frame's 0.1f just misses
    // the threshold, as its square is slightly above 0.01.
    while (motion_id() == 0x168002E && frames < 20) {
        run(0);
        ++frames;
    }
    // 0.8 -> 0.4 -> 0.2 -> 0.1 -> 0.05 (squared 0.0025 < 0.01): the fourth frame stops.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(motion_id(), 0x1680041u);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(mem.u8(character.task + 0x3E), 5);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x0101u);
    EXPECT_EQ(static_cast<uint16_t>(player_yaw()), 0x0200) << "the kept heading";
    // The stopping frame sets the flag as well, so the count equals the number of frames.
    EXPECT_EQ(animation->set_0001.calls().size(), 4u);
}

TEST_F(SlopeSlide, TheModelTiltsOntoTheSlope) {
    slope(0.0f, 0.8f, -0.6f);
    testbench::PatchedEntryFake tilt(0x801311F8, s11::update_object_tilt_from_vector);
    // The fake supplies known angles through the pointer in a0, so the scaling after the call can
    // be checked apart from the tilt's own arithmetic.
    tilt.on_call([](uint8_t* rdram, zephr_context* call_ctx) {
        const uint32_t angles = static_cast<uint32_t>(call_ctx->r4);
        zephr::store_u16(rdram, angles, 100);
        zephr::store_u16(rdram, angles + 2, 201);
        zephr::store_u16(rdram, angles + 4, 0xFFFF);
    });
    set_motion(0x168002E, 0, 0x100, 1.0f);
    run(0);
    ASSERT_EQ(tilt.calls().size(), 1u);
    EXPECT_EQ(tilt.calls()[0].a2, 0u);
    EXPECT_EQ(tilt.calls()[0].a3, 0x1000u >> 3) << "the yaw >> 3";
    EXPECT_EQ(tilt.calls()[0].stack[0], 0u);
    const uint32_t n = tilt.calls()[0].a1;
    EXPECT_FLOAT_EQ(mem.f32(n + 4), 0.8f) << "the normal, normalised";
    // Each angle is scaled by 1.5 and truncated, then divided by 4 and truncated again: 100 gives
    // 150 and 37, 201 gives 301 and 75. For 0xFFFF the product 98302 wraps to 32766 in sixteen
    // bits, which gives 8191; read as a signed -1 it would end near zero.
    EXPECT_EQ(mem.s16(record() + 0x10), static_cast<int16_t>(150.0 / 4.0));
    EXPECT_EQ(mem.s16(record() + 0x12), static_cast<int16_t>(301.0 / 4.0));
    EXPECT_EQ(mem.s16(record() + 0x14), static_cast<int16_t>(static_cast<uint16_t>(98302) / 4.0))
        << "1.5 x 65535 truncated, kept as a u16";
}

TEST_F(SlopeSlide, AWallAheadMirrorsTheVelocity) {
    // The player stands at x = 10, and the cast reaches three frames of velocity ahead, to 13, one
    // unit above the feet. It therefore crosses the wall at 12.
    Quad& wall = world->wall_x(12.0f, -10.0f, 10.0f, -100.0f, 100.0f, 2);
    set_velocity(1.0f, 0.5f);
    mem.write_f32(character.task + 0x44, 0.0f);
    call(reflect, {character.task});
    EXPECT_EQ(velocity_x(), -1.0f);
    EXPECT_EQ(velocity_z(), 0.5f);
    ASSERT_FALSE(world->segments.empty());
    EXPECT_EQ(world->segments.back().from[1], 1.0f);
    EXPECT_EQ(world->segments.back().to[0], 10.0f + 3.0f * 1.0f);
    // The reference still names the quad in the world, so this changes the wall the next cast will
    // hit.
    wall.kind = 26;
    set_velocity(1.0f, 0.5f);
    const testbench::MemorySnapshot before(rdram());
    call(reflect, {character.task});
    EXPECT_EQ(velocity_x(), 1.0f) << "kind 26 hands its word on instead";
    EXPECT_EQ(mem.u32(gs::address + 0x1A8), wall.record);
    EXPECT_EQ(unexpected_changes(before, {{gs::address + gs::cast_surface_type, 0x36}, {gs::address + 0x1A8, 4}}), "");
    world->quads.clear();
    set_velocity(1.0f, 0.5f);
    call(reflect, {character.task});
    EXPECT_EQ(velocity_x(), 1.0f) << "no wall";
}

}  // namespace
