// Section 144 played through the runtime's own track step: the effect
// machine runs the six-step sequence on the event clock (batch A at once, the
// flag off at 5.3 s, batch B, effects on at 5.8 s, batch C) and parks in
// state 3; beside it the light machine steps both blinkers and the ambient
// pulse every frame.
#include <gtest/gtest.h>

#include "section144_fixture.h"
#include "testbench/event_runtime_stepper.h"

namespace section144 {
namespace {

class Scenario : public Section144Actions {};

TEST_F(Scenario, EffectSequenceRunsOnTheClockBesideTheBlinkers) {
    build_event_records(3, 12);
    call(0x801C0FA8);  // the runtime frees its counters as an event starts
    mem.write_u32(0x801E8184, 0);
    mem.write_u32(blink_a_counter, 0);
    mem.write_u32(blink_a_flag, 1);
    mem.write_u32(blink_b_counter, 10);
    mem.write_u32(blink_b_flag, 0);
    const uint32_t on_flag = s60::start_effect_list_address, off = s60::stop_event_sparkles_address,
                   on = s60::restart_effect_random_address, a = s60::spawn_billboard_effect_list_address,
                   b = s60::spawn_effect_list_32_address, c = s60::spawn_event_rising_sparks_address;
    for (uint32_t f : {on_flag, off, on, a, b, c, pulse_ambient}) record_once(f);

    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    stepper.add(5, {0, 0, 0x801E33D4, 0x801E6B3C});
    stepper.add(5, {0, 0, 0, 0, 0x801E3FD0});
    world->set_state(5, 0, 2);
    world->set_state(5, 1, 4);
    mem.write_u32(0x801E8184, 0);

    std::vector<std::pair<uint32_t, uint64_t>> events;  // call and the clock of its frame
    int pulses = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const uint64_t clock = world->clock_us();
        ASSERT_TRUE(stepper.frame()) << frame;
        for (const testbench::ServiceCall& call_ : world->calls()) {
            if (call_.address == pulse_ambient) ++pulses;
            else if (call_.address != s60::event_clock_reached_us_address) events.push_back({call_.address, clock});
        }
        world->clear_log();
    }
    ASSERT_EQ(events.size(), 6u);
    const uint32_t order[6] = {on_flag, a, off, b, on, c};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(events[i].first, order[i]) << i;
    EXPECT_EQ(events[0].second, 0u);
    EXPECT_GE(events[2].second, 5300000u) << "the flag goes off once 5.3 s are reached";
    EXPECT_LT(events[2].second, 5300000u + 33334u) << "and on the first frame that reaches it";
    EXPECT_GT(events[3].second, events[2].second) << "batch B on the step after";
    EXPECT_GE(events[4].second, 5800000u);
    EXPECT_EQ(world->state(5, 0), 3) << "parked in state 3";
    EXPECT_EQ(mem.u32(0x801E8184), 5u);
    EXPECT_EQ(world->state(5, 1), 4);
    EXPECT_EQ(pulses, 200);
    // 200 steps: blinker A from its reset ends at counter 200 mod 31 = 14,
    // rising (six flips); blinker B from 10 falling at 210 mod 31 = 24 after
    // six flips, falling again.
    EXPECT_EQ(mem.u32(blink_a_counter), 14u);
    EXPECT_EQ(mem.u32(blink_a_flag), 1u);
    EXPECT_EQ(mem.u32(blink_b_counter), 24u);
    EXPECT_EQ(mem.u32(blink_b_flag), 0u);
}

}  // namespace
}  // namespace section144
