// The module's rows of the clock-timer starts and the camera shots with
// their A-path steps, every row through get_function in the family checks,
// and the module's own numbers for the rows the checks do not pin.
#include <gtest/gtest.h>

#include <vector>

#include "section84_fixture.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/section_084_rows.h"
#include "velquora/game_globals.h"

namespace section84 {
namespace {

namespace rows = velquora::event_overlay::section_84;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;

class ShapeRows84 : public Section84Test {};

// Three shot starts (two opening, one of the camera machine) and twenty-one
// shots (twelve opening, nine of the camera machine), with the three shots
// that restart the shot timer as they end.
TEST_F(ShapeRows84, EveryShotStartAndShotRowRunsAsItsShape) {
    EXPECT_EQ(std::size(rows::clock_timer_start), 3u);
    EXPECT_EQ(std::size(rows::camera_shot_steps), 21u + 3u);
    for (const auto& row : rows::clock_timer_start) check_clock_timer_start(row);
    for (const auto& row : rows::camera_shot_steps) check_camera_shot_steps(row);
}

// 0x801E2BC4 (T = 0) returns 44 at its first call after sound 120 and the
// shot timer; 0x801E905C plays 0x280 first as well; 0x801E3744 waits for
// 14.6 s and plays nothing.
TEST_F(ShapeRows84, ShotStartsOnTheirClockTimes) {
    const struct {
        uint32_t address;
        uint64_t clock;
        int32_t v0;
        std::vector<uint32_t> calls;
        uint32_t sound;
    } cases[] = {
        {0x801E2BC4, 0, 44, {s60::event_clock_reached_us_address, s285::play_event_sound_address, s285::start_shot_timer_address}, 120},
        {0x801E905C, 0, 17, {s60::event_clock_reached_us_address, s285::play_event_sound_address, s285::start_shot_timer_address}, 0x280},
        {0x801E3744, 14'599'999, 59, {s60::event_clock_reached_us_address}, 0},
        {0x801E3744, 14'600'000, 60, {s60::event_clock_reached_us_address, s285::start_shot_timer_address}, 0},
    };
    for (const auto& c : cases) {
        world->set_clock_us(c.clock);
        const HandlerOutcome out = run_handler(c.address, 24);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.address;
        if (c.sound != 0) {
            EXPECT_EQ(out.calls[1].a0, c.sound) << std::hex << c.address;
        }
    }
}

// The shots' completions as the module gives them: 0x801E90AC restarts the
// shot timer and then sets the scalar 31.0; 0x801E918C restarts by
// start_scalar_shot_timer; 0x801E9260 is a scalar shot (scalar from
// +0x12CFC to 4.0); 0x801E2018 and 0x801EA6F4 do not restart; 0x801EA0EC's
// end is the module float +0x12DC4.
TEST_F(ShapeRows84, ShotCompletionsAreTheModulesOwn) {
    const struct {
        uint32_t address;
        uint32_t routine;
        std::vector<uint32_t> after;
        int32_t next;
    } cases[] = {
        {0x801E90AC, s285::interpolate_camera_shot_address, {s285::start_shot_timer_address, s285::set_camera_scalar_address}, 18},
        {0x801E918C, s285::interpolate_camera_shot_address, {s285::start_shot_timer_b_address}, 19},
        {0x801E9260, s285::interpolate_camera_shot_scalar_address, {s285::start_shot_timer_b_address}, 20},
        {0x801E2018, s285::interpolate_camera_shot_address, {}, 7},
        {0x801EA6F4, s285::interpolate_camera_shot_address, {}, 81},
        {0x801E1C48, s285::interpolate_camera_shot_address, {s285::start_shot_timer_address}, 2},
    };
    for (const auto& c : cases) {
        world->set_answer(c.routine, 1);
        const bool scalar = c.routine == s285::interpolate_camera_shot_scalar_address;
        const HandlerOutcome out = run_handler(c.address, scalar ? 72 : 64, below(scalar ? 72 : 64), scalar ? 0x44 : 0x3C);
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        std::vector<uint32_t> expected{c.routine};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << c.address;
        if (c.address == 0x801E90AC) {
            EXPECT_EQ(out.calls[2].f12, 31.0f);
        }
        if (scalar) {
            EXPECT_EQ(stack_word(0, 10), bits(float_at(0x12CFC)));
            EXPECT_EQ(stack_word(0, 11), bits(4.0f));
        }
    }
    world->set_answer(s285::interpolate_camera_shot_address, 0);
    const HandlerOutcome out = run_handler(0x801EA0EC, 64, below(64), 0x3C);
    EXPECT_EQ(out.v0, 62);
    ASSERT_EQ(out.calls.size(), 1u);
    EXPECT_EQ(out.calls[0].f12, 0.0f);
    EXPECT_EQ(out.calls[0].f14, float_at(0x12DC4));
    EXPECT_EQ(out.calls[0].a2, bits(4.4f));
    EXPECT_EQ(out.calls[0].a3, bits(38.8f));
}

// 0x801E2F44's end: the restart, the eye (+0x12AE4, 10.0, -10.9), the target
// (+0x12AE8, +0x12AEC, -51.1), then +0x12AF0 as y of the slot-2 actor's
// object (three links below the track-4 task), 49; while it runs 48 and the
// object is left alone.
TEST_F(ShapeRows84, TheShotWithAHeightSetsTheCameraThenTheSlotTwoActorsHeight) {
    namespace g = velquora::globals;
    const uint32_t root = 0x80660000, record = 0x80660400;
    mem.write_u32(g::actor_layer_task, root);
    mem.write_u32(root + 8, root + 0x100);
    mem.write_u32(root + 0x108, root + 0x200);
    mem.write_u32(root + 0x208, root + 0x300);
    mem.write_u32(root + 0x324, root + 0x380);
    mem.write_u32(root + 0x380 + 0x2C, record);
    mem.write_f32(record + 8, -7.0f);
    for (int done = 0; done < 2; ++done) {
        world->set_answer(s285::interpolate_camera_shot_address, done);
        const HandlerOutcome out = run_handler(0x801E2F44, 64, done ? std::vector<testbench::GuestRange>{{record + 8, 4}}
                                                                   : std::vector<testbench::GuestRange>{}, 0x3C);
        EXPECT_EQ(out.v0, done ? 49 : 48);
        std::vector<uint32_t> expected{s285::interpolate_camera_shot_address};
        if (done) expected.insert(expected.end(), {s285::start_shot_timer_address, s285::set_camera_eye_address,
                                                   s285::set_camera_target_address});
        ASSERT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ(mem.f32(record + 8), done ? float_at(0x12AF0) : -7.0f);
        if (!done) continue;
        EXPECT_EQ((std::vector<float>{out.calls[2].f12, out.calls[2].f14}), (std::vector<float>{float_at(0x12AE4), 10.0f}));
        EXPECT_EQ(out.calls[2].a2, bits(-10.9f));
        EXPECT_EQ((std::vector<float>{out.calls[3].f12, out.calls[3].f14}),
                  (std::vector<float>{float_at(0x12AE8), float_at(0x12AEC)}));
        EXPECT_EQ(out.calls[3].a2, bits(-51.1f));
    }
}

// The clock-gated camera settings at 6.0, 6.5, 11.0 and 14.0 s: before T B
// and the camera untouched; at T the eye, the target and A.
TEST_F(ShapeRows84, ClockGatedCameraSettingsSetTheCameraAtTheirTime) {
    const struct {
        uint32_t address;
        uint32_t time;
        int32_t b;
        float eye_y;
        uint32_t eye_z;
    } cases[] = {{0x801E3134, 6'000'000, 50, 28.5f, bits(-69.5f)},
                 {0x801E31A8, 6'500'000, 51, 4.0f, bits(-34.8f)},
                 {0x801E332C, 11'000'000, 54, float_at(0x12B48), bits(-57.4f)},
                 {0x801E36CC, 14'000'000, 58, 120.0f, bits(-20.6f)}};
    EXPECT_EQ(std::size(rows::clock_shot_setup), 4u);
    for (const auto& c : cases) {
        world->set_clock_us(c.time - 1);
        HandlerOutcome out = run_handler(c.address, 24);
        EXPECT_EQ(out.v0, c.b) << std::hex << c.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        world->set_clock_us(c.time);
        out = run_handler(c.address, 24);
        EXPECT_EQ(out.v0, c.b + 1) << std::hex << c.address;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                     s285::set_camera_eye_address,
                                                                     s285::set_camera_target_address}));
        EXPECT_EQ(out.calls[0].a1, c.time);
        EXPECT_EQ(out.calls[1].f14, c.eye_y) << std::hex << c.address;
        EXPECT_EQ(out.calls[1].a2, c.eye_z) << std::hex << c.address;
    }
}

