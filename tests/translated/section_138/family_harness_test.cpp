// The family harness of section 138: every row of every family table through
// its family's check, with the row counts of the tables.
#include <gtest/gtest.h>

#include "section138_fixture.h"
#include "velquora/event_overlay/section_138_rows.h"

namespace section138 {
namespace {

namespace rows = velquora::event_overlay::section_138;
namespace eo = velquora::event_overlay;

class FamilyHarness : public Section138Test {};

TEST_F(FamilyHarness, ShapeRowsRunTheirShapeWithTheirValues) {
    ASSERT_EQ(std::size(rows::constant), 30u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
    ASSERT_EQ(std::size(rows::actor_gate), 8u);
    for (const eo::ActorGateRow& row : rows::actor_gate) check_actor_gate(row);
    ASSERT_EQ(std::size(rows::actor_step), 1u);
    for (const eo::ActorStepRow& row : rows::actor_step) check_actor_step(row);
    ASSERT_EQ(std::size(rows::clock_motion_gate), 4u);
    for (const eo::ClockMotionGateRow& row : rows::clock_motion_gate) check_clock_motion_gate(row);
    ASSERT_EQ(std::size(rows::track_copy_gate), 1u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
    ASSERT_EQ(std::size(rows::track_waits_gate), 2u);
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) check_track_waits_gate(row);
    ASSERT_EQ(std::size(rows::scene_flag_gate), 1u);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
}

TEST_F(FamilyHarness, ArmRowsArmTheirLists) {
    ASSERT_EQ(std::size(rows::arm_waits), 2u);
    for (const eo::ArmWaitsRow& row : rows::arm_waits) check_arm_waits(row);
}

TEST_F(FamilyHarness, WaitRowGoesOnOnceItsWaitsAreSatisfied) {
    ASSERT_EQ(std::size(rows::waits_gate), 1u);
    for (const eo::PlainRow& row : rows::waits_gate) check_waits_gate(row);
}

// The row of three waits is 100 bytes long: exactly the three triples of the
// 36 bytes at 0x801E7560 are armed.
TEST_F(FamilyHarness, ThreeWaitRowArmsExactlyThreeTriples) {
    const auto row = std::find_if(std::begin(rows::arm_waits), std::end(rows::arm_waits),
                                  [](const eo::ArmWaitsRow& r) { return r.address == 0x801E6AE0; });
    ASSERT_NE(row, std::end(rows::arm_waits));
    EXPECT_EQ(row->list, 0x801E7560u);
    EXPECT_EQ(row->count, 3u);
}

TEST_F(FamilyHarness, BlinkerResetsStoreTheirCounterThenTheirFlag) {
    ASSERT_EQ(std::size(rows::module_word_pair_routine), 2u);
    for (const eo::ModuleFlagPairRow& row : rows::module_word_pair_routine) check_module_word_pair_routine(row);
}

class ActionHarness : public Section138Actions {};

TEST_F(ActionHarness, ActionListsActInOrderOnTheirGates) {
    ASSERT_EQ(std::size(rows::gated_actions), 14u);
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
    ASSERT_EQ(std::size(rows::track_gated_actions), 2u);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

}  // namespace
}  // namespace section138
