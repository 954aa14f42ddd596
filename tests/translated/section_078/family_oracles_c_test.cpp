// Section 78's family oracles (group c): actor 12's motion loop, a
// three-step sub-state sequence, as its handler's description gives it. The
// family harness takes what it expects from the row; these literals do not,
// so a wrong cell in this row fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/section_078_rows.h"
#include "velquora/event_overlay/sub_state_sequence.h"

namespace section78 {
namespace {

namespace rows = velquora::event_overlay::section_78;
namespace eo = velquora::event_overlay;
using Call = eo::ActorCall::Kind;
using StepTest = eo::SequenceStep::Test;

// 0x801E25A0, actor 12's motion loop on the module word at offset 0x1020:
// W = 0: once event_actor12_busy answers 0, post_actor_motion(2,
// 0x03200021, 0, 0, 9.0), W = 1; W = 1: once event_actor12_is_ready answers
// non-zero, post_actor_timed_motion(2, 0x0320001A, 0, 0, 15.0), W = 2; W =
// 2: once not busy, post_actor_motion(2, 0x0320001A, 0, 256, 10.0) and 6;
// otherwise 5.
TEST(FamilyOraclesC078, ActorTwelveMotionLoop) {
    constexpr uint32_t actor12_busy = 0x801D2C00, actor12_is_ready = 0x801D2C10;
    const struct {
        StepTest kind;
        uint32_t test;
        testbench::LiteralMotion motion;
        bool finishes;
        uint32_t then;
    } steps[] = {{StepTest::free, actor12_busy, {Call::motion, 2, 0x03200021, 0, 0, 9.0f}, false, 1},
                 {StepTest::ready, actor12_is_ready, {Call::timed_motion, 2, 0x0320001A, 0, 0, 15.0f}, false, 2},
                 {StepTest::free, actor12_busy, {Call::motion, 2, 0x0320001A, 0, 256, 10.0f}, true, 0}};
    const eo::SubStateSequenceRow* row = testbench::row_at(rows::sub_state_sequence, 0x801E25A0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 78);
    EXPECT_EQ(row->word, 0x801E1BE0u + 0x1020u);
    for (size_t i = 0; i < 3; ++i) {
        const eo::SequenceStep& step = row->steps[i];
        EXPECT_EQ(step.kind, steps[i].kind) << "step " << i;
        EXPECT_EQ(step.test, steps[i].test) << "step " << i;
        ASSERT_EQ(step.call_count, 1u) << "step " << i;
        testbench::expect_motion(step.calls[0], steps[i].motion, row->address);
        EXPECT_EQ(step.finishes, steps[i].finishes) << "step " << i;
        if (!steps[i].finishes) {
            EXPECT_EQ(step.then, steps[i].then) << "step " << i;
        }
    }
    EXPECT_EQ(row->steps[3].kind, StepTest::absent);
    EXPECT_EQ(row->own, 5);
    EXPECT_EQ(row->next, 6);
}

}  // namespace
}  // namespace section78
