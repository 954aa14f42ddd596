// The family harness of section 99: every row of every family table through
// its family's check, with the row counts of the tables.
#include <gtest/gtest.h>

#include "section99_fixture.h"
#include "velquora/event_overlay/section_099_rows.h"

namespace section99 {
namespace {

namespace rows = velquora::event_overlay::section_99;
namespace eo = velquora::event_overlay;

// Each test walks one table and hands every row to the check for its family. The row supplies the
// handler's numbers, so a new handler of a known family needs a new row and a new count, not a new
// test.
class FamilyHarness99 : public Section99Test {};

TEST_F(FamilyHarness99, ReturnHandlersOpenNoFrameAndReturnTheirConstant) {
    // The count is asserted before the loop, here and in the tests below, because a loop over a
    // table that had lost a row would still pass.
    ASSERT_EQ(std::size(rows::constant), 63u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness99, TrackTestsCopyTrack3AndPassFromItsSecondState) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 6u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness99, TrackGatedWaitsNeedTrack7AndTheArmedWaits) {
    ASSERT_EQ(std::size(rows::track_waits_gate), 10u);
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) {
        // The track is a column of the row, but all ten rows must name track 7. A row with another
        // number fails here even if its handler agrees with it.
        EXPECT_EQ(row.track, 7u);
        check_track_waits_gate(row);
    }
}

TEST_F(FamilyHarness99, SweepAndScrollHandlersCallTheirRoutineOnce) {
    ASSERT_EQ(std::size(rows::call_step), 8u);
    // Both routines are registered for recording before the loop, so that the row checks can see
    // the calls made to them.
    for (uint32_t routine : {0x801E2FA0u, 0x801E4558u}) world->record(section, routine);
    for (const eo::CallStepRow& row : rows::call_step) check_call_step(row);
}

TEST_F(FamilyHarness99, TheClockHandlerPassesAtEightSeconds) {
    // The table has a single row, and the loop only keeps the form of the other tests. The time
    // limit is not written here; it comes in with the row or its check.
    ASSERT_EQ(std::size(rows::clock_gate), 1u);
    for (const eo::ClockGateRow& row : rows::clock_gate) check_any_clock_gate(row);
}

TEST_F(FamilyHarness99, ActorReadyHandlersPassOnANonZeroAnswer) {
    ASSERT_EQ(std::size(rows::actor_gate), 4u);
    for (const eo::ActorGateRow& row : rows::actor_gate) check_actor_gate(row);
}

TEST_F(FamilyHarness99, FadeWaitsHoldWhileTheFadeRuns) {
    ASSERT_EQ(std::size(rows::scene_flag_gate), 2u);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
}

TEST_F(FamilyHarness99, ArmWaitsHandlersArmTheirTwoTriples) {
    ASSERT_EQ(std::size(rows::arm_waits), 5u);
    for (const eo::ArmWaitsRow& row : rows::arm_waits) {
        // The armed waits are emptied before each row. Otherwise the triples left by the previous
        // row could hide a handler that arms nothing.
        world->arm({});
        check_arm_waits(row);
    }
}

TEST_F(FamilyHarness99, WaitHandlersPassOnceTheArmedWaitsHold) {
    // The arming, waiting and clearing tables have five rows each, so a count changed in one of
    // them is a reason to look at the other two.
    ASSERT_EQ(std::size(rows::waits_gate), 5u);
    for (const eo::PlainRow& row : rows::waits_gate) check_waits_gate(row);
}

TEST_F(FamilyHarness99, ClearWaitsHandlersClearTheWaits) {
    ASSERT_EQ(std::size(rows::clear_waits), 5u);
    for (const eo::PlainRow& row : rows::clear_waits) check_clear_waits(row);
}

TEST_F(FamilyHarness99, MessageStartsStartTheirRecordAtOnce) {
    ASSERT_EQ(std::size(rows::timed_message_start), 3u);
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) check_timed_message_start(row);
}

