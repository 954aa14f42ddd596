// Section 129's family oracles (group c): the counted handler that posts
// actor 1's timed motion and a camera move whose end time is a module
// float, as their descriptions give them. The family harness takes what it
// expects from the rows; these literals do not, so a wrong cell in these
// rows fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/counted_actions.h"
#include "velquora/event_overlay/scalar_shot_move.h"
#include "velquora/event_overlay/section_129_rows.h"

namespace section129 {
namespace {

namespace rows = velquora::event_overlay::section_129;
namespace eo = velquora::event_overlay;
using Act = eo::EventAction::Kind;
using F = testbench::LiteralFloat;
using testbench::module_float;

// The module's load address: its words and floats are named by their offsets.
constexpr uint32_t m = 0x801E1BE0;

// func_801E8C7C_7BA7EC (the family's first member), the counted motion on
// module word +0x841C: above 18 post_actor_timed_motion(0, 0x019100CD, 0, 0,
// 5.0) and 43, the count left; otherwise the count + 1 and 42.
TEST(FamilyOraclesC129, CountedMotion) {
    constexpr uint32_t post_actor_timed_motion = 0x801CC4D8;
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

// func_801E20D8_7B3C48, a camera move with its end time a module float:
// 0.0 to +0x8904, eye (0.0, +0x88FC, +0x8900) throughout, target (0.0, 13.0,
// 43.5) throughout, scalar +0x8908 to +0x890C; 9, then 10.
TEST(FamilyOraclesC129, CameraMoveWithAModuleEndTime) {
    const eo::ScalarShotMoveRow* row = testbench::row_at(rows::scalar_shot_move, 0x801E20D8);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 129);
    testbench::expect_float_sources(
        row->values, std::size(row->values),
        {F{0.0f}, module_float(m + 0x8904), F{0.0f}, module_float(m + 0x88FC), module_float(m + 0x8900), F{0.0f},
         module_float(m + 0x88FC), module_float(m + 0x8900), F{0.0f}, F{13.0f}, F{43.5f}, F{0.0f}, F{13.0f}, F{43.5f},
         module_float(m + 0x8908), module_float(m + 0x890C)},
        row->address, "value");
    EXPECT_EQ(row->own, 9);
    EXPECT_EQ(row->next, 10);
}

}  // namespace
}  // namespace section129
