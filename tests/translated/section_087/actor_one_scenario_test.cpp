// Section 87's actor set-up and actor 1's machine from its 1.5 s placement
// through its four walks, frame by frame on the machine stepper over the
// event runtime's own frame counters, mailboxes and clock: each walk follows
// its formula over 55 frames (the clock walk until 12.6 s) and hands on to
// the next cue at its time. Actor 1 answers ready from the test (no actor
// routine runs here).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section87_fixture.h"
#include "testbench/event_form_harness.h"

namespace section87 {
namespace {

namespace s60 = velquora::section_60;
using testbench::EventCast;
using testbench::MachineStepper;
using testbench::event_family::bits;

constexpr uint32_t event_frame_number = 0x801D8DA8;

class ActorOneScenario87 : public testbench::EventFormHarness {
protected:
    ActorOneScenario87() : EventFormHarness(section) {}
    void SetUp() override {
        EventFormHarness::SetUp();
        load_section(11);
        record_form_services();
        world->record(60, s60::event_actor01_is_ready_address, 1);
        for (uint32_t a : {s60::start_event_frame_counter_address, s60::stop_event_frame_counter_address,
                           s60::post_actor_motion_address})
            world->log_calls_of(60, a);
        cast.build_chain(4);
    }
    void write_image() override { section87::write_image(mem); }
};

TEST_F(ActorOneScenario87, TheSetUpThenThePlacementAndTheFourWalksOnTheirCountersAndClock) {
    constexpr uint32_t track = 4;
    MachineStepper stepper(*world, rdram(), &ctx, 33'333);
    stepper.add({track, 0, {0x801E43C8, 0x801E4494, 0x801E77EC}});  // set-up, tasks, then a rest state (2)
    std::vector<uint32_t> actor1(26, 0x801E480C);  // states not visited: a constant
    actor1[18] = 0x801E481C;
    actor1[19] = 0x801E4900;
    actor1[20] = 0x801E4A58;
    actor1[21] = 0x801E4AC8;
    actor1[22] = 0x801E4C20;
    actor1[23] = 0x801E4C90;
    actor1[24] = 0x801E4DE8;
    actor1[25] = 0x801E4E58;
    stepper.add({track, 1, actor1});
    world->set_state(track, 0, 0);
    world->set_state(track, 1, 18);
    world->set_clock_us(0);
    call(s60::reset_event_frame_counters_address, {});  // every counter slot free
    mem.write_u32(event_frame_number, 1000);
    const uint32_t r = EventCast::kind(1);  // slot 0's kind record
    mem.write_f32(r + 8, 0.0f);

    struct Entry {
        int32_t state;
        uint64_t clock;
        uint32_t frame;
    };
    std::vector<Entry> entered;  // the states actor 1 entered, with the clock and frame number of the step
    uint32_t counter_start = 0;
    while (world->state(track, 1) != 26) {
        ASSERT_LT(stepper.frames(), 1000);
        const int32_t before = world->state(track, 1);
        const uint64_t now = world->clock_us();
        const uint32_t frame = mem.u32(event_frame_number);
        world->clear_log();
        ASSERT_TRUE(stepper.frame());
        mem.write_u32(event_frame_number, frame + 1);
        const int32_t after = world->state(track, 1);
        if (after != before) entered.push_back({after, now, frame});
        if (before == 18 || before == 20 || before == 22) {
            if (after != before) counter_start = frame;
            continue;
        }
        if ((before == 19 || before == 23) && after == before) {
            // The walk's formula in single precision, n the frames since its counter started.
            const float t = static_cast<float>(frame - counter_start) / 55.0f;
            const float x = before == 19 ? -51.5f + float_at(0x7A2C) * t : float_at(0x7A4C) + -2.25f * t;
            const float z = before == 19 ? float_at(0x7A34) + float_at(0x7A30) * t : float_at(0x7A54) + float_at(0x7A50) * t;
            EXPECT_EQ(bits(mem.f32(r + 4)), bits(x)) << before << " at frame " << frame;
            EXPECT_EQ(bits(mem.f32(r + 0xC)), bits(z)) << before << " at frame " << frame;
            EXPECT_EQ(mem.f32(r + 8), -470.0f);
        }
    }
    // The set-up ran in the first two steps; actor 1's states in order, each
    // cue at its time, each counter walk 55 frames after its counter's start.
    EXPECT_EQ(world->state(track, 0), 2);
    const std::vector<int32_t> expected_states = {19, 20, 21, 22, 23, 24, 25, 26};
    ASSERT_EQ(entered.size(), expected_states.size());
    for (size_t i = 0; i < entered.size(); ++i) EXPECT_EQ(entered[i].state, expected_states[i]) << i;
    const auto first_frame_at = [](uint64_t us) { return (us + 33'332) / 33'333 * 33'333; };
    EXPECT_EQ(entered[0].clock, first_frame_at(1'500'000));  // 481C: placed, posted, counter started
    for (size_t walk : {1u, 3u, 5u}) EXPECT_EQ(entered[walk].frame - entered[walk - 1].frame, 55u) << walk;
    EXPECT_EQ(entered[2].clock, std::max(first_frame_at(3'000'000), entered[1].clock + 33'333));
    EXPECT_EQ(entered[4].clock, std::max(first_frame_at(6'000'000), entered[3].clock + 33'333));
    EXPECT_EQ(entered[6].clock, std::max(first_frame_at(8'000'000), entered[5].clock + 33'333));
    EXPECT_EQ(entered[7].clock, first_frame_at(12'600'000));  // the clock walk ends at 12.6 s
    // The placement's yaw stays; the last motion posted is the 8.0 s cue's.
    EXPECT_EQ(mem.u16(r + 0x12), 0x1C61u);
    EXPECT_EQ(mem.u32(0x801E0660), 0x02A80023u);
    EXPECT_EQ(mem.u16(0x801E0666), 0x1100u);
    EXPECT_EQ(mem.f32(0x801E0668), 5.0f);
    EXPECT_EQ(mem.u32(0x801DAC70), 0x801E0660u) << "actor 1's motion mailbox bound by the set-up";
    EXPECT_EQ(mem.u32(at(0x7170)), 0u) << "the clock walk leaves actor 1's phase word at 0";
}

}  // namespace
}  // namespace section87
