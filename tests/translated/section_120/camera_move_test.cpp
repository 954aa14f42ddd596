// Section 120's held shot and its 120-frame camera move: the shot held while
// track 4's first machine is at 8 or below, the start above it, the three
// phases of the move with the values of its formulas at their edges, the bob
// of the height, the positional sound on its frames, and the end.
#include <gtest/gtest.h>

#include "section120_fixture.h"

namespace section120 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;

// Steps two handlers, the held shot and the move that follows it, and compares the camera and the
// section's own words after each step. The held shot starts frame counter (0, 0) and sets the
// bob's two words at 0x6470, which the move then reads and advances. The first phase of the move
// also saves four view values at 0x7130 for the second to start from. This fixture answers the
// counter services itself, so a test can choose the frame.
class CameraMove : public Section120Test {
protected:
    float f(uint32_t offset) const { return mem.f32(at(offset)); }
    // The eye is three floats at +0x30 and the target three more at +0x3C, directly after it; i
    // runs from 0 to 2.
    float eye(int i) const { return mem.f32(EventCast::camera() + 0x30 + 4 * static_cast<uint32_t>(i)); }
    float target(int i) const { return mem.f32(EventCast::camera() + 0x3C + 4 * static_cast<uint32_t>(i)); }
    // One step of the move at frame n of counter (0, 0).
    HandlerOutcome step(uint32_t n) {
        // Answering 0 here keeps the move on its running path, and the frame number then comes
        // from the second answer alone.
        world->set_answer(s60::event_frame_counter_reached_address, 0);
        world->set_answer(s60::event_frames_since_address, static_cast<int32_t>(n));
        // The handler may write the eye and target (24 bytes), the two bob words (8) and the four
        // saved view values (16).
        return run_handler(0x801E1C94, 32,
                           {{EventCast::camera() + 0x30, 24}, {at(0x6470), 8}, {at(0x7130), 16}}, 0x1C);
    }
};

TEST_F(CameraMove, HeldShotHoldsWhileTrackFourIsAtEightOrBelow) {
    // State 8 is the last one that holds the shot, and 9 below is the first that lets it go.
    world->set_state(4, 0, 8);
    HandlerOutcome out = run_handler(0x801E1BE0, 24);
    EXPECT_EQ(out.v0, 0);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::set_shot_global_float_address, s60::get_event_track_address,
                                     s285::set_camera_scalar_address, s285::set_camera_eye_address,
                                     s285::set_camera_target_address}));
    EXPECT_EQ(out.calls[0].f12, 5.0f);
    EXPECT_EQ(out.calls[1].a0, 4u);
    EXPECT_EQ(out.calls[2].f12, f(0x7050));
    EXPECT_EQ(out.calls[3].f12, f(0x7054));
    EXPECT_EQ(out.calls[3].f14, f(0x7058));
    EXPECT_EQ(out.calls[3].a2, bits(12.6f));
    EXPECT_EQ(out.calls[4].f12, f(0x705C));
    EXPECT_EQ(out.calls[4].f14, 13.5f);
    EXPECT_EQ(out.calls[4].a2, bits(-8.8f));
    EXPECT_EQ(mem.u32(at(0x6470)), sentinel(at(0x6470))) << "the bob is not touched while held";

    // On release the handler sets no camera: after the track query it starts the counter and sets
    // the bob words to 18 and 0, where the move's first step expects them.
    world->set_state(4, 0, 9);
    out = run_handler(0x801E1BE0, 24, {{at(0x6470), 8}});
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::set_shot_global_float_address, s60::get_event_track_address,
                                     s60::start_event_frame_counter_address}));
    EXPECT_EQ(out.calls[2].a0, 0u);
    EXPECT_EQ(out.calls[2].a1, 0u);
    EXPECT_EQ(mem.f32(at(0x6470)), 18.0f);
    EXPECT_EQ(mem.u32(at(0x6474)), 0u);
}