// The camera machine's two scalar views (40.0; +0x12D50) set the scalar
// before eye and target, all in one call; its starters: 0x69 and the shot
// timer (9), the scalar shot timer (31), the shot timer (62).
TEST_F(ShapeRows84, TheCameraMachinesViewsAndStarters) {
    const struct {
        uint32_t address;
        int32_t v0;
        std::vector<uint32_t> calls;
        float scalar;
    } cases[] = {
        {0x801E9538, 28, {s285::set_camera_scalar_address, s285::set_camera_eye_address, s285::set_camera_target_address}, 40.0f},
        {0x801E989C, 38, {s285::set_camera_scalar_address, s285::set_camera_eye_address, s285::set_camera_target_address},
         float_at(0x12D50)},
        {0x801E8E38, 9, {s285::play_event_sound_address, s285::start_shot_timer_address}, 0.0f},
        {0x801E9644, 31, {s285::start_shot_timer_b_address}, 0.0f},
        {0x801EA0C4, 62, {s285::start_shot_timer_address}, 0.0f},
    };
    for (const auto& c : cases) {
        const HandlerOutcome out = run_handler(c.address, eo::gated_actions_frame_size, {}, eo::gated_actions_frame_ra);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.address;
        if (c.calls[0] == s285::set_camera_scalar_address) {
            EXPECT_EQ(out.calls[0].f12, c.scalar) << std::hex << c.address;
        }
        if (c.calls[0] == s285::play_event_sound_address) {
            EXPECT_EQ(out.calls[0].a0, 0x69u);
        }
    }
}

}  // namespace
}  // namespace section84
