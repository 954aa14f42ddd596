// Section 120 played through the machine stepper: track 4's first machine
// climbs from 4 to 9 and the held shot gives way to the camera move on the
// runtime's own frame counter, both object set-ups wait for track 2 and run,
// and a closing run of armed waits, a timed message and its run ends; the
// machines park in their last states and the events come in order. A
// second play runs the light set with its ambient pulse, the fade that waits
// for a running fade and then for 1.2 s, a timed message, and the armed waits
// on both machines' parked states.
#include <gtest/gtest.h>

#include <algorithm>

#include "section120_fixture.h"
#include "velquora/game_globals.h"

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

class PulseFadeAndWaitsScenario : public Section120Test {
protected:
    PulseFadeAndWaitsScenario() { records_ambient_pulse = false; }
};

TEST_F(PulseFadeAndWaitsScenario, ThePulseRunsWhileTheFadeWaitsAndTheWaitsReleaseOnceBothPark) {
    constexpr uint32_t fade_byte = 0x801BBD54, input_block = 0x80089354, event_task = 0x80655000;
    mem.write_u32(velquora::globals::event_task_word, event_task);
    write_waits(at(0x6AC0), {{6, 0, 3}, {1, 0, 3}});
    world->set_message_length(3);
    mem.write_u8(fade_byte, 1);  // a fade of the scene before is still running
    mem.write_u16(input_block, 0x0101);

    testbench::MachineStepper stepper(*world, rdram(), &ctx);
    // Lights: the light object, the light set with the pulse start, then the pulse kept at 3.
    stepper.add(Machine{1, 0, {0x801E2254, 0x801E247C, 0x801E2540, 0x801E2540}});
    // The fade: its start at 1.2 s once no fade runs, its wait, then parked at 3.
    stepper.add(Machine{6, 0, {0x801E6964, 0x801E69EC, 0x801E50DC, 0x801E5160}});
    // A message started and run to its end, parked at 20.
    std::vector<uint32_t> message(21, 0);
    message[0] = 0x801E6ED8, message[19] = 0x801E6F0C, message[20] = 0x801E3898;
    stepper.add(Machine{4, 0, message});
    // The waits on both machines at 3, their test, then the clear parked at 13.
    std::vector<uint32_t> waits(43, 0);
    waits[0] = 0x801E73A4, waits[41] = 0x801E740C, waits[42] = 0x801E6D88, waits[13] = 0x801E6D88;
    stepper.add(Machine{8, 0, waits});

    std::vector<std::vector<uint32_t>> ambient;
    int fade_frame = -1, released = -1, message_done = -1;
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == 40) mem.write_u8(fade_byte, 0);
        if (fade_frame >= 0 && frame == fade_frame + 1) mem.write_u8(fade_byte, 1);  // the new fade runs
        if (fade_frame >= 0 && frame == fade_frame + 11) mem.write_u8(fade_byte, 0);
        const uint64_t time = world->clock_us();
        ASSERT_TRUE(stepper.frame());
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s60::set_event_ambient_color_address && frame >= 2) ambient.push_back({c.a0, c.a1, c.a2});
            if (c.address == s285::start_event_screen_fade_address) {
                EXPECT_EQ(fade_frame, -1) << "one fade";
                fade_frame = frame;
                EXPECT_GE(time, 1200000u);
                EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{event_task, 0, 0, 0}));
            }
        }
        world->clear_log();
        if (message_done < 0 && world->state(4, 0) == 20) message_done = frame;
        if (released < 0 && world->state(8, 0) == 42) released = frame;
    }
    EXPECT_EQ(fade_frame, 40) << "1.2 s is reached at frame 37, the running fade ends at 40";
    EXPECT_EQ(mem.u16(input_block), 0u);
    EXPECT_EQ(message_done, 3);
    ASSERT_GE(ambient.size(), 61u);
    EXPECT_EQ(ambient[0], (std::vector<uint32_t>{40, 40, 40}));
    EXPECT_EQ(ambient[29], (std::vector<uint32_t>{124, 247, 247}));
    EXPECT_EQ(ambient[30], (std::vector<uint32_t>{124, 247, 247}));
    EXPECT_EQ(ambient[59], (std::vector<uint32_t>{40, 40, 40}));
    EXPECT_EQ(ambient[60], (std::vector<uint32_t>{40, 40, 40}));
    // Frame 51 sees the new fade's byte clear (2), frame 52 parks the fade
    // machine at 3, and the waits machine, stepped after it, passes then.
    EXPECT_EQ(released, fade_frame + 12);
    EXPECT_EQ(world->state(1, 0), 3);
    EXPECT_EQ(world->state(6, 0), 3);
    EXPECT_EQ(world->state(8, 0), 13);
    EXPECT_EQ(world->armed_word(), 0u);
}

}  // namespace
}  // namespace section120
