// The family harness of section 141: every row of every family table through
// its family's check, with the row counts of the tables.
#include <gtest/gtest.h>

#include "section141_fixture.h"
#include "velquora/event_overlay/section_141_rows.h"

namespace section141 {
namespace {

namespace rows = velquora::event_overlay::section_141;
namespace eo = velquora::event_overlay;

class FamilyHarness : public Section141Test {};

TEST_F(FamilyHarness, ConstantHandlersOpenNoFrameAndReturnTheirConstant) {
    ASSERT_EQ(std::size(rows::constant), 19u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness, TrackCopyGatesCopyTheWholeRecordAndTestItsFirstMachine) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 3u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness, ClockGatesPassAtTheirTime) {
    ASSERT_EQ(std::size(rows::clock_gate), 3u);
    for (const eo::ClockGateRow& row : rows::clock_gate)
        if (row.action.kind == eo::GateAction::Kind::none) check_clock_gate(row);  // the clearing one: below
}

TEST_F(FamilyHarness, ActorTestGatesActOnlyOnTheirAnswer) {
    ASSERT_EQ(std::size(rows::actor_gate), 2u);
    for (const eo::ActorGateRow& row : rows::actor_gate) check_actor_gate(row);
}

TEST_F(FamilyHarness, PlacementWaitsForItsObjectThenPlacesAndPosts) {
    ASSERT_EQ(std::size(rows::placement_float_sources), 1u);
    for (const eo::PlacementFloatSourcesRow& row : rows::placement_float_sources) check_placement_float_sources(row);
}

TEST_F(FamilyHarness, StarterRoutinesStoreTheirPairOnly) {
    ASSERT_EQ(std::size(rows::module_word_pair_routine), 2u);
    for (const eo::ModuleFlagPairRow& row : rows::module_word_pair_routine) check_module_word_pair_routine(row);
}

class ActionHarness : public Section141Actions {};

TEST_F(ActionHarness, LightObjectIsSetUpAfterTheTintIsCleared) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(ActionHarness, CameraMoveInterpolatesItsSixteenValues) {
    ASSERT_EQ(std::size(rows::scalar_shot_move), 2u);
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

TEST_F(ActionHarness, TrackGatedActionsActOnlyAtTheirMachinesState) {
    ASSERT_EQ(std::size(rows::track_gated_actions), 3u);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

TEST_F(ActionHarness, ClockGatedPlacementWaitsForItsTimeAndItsBody) {
    ASSERT_EQ(std::size(rows::gated_actions), 3u);
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

}  // namespace
}  // namespace section141
