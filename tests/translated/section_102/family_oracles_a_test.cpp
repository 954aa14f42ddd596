// Section 102's family oracles (group a): actor 17's motion sequence of
// state 14, the one whose step 3 skips to step 6, as its handler's
// description gives it. The family harness takes what it expects from the
// rows; these literals do not, so a wrong cell in this row fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/motion_sequence_exit_states.h"
#include "velquora/event_overlay/section_102_rows.h"

namespace section102 {
namespace {

namespace rows = velquora::event_overlay::section_102;
namespace eo = velquora::event_overlay;
using Act = eo::EventAction::Kind;
using Cond = eo::GateCondition::Kind;
using testbench::LiteralAction;

// State 14 (0x801E7120) on s102_actor17_motion_step (0x801EA7AC), slot 1;
// idle = event_actor17_busy (0x801D5194) answers 0, ready =
// event_actor17_is_ready (0x801D51A4) answers non-zero, target off =
// event_actor17_set_target(0) (0x801D51F0):
//   0 idle:  motion (1, 0x3480069, 0, 0, 4.0), counter 1
//   1 ready: timed motion (1, 0x3480069, 0, 0, 10.0), counter 2
//   2 idle:  motion (1, 0x3480069, 0, 0, 4.0), counter 3
//   3 ready: target off; timed motion (1, 0x348007D, 0, 0, 2.0), counter 6
//   4 idle:  motion (1, 0x3480069, 0, 0, 4.0), counter 5
//   5 ready: target off; timed motion (1, 0x348007D, 0, 0, 3.0), counter 6
//   6 idle:  motion (1, 0x348007D, 0, 256, 10.0), state 15
// and 14 otherwise.
TEST(FamilyOraclesA102, ActorMotionSequenceThatSkipsSteps) {
    constexpr uint32_t busy = 0x801D5194, ready = 0x801D51A4, set_target = 0x801D51F0, post_motion = 0x801CC470,
                       post_timed_motion = 0x801CC4D8;
    const LiteralAction target_off{Act::call, set_target, {0}};
    const std::vector<testbench::LiteralStep> steps = {
        {{Cond::test_zero, busy}, {{Act::post, post_motion, {1, 0x3480069, 0, 0}, 4.0f}}, false, 1},
        {{Cond::test_nonzero, ready}, {{Act::post, post_timed_motion, {1, 0x3480069, 0, 0}, 10.0f}}, false, 2},
        {{Cond::test_zero, busy}, {{Act::post, post_motion, {1, 0x3480069, 0, 0}, 4.0f}}, false, 3},
        {{Cond::test_nonzero, ready}, {target_off, {Act::post, post_timed_motion, {1, 0x348007D, 0, 0}, 2.0f}}, false, 6},
        {{Cond::test_zero, busy}, {{Act::post, post_motion, {1, 0x3480069, 0, 0}, 4.0f}}, false, 5},
        {{Cond::test_nonzero, ready}, {target_off, {Act::post, post_timed_motion, {1, 0x348007D, 0, 0}, 3.0f}}, false, 6},
        {{Cond::test_zero, busy}, {{Act::post, post_motion, {1, 0x348007D, 0, 256}, 10.0f}}, true, 15},
    };
    const eo::MotionSequenceExitStatesRow* row = testbench::row_at(rows::motion_sequence_exit_states, 0x801E7120);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 102);
    EXPECT_EQ(row->word, 0x801EA7ACu);
    EXPECT_EQ(row->own, 14);
    testbench::expect_sequence_steps(row->steps, row->step_count, steps, row->address);
}

}  // namespace
}  // namespace section102
