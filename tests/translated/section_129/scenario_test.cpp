// Section 129 played through the runtime's own track step for 40 s of event
// time: the light machine sets up the light object, blacks out light 0 once
// machine 2 of track 3 is at 11, turns the directions between 12.8 s and
// 13.8 s and runs the three colour fades on the runtime's frame counter
// (1, 0) (the middle one started by the 16.3 s gate of the opening share)
// up to the bright set at 38.2 s; beside it object 3 slides in z and x on
// counter (3, 2) from 5.6 s, each stretch restarting the counter for the next.
#include <gtest/gtest.h>

#include "section129_fixture.h"
#include "testbench/event_runtime_stepper.h"

namespace section129 {
namespace {

class Scenario : public Section129Actions {};

TEST_F(Scenario, TheLightRunAndObjectThreesSlidesRunOnTheirCounters) {
    start_event({s60::set_event_ambient_color_address, s60::set_event_light_color_address,
                       s60::set_event_light_direction_address, s60::clear_scene_tint_bytes_address,
                       s60::init_event_light_object_address, s285::play_event_sound_address});
    const uint32_t r3 = testbench::event_family::object_record(3);
    mem.write_f32(r3 + 4, 0.0f);
    mem.write_f32(r3 + 0xC, 68.0f);

    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    // States 0 to 10 of the light run; 0x801E7A44 parks it at 10.
    stepper.add(1, {0x801E2438, 0x801E2BD4, 0x801E2500, 0x801E2554, 0x801E25DC, 0x801E2700, 0x801E274C,
                    0x801E287C, 0x801E28F0, 0x801E2AA4, 0x801E7A44});
    // Object 3 from state 1; 0x801E5184 parks it at 7.
    stepper.add(3, {0x801E4428, 0x801E46D8, 0x801E472C, 0x801E47E4, 0x801E483C, 0x801E48E8, 0x801E49A0, 0x801E5184});
    world->set_state(3, 0, 1);
    world->set_state(3, 2, 11);  // machine 2 of track 3, not stepped here

    struct Colour {
        uint64_t us;
        std::vector<uint32_t> rgb;
    };
    std::vector<Colour> light0, light1;
    std::vector<uint64_t> directions;
    std::vector<uint32_t> sounds;
    std::vector<uint32_t> ambient;
    for (int frame = 0; frame < 1200; ++frame) {
        const uint64_t clock = world->clock_us();
        ASSERT_TRUE(stepper.frame()) << frame;
        next_event_frame();
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s60::set_event_light_color_address)
                (c.a0 == 0 ? light0 : light1).push_back({clock, {c.a1, c.a2, c.a3}});
            if (c.address == s60::set_event_light_direction_address) directions.push_back(clock);
            if (c.address == s60::set_event_ambient_color_address) ambient = {c.a0, c.a1, c.a2};
            if (c.address == s285::play_event_sound_address) sounds.push_back(c.a0);
        }
        world->clear_log();
    }
    EXPECT_EQ(world->state(1, 0), 10);
    EXPECT_EQ(world->state(3, 0), 7);
    // Light 0: black at once, the first fade from 13.8 s up to 145 (never
    // 150), the second from 16.3 s from 150 up to 199 (never 200), then the
    // bright set at 38.2 s.
    ASSERT_GE(light0.size(), 3u);
    EXPECT_EQ(light0.front().rgb, (std::vector<uint32_t>{0, 0, 0}));
    std::vector<uint32_t> values;
    for (const Colour& c : light0) values.push_back(c.rgb[0]);
    EXPECT_NE(std::find(values.begin(), values.end(), 145u), values.end());
    EXPECT_NE(std::find(values.begin(), values.end(), 199u), values.end());
    EXPECT_EQ(std::find(values.begin(), values.end(), 200u), values.end());
    for (const Colour& c : light0) {
        if (c.rgb[0] == 145) {
            EXPECT_LT(c.us, 16'300'000u) << "the first fade ends before the second starts";
        }
    }
    EXPECT_EQ(light0.back().rgb, (std::vector<uint32_t>{80, 70, 90}));
    EXPECT_GE(light0.back().us, 38'199'996u);
    // Light 1: the fade from 19.8 s ends at (0, 96, 246), then the bright set.
    ASSERT_GE(light1.size(), 2u);
    EXPECT_EQ(light1[light1.size() - 2].rgb, (std::vector<uint32_t>{0, 96, 246}));
    EXPECT_GE(light1.front().us, 19'799'999u);
    EXPECT_EQ(ambient, (std::vector<uint32_t>{230, 230, 230}));
    // Directions: two a step in [12.8 s, 13.8 s), two at 19.8 s, two at 38.2 s.
    size_t early = 0;
    for (uint64_t us : directions) early += us >= 12'800'000 && us < 13'800'000;
    EXPECT_EQ(early % 2, 0u);
    EXPECT_GE(early, 2u * 29);
    EXPECT_EQ(directions.size(), early + 4);
    // Object 3: sound 519 at 5.6 s; its last z of the 10-frame move is 65.3,
    // and its x last written by the 3-frame slide at its second frame.
    EXPECT_EQ(sounds, std::vector<uint32_t>{519});
    EXPECT_FLOAT_EQ(mem.f32(r3 + 0xC), 65.3f);
    EXPECT_EQ(mem.f32(r3 + 4), float_at(0x8958) + float_at(0x8954) * 2.0f / 3.0f);
}

}  // namespace
}  // namespace section129
