// Section 138's family oracles (group a): the counted hold between two
// slides, which plays a sound and starts a frame counter, as its handler's
// description gives it. The family harness takes what it expects from the
// rows; these literals do not, so a wrong cell in this row fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/counted_step.h"
#include "velquora/event_overlay/section_138_rows.h"

namespace section138 {
namespace {

namespace rows = velquora::event_overlay::section_138;
namespace eo = velquora::event_overlay;

// 0x801E3920 counts module word +0x56CC (0x801E72AC with the module at
// 0x801E1BE0) up to 31; then sound 515 and start_event_frame_counter(3, 1);
// 7 while counting, then 8.
TEST(FamilyOraclesA138, CountedHoldBetweenTwoSlides) {
    using K = eo::CountedAction::Kind;
    const eo::CountedStepRow* row = testbench::row_at(rows::counted_step, 0x801E3920);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 138);
    EXPECT_EQ(row->word, 0x801E72ACu);
    EXPECT_EQ(row->limit, 31);
    ASSERT_EQ(row->action_count, 2u);
    EXPECT_EQ(row->actions[0].kind, K::sound);
    EXPECT_EQ(row->actions[0].a, 515u);
    EXPECT_EQ(row->actions[1].kind, K::start_frame_counter);
    EXPECT_EQ(row->actions[1].a, 3u);
    EXPECT_EQ(row->actions[1].b, 1u);
    EXPECT_EQ(row->n, 7);
}

}  // namespace
}  // namespace section138
