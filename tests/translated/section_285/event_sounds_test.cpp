// Event sounds: the plain sound routines, the positional sound's volume and
// pan, and the moving sound's path and cues.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "section285_fixture.h"
#include "testbench/angle_tables.h"
#include "testbench/fakes.h"
#include "zephr/convert.h"

namespace {

using namespace s285_test;
using testbench::PatchedEntryFake;

// The routines run as written down to the sound queue, where a fake records the request, so volume
// and pan are read from its arguments. The angle tables have to be in guest memory before a sound
// plays, because the pan goes through the runtime's atan2 and sine. The default view looks from
// the origin along +z.
class EventSounds : public Section285Test {
protected:
    void SetUp() override {
        Section285Test::SetUp();
        testbench::write_angle_tables(rdram());
        queue = std::make_unique<PatchedEntryFake>(s6::queue_sound_request_address, s6::queue_sound_request);
        mem.write_f32(0x8038DD4C, 1000.0f);  // K1
        mem.write_f64(0x8038DD50, 50.0);     // K2
        set_eye(0, 0, 0);
        set_target(0, 0, 100);
    }
    void TearDown() override {
        queue.reset();
        Section285Test::TearDown();
    }
    // The id has a bit set above its low 16, so a recorded a0 of 0x0042 also shows that it is cut
    // to a halfword.
    void play(float x, float y, float z, float base, float scale) {
        call(s285::play_positional_sound_address, {F32{x}, F32{y}, F32{z}, uint32_t{0x10042}, F32{base}, F32{scale}});
    }
    // Reads the latest recorded request, so a play() must have reached the queue first.
    uint32_t volume() const { return queue->calls().back().a2; }
    uint32_t pan() const { return queue->calls().back().a1; }
    std::unique_ptr<PatchedEntryFake> queue;
};

TEST_F(EventSounds, PlainSoundRoutinesPassTheLow16Bits) {
    PatchedEntryFake play_sound(s6::play_sound_address, s6::play_sound);
    PatchedEntryFake remove(s6::remove_active_sound_address, s6::remove_active_sound);
    PatchedEntryFake playing(s6::sound_is_playing_address, s6::sound_is_playing);
    call(s285::play_event_sound_address, {uint32_t{0x10203}});
    call(s285::send_sound_id_address, {uint32_t{0x20304}});
    ASSERT_EQ(play_sound.calls().size(), 1u);
    EXPECT_EQ(play_sound.calls()[0].a0, 0x0203u);
    ASSERT_EQ(remove.calls().size(), 1u);
    EXPECT_EQ(remove.calls()[0].a0, 0x0304u);
    // The driver's answer may be any non-zero value; the query has to turn 7 into 1 and keep 0, in
    // both v0 and v1.
    playing.script_returns({7, 0});
    for (uint32_t expected : {1u, 0u}) {
        const auto r = call(s285::event_sound_is_playing_address, {uint32_t{0x30405}});
        EXPECT_EQ(r.v0_u32(), expected);
        EXPECT_EQ(r.v1, expected);
    }
    EXPECT_EQ(playing.calls()[0].a0, 0x0405u);
    for (const auto& [byte, expected] : {std::pair{3u, 1u}, std::pair{0u, 0u}})
        for (uint32_t argument : {0u, 99u}) {
            // The answer follows the byte alone: 3 becomes 1, and the arguments 0 and 99 make no
            // difference.
            mem.write_u8(0x800CBB90, static_cast<uint8_t>(byte));
            const auto r = call(s285::sound_status_byte_set_address, {argument});
            EXPECT_EQ(r.v0_u32(), expected);
            EXPECT_EQ(r.v1, expected);
        }
}

TEST_F(EventSounds, VolumeIsNearVolumeWithin21ElseTheFalloffCappedAt255) {
    struct Case {
        float base, scale, z;
        uint32_t volume;
    };
    // t = scale * distance; beyond 21: min(255, base * (K1 / (t + 178))) toward zero.
    for (const Case& c : {Case{2.0f, 1.0f, 20.0f, 200}, Case{2.0f, 0.0f, 5000.0f, 200}, Case{2.0f, 1.0f, 100.0f, 7},
                          Case{100.0f, 1.0f, 100.0f, 255}, Case{-5.0f, 1.0f, 100.0f, 0}, Case{-5.0f, 1.0f, 10.0f, 200}}) {
        SCOPED_TRACE(c.volume);
        // At z = 100 with scale 1, 1000 / 278 is about 3.597: base 2 gives 7.19, cut to 7, and
        // base 100 gives 359.7, capped at 255. Scale 0 makes t zero, so even z = 5000 counts as
        // near. The near volume of 200 does not depend on the base, which is why -5 still gives
        // 200 at z = 10.
        play(0, 0, c.z, c.base, c.scale);
        EXPECT_EQ(volume(), c.volume);
        EXPECT_EQ(queue->calls().back().a0, 0x0042u);
    }
    // A negative base volume is stored back as 0.0 into the caller's stack word.
    play(0, 0, 100, -5.0f, 1.0f);
    EXPECT_EQ(mem.u32(sp() + 0x10), 0u);
    // A falloff that truncates to a negative value is taken as -1: volume byte 0xFF.
    mem.write_f32(0x8038DD4C, -1000.0f);
    // 1000 / 278 with the sign turned is about -3.6 and truncates to -3; without the step to -1
    // the volume byte would be 0xFD.
    play(0, 0, 100, 1.0f, 1.0f);
    EXPECT_EQ(volume(), 0xFFu);
}

TEST_F(EventSounds, PanFollowsTheSineOfTheBearingFromTheView) {
    play(0, 0, 100, 1.0f, 1.0f);
    EXPECT_EQ(pan(), 64u) << "on the view line";
    for (const auto& [x, z] : {std::pair{100.0f, 0.0f}, std::pair{-100.0f, 0.0f}, std::pair{-70.0f, -70.0f},
                               std::pair{30.0f, -90.0f}}) {
        SCOPED_TRACE(x);
        set_target(-50, 0, -80);  // a view whose angle makes some bearings wrap
        play(x, 0, z, 1.0f, 1.0f);
        const int32_t a = call(s6::atan2_13bit_address, {F32{z}, F32{x}}).v0_s32();
        const int32_t b = call(s6::atan2_13bit_address, {F32{-80.0f}, F32{-50.0f}}).v0_s32();
        // The bearings are 13-bit angles, so their difference can leave the range of half a turn
        // either way. Bit 12 serves as the sign: 0x1800 becomes -0x800, a quarter turn the other
        // way, before the sine is taken.
        const uint32_t d = static_cast<uint32_t>(a - b);
        const uint32_t r = (d & 0x1000) != 0 ? d | ~0x1FFFu : d & 0xFFF;
        const float s = call(s6::sin_13bit_address, {r}).f0;
        // With K2 at 50 the pan runs from 14 (sine -1) to 114 (sine 1), around the centre 64.
        const int32_t p = zephr::trunc_to_s32(50.0 * static_cast<double>(s) + 64.0);
        EXPECT_EQ(pan(), static_cast<uint32_t>(p < 0 ? -1 : p) & 0xFF);
        EXPECT_NE(pan(), 64u);
    }
}

TEST_F(EventSounds, MovingSoundPlaysOnItsCycleAndEndsAfterDurationPlusOneFrames) {
    auto positional = patched(s285::play_positional_sound_address);
    mem.write_f32(0x8038DD58, 3.0f);
    mem.write_f32(0x8038DD5C, 4.0f);
    call(s285::set_moving_sound_address, {F32{0}, F32{5}, F32{0}, F32{10}, F32{5}, F32{-20}, uint32_t{10},
                                          uint32_t{0x99}, uint32_t{0}, uint32_t{2}, uint32_t{3}});
    std::vector<uint32_t> played_frames;
    // Call n handles frame n - 1. Frames 0 to 10 are the move with both its ends, so the twelfth
    // call, frame 11, is the first to answer 1, and later calls keep answering 1.
    for (uint32_t call_number = 1; call_number <= 14; ++call_number) {
        const size_t before = positional->calls().size();
        EXPECT_EQ(call_u32(s285::step_moving_sound_address), call_number >= 12 ? 1u : 0u) << call_number;
        if (positional->calls().size() > before) played_frames.push_back(call_number - 1);
    }
    EXPECT_EQ(played_frames, (std::vector<uint32_t>{0, 2, 4, 6, 8, 10}));
    // Frame 4 of 10 lies 0.4 along the path: x = 0.4 * 10 = 4 and z = 0.4 * -20 = -8. The cycle
    // counts 0 to 3 and starts again, so frame 4 is back at cycle 0.
    const auto& at_frame_4 = positional->calls()[2];
    EXPECT_EQ(at_frame_4.f12, 4.0f);
    EXPECT_EQ(at_frame_4.f14, 5.0f);
    EXPECT_EQ(at_frame_4.a2, std::bit_cast<uint32_t>(-8.0f));
    EXPECT_EQ(at_frame_4.a3, 0x99u);
    EXPECT_EQ(at_frame_4.stack[0], std::bit_cast<uint32_t>(3.0f)) << "cycle 0 is the first cue";
    EXPECT_EQ(positional->calls()[1].stack[0], std::bit_cast<uint32_t>(4.0f)) << "cycle 2 is the second cue";
    EXPECT_EQ(at_frame_4.stack[1], std::bit_cast<uint32_t>(1.0f));
}

}  // namespace
