// Section 126 played through the runtime's own track step: the light machine
// sets up the light object and the three lights and then runs the colour
// cycle every frame; beside it the light-2 fade waits for 6.3 s and fades
// over 60 event frames, and the object machine shows object 4 at 6.3 s and
// animates it for 150 frames on the runtime's own frame counters.
#include <gtest/gtest.h>

#include "section126_fixture.h"
#include "testbench/event_runtime_stepper.h"

namespace section126 {
namespace {

class Scenario : public Section126Actions {};

TEST_F(Scenario, TheColourCycleRunsBesideTheLightFadeAndObjectFour) {
    start_event({s60::set_event_ambient_color_address, s60::set_event_light_color_address,
                       s60::set_event_light_count_address, s60::set_event_light_direction_address,
                       s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address,
                       s285::play_event_sound_address});
    const uint32_t r4 = testbench::event_family::object_record(4);
    mem.write_u16(r4 + 0x12, 0);

    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    stepper.add(1, {0x801E1D38, 0x801E2280, 0x801E2340});
    stepper.add(1, {0x801E25B8, 0x801E23B8, 0x801E2404, 0x801E25B8});
    stepper.add(3, {0x801E3B18, 0x801E3444, 0x801E34D8, 0x801E3B18});
    world->set_state(1, 1, 1);
    world->set_state(3, 0, 1);

    std::vector<std::vector<uint32_t>> ambient, light2;
    std::vector<uint64_t> sound_at;
    int fade_frames = 0;
    for (int frame = 0; frame < 420; ++frame) {
        const uint64_t clock = world->clock_us();
        ASSERT_TRUE(stepper.frame()) << frame;
        next_event_frame();
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s60::set_event_ambient_color_address) ambient.push_back({c.a0, c.a1, c.a2});
            if (c.address == s60::set_event_light_color_address && c.a0 == 2) light2.push_back({c.a1, c.a2, c.a3});
            if (c.address == s285::play_event_sound_address) sound_at.push_back(clock);
        }
        if (world->state(3, 0) == 2) ++fade_frames;
        world->clear_log();
    }
    // The light set's ambient (40, 40, 40), then the cycle from (40, 40, 40)
    // every frame: (42, 47, 47) on its second, (124, 247, 247) on its 30th and 31st.
    ASSERT_GE(ambient.size(), 33u);
    EXPECT_EQ(ambient[0], (std::vector<uint32_t>{40, 40, 40}));
    EXPECT_EQ(ambient[1], (std::vector<uint32_t>{40, 40, 40}));
    EXPECT_EQ(ambient[2], (std::vector<uint32_t>{42, 47, 47}));
    EXPECT_EQ(ambient[30], (std::vector<uint32_t>{124, 247, 247}));
    EXPECT_EQ(ambient[31], (std::vector<uint32_t>{124, 247, 247}));
    EXPECT_EQ(ambient.size(), 420u - 1) << "one colour per frame from the light set on";
    // Light 2: set black by the light set, then the fade on the frames after
    // its counter's start, n = 1 to 59, ending at (124, 250, 250).
    ASSERT_EQ(light2.size(), 1u + 59);
    EXPECT_EQ(light2.front(), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(light2[1], (std::vector<uint32_t>{2, 4, 4}));
    EXPECT_EQ(light2[30], (std::vector<uint32_t>{63, 127, 127}));
    EXPECT_EQ(light2.back(), (std::vector<uint32_t>{124, 250, 250}));
    EXPECT_EQ(world->state(1, 1), 3);
    // Object 4: sound 609 once at 6.3 s; 150 frames in the animation's state,
    // alpha 255, a turn of 136 on each of its 149 running steps.
    ASSERT_EQ(sound_at.size(), 1u);
    EXPECT_GE(sound_at[0], 6'300'000u);
    EXPECT_LT(sound_at[0], 6'300'000u + 33'334u);
    EXPECT_EQ(world->state(3, 0), 3);
    EXPECT_EQ(fade_frames, 150);
    EXPECT_EQ(mem.u8(r4 + 0x4B), 255u);
    EXPECT_EQ(mem.u16(r4 + 0x12), static_cast<uint16_t>(149 * 136));
    EXPECT_EQ(mem.u32(at(0x2158)), 1u);
    EXPECT_EQ(mem.u32(at(0x215C)), 1u);
}

}  // namespace
}  // namespace section126
