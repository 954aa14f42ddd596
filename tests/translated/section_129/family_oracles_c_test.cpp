// Section 129's family oracles (group c): the counted handler that posts
// actor 1's timed motion, as its description gives it. The family harness
// takes what it expects from the rows; these literals do not, so a wrong
// cell in this row fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/counted_actions.h"
#include "velquora/event_overlay/section_129_rows.h"

namespace section129 {
namespace {

namespace rows = velquora::event_overlay::section_129;
namespace eo = velquora::event_overlay;
using Act = eo::EventAction::Kind;

// func_801E8C7C_7BA7EC (the family's first member), the counted motion on
// module word +0x841C: above 18 post_actor_timed_motion(0, 0x019100CD, 0, 0,
// 5.0) and 43, the count left; otherwise the count + 1 and 42.
TEST(FamilyOraclesC129, CountedMotion) {
    constexpr uint32_t m = 0x801E1BE0, post_actor_timed_motion = 0x801CC4D8;
    const eo::CountedActionsRow* row = testbench::row_at(rows::counted_actions, 0x801E8C7C);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 129);
    EXPECT_EQ(row->word, m + 0x841C);
    EXPECT_EQ(row->limit, 19);
    EXPECT_FALSE(row->scene_clear);
    testbench::expect_actions(row->actions, row->action_count,
                              {{Act::post, post_actor_timed_motion, {0, 0x019100CD, 0, 0}, 5.0f}}, row->address);
    EXPECT_EQ(row->own, 42);
    EXPECT_EQ(row->next, 43);
}

}  // namespace
}  // namespace section129
