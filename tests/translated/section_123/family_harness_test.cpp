// The family harness of section 123: every row of every family table through
// its family's check (testbench/event_family_harness.h and, for the gated
// action lists, testbench/event_action_family_harness.h), with the row
// counts of the tables.
#include <gtest/gtest.h>

#include "section123_fixture.h"
#include "velquora/event_overlay/section_123_rows.h"

namespace section123 {
namespace {

namespace rows = velquora::event_overlay::section_123;
namespace eo = velquora::event_overlay;

// Walks the row tables of section 123 and hands each row to the check of its handler family. A
// test first pins the size of its table and then loops, and since the size check is an ASSERT, a
// wrong count ends the test before any row runs. Adding or removing a row therefore means changing
// the number in the matching test too. The plain families run on this fixture, while the last
// three tables need the larger prepared world of ActionHarness.
class FamilyHarness : public Section123Test {};

TEST_F(FamilyHarness, ConstantHandlersOpenNoFrameAndReturnTheirConstant) {
    // The count is written out because the loop alone would also pass on a table that had lost
    // rows or was empty.
    ASSERT_EQ(std::size(rows::constant), 150u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness, TrackGatesPassAtTheirStateOfMachineZero) {
    ASSERT_EQ(std::size(rows::track_gate), 1u);
    for (const eo::TrackGateRow& row : rows::track_gate) check_track_gate(row);
}

TEST_F(FamilyHarness, TrackCopyGatesCopyTheWholeRecordAndTestItsFirstMachine) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 12u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness, GatedWaitAllHandlersAskForTheWaitsOnlyOnceTrackSevenIsAtTheirState) {
    ASSERT_EQ(std::size(rows::track_waits_gate), 36u);
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) check_track_waits_gate(row);
}

TEST_F(FamilyHarness, ArmWaitsHandlersCopyTheirTriplesIntoTheFrameAndArmThem) {
    // The tables for arming, testing and clearing waits have 26 rows each, so a change to one of
    // these counts is a reason to look at the other two.
    ASSERT_EQ(std::size(rows::arm_waits), 26u);
    for (const eo::ArmWaitsRow& row : rows::arm_waits) check_arm_waits(row);
}

TEST_F(FamilyHarness, WaitAllHandlersPassOnceEveryArmedMachineIsAtItsTarget) {
    ASSERT_EQ(std::size(rows::waits_gate), 26u);
    // PlainRow is shared by several families, among them the clearing of waits and the message
    // gates. The compiler will not notice a table passed to the wrong one of these checks, so
    // table and check have to be matched by hand.
    for (const eo::PlainRow& row : rows::waits_gate) check_waits_gate(row);
}

TEST_F(FamilyHarness, ClearWaitsHandlersFreeEverySlot) {
    ASSERT_EQ(std::size(rows::clear_waits), 26u);
    for (const eo::PlainRow& row : rows::clear_waits) check_clear_waits(row);
}

TEST_F(FamilyHarness, TimedMessageStartsStartTheirMessageAtOnce) {
    ASSERT_EQ(std::size(rows::timed_message_start), 9u);
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) check_timed_message_start(row);
}

TEST_F(FamilyHarness, TimedMessageRunHandlersPassOnceTheMessageHasFinished) {
    // There are nine message gates to nine message starts in the table before.
    ASSERT_EQ(std::size(rows::timed_message_gate), 9u);
    for (const eo::PlainRow& row : rows::timed_message_gate) check_timed_message_gate(row);
}

TEST_F(FamilyHarness, CallHandlersRunTheirStepRoutineOnceAndReturnTheirState) {
    ASSERT_EQ(std::size(rows::call_step), 35u);
    // These steps are routines of the section itself and not outside services, so they are
    // recorded before the first row runs, to make the handlers' calls to them visible to the
    // check.
    for (uint32_t step : {blink_step, alpha_fade_step, float_fade_step, scale_pulse_step}) world->record(section, step);
    for (const eo::CallStepRow& row : rows::call_step) check_call_step(row);
}

TEST_F(FamilyHarness, FlagHandlersStartTheirFadesCountingUpWithoutAFrame) {
    ASSERT_EQ(std::size(rows::module_flag_pair), 2u);
    for (const eo::ModuleFlagPairRow& row : rows::module_flag_pair) check_module_flag_pair(row);
}

TEST_F(FamilyHarness, FlagByteTestsWaitWhileTheFadeByteIsSet) {
    ASSERT_EQ(std::size(rows::scene_flag_gate), 2u);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
}

TEST_F(FamilyHarness, LightObjectHandlerClearsTheTintAndSetsUpTheLightObject) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(FamilyHarness, MotionHandlersMakeTheirCallsInOrder) {
    ASSERT_EQ(std::size(rows::actor_step), 11u);
    for (const eo::ActorStepRow& row : rows::actor_step) check_actor_step(row);
}

TEST_F(FamilyHarness, ActorTestGatesActOnlyOnTheirAnswer) {
    ASSERT_EQ(std::size(rows::actor_gate), 15u);
    for (const eo::ActorGateRow& row : rows::actor_gate) check_actor_gate(row);
}

TEST_F(FamilyHarness, PlacementsWaitForTheirObjectThenPlaceAndPost) {
    ASSERT_EQ(std::size(rows::placement_float_sources), 4u);
    for (const eo::PlacementFloatSourcesRow& row : rows::placement_float_sources) check_placement_float_sources(row);
}

TEST_F(FamilyHarness, BusyGatedMotionsPostAndClearTheStepFlagOnceTheActorIsFree) {
    ASSERT_EQ(std::size(rows::motion_clear_word), 4u);
    for (const eo::MotionClearWordRow& row : rows::motion_clear_word) check_motion_clear_word(row);
}

TEST_F(FamilyHarness, TwoStepMotionsMoveTheirFlagForwardOneStepPerCall) {
    ASSERT_EQ(std::size(rows::two_phase_motion), 3u);
    for (const eo::TwoPhaseMotionRow& row : rows::two_phase_motion) check_two_phase_motion(row);
}

class ActionHarness : public Section123Actions {
protected:
    // The counts are set in the constructor because gtest runs it before SetUp, so they are in
    // place when the fixture prepares its world. Six actors match the full chain of the anchor and
    // C1 to C5, and nine objects, counted from 0, reach object 8, which the colour pulse moves.
    ActionHarness() {
        prepared_actors = 6;
        prepared_objects = 9;
    }
};

TEST_F(ActionHarness, GatedActionRowsTestTheirGatesInOrderAndActOnlyOnceAllHold) {
    ASSERT_EQ(std::size(rows::gated_actions), 23u);
    // Takes the whole table in one go and has to come before the loop, so that the services are
    // recorded by the time the first row is checked.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(ActionHarness, CameraMovesStepTheShotTimerMoveUntilItEnds) {
    // This table and the next one are checked without a record_services call, unlike the gated
    // actions above.
    ASSERT_EQ(std::size(rows::scalar_shot_move), 3u);
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

TEST_F(ActionHarness, TrackGatedLightStepRunsItsRoutineBelowItsThreshold) {
    ASSERT_EQ(std::size(rows::track_gated_actions), 1u);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

}  // namespace
}  // namespace section123
