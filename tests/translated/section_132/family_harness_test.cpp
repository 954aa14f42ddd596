// The family harness of section 132: every row of every family table through
// its family's check (testbench/event_family_harness.h and, for the action
// lists, testbench/event_action_family_harness.h), with the row counts of the
// tables. The rows whose families have no generic check are pinned by the
// section's own tests with the values of their table rows.
#include <gtest/gtest.h>

#include "section132_fixture.h"
#include "velquora/event_overlay/section_132_rows.h"

namespace section132 {
namespace {

namespace rows = velquora::event_overlay::section_132;
namespace eo = velquora::event_overlay;

// The tests on this fixture first assert the size of a row table and then hand each row to its
// family's check. Without the size, an empty or shortened table would pass, since the loop would
// simply do less.
class FamilyHarness : public Section132Test {};

TEST_F(FamilyHarness, ConstantHandlersOpenNoFrameAndReturnTheirConstant) {
    // Adding or removing a row fails here until the number is changed too. The u suffix keeps both
    // sides of the comparison unsigned.
    ASSERT_EQ(std::size(rows::constant), 68u);
    // A fatal assertion inside a check function leaves only that function, so the loop still goes
    // on to the remaining rows.
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness, TrackWaitHandlersAskForTheWaitsOnlyOnceTrackSevenIsAtTheirState) {
    ASSERT_EQ(std::size(rows::track_waits_gate), 10u);
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) check_track_waits_gate(row);
}

TEST_F(FamilyHarness, TrackGatePassesAtItsStateOfMachineZero) {
    ASSERT_EQ(std::size(rows::track_gate), 1u);
    for (const eo::TrackGateRow& row : rows::track_gate) check_track_gate(row);
}

TEST_F(FamilyHarness, TrackCopyGateCopiesTheWholeRecordAndTestsItsFirstMachine) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 5u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
}

// Three tables share this test, and a wrong count in one ends it before the later ones are
// checked.
TEST_F(FamilyHarness, WaitArmingClearingAndTestingHandlers) {
    ASSERT_EQ(std::size(rows::arm_waits), 7u);
    for (const eo::ArmWaitsRow& row : rows::arm_waits) check_arm_waits(row);
    ASSERT_EQ(std::size(rows::clear_waits), 7u);
    // PlainRow is also the row type of waits_gate, timed_message_gate and light_set_prelude. The
    // compiler therefore can't tell when a table is paired with another family's check; the
    // pairing must be kept right by hand.
    for (const eo::PlainRow& row : rows::clear_waits) check_clear_waits(row);
    ASSERT_EQ(std::size(rows::waits_gate), 7u);
    for (const eo::PlainRow& row : rows::waits_gate) check_waits_gate(row);
}

TEST_F(FamilyHarness, TimedMessageStartStartsItsMessageAtOnce) {
    ASSERT_EQ(std::size(rows::timed_message_start), 4u);
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) check_timed_message_start(row);
}

TEST_F(FamilyHarness, TimedMessageRunsGoOnOnlyOnceTheirMessageHasFinished) {
    ASSERT_EQ(std::size(rows::timed_message_gate), 4u);
    for (const eo::PlainRow& row : rows::timed_message_gate) check_timed_message_gate(row);
}

TEST_F(FamilyHarness, CallStepsPointTheCameraAtTheFirstActor) {
    ASSERT_EQ(std::size(rows::call_step), 2u);
    // Registered once ahead of the loop, so that it is in place for the checks of both rows.
    world->record(section, 0x801E2044);
    for (const eo::CallStepRow& row : rows::call_step) check_call_step(row);
}

TEST_F(FamilyHarness, LightObjectHandlerClearsTheTintAndSetsUpTheLightObject) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    // Both routines belong to section 60, so they are registered under that number and not under
    // this section's. As above, this comes before any row is checked.
    world->record(60, velquora::section_60::clear_scene_tint_bytes_address);
    world->record(60, velquora::section_60::init_event_light_object_address);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(FamilyHarness, BusyGatedMotionClearsTheSharedStepWordAfterPosting) {
    ASSERT_EQ(std::size(rows::motion_clear_word), 1u);
    for (const eo::MotionClearWordRow& row : rows::motion_clear_word) check_motion_clear_word(row);
}

TEST_F(FamilyHarness, FadeByteTestsWaitWhileTheByteIsSet) {
    ASSERT_EQ(std::size(rows::scene_flag_gate), 2u);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
}

TEST_F(FamilyHarness, ActorTestGatesPostOnlyOnTheirAnswer) {
    // The sixteen rows all go through one check, so whatever differs between these handlers has to
    // be expressed in the row's cells.
    ASSERT_EQ(std::size(rows::actor_gate), 16u);
    for (const eo::ActorGateRow& row : rows::actor_gate) check_actor_gate(row);
}

TEST_F(FamilyHarness, TimedMotionHandlerPostsAtOnce) {
    ASSERT_EQ(std::size(rows::actor_step), 4u);
    for (const eo::ActorStepRow& row : rows::actor_step) check_actor_step(row);
}

TEST_F(FamilyHarness, PlacementWaitsForItsObjectThenPlacesAndPosts) {
    ASSERT_EQ(std::size(rows::placement_float_sources), 4u);
    for (const eo::PlacementFloatSourcesRow& row : rows::placement_float_sources) check_placement_float_sources(row);
}

TEST_F(FamilyHarness, SpinsTurnOnlyTheirElementsAngle) {
    ASSERT_EQ(std::size(rows::object_angle_step), 2u);
    for (const eo::ObjectAngleStepRow& row : rows::object_angle_step) check_object_angle_step(row);
}

// GoogleTest requires all tests of a suite to use the same fixture class. The action lists need
// what Section132Actions provides, such as record_services, so they form a suite of their own.
class ActionHarness : public Section132Actions {};

TEST_F(ActionHarness, ActionListsActInOrderAndWaitForTheirRecords) {
    ASSERT_EQ(std::size(rows::gated_actions), 9u);
    // Takes the whole table at once, so the services for all nine rows are set up before the first
    // one is checked.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(ActionHarness, TrackGatedActionsActOnlyAtTheirMachinesState) {
    ASSERT_EQ(std::size(rows::track_gated_actions), 6u);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

}  // namespace
}  // namespace section132
