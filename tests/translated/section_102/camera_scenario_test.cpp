// Section 102's camera machine played frame by frame (33,333 us a frame) on
// section 285's own shot timer and shot routines: the opening clock wait
// starts the timer and the sounds, each shot ends on the first frame its
// timer has run its end time (keeping the last frame it wrote) and moves on
// with its on-done steps, the clock waits pass on their times, the shot
// set-up places the camera, and the track-progress waits follow track 7 only
// while armed waits are reached.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "section102_fixture.h"

namespace section102 {
namespace {

namespace ef = testbench::event_family;
using testbench::MachineStepper;

class CameraScenario : public Section102Actions {};

TEST_F(CameraScenario, ShotsChainThroughTheShotTimerAndTheWaitsFollowTrack7) {
    set_up_camera();
    world->record(285, s285::push_effect_entry_address);
    // Shot lengths of a real event: the first shot 0.51 s, the second 1.01 s.
    mem.write_f32(at(0x9460), 0.51f);
    mem.write_f32(at(0x9480), 1.01f);
    const std::vector<uint32_t> camera = functions_between(0x801E1BE0, 0x801E3B2C);
    ASSERT_EQ(camera.size(), 81u);
    MachineStepper stepper(*world, rdram(), &ctx);
    stepper.add({2, 0, camera});

    std::map<int, int32_t> entered;  // frame -> the state stored on it
    std::vector<int> sound_frames;
    std::vector<uint32_t> sounds;
    int effect_entry = -1;
    float eye_x_frame15 = 0.0f, eye_x_frame16 = 0.0f;
    for (int frame = 0; frame < 330; ++frame) {
        if (frame == 290) world->set_state(7, 0, 4);  // track 7 at 4, no waits armed yet
        if (frame == 300) world->arm({{7, 0, 4}});
        if (frame == 310) {
            world->set_state(7, 0, 7);
            world->arm({{7, 0, 7}});
        }
        const int32_t before = world->state(2, 0);
        ASSERT_TRUE(stepper.frame()) << frame;
        if (world->state(2, 0) != before) entered[frame] = world->state(2, 0);
        for (uint32_t id : world->sounds()) {
            sounds.push_back(id);
            sound_frames.push_back(frame);
        }
        for (const testbench::ServiceCall& c : world->calls())
            if (c.address == s285::push_effect_entry_address) effect_entry = frame;
        world->clear_log();
        if (frame == 15) eye_x_frame15 = mem.f32(ef::camera_record + 0x30);
        if (frame == 16) eye_x_frame16 = mem.f32(ef::camera_record + 0x30);
        if (frame == 157) {
            EXPECT_EQ(mem.f32(ef::camera_record + 0x1C), float_at(0x94A4));
            EXPECT_EQ(mem.f32(ef::camera_record + 0x30), float_at(0x94A8));
            EXPECT_EQ(mem.f32(ef::camera_record + 0x34), float_at(0x94AC));
            EXPECT_EQ(mem.f32(ef::camera_record + 0x38), 32.8f);
            EXPECT_EQ(mem.f32(ef::camera_record + 0x3C), float_at(0x94B0));
            EXPECT_EQ(mem.f32(ef::camera_record + 0x40), float_at(0x94B4));
            EXPECT_EQ(mem.f32(ef::camera_record + 0x44), 33.9f);
        }
    }
    // Frame f runs at f x 33,333 us: 0.51 s of the first shot ends at frame 16;
    // 1.2 s is reached at 37, where the timer restarts; 1.01 s later is frame 68;
    // 5,199,999 us is frame 157; the timer restarted at 160 runs 4 s by 281.
    const std::map<int, int32_t> expected = {
        {0, 1},     {16, 2},    {37, 3},    {68, 4},    {157, 5},   {158, 6},  {159, 7},
        {160, 8},   {281, 9},   {300, 10},  {310, 11},  {311, 12},
    };
    EXPECT_EQ(entered, expected);
    EXPECT_EQ(sounds, (std::vector<uint32_t>{107, 597}));
    EXPECT_EQ(sound_frames, (std::vector<int>{0, 0}));
    EXPECT_EQ(effect_entry, 16);
    EXPECT_EQ(mem.f32(velquora::globals::event_shot_float_a), 5.0f);
    // The ending call writes nothing: the camera keeps the last frame written.
    EXPECT_EQ(eye_x_frame16, eye_x_frame15);
    EXPECT_GT(eye_x_frame15, -31.1f);
    EXPECT_LT(eye_x_frame15, float_at(0x9468));
}

}  // namespace
}  // namespace section102
