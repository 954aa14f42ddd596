// Section 69's camera machine after the message script (states 0 to 5),
// played through the runtime's step on section 285's own camera routines and
// shot timer: the first camera, sound 146 once, the second camera, the shot
// timer at 1.2 s and the nine-second shot, the camera record moving as the
// interpolation computes it, then the idle end.
#include <gtest/gtest.h>

#include <vector>

#include "camera_fixture.h"

namespace section69 {
namespace {

using LaterCameraRun69 = CameraTest69;

TEST_F(LaterCameraRun69, TwoCamerasAroundItsSoundThenTheNineSecondShotFromOnePointTwoSeconds) {
    const std::vector<uint32_t> table = {0x801F2474, 0x801F24D0, 0x801F2578, 0x801F25C4, 0x801F2670, 0x801F2680};
    testbench::MachineStepper stepper(*world, rdram(), &ctx, 100'000);
    stepper.add({6, 1, table});
    world->set_state(6, 1, 0);
    world->set_clock_us(0);
    mem.write_u32(0x80206D30, 7);  // the flag as the image left it
    const auto here = [&](uint32_t a) { return mem.f32(a); };

    // State 0: the first camera, the flag zeroed.
    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 1), 1);
    EXPECT_EQ((std::vector<float>{eye(0), eye(1), eye(2)}), (std::vector<float>{here(0x802089F0), here(0x802089F4), 28.5f}));
    EXPECT_EQ((std::vector<float>{target(0), target(1), target(2)}),
              (std::vector<float>{here(0x802089F8), here(0x802089FC), -26.4f}));
    EXPECT_EQ(mem.u32(0x80206D30), 0u);
    // State 1: the sound, then the second camera on the next step.
    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 1), 1);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{146});
    EXPECT_EQ(eye(2), 28.5f);
    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 1), 2);
    EXPECT_EQ((std::vector<float>{eye(0), eye(1), eye(2)}), (std::vector<float>{here(0x80208A00), here(0x80208A04), -55.8f}));
    EXPECT_EQ((std::vector<float>{target(0), target(1), target(2)}),
              (std::vector<float>{here(0x80208A08), here(0x80208A0C), -35.2f}));

    // State 2 until 1.2 s, then the shot from the timer started there.
    const float eye_start[3] = {9.1f, 58.8f, here(0x80208A18)};
    const float eye_end[3] = {here(0x80208A1C), here(0x80208A20), -4.0f};
    const float held[3] = {22.5f, here(0x80208A10), here(0x80208A14)};
    uint64_t shot_start = 0;
    int frames_in_shot = 0;
    while (world->state(6, 1) != 4) {
        const int32_t state = world->state(6, 1);
        const uint64_t now = world->clock_us();
        ASSERT_TRUE(stepper.frame());
        ASSERT_LT(stepper.frames(), 200);
        if (state == 2) {
            EXPECT_EQ(world->state(6, 1), now >= 1'200'000 ? 3 : 2) << now;
            shot_start = now;
            continue;
        }
        ASSERT_EQ(state, 3);
        const double elapsed = static_cast<double>(now - shot_start) / 1'000'000.0;
        if (elapsed >= 9.0) {
            EXPECT_EQ(world->state(6, 1), 4) << "the shot ends at 9 s";
            continue;
        }
        ++frames_in_shot;
        EXPECT_EQ(world->state(6, 1), 3);
        const float fraction = static_cast<float>(elapsed) / 9.0f;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(eye(i), eye_start[i] + (eye_end[i] - eye_start[i]) * fraction) << now << " eye " << i;
            EXPECT_EQ(target(i), held[i]) << now << " target " << i;
        }
    }
    EXPECT_EQ(shot_start, 1'200'000u);
    EXPECT_EQ(frames_in_shot, 89);  // 0.1 to 8.9 s into the shot: its first call comes a frame after the start
    EXPECT_EQ(world->timer_slot(0, 8000), 0u) << "the shot timer is freed";
    // The idle end.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 1), 5);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{146});
}

}  // namespace
}  // namespace section69
