// A machine of section 63 played frame by frame on the event world: from
// 0x801E6498 through the three clock gates to 0x801E658C, which keeps it in
// state 7; each gate opens in the first frame whose event time reaches its
// threshold. In condition mode the gate's result, when it is the
// condition's target, is held once instead of stored.
#include <gtest/gtest.h>

#include "section63_fixture.h"

namespace section63 {
namespace {

constexpr uint64_t frame_us = 33'333;
// The first frame whose time (frame * frame_us, the clock advancing after each) reaches `threshold`.
constexpr int first_frame_at(uint64_t threshold) { return static_cast<int>((threshold + frame_us - 1) / frame_us); }

std::vector<uint32_t> gate_machine() {
    std::vector<uint32_t> table;
    for (uint32_t handler : {0x801E6498u, 0x801E64A8u, 0x801E64E4u, 0x801E64F4u, 0x801E6530u, 0x801E6540u, 0x801E657Cu,
                             0x801E658Cu})
        table.push_back(here(handler));
    return table;
}

class GateScenario : public Section63Test {};

TEST_F(GateScenario, ReachesStateSevenThroughTheThreeGatesInTheirFrames) {
    testbench::MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({1, 2, gate_machine()});
    std::vector<std::pair<int, int32_t>> changes;  // (frame, state after it)
    int32_t state = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        ASSERT_TRUE(stepper.frame());
        if (world->state(1, 2) != state) changes.emplace_back(frame, state = world->state(1, 2));
    }
    const int at_20_55 = first_frame_at(20'550'000), at_74_3 = first_frame_at(74'300'000),
              at_122_77 = first_frame_at(122'770'000);
    EXPECT_EQ(at_20_55, 617);
    const std::vector<std::pair<int, int32_t>> expected = {{0, 1},         {at_20_55, 2},      {at_20_55 + 1, 3},
                                                           {at_74_3, 4},   {at_74_3 + 1, 5},   {at_122_77, 6},
                                                           {at_122_77 + 1, 7}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(world->state(1, 2), 7);
}

TEST_F(GateScenario, InConditionModeTheTargetResultIsHeldOnce) {
    testbench::MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({1, 2, gate_machine()});
    world->set_state(1, 2, 1);
    world->set_clock_us(21'000'000);
    stepper.set_condition_mode(true, {1, 2, 2});
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_TRUE(stepper.frame());
        EXPECT_EQ(world->state(1, 2), 1) << frame;  // the gate's 2 is the target: held, not stored
    }
    EXPECT_EQ(stepper.held_count(), 1u);
    EXPECT_EQ(mem.u32(testbench::event_world::hold_table), 1u);
    EXPECT_EQ(mem.u32(testbench::event_world::hold_table + 4), 2u);
}

}  // namespace
}  // namespace section63
