// Section 66's machines played frame by frame on the event world: the message
// sequence machine shows its eighteen messages in order, each only after the
// machines of the wait lists before it have reached their states, and ends in
// its last state; a track-3 follower leaves state 0 once track 3's first
// machine reaches 2 and steps to its last state.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "section66_fixture.h"
#include "velquora/event_overlay/section_066_rows.h"
#include "velquora/section_060.h"

namespace section66 {
namespace {

namespace rows = velquora::event_overlay::section_66;
using Wait = testbench::EventWorld::Wait;

// The handlers of a run of section 66, in address order, from every family table.
std::vector<uint32_t> handlers_between(uint32_t first, uint32_t last) {
    std::vector<uint32_t> handlers;
    auto take = [&](const auto& table) {
        for (const auto& row : table)
            if (row.address >= first && row.address <= last) handlers.push_back(row.address);
    };
    take(rows::constant);
    take(rows::waits_gate);
    take(rows::timed_message_gate);
    take(rows::clear_waits);
    take(rows::arm_waits);
    take(rows::clock_gate);
    take(rows::timed_message_start);
    take(rows::track_copy_gate);
    take(rows::sound_step);
    std::sort(handlers.begin(), handlers.end());
    return handlers;
}

class MessageScenario : public Section66Test {};

TEST_F(MessageScenario, EighteenMessagesInOrderEachAfterItsWaits) {
    // The machine's handler table: state k runs the k-th handler of the run.
    const std::vector<uint32_t> table = handlers_between(0x801E8774, 0x801EA508);
    ASSERT_EQ(table.size(), 141u);
    // The 47 triples of the 32 wait lists name machines of track 5.
    constexpr uint32_t lists_start = 0x801F4134;
    for (uint32_t t = 0; t < 47; ++t) write_waits(lists_start + 12 * t, {{5, t % 20, 10 + t}});
    world->set_message_length(3);

    testbench::MachineStepper stepper(*world, rdram(), &ctx);
    stepper.add({2, 0, table});
    // The other machines answer a wait three frames after it is armed.
    std::map<uint32_t, int> armed_at;  // machine slot of track 5 -> frame its wait was armed
    std::vector<uint32_t> messages_seen;
    int held = 0;
    for (int frame = 0; frame < 3000 && held < 10; ++frame) {
        const size_t calls_before = world->calls().size();
        ASSERT_TRUE(stepper.frame());
        const int32_t state = world->state(2, 0);
        held = state == 136 ? held + 1 : 0;
        for (size_t i = calls_before; i < world->calls().size(); ++i) {
            const testbench::ServiceCall& c = world->calls()[i];
            if (c.address == velquora::section_285::start_timed_message_address) {
                // Nothing armed may still be waiting when a message starts.
                for (const Wait& w : world->armed_waits())
                    EXPECT_EQ(world->state(w.track, w.machine), static_cast<int32_t>(w.target))
                        << "message " << messages_seen.size() << " started before machine " << w.machine << " was reached";
                messages_seen.push_back(c.a1);
                if (messages_seen.size() == 1) {
                    EXPECT_GE(world->clock_us(), 5'500'000u);
                }
            }
            if (c.address == velquora::section_60::arm_event_waits_address)
                for (const Wait& w : world->armed_waits()) armed_at.try_emplace(w.machine, frame);
        }
        for (auto it = armed_at.begin(); it != armed_at.end();) {
            if (frame - it->second >= 3) {
                for (const Wait& w : world->armed_waits())
                    if (w.machine == it->first) world->set_state(5, w.machine, static_cast<int32_t>(w.target));
                it = armed_at.erase(it);
            } else {
                ++it;
            }
        }
    }
    EXPECT_EQ(world->state(2, 0), 136);
    EXPECT_EQ(held, 10);
    EXPECT_EQ(messages_seen, (std::vector<uint32_t>{0x801F1F40, 0x801F1FAC, 0x801F20D0, 0x801F218C, 0x801F2294,
                                                    0x801F2440, 0x801F25B4, 0x801F2610, 0x801F28A0, 0x801F29E0,
                                                    0x801F2A88, 0x801F2CEC, 0x801F2DF8, 0x801F2F74, 0x801F3080,
                                                    0x801F320C, 0x801F32B8, 0x801F3340}));
}

TEST_F(MessageScenario, TrackThreeFollowerAdvancesOnceTheFirstMachineReachesTwo) {
    testbench::MachineStepper stepper(*world, rdram(), &ctx);
    stepper.add({6, 4, {0x801EB684, 0x801EB6C8, 0x801EB6D8, 0x801EB6E8, 0x801EB6F8}});
    world->set_state(3, 0, 1);
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_TRUE(stepper.frame());
        EXPECT_EQ(world->state(6, 4), 0);
    }
    world->set_state(3, 0, 2);
    std::vector<int32_t> states;
    for (int frame = 0; frame < 6; ++frame) {
        ASSERT_TRUE(stepper.frame());
        states.push_back(world->state(6, 4));
    }
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 3, 4, 4, 4}));
}

TEST_F(MessageScenario, InConditionModeTheTargetStateIsHeldOnceInsteadOfStored) {
    testbench::MachineStepper stepper(*world, rdram(), &ctx);
    stepper.add({6, 4, {0x801EB684, 0x801EB6C8, 0x801EB6D8, 0x801EB6E8, 0x801EB6F8}});
    world->set_state(3, 0, 2);
    stepper.set_condition_mode(true, {6, 4, 1});
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(stepper.frame());
        EXPECT_EQ(world->state(6, 4), 0);  // the gate's 1 is the condition's target: held, not stored
    }
    EXPECT_EQ(stepper.held_count(), 1u);
    EXPECT_EQ(mem.u32(0x801DEBF0), 6u);
    EXPECT_EQ(mem.u32(0x801DEBF4), 4u);
    stepper.set_condition_mode(false);
    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 4), 0);  // no condition record: nothing stored
}

}  // namespace
}  // namespace section66
