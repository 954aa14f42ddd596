// Section 132 played through the runtime's own track step on the kernel's task system
// and the runtime's own frame counters: actor 1's machine waits for track 1,
// creates the five actor tasks, places actor 1 once its object exists and
// walks it for 70 frames to its timed motion and its last motion; actor 2's
// machine starts counter (4, 1), turns actor 2 until track 0 reaches 11,
// posts on track 0's state 15 and walks actor 2 for 75 frames; the camera's
// machine holds the opening shot until track 4 reaches 15. The machines park
// in their last states and the events come in order.
#include <gtest/gtest.h>

#include "section132_fixture.h"
#include "testbench/event_runtime_stepper.h"

namespace section132 {
namespace {


class Scenario : public Section132Actions {
protected:
    // The object and kind record that the actor handler gives task `task`.
    void give_object(uint32_t task, uint32_t n) {
        const uint32_t object = 0x80690000 + 0x400 * n, kind = object + 0x100;
        for (uint32_t i = 0; i < 0xB8; i += 4) mem.write_u32(kind + i, 0);
        mem.write_u32(object + 0x2C, kind);
        mem.write_u32(task + 0x24, object);
    }
    uint32_t level_kind(uint32_t level) const {
        uint32_t task = mem.u32(velquora::globals::actor_layer_task);
        for (uint32_t i = 0; i < level; ++i) task = mem.u32(task + 8);
        return mem.u32(mem.u32(task + 0x24) + 0x2C);
    }
};

TEST_F(Scenario, ActorSetUpWalksTurnAndOpeningShotInOrder) {
    constexpr uint32_t frame_number = 0x801D8DA8;
    const uint32_t root = start_task_system();
    set_up_camera();
    call(0x801C0FA8);  // the runtime frees its counters as an event starts
    mem.write_u32(frame_number, 0);
    for (uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address,
                       s60::event_actor01_busy_address, s60::event_actor01_motion_is_address,
                       s60::event_actor02_motion_is_address, s60::event_actor02_set_option1_address,
                       s60::event_actor02_set_option2_address, s60::release_event_actors_address,
                       s285::set_camera_scalar_address, s285::set_camera_eye_address, s285::set_camera_target_address,
                       s285::play_positional_sound_address})
        record_once(a);
    // The other share's states between actor 2's post and its walk, and after it.
    world->record(section, 0x801E1BE0, 23);
    world->record(section, 0x801E1C6C, 24);

    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    stepper.add(5, {0x801E2884, 0x801E3C30, 0x801E3CF8, 0x801E3DD0, 0x801E4B7C});
    std::vector<uint32_t> actor2(25, 0);
    actor2[19] = 0x801E4FE8;  // counter (4, 1)
    actor2[20] = 0x801E5018;  // turn
    actor2[21] = 0x801E4780;  // post on track 0
    actor2[22] = 0x801E1BE0;
    actor2[23] = 0x801E527C;  // walk
    actor2[24] = 0x801E1C6C;
    stepper.add(5, actor2);
    std::vector<uint32_t> camera(12, 0);
    camera[10] = 0x801E20F4;
    camera[11] = 0x801E411C;
    stepper.add(6, camera);
    world->set_state(5, 1, 19);
    world->set_state(6, 0, 10);

    int released = -1, placed = -1, timed = -1, last_motion = -1, walked = -1, turned = -1, posted = -1,
        walked2 = -1, shot = -1;
    uint32_t facing_at_turn_end = 0;
    float x1_last = 0.0f, x2_last = 0.0f;
    for (int frame = 0; frame < 140; ++frame) {
        if (frame == 0) world->set_state(1, 0, 2);
        if (frame == 2) {
            uint32_t task = root;
            for (uint32_t n = 1; n <= 5; ++n) {
                task = mem.u32(task + 8);
                ASSERT_NE(task, 0u) << "level " << n;
                give_object(task, n);
            }
        }
        if (frame == 40) world->set_state(0, 0, 11);
        if (frame == 50) world->set_state(0, 0, 15);
        if (frame == 120) world->set_state(4, 0, 15);
        ASSERT_TRUE(stepper.frame()) << frame;
        mem.write_u32(frame_number, mem.u32(frame_number) + 1);
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s60::release_event_actors_address) released = frame;
            if (c.address == s60::post_actor_motion_address && c.a1 == 0x01B8001B && c.a0 == 0) placed = frame;
            if (c.address == s60::post_actor_timed_motion_address && c.a1 == 0x0348007A) timed = frame;
            if (c.address == s60::post_actor_motion_address && c.a1 == 0x0348007A) last_motion = frame;
            if (c.address == s60::post_actor_timed_motion_address && c.a1 == 0x01680040) posted = frame;
            if (c.address == s285::set_camera_scalar_address) shot = frame;
        }
        world->clear_log();
        if (walked < 0 && world->state(5, 0) == 4) walked = frame;
        if (turned < 0 && world->state(5, 1) == 21) {
            turned = frame;
            facing_at_turn_end = mem.u16(level_kind(2) + 0x12);
        }
        if (walked2 < 0 && world->state(5, 1) == 24) walked2 = frame;
        if (world->state(5, 0) == 3 && frame > 2) x1_last = mem.f32(level_kind(1) + 4);
        if (world->state(5, 1) == 23) x2_last = mem.f32(level_kind(2) + 4);
    }
    EXPECT_EQ(released, 1);
    EXPECT_EQ(placed, 2) << "placed on the step that finds its object";
    EXPECT_EQ(timed, 72) << "70 frames after the counter started at the placement";
    EXPECT_EQ(last_motion, 73);
    EXPECT_EQ(walked, 74);
    EXPECT_EQ(world->state(5, 0), 4);
    EXPECT_EQ(x1_last, float_at(0x801E76E8) + float_at(0x801E76E4) * (69.0f / 70.0f)) << "the last walking step";
    EXPECT_EQ(turned, 40);
    EXPECT_EQ(facing_at_turn_end, 719u) << "the facing of the 19th frame stays once 20 frames have passed";
    EXPECT_EQ(posted, 50);
    EXPECT_EQ(walked2, 40 + 75) << "75 frames of the counter restarted at the turn's end";
    EXPECT_EQ(x2_last, float_at(0x801E7734) + float_at(0x801E7730) * (74.0f / 75.0f));
    EXPECT_EQ(shot, 120);
    EXPECT_EQ(world->state(6, 0), 11);
    EXPECT_EQ(world->state(5, 1), 24);
    EXPECT_EQ(mem.f32(level_kind(5) + 4), float_at(0x801E76B4));
    EXPECT_EQ(mem.u16(level_kind(5) + 0x12), 4826u);
}

}  // namespace
}  // namespace section132
