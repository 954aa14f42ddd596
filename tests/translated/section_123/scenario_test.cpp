// Section 123's second share played through the machine stepper: the gated
// shot at 1.5 s and the shot-timer start, the 4 s camera move ending with its
// sound, the actor set-up once track 3 reaches 2 with the first placement,
// and a run of timed message, clear-waits, the arming and a wait-all on the
// armed wait. The machines
// park in their last states and the events come in order. A second play
// runs the opening camera to its cut at 11.4 s and the two timed moves, the
// nine objects' set-up and object 2 shown at the cut, the light step until
// track 0 leaves 0, and a timed message.
#include <gtest/gtest.h>

#include "section123_fixture.h"
#include "velquora/game_globals.h"

namespace section123 {
namespace {

using Machine = testbench::MachineStepper::Machine;

class Scenario : public Section123Test {};

TEST_F(Scenario, ShotsCameraMoveActorsAndWaitsInOrder) {
    // The handlers on the way: the 15.4 s gate holds the move machine at 2,
    // the arming step arms machine 0 of track 5 at 3, and the fixed step after
    // the last clear gives 21.
    write_waits(at(0x8FF0), {{5, 0, 3}});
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
    talk[21] = 0x801E8310;  // 22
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

class OpeningScenario : public Section123Test {};

TEST_F(OpeningScenario, CutMovesObjectsLightStepAndMessageInOrder) {
    world->record(285, s285::set_shot_global_float_address);
    world->log_calls_of(section, colour_pulse);  // runs as written, its calls counted
    world->set_message_length(3);
    mem.write_u32(velquora::globals::track3_task_word, 0x80612000);

    testbench::MachineStepper stepper(*world, rdram(), &ctx);
    // Camera: the opening shot, the 15.4 s gate, the first move, the 16.4 s gate, the second move, parked at 6.
    stepper.add(Machine{8, 0, {0x801E1BE0, 0x801E1D8C, 0x801E1D8C, 0x801E1DD8, 0x801E1E9C, 0x801E1EE8, 0x801E514C}});
    // Objects: track 3 past 1, the set-up once track 2 is at 2, object 2 shown at 11.4 s, parked at 3.
    stepper.add(Machine{5, 0, {0x801E55BC, 0x801E361C, 0x801E49F4, 0x801E5610}});
    // Lights: the colour pulse step while track 0 is at 0, then on to 3.
    stepper.add(Machine{6, 0, {0x801E333C, 0x801E333C, 0x801E3384, 0x801E3530}});
    // A message started and run to its end, parked at 3.
    stepper.add(Machine{4, 1, {0x801E7EA8, 0, 0x801E7EDC, 0x801E7C08}});

    const uint32_t move = s285::interpolate_camera_shot_scalar_address, timer = s285::start_shot_timer_b_address;
    const uint32_t visible = testbench::EventCast::array_object(2) + 0x22;
    int cut = -1, shown = -1, set_up = -1, lights_done = -1, message_done = -1, entered_move = -1;
    std::vector<int> timer_starts, move_ends;
    std::vector<uint32_t> sounds;
    size_t creates = 0, pulse_steps = 0;
    for (int frame = 0; frame < 600; ++frame) {
        if (frame == 10) world->set_state(3, 0, 2);
        if (frame == 20) world->set_state(2, 0, 2);
        if (frame == 100) world->set_state(0, 0, 1);
        const int32_t camera = world->state(8, 0);
        if ((camera == 3 || camera == 5) && entered_move < 0) entered_move = frame;
        if (camera != 3 && camera != 5) entered_move = -1;
        // Each move reports its end on its 31st step (the shot timer's second).
        world->set_answer(move, entered_move >= 0 && frame >= entered_move + 30 ? 1 : 0);
        mem.write_u8(visible, shown < 0 ? 0 : mem.u8(visible));
        ASSERT_TRUE(stepper.frame());
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == timer) timer_starts.push_back(frame);
            if (c.address == s285::play_event_sound_address) sounds.push_back(c.a0);
            if (c.address == create_object_address) ++creates;
            if (c.address == colour_pulse) ++pulse_steps;
        }
        world->clear_log();
        if (cut < 0 && world->state(8, 0) == 1) cut = frame;
        if (shown < 0 && mem.u8(visible) == 1) shown = frame;
        if (set_up < 0 && world->state(5, 0) == 2) set_up = frame;
        if (lights_done < 0 && world->state(6, 0) == 3) lights_done = frame;
        if (message_done < 0 && world->state(4, 1) == 3) message_done = frame;
        if (move_ends.size() < 2 && (world->state(8, 0) == 4 || world->state(8, 0) == 6) &&
            (move_ends.empty() || world->state(8, 0) == 6))
            move_ends.push_back(frame);
    }
    // 11,399,999 us is first reached at frame 343 (33,333 us a frame).
    EXPECT_EQ(cut, 343);
    EXPECT_EQ(shown, 343) << "object 2 appears at the cut";
    EXPECT_EQ(sounds, std::vector<uint32_t>{139}) << "sound 139 once, at the cut";
    // The cut, 15.4 s (frame 463) and the first step of the 16.4 s gate after
    // the first move has ended (frame 494, past 16.4 s already).
    EXPECT_EQ(timer_starts, (std::vector<int>{343, 463, 495}));
    EXPECT_EQ(move_ends, (std::vector<int>{494, 526}));
    EXPECT_EQ(set_up, 20);
    EXPECT_EQ(creates, 9u);
    EXPECT_EQ(lights_done, 101);
    EXPECT_EQ(pulse_steps, 100u) << "one colour step for each frame while track 0 was at 0";
    EXPECT_EQ(message_done, 3);
    EXPECT_EQ(world->state(8, 0), 6);
    EXPECT_EQ(world->state(5, 0), 3);
    EXPECT_EQ(world->state(6, 0), 3);
    EXPECT_EQ(world->state(4, 1), 3);
}

}  // namespace
}  // namespace section123
