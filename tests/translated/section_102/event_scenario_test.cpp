// Section 102 played whole (the set-up of event_scenario.h): every machine
// ends in its final state, the sounds come in time order on the frames the
// clock and the camera's arrival give, both actors' objects keep their last
// placements, and the grey pulse repeats every 62 frames.
#include <gtest/gtest.h>

#include <vector>

#include "event_scenario.h"

namespace section102 {
namespace {

using testbench::EventCast;
using testbench::MachineStepper;

class EventScenario : public Section102Event {};

TEST_F(EventScenario, EveryMachineEndsInItsFinalState) {
    prepare_event();
    MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    add_machines(stepper);

    const uint32_t grey = EventCast::record(3) + 0x48;
    std::vector<std::pair<uint32_t, int>> sounds;  // id, frame
    std::vector<uint32_t> levels;
    int pulse_started = -1;
    const auto ended = [&] {
        return world->state(camera_track, 0) == 77 && world->state(actor_track, 0) == 46 &&
               world->state(actor_track, 1) == 66 && world->state(message_track, 0) == 99 &&
               world->state(message_track, 1) == 12;
    };
    int frame = 0;
    for (; frame < 6000 && !ended(); ++frame) {
        ASSERT_TRUE(stepper.frame()) << frame;
        for (uint32_t id : world->sounds()) sounds.push_back({id, frame});
        world->clear_log();
        if (pulse_started >= 0) levels.push_back(mem.u8(grey));
        if (pulse_started < 0 && world->state(set_up_track, pulse) == 6) pulse_started = frame;
    }
    for (int extra = 0; extra < 130; ++extra, ++frame) {  // past the end: every machine stays
        ASSERT_TRUE(stepper.frame()) << frame;
        for (uint32_t id : world->sounds()) sounds.push_back({id, frame});
        world->clear_log();
        if (pulse_started >= 0) levels.push_back(mem.u8(grey));
    }

    const struct {
        uint32_t track, machine;
        int32_t state;
        const char* name;
    } finals[] = {{camera_track, 0, 77, "camera"}, {1, 0, 9, "light"},       {set_up_track, 0, 9, "set-up"},
                  {set_up_track, pulse, 9, "pulse"}, {set_up_track, column, 10, "column"},
                  {set_up_track, burst, 12, "burst"}, {set_up_track, glow, 8, "glow"},
                  {actor_track, 0, 46, "actor 1"}, {actor_track, 1, 66, "actor 17"},
                  {message_track, 1, 12, "fade"},   {message_track, 0, 99, "message"}};
    for (const auto& f : finals) EXPECT_EQ(world->state(f.track, f.machine), f.state) << f.name;
    for (uint32_t m = 1; m <= 6; ++m) EXPECT_EQ(world->state(set_up_track, m), 8) << "counting machine " << m;
    // Both actors' tasks were made and their objects keep the last placements (states 25 and 33).
    EXPECT_EQ(created, 2u);
    EXPECT_EQ(mem.u32(EventCast::kind(1) + 4), mem.u32(at(0x97B8)));
    EXPECT_EQ(mem.f32(EventCast::kind(1) + 8), 0.0f);
    EXPECT_EQ(mem.u32(EventCast::kind(1) + 0xC), mem.u32(at(0x97BC)));
    EXPECT_EQ(mem.u16(EventCast::kind(1) + 0x12), 4096u);
    EXPECT_EQ(mem.f32(EventCast::kind(2) + 4), 14.0f);
    EXPECT_EQ(mem.f32(EventCast::kind(2) + 0xC), -424.0f);
    EXPECT_EQ(mem.u16(EventCast::kind(2) + 0x12), 0u);

    // The sounds whose times the clock fixes, in time order (on one frame in
    // track order); the camera comes to its clock waits of 11.9 to 15.7 s
    // only after its shots and the waits that hold it, so its sounds follow
    // its arrival: 600 entering the one-second shot of state 40, 8 when that
    // shot ends, 601 a one-second shot and a frame later, then 106.
    std::vector<std::pair<uint32_t, int>> clocked, camera;
    for (const auto& s : sounds) {
        const bool by_camera = s.first == 600 || s.first == 8 || s.first == 601 || s.first == 106;
        (by_camera ? camera : clocked).push_back(s);
    }
    EXPECT_EQ(clocked, (std::vector<std::pair<uint32_t, int>>{{107, 0},
                                                              {597, 0},
                                                              {10, frame_at(4'000'000)},
                                                              {598, frame_at(10'100'000)},
                                                              {599, frame_at(11'866'666)},
                                                              {602, frame_at(15'699'999)},
                                                              {571, frame_at(15'699'999)}}));
    ASSERT_EQ(camera.size(), 4u);
    const int shot = camera[0].second;
    EXPECT_GT(shot, frame_at(12'099'999));
    EXPECT_EQ(camera, (std::vector<std::pair<uint32_t, int>>{{600, shot},
                                                             {8, shot + frame_at(1'000'000)},
                                                             {601, shot + 2 * frame_at(1'000'000) + 1},
                                                             {106, shot + 2 * frame_at(1'000'000) + 2}}));

    // The grey pulse: 127 rising to 255 over 31 frames, falling back over 31, again.
    ASSERT_GE(levels.size(), 130u);
    EXPECT_EQ(pulse_started, frame_at(14'099'999));
    EXPECT_EQ(levels[0], 127u);
    EXPECT_EQ(levels[30], 255u);
    EXPECT_EQ(levels[31], 255u);
    EXPECT_EQ(levels[61], 127u);
    for (size_t i = 0; i + 62 < levels.size(); ++i) EXPECT_EQ(levels[i + 62], levels[i]) << i;
}

}  // namespace
}  // namespace section102