TEST_F(CameraMove, ThreePhasesWithTheBobAndTheSoundOnItsFrames) {
    mem.write_f32(at(0x6470), 18.0f);  // as the held shot leaves them
    mem.write_u32(at(0x6474), 0);
    std::vector<uint32_t> sound_frames;
    for (uint32_t n = 0; n < 120; ++n) {
        // The values 500 to 503 are unlike anything phase 1 computed, so a phase 2 that worked out
        // its start again instead of loading it would fail.
        if (n == 50) {
            // Phase 2 starts from the saved words, whatever wrote them.
            for (uint32_t i = 0; i < 4; ++i) mem.write_f32(at(0x7130 + 4 * i), 500.0f + static_cast<float>(i));
        }
        const HandlerOutcome out = step(n);
        ASSERT_EQ(out.v0, 1) << n;
        ASSERT_GE(out.calls.size(), 2u);
        EXPECT_EQ(out.calls[0].address, s60::event_frame_counter_reached_address);
        EXPECT_EQ(out.calls[0].a2, 120u);
        EXPECT_EQ(out.calls[1].address, s60::event_frames_since_address);
        // The sound is an optional third call. It is compared with the eye as it stands after the
        // step, so the handler has to move the camera before it plays the sound.
        if (out.calls.size() == 3) {
            const testbench::ServiceCall& sound = out.calls[2];
            EXPECT_EQ(sound.address, s285::play_positional_sound_address);
            EXPECT_EQ(sound.f12, eye(0));
            EXPECT_EQ(sound.f14, eye(1));
            EXPECT_EQ(sound.a2, bits(eye(2)));
            EXPECT_EQ(sound.a3, 1655u);
            EXPECT_EQ(stack_word(2, 0), bits(1.5f));
            EXPECT_EQ(stack_word(2, 1), bits(1.0f));
            sound_frames.push_back(n);
        }
        if (n < 90) {
            // The bob is a triangle wave of 20 frames between 16 and 18. c climbs from 0 to 9 over
            // ten frames and falls back over the next ten, so both ends last two frames: n = 9 and
            // n = 10 give 18, n = 19 and n = 20 give 16.
            const float c = n % 20 < 10 ? static_cast<float>(n % 10) : static_cast<float>(9 - n % 10);
            const float h = 2.0f * (c / 9.0f) + 16.0f;
            EXPECT_EQ(mem.f32(at(0x6470)), h) << n;
            EXPECT_EQ(target(1), h) << n;
            EXPECT_EQ(eye(1), h) << n;
        }
        if (n < 50) {
            // t runs from 0 to 49/50, so phase 1 stops just short of its end values. The floats
            // are compared exactly, so the grouping of these expressions matters: another order
            // could round differently and fail.
            const float t = static_cast<float>(n) / 50.0f;
            const float view[4] = {f(0x7064) + f(0x7060) * t, f(0x706C) + f(0x7068) * t, f(0x7070) * t + -121.5f,
                                   f(0x7074)};
            EXPECT_EQ(eye(0), view[0]) << n;
            EXPECT_EQ(eye(2), view[1]) << n;
            EXPECT_EQ(target(0), view[2]) << n;
            EXPECT_EQ(target(2), view[3]) << n;
            for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.f32(at(0x7130 + 4 * i)), view[i]) << n;
        } else if (n < 90) {
            // t starts again at 0, so the step at n = 50 shows the saved values themselves, and at
            // n = 89 it is 39/40.
            const float t = static_cast<float>(n - 50) / 40.0f;
            const uint32_t ends[4] = {0x7078, 0x707C, 0x7080, 0x7084};
            float values[4];
            for (uint32_t i = 0; i < 4; ++i) values[i] = (500.0f + static_cast<float>(i)) +
                                                         (f(ends[i]) - (500.0f + static_cast<float>(i))) * t;
            EXPECT_EQ(eye(0), values[0]) << n;
            EXPECT_EQ(eye(2), values[1]) << n;
            EXPECT_EQ(target(0), values[2]) << n;
            EXPECT_EQ(target(2), values[3]) << n;
            // The saved words must stay as they are through phase 2. They are the fixed start of
            // the blend, and rewriting them on each step would make the move build on its own
            // result.
            for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.f32(at(0x7130 + 4 * i)), 500.0f + static_cast<float>(i)) << n;
        } else {
            // The last phase runs t from 0 at n = 90 to 29/30 at n = 119. Both heights start from
            // the bob's last value, 18, so they do not jump as the phase changes.
            const float t = static_cast<float>(n - 90) / 30.0f;
            const float h = 18.0f;  // the bob's last height, n = 89
            EXPECT_EQ(eye(0), f(0x708C) + f(0x7088) * t) << n;
            EXPECT_EQ(eye(1), h + (f(0x7090) - h) * t) << n;
            EXPECT_EQ(eye(2), f(0x7098) + f(0x7094) * t) << n;
            EXPECT_EQ(target(0), f(0x709C)) << n;
            EXPECT_EQ(target(1), h + (f(0x70A0) - h) * t) << n;
            EXPECT_EQ(target(2), f(0x70A4)) << n;
            EXPECT_EQ(mem.f32(at(0x6470)), 18.0f) << "phase 3 does not bob";
        }
        if (n == 0) {
            EXPECT_EQ(mem.f32(at(0x6470)), 16.0f);
        }
        if (n == 10) {
            EXPECT_EQ(mem.f32(at(0x6470)), 18.0f);
        }
    }
    // The gaps alternate between 12 and 13 frames, and the last sound, at 85, falls before phase 3
    // begins.
    EXPECT_EQ(sound_frames, (std::vector<uint32_t>{10, 22, 35, 47, 60, 72, 85}));
}

