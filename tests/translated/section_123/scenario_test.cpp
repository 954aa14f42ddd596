// Section 123's second share played through the machine stepper: the gated
// shot at 1.5 s and the shot-timer start, the 4 s camera move ending with its
// sound, the actor set-up once track 3 reaches 2 with the first placement,
// and a run of timed message, clear-waits and a wait-all on armed waits; the
// first share's states in between are stand-ins that move on. The machines
// park in their last states and the events come in order.
#include <gtest/gtest.h>

#include "section123_fixture.h"

namespace section123 {
namespace {

using Machine = testbench::MachineStepper::Machine;

class Scenario : public Section123Test {};

TEST_F(Scenario, ShotsCameraMoveActorsAndWaitsInOrder) {
    // The first share's states on the way: each stand-in gives the next state.
    world->record(section, 0x801E1D8C, 2);   // after the camera move: parked
    world->record(section, 0x801E8258, 18);  // between the clear and the wait-all
    world->record(section, 0x801E8300, 22);  // after the last clear
    world->set_message_length(3);

    std::vector<uint32_t> shots(34, 0);
    shots[15] = 0x801E21B8;  // gated shot
    shots[16] = 0x801E2234;  // shot-timer start
    shots[17] = 0x801E2798;  // 33
    shots[33] = 0x801E2788;  // parked at 33
    std::vector<uint32_t> move = {0, 0x801E1CBC, 0x801E1D8C};
    std::vector<uint32_t> actors = {0, 0x801E57DC, 0x801E5908, 0x801E5CEC};  // parked at 3
    std::vector<uint32_t> talk(23, 0);
    talk[14] = 0x801E81CC;  // message start
    talk[15] = 0x801E8200;  // message run
    talk[16] = 0x801E8230;  // clear waits
    talk[17] = 0x801E8258;
    talk[18] = 0x801E82A8;  // wait-all
    talk[19] = 0x801E82D8;  // clear waits
    talk[20] = 0x801E8300;
    talk[22] = 0x801E8310;  // parked at 22

    testbench::MachineStepper stepper(*world, rdram(), &ctx);
    stepper.add(Machine{6, 0, shots});
    stepper.add(Machine{6, 1, move});
    stepper.add(Machine{6, 2, actors});
    stepper.add(Machine{6, 3, talk});
    world->set_state(6, 0, 15);
    world->set_state(6, 1, 1);
    world->set_state(6, 2, 1);
    world->set_state(6, 3, 14);
    world->set_state(4, 2, 0);
    world->set_state(3, 0, 0);

    int shot_frame = -1, timer_frame = -1, move_end = -1, setup_frame = -1, placed_frame = -1, message_frame = -1,
        talk_done = -1;
    for (int frame = 0; frame < 200; ++frame) {
        if (frame == 60) world->set_state(4, 2, 10);
        if (frame == 80) world->set_state(3, 0, 2);
        if (frame == 100) world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
        if (frame == 120) world->arm({{5, 0, 3}});
        if (frame == 130) world->set_state(5, 0, 3);
        ASSERT_TRUE(stepper.frame()) << frame;
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s285::set_camera_eye_address && shot_frame < 0) shot_frame = frame;
            if (c.address == s285::start_shot_timer_b_address) timer_frame = frame;
            if (c.address == s285::play_event_sound_address && c.a0 == 508) move_end = frame;
            if (c.address == s60::release_event_actors_address) setup_frame = frame;
            if (c.address == s60::post_actor_motion_address && c.a1 == 0x03480028) placed_frame = frame;
        }
        if (!world->messages().empty() && message_frame < 0) message_frame = frame;
        if (talk_done < 0 && world->state(6, 3) == 22) talk_done = frame;
        world->clear_log();
    }
    EXPECT_EQ(shot_frame, 46) << "the first step whose time, 46 x 33,333 us, reaches 1.5 s";
    EXPECT_EQ(timer_frame, 60);
    EXPECT_EQ(move_end, 100);
    EXPECT_EQ(setup_frame, 80);
    EXPECT_EQ(placed_frame, 81) << "the placement runs on the step after the set-up";
    EXPECT_EQ(message_frame, 0);
    EXPECT_GT(talk_done, 130) << "the wait-all holds until the armed machine is at its target";
    EXPECT_EQ(world->state(6, 0), 33);
    EXPECT_EQ(world->state(6, 1), 2);
    EXPECT_EQ(world->state(6, 2), 3);
    EXPECT_EQ(world->state(6, 3), 22);
    EXPECT_EQ(world->armed_word(), 0u) << "the last clear-waits step ran";
}

}  // namespace
}  // namespace section123
