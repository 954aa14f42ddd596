// Section 135 played through the runtime's own track step on the runtime's own frame
// counters: the set-up machine loads its banks, waits for the screen fade to
// end and pans the camera to its sound; the light object is set up; the
// schedule shows the fourteen effects on their frames with their sounds,
// stepping the slots, ends at frame 235 and the update steps on; the ambient
// pulse turns every 30 steps. The machines park in their last states.
#include <gtest/gtest.h>

#include "section135_fixture.h"
#include "testbench/event_runtime_stepper.h"

namespace section135 {
namespace {

namespace ef = testbench::event_family;

class Scenario : public Section135Actions {};

TEST_F(Scenario, SetUpPanScheduleAndPulseInOrder) {
    constexpr uint32_t frame_number = 0x801D8DA8;
    build_event_records(0, 22);
    set_up_camera();
    call(0x801C0FA8);  // the runtime frees its counters as an event starts
    mem.write_u32(frame_number, 0);
    call(s60::start_event_frame_counter_address, {3u, 1u});  // the schedule's counter
    mem.write_u32(pulse_step, 0);
    mem.write_u32(pulse_direction, 0);
    mem.write_u8(0x801BBD54, 1);
    for (uint32_t a : {s60::load_bank_resources_address, s60::load_bank_resource_into_buffer_address,
                       s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address,
                       s60::set_event_ambient_color_address, s285::count_bank_record_address,
                       s285::next_effect_slot_ok_address, s285::interpolate_camera_shot_scalar_address, show_effect,
                       step_effect})
        record_once(a);
    world->set_clock_us(5500000);  // the shot after the light object holds its second state from 5.5 s on

    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    stepper.add(5, {0x801E1EB0, 0x801E388C, 0x801E1CF4, 0x801E38BC});
    stepper.add(5, {0x801E1DD8, 0x801E1BE0});
    std::vector<uint32_t> effects(5, 0);
    effects[3] = 0x801E3450;
    effects[4] = 0x801E37B8;
    stepper.add(6, effects);
    std::vector<uint32_t> pulse(4, 0);
    pulse[3] = 0x801E29A8;
    stepper.add(6, pulse);
    world->set_state(6, 0, 3);
    world->set_state(6, 1, 3);

    std::vector<std::pair<int, uint32_t>> shows;  // frame, slot
    std::vector<uint32_t> ambient_reds;
    int unblocked = -1, pan_sound = -1, schedule_end = -1;
    size_t steps = 0, sounds_1284 = 0;
    for (int frame = 0; frame < 260; ++frame) {
        if (frame == 10) mem.write_u8(0x801BBD54, 0);
        if (frame == 30) world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
        ASSERT_TRUE(stepper.frame()) << frame;
        mem.write_u32(frame_number, mem.u32(frame_number) + 1);
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == show_effect) shows.push_back({frame, c.a0});
            if (c.address == step_effect) ++steps;
            if (c.address == s60::set_event_ambient_color_address) ambient_reds.push_back(c.a0);
        }
        for (uint32_t s : world->sounds()) {
            if (s == 1589) pan_sound = frame;
            if (s == 1284) ++sounds_1284;
        }
        world->clear_log();
        if (unblocked < 0 && world->state(5, 0) == 2) unblocked = frame;
        if (schedule_end < 0 && world->state(6, 0) == 4) schedule_end = frame;
    }
    EXPECT_EQ(unblocked, 10);
    EXPECT_EQ(pan_sound, 30);
    EXPECT_EQ(world->state(5, 0), 3);
    EXPECT_EQ(world->state(5, 1), 1);
    const std::vector<std::pair<int, uint32_t>> expected = {{30, 0},  {60, 1},  {70, 2},  {90, 3},   {95, 4},
                                                            {110, 5}, {121, 6}, {130, 7}, {135, 8},  {170, 9},
                                                            {190, 10}, {195, 11}, {210, 12}, {230, 13}};
    EXPECT_EQ(shows, expected);
    EXPECT_EQ(sounds_1284, 13u);
    EXPECT_EQ(schedule_end, 235);
    EXPECT_EQ(steps, 14u * (260 - 1)) << "every step of the schedule but its last, and every update";
    ASSERT_EQ(ambient_reds.size(), 260u);
    EXPECT_EQ(ambient_reds[0], 140u) << "falling from the red";
    EXPECT_EQ(ambient_reds[30], 40u) << "rising from the grey after 30 steps";
    EXPECT_EQ(ambient_reds[60], 140u);
    EXPECT_EQ(mem.u8(ef::object_record(6) + 0x4B), 93u) << "the 260th step falls with c = 19: 255 - 255 * 19 / 30";
}

}  // namespace
}  // namespace section135
