// A scenario of section 117's camera machine (52 states) through the
// runtime's own track step, on the shared module's real shot, timer and
// move routines: the opening shot held until 2 s, the first move, the
// clock-gated and track-gated shots, the waits the track-7 gates need, the
// move that ends in its closing shot, and the machine parked at 51.
#include <gtest/gtest.h>

#include "section117_fixture.h"
#include "testbench/event_runtime_stepper.h"

namespace section117 {
namespace {

using namespace testbench::event_family;

class CameraScenario : public Section117Test {
protected:
    void SetUp() override {
        Section117Test::SetUp();
        set_up_camera();
    }
    // Frames until the camera machine is at `state`; false after `limit` frames.
    bool run_until(testbench::RuntimeTrackStepper& stepper, int32_t state, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (world->state(6, 0) == state) return true;
            if (!stepper.frame()) return false;
        }
        return world->state(6, 0) == state;
    }
    float eye(uint32_t i) const { return mem.f32(camera_record + 0x30 + 4 * i); }
};

TEST_F(CameraScenario, TheCameraRunsThroughItsShotsAndMovesToItsParkedState) {
    const std::vector<uint32_t> camera = {
        0x801E1BE0, 0x801E1C74, 0x801E1D24, 0x801E1DA8, 0x801E1E28, 0x801E1E38, 0x801E1E48, 0x801E1E9C, 0x801E1F00,
        0x801E1F54, 0x801E1FA8, 0x801E200C, 0x801E2060, 0x801E2070, 0x801E2080, 0x801E20C0, 0x801E210C, 0x801E2218,
        0x801E2228, 0x801E22B4, 0x801E2338, 0x801E2384, 0x801E2434, 0x801E2444, 0x801E2454, 0x801E24A8, 0x801E2510,
        0x801E2564, 0x801E2574, 0x801E2584, 0x801E25D0, 0x801E26A4, 0x801E2724, 0x801E2734, 0x801E2744, 0x801E2754,
        0x801E27B8, 0x801E280C, 0x801E2860, 0x801E28C8, 0x801E291C, 0x801E292C, 0x801E293C, 0x801E29B8, 0x801E2A04,
        0x801E2AC0, 0x801E2B0C, 0x801E2BDC, 0x801E2C5C, 0x801E2CE0, 0x801E2D2C, 0x801E2DE8};
    ASSERT_EQ(camera.size(), 52u);
    // The module's move end times and the moves' spans: small, so that the moves end in a few frames.
    for (uint32_t o : {0xC01Cu, 0xC044u, 0xC0B8u, 0xC0C8u, 0xC114u}) mem.write_f32(at(o), 0.1f);
    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    stepper.add(6, camera);
    world->set_clock_us(0);

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 0) << "held before 2 s";
    EXPECT_EQ((std::vector<float>{eye(0), eye(1), eye(2)}), (std::vector<float>{57.5f, float_at(0xBF50), -32.7f}));
    EXPECT_EQ(mem.f32(0x801BBE8C), 5.0f) << "the shot global float";

    world->set_clock_us(2'000'000);
    ASSERT_TRUE(run_until(stepper, 1, 2));
    ASSERT_TRUE(run_until(stepper, 2, 70)) << "the first move takes its 2.0 s";
    EXPECT_EQ(eye(2), -106.0f) << "the move's eye z from and to";

    ASSERT_TRUE(run_until(stepper, 3, 70)) << "the shot at 4 s";
    EXPECT_EQ(eye(2), -53.3f);
    ASSERT_TRUE(run_until(stepper, 6, 70));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 6) << "track 7 below 7";
    world->set_state(7, 0, 7);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 6) << "no waits armed: the gate waits";
    world->arm({{2, 1, 4}});
    world->set_state(2, 1, 4);
    ASSERT_TRUE(run_until(stepper, 8, 3));
    EXPECT_EQ(eye(0), -16.5f) << "the shot of state 7";
    for (const auto& [threshold, state] : {std::pair{12, 9}, {15, 11}, {20, 14}}) {
        world->set_state(7, 0, threshold);
        ASSERT_TRUE(run_until(stepper, state, 6)) << threshold;
    }
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 14) << "machine 2 of track 4 below 38";
    world->set_state(4, 0, 38);
    world->set_state(4, 1, 38);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 14) << "machines 0 and 1 do not count";
    world->set_state(4, 2, 38);
    ASSERT_TRUE(run_until(stepper, 16, 3)) << "the timer starts at once: the clock is past 0.66 s";
    ASSERT_TRUE(run_until(stepper, 17, 60)) << "the move over 1.5 s";
    EXPECT_EQ((std::vector<float>{eye(0), eye(1), eye(2)}),
              (std::vector<float>{float_at(0xBFD4), float_at(0xBFD8), -88.1f}))
        << "the closing shot of the step that ends the move";

    world->set_clock_us(world->clock_us() + 10'000'000);  // past every later clock gate
    world->set_state(7, 0, 63);
    world->set_state(4, 1, 51);
    world->set_state(4, 2, 66);
    ASSERT_TRUE(run_until(stepper, 51, 200));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 51) << "parked";
}

}  // namespace
}  // namespace section117