TEST_F(FamilyHarness99, MessageRunHandlersPassOnceTheMessageHasRun) {
    ASSERT_EQ(std::size(rows::timed_message_gate), 3u);
    for (const eo::PlainRow& row : rows::timed_message_gate) check_timed_message_gate(row);
}

// The camera's placement reaches actor 17, the third of the chain.
class ActionHarness99 : public Section99Actions {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so a value set in the constructor
    // is already in place when any set-up code runs. The base class constructor has finished by
    // then and does not see it.
    ActionHarness99() { prepared_actors = 3; }
};

TEST_F(ActionHarness99, GatedRowsTestTheirGatesInOrderAndActOnlyOnceAllHold) {
    // Written as a sum to keep the six clock cues apart from the other 31 rows; the table must
    // hold 37 in all.
    ASSERT_EQ(std::size(rows::gated_actions), 31u + 6u);  // with the six clock cues
    // The services the table names are registered once, ahead of the loop, so that they are being
    // recorded when the first row runs.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(ActionHarness99, TheLightObjectIsSetUpAfterTheTintIsCleared) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(ActionHarness99, HeightRampsInterpolateUntilTheirTimerRunsOut) {
    ASSERT_EQ(std::size(rows::timer_lerp_gate), 6u);
    for (const eo::TimerLerpGateRow& row : rows::timer_lerp_gate) check_timer_lerp_gate(row);
}

TEST_F(ActionHarness99, MotionSequencesRunOneStepPerCall) {
    ASSERT_EQ(std::size(rows::motion_sequence_exit_states), 3u);
    // This table also needs its services registered before any of its rows is checked.
    record_services(rows::motion_sequence_exit_states);
    for (const eo::MotionSequenceExitStatesRow& row : rows::motion_sequence_exit_states)
        check_motion_sequence_exit_states(row);
}

TEST_F(ActionHarness99, TrackStateWaitsActOnceTrack0ReachesTheirState) {
    ASSERT_EQ(std::size(rows::track_gated_actions), 3u);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

// Fixture for the shot, timer, placement, target and bank tables. It adds no set-up of its own, so
// whatever a row needs must come from the base class or from the row's check.
class ShapeHarness99 : public Section99Shots {};

TEST_F(ShapeHarness99, ScalarShotsInterpolateAndMakeTheirEndStepsInOrder) {
    ASSERT_EQ(std::size(rows::camera_shot_steps), 17u);
    for (const eo::CameraShotStepsRow& row : rows::camera_shot_steps) check_camera_shot_steps(row);
}

TEST_F(ShapeHarness99, ClockTimersStartTheShotTimerOrTheRampTimers) {
    ASSERT_EQ(std::size(rows::clock_timer_start), 8u);
    for (const auto& row : rows::clock_timer_start) check_clock_timer_start(row);
}

TEST_F(ShapeHarness99, ObjectPlacementsWriteTheirObjectAtTheirTime) {
    ASSERT_EQ(std::size(rows::clock_object_placement), 6u);
    for (const auto& row : rows::clock_object_placement) check_clock_object_placement(row);
}

TEST_F(ShapeHarness99, ActorPlacementsWriteTheChainRecordAndPost) {
    ASSERT_EQ(std::size(rows::actor_placement_post), 5u);
    for (const auto& row : rows::actor_placement_post) check_actor_placement_post(row);
}

TEST_F(ShapeHarness99, ActorTargetsPostStoreAndCallTheTarget) {
    ASSERT_EQ(std::size(rows::actor_target), 2u);
    for (const auto& row : rows::actor_target) check_actor_target(row);
}

TEST_F(ShapeHarness99, TheBankLoadsLoadAndCountThreeBanks) {
    // One row covers the whole load, so the count here is of handlers and not of banks.
    ASSERT_EQ(std::size(rows::bank_load), 1u);
    for (const auto& row : rows::bank_load) check_bank_load(row);
}

}  // namespace
}  // namespace section99
