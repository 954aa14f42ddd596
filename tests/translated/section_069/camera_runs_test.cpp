// Section 69's scene camera run on section 285's own camera routines and
// shot timer: move A glides the eye from its start halfway in half its time
// with the target held, and ends by stopping the timer without moving the
// camera; and a track-and-waits gate of the run on both sides of its state,
// with and without waits armed.
#include <gtest/gtest.h>

#include "camera_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

using CameraRun69 = CameraTest69;

TEST_F(CameraRun69, MoveAPutsTheEyeHalfwayAtThreeQuartersOfASecondAndEndsAtOneAndAHalfWithoutMoving) {
    world->set_clock_us(5'000'000);
    ASSERT_EQ(call(0x801E9818, {0, 0}).v0_s32(), 3);  // the clock gate before it starts the shot timer
    ASSERT_NE(world->timer_slot(0, 8000), 0u);
    world->set_clock_us(5'750'000);
    EXPECT_EQ(call(0x801E9864, {0, 0}).v0_s32(), 3);
    const float from[3] = {-0.9f, 5.7f, mem.f32(0x80208890)};
    const float to[3] = {mem.f32(0x80208894), mem.f32(0x80208898), mem.f32(0x8020889C)};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(eye(i), from[i] + (to[i] - from[i]) * 0.5f) << i;
    EXPECT_EQ((std::vector<float>{target(0), target(1), target(2)}),
              (std::vector<float>{0.0f, mem.f32(0x80208888), mem.f32(0x8020888C)}));
    const float halfway[3] = {eye(0), eye(1), eye(2)};
    world->set_clock_us(6'500'000);
    EXPECT_EQ(call(0x801E9864, {0, 0}).v0_s32(), 4);
    EXPECT_EQ((std::vector<float>{eye(0), eye(1), eye(2)}), (std::vector<float>{halfway[0], halfway[1], halfway[2]}));
    EXPECT_EQ(world->timer_slot(0, 8000), 0u) << "the shot timer is stopped";
}

TEST_F(CameraRun69, TheGateAtStateFourAsksForTheWaitsOnlyFromThatStateAndNeedsThemArmed) {
    constexpr uint32_t gate = 0x801E9A64;
    const struct {
        int32_t track_state;
        bool armed;
        int32_t result;
        size_t calls;
    } cases[] = {{3, true, 8, 1}, {4, true, 9, 2}, {4, false, 8, 2}};
    for (const auto& c : cases) {
        world->arm(c.armed ? std::vector<testbench::EventWorld::Wait>{{2, 1, 4}} : std::vector<testbench::EventWorld::Wait>{});
        world->set_state(2, 1, 4);
        world->set_state(7, 0, c.track_state);
        const HandlerOutcome out = run_handler(gate, 24, below(24));
        EXPECT_EQ(out.v0, c.result) << c.track_state << " " << c.armed;
        ASSERT_EQ(out.calls.size(), c.calls);
        EXPECT_EQ(out.calls[0].address, s60::get_event_track_address);
        if (c.calls == 2) {
            EXPECT_EQ(out.calls[1].address, s60::event_waits_satisfied_address);
        }
    }
}

}  // namespace
}  // namespace section69
