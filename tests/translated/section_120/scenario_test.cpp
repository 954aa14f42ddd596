// Section 120 played through the machine stepper: track 4's first machine
// climbs from 4 to 9 and the held shot gives way to the camera move on the
// runtime's own frame counter, both object set-ups wait for track 2 and run,
// and a closing run of armed waits, a timed message and its run ends; the
// machines park in their last states and the events come in order.
#include <gtest/gtest.h>

#include <algorithm>

#include "section120_fixture.h"

namespace section120 {
namespace {

using Machine = testbench::MachineStepper::Machine;

class Scenario : public Section120Test {
protected:
    Scenario() { runs_frame_counters = true; }
};

TEST_F(Scenario, CameraMoveSetUpsAndClosingWaitsInOrder) {
    constexpr uint32_t frame_number = 0x801D8DA8;
    call(0x801C0FA8);  // the runtime frees its counters as an event starts
    mem.write_u32(frame_number, 0);
    mem.write_u32(testbench::event_cast::object_task_word, 0x80612000);
    write_waits(at(0x6A6C), {{3, 0, 5}});
    write_waits(at(0x6A78), {{3, 0, 7}});
    world->set_message_length(3);

    testbench::MachineStepper stepper(*world, rdram(), &ctx);
    stepper.add(Machine{4, 1, {0x801E1BE0, 0x801E1C94, 0x801E2620}});  // held shot, move, parked at 2
    stepper.add(Machine{5, 0, {0x801E25E0, 0x801E2818, 0x801E2620}});  // track 1 at 2, first set-up, parked
    stepper.add(Machine{5, 1, {0x801E46E0, 0x801E4918, 0x801E5048}});  // track 1 at 2, second set-up, parked
    std::vector<uint32_t> closing(29, 0);
    const uint32_t series[] = {0x801E6F64, 0x801E6FB4, 0x801E6FE4, 0x801E700C, 0x801E705C,
                               0x801E708C, 0x801E70C0, 0x801E70F0};
    for (uint32_t i = 0; i < std::size(series); ++i) closing[21 + i] = series[i];
    stepper.add(Machine{6, 0, closing});
    world->set_state(4, 0, 4);
    world->set_state(6, 0, 21);

    int move_started = -1, move_ended = -1, setups_done = -1, message_frame = -1, closing_done = -1;
    size_t sounds = 0, creates = 0;
    std::vector<uint32_t> descriptors;
    for (int frame = 0; frame < 400 && closing_done < 0; ++frame) {
        world->set_state(4, 0, std::min(9, 4 + frame / 10));
        if (frame == 20) world->set_state(1, 0, 2);
        if (frame == 30) world->set_state(2, 0, 2);
        if (frame == 200) world->set_state(3, 0, 5);
        if (frame == 210) world->set_state(3, 0, 7);
        const bool stepped = stepper.frame();
        mem.write_u32(frame_number, mem.u32(frame_number) + 1);
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s285::play_positional_sound_address) ++sounds;
            if (c.address == create_object_address) descriptors.push_back(c.a1);
        }
        creates = descriptors.size();
        if (!world->messages().empty() && message_frame < 0) message_frame = frame;
        world->clear_log();
        if (move_started < 0 && world->state(4, 1) == 1) move_started = frame;
        if (move_ended < 0 && world->state(4, 1) == 2) move_ended = frame;
        if (setups_done < 0 && world->state(5, 0) == 2 && world->state(5, 1) == 2) setups_done = frame;
        if (!stepped || world->state(6, 0) == 29) closing_done = frame;
    }
    // The held shot starts the move on the step that sees state 9 (frame 50).
    EXPECT_EQ(move_started, 50);
    EXPECT_EQ(move_ended, 50 + 120) << "120 frames counted from the step that started the counter";
    EXPECT_EQ(sounds, 7u);
    EXPECT_EQ(setups_done, 30);
    ASSERT_EQ(creates, 12u);
    const std::vector<uint32_t> expected = {0x8038D88C, at(0x6518), at(0x6518), at(0x6528), at(0x6508), at(0x6508),
                                            at(0x67C0), at(0x67C0), at(0x67D0), at(0x67E0), at(0x67C0), at(0x67C0)};
    EXPECT_EQ(descriptors, expected) << "the first set-up's objects, then the second's";
    EXPECT_GT(message_frame, 210) << "the message waits for the armed machine";
    EXPECT_GT(closing_done, message_frame + 2) << "the run waits for the message to finish";
    // Parked: more steps change nothing.
    for (int i = 0; i < 5; ++i) {
        world->set_state(6, 0, 29);
        stepper.frame();
    }
    EXPECT_EQ(world->state(4, 1), 2);
    EXPECT_EQ(world->state(5, 0), 2);
    EXPECT_EQ(world->state(5, 1), 2);
    EXPECT_EQ(world->armed_word(), 0u) << "the last clear-waits step ran";
}

}  // namespace
}  // namespace section120