TEST_F(CameraMove, OnTheReachingStepOnlyStopsTheCounter) {
    // The end is tested before the elapsed frames are asked for, so the second answer goes unused.
    // The empty range list also means that the camera keeps its last view.
    world->set_answer(s60::event_frame_counter_reached_address, 1);
    world->set_answer(s60::event_frames_since_address, 120);
    const HandlerOutcome out = run_handler(0x801E1C94, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_frame_counter_reached_address, s60::stop_event_frame_counter_address}));
    EXPECT_EQ(out.calls[0].a0, 0u);
    EXPECT_EQ(out.calls[0].a1, 0u);
    EXPECT_EQ(out.calls[0].a2, 120u);
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ(out.calls[1].a1, 0u);
}

// The runtime's frame counters as they are: started by the held shot, the end
// 120 frames later.
class CameraMoveOnTheRuntime : public Section120Test {
protected:
    // Leaves the frame counters to the runtime's own code, where the other fixture gives set
    // answers.
    CameraMoveOnTheRuntime() { runs_frame_counters = true; }
};

TEST_F(CameraMoveOnTheRuntime, TheMoveRunsOnTheRuntimesFrameCounter) {
    call(0x801C0FA8);  // the runtime frees its counters as an event starts
    world->set_state(4, 0, 9);
    constexpr uint32_t frame_number = 0x801D8DA8;
    // The frame number has to be in place before the held shot runs, since the counter starts from
    // it.
    mem.write_u32(frame_number, 1000);
    call(0x801E1BE0);
    for (uint32_t n = 0; n < 120; ++n) {
        // Frames 1000 to 1119 are 0 to 119 after the start, and all of them must still return 1.
        mem.write_u32(frame_number, 1000 + n);
        ASSERT_EQ(call(0x801E1C94).v0_s32(), 1) << n;
    }
    // 1120 - 1000 = 120, the first frame that reaches the length of the move, so this call returns
    // 2.
    mem.write_u32(frame_number, 1120);
    EXPECT_EQ(call(0x801E1C94).v0_s32(), 2);
    EXPECT_EQ(mem.u32(0x801DEA38), 0u) << "the counter is stopped";
}

}  // namespace
}  // namespace section120
