// Section 141 played through the runtime's own track step on the runtime's own frame
// counters: the cast machine waits 0.3 s, places and scales actor 23, clears
// its word until track 4's second machine reaches 6 and places actor 24 at
// 10.3 s; the effect machine waits on the copy of track 3, starts the three
// effects once track 1 reaches 2 and shows object 9 after sixteen counted
// calls; actor 23 fades and sinks over 160 frames; the camera moves, then
// takes its shot once track 4's third machine reaches 6. The machines park
// in their last states and the events come in order.
#include <gtest/gtest.h>

#include "section141_fixture.h"
#include "testbench/event_runtime_stepper.h"

namespace section141 {
namespace {

namespace ef = testbench::event_family;

class Scenario : public Section141Actions {};

TEST_F(Scenario, CastEffectsFadeAndCameraInOrder) {
    constexpr uint32_t frame_number = 0x801D8DA8;
    build_event_records(3, 12);
    set_up_camera();
    call(0x801C0FA8);  // the runtime frees its counters as an event starts
    mem.write_u32(frame_number, 0);
    call(s60::start_event_frame_counter_address, {4u, 1u});  // the fade's counter, started before its state
    mem.write_u32(show_counter, 0);
    mem.write_u32(cleared_word, 9);
    for (uint32_t a : {s60::post_actor_motion_address, s60::event_actor23_set_part_colour_address,
                       s285::set_camera_scalar_address, s285::set_camera_eye_address, s285::set_camera_target_address,
                       s285::interpolate_camera_shot_scalar_address, start_effect_a, jitter_actor23})
        record_once(a);
    const uint32_t body2 = ef::actor_record(1), body3 = ef::actor_record(2);
    mem.write_f32(body2 + 0x18, 1.0f);

    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    stepper.add(5, {0x801E4930, 0x801E40C8, 0x801E3300, 0x801E46E8, 0x801E498C});
    stepper.add(5, {0x801E3348, 0x801E3C98, 0x801E1FA4, 0x801E2AA4, 0x801E498C});
    std::vector<uint32_t> fade(7, 0);
    fade[5] = 0x801E43AC;
    fade[6] = 0x801E455C;
    stepper.add(6, fade);
    std::vector<uint32_t> camera(6, 0);
    camera[3] = 0x801E1DA0;
    camera[4] = 0x801E1E54;
    camera[5] = 0x801E1ECC;
    stepper.add(6, camera);
    world->set_state(6, 0, 5);
    world->set_state(6, 1, 3);

    int placed23 = -1, effects = -1, shown = -1, cleared_until = -1, placed24 = -1, faded = -1, moved = -1, shot = -1;
    uint32_t last_alpha = 0x100;
    for (int frame = 0; frame < 330; ++frame) {
        if (frame == 5) world->set_state(3, 0, 2);
        if (frame == 20) world->set_state(1, 0, 2);
        if (frame == 50) world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
        if (frame == 60) world->set_state(4, 2, 6);
        if (frame == 100) world->set_state(4, 1, 6);
        mem.write_u32(cleared_word, 9);
        ASSERT_TRUE(stepper.frame()) << frame;
        mem.write_u32(frame_number, mem.u32(frame_number) + 1);
        if (mem.u32(cleared_word) == 0) cleared_until = frame;
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s60::post_actor_motion_address && c.a1 == 0x01B80046) placed23 = frame;
            if (c.address == start_effect_a) effects = frame;
            if (c.address == s60::event_actor23_set_part_colour_address) last_alpha = c.a0;
            if (c.address == s285::set_camera_scalar_address) shot = frame;
        }
        if (!world->sounds().empty() && shown < 0) shown = frame;
        world->clear_log();
        if (placed24 < 0 && world->state(5, 0) == 4) placed24 = frame;
        if (faded < 0 && world->state(6, 0) == 6) faded = frame;
        if (moved < 0 && world->state(6, 1) == 4) moved = frame;
    }
    EXPECT_EQ(placed23, 11) << "the step at 10 x 33,333 us reaches 0.3 s; the placement runs on the next";
    EXPECT_EQ(effects, 20);
    EXPECT_EQ(mem.u32(0x801E5804), 0u);
    EXPECT_EQ(mem.u32(0x801E5808), 1u);
    EXPECT_EQ(mem.u32(0x801E580C), 0u);
    EXPECT_EQ(mem.u32(0x801E5810), 1u);
    EXPECT_EQ(shown, 22 + 16) << "sixteen counted calls from frame 22, then the showing";
    EXPECT_EQ(world->state(5, 1), 4);
    EXPECT_EQ(cleared_until, 99) << "the word is cleared on every call below track 4's state 6";
    EXPECT_EQ(placed24, 310) << "10.3 s";
    EXPECT_EQ(mem.f32(body3 + 0xC), float_at(0x801E5A74));
    EXPECT_EQ(mem.u16(body3 + 0x12), 4096u);
    EXPECT_EQ(faded, 160);
    EXPECT_EQ(last_alpha, 0u);
    EXPECT_EQ(mem.f32(body2 + 8), -15.0f);
    EXPECT_EQ(mem.f32(body2 + 4), 5120.0f);
    EXPECT_EQ(mem.f32(body2 + 0x18), float_at(0x801E5A68)) << "scaled once";
    EXPECT_EQ(moved, 50);
    EXPECT_EQ(shot, 60);
    EXPECT_EQ(world->state(5, 0), 4);
    EXPECT_EQ(world->state(6, 0), 6);
    EXPECT_EQ(world->state(6, 1), 5);
}

}  // namespace
}  // namespace section141
