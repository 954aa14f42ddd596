// Section 132's family oracles (group a): the counted handler with no action,
// as its handler's description gives it. The family harness takes what it
// expects from the rows; these literals do not, so a wrong cell in this row
// fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/counted_step.h"
#include "velquora/event_overlay/section_132_rows.h"

namespace section132 {
namespace {

namespace rows = velquora::event_overlay::section_132;
namespace eo = velquora::event_overlay;

// 0x801E4748 counts module word +0x5564 (0x801E7144 with the module at
// 0x801E1BE0) up to 31, with no action; 20 while counting, then 21.
TEST(FamilyOraclesA132, CountedHandlerWithoutAnAction) {
    const eo::CountedStepRow* row = testbench::row_at(rows::counted_step, 0x801E4748);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 132);
    EXPECT_EQ(row->word, 0x801E7144u);
    EXPECT_EQ(row->limit, 31);
    EXPECT_EQ(row->action_count, 0u);
    EXPECT_EQ(row->n, 20);
}

}  // namespace
}  // namespace section132
