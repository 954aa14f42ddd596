// The family harness of section 105: every row of every family table through
// its family's check, with the row counts of the tables.
#include <gtest/gtest.h>

#include "section105_fixture.h"
#include "velquora/event_overlay/section_105_rows.h"

namespace section105 {
namespace {

namespace rows = velquora::event_overlay::section_105;
namespace eo = velquora::event_overlay;

// Feeds the section's row tables to one check per family, spread over three fixtures that differ
// in the base they take their checks from. A test first asserts the number of rows, because a loop
// over a shortened table would pass without a word, and then hands over the rows one by one. What
// is expected comes from the rows themselves, so these tests show that handler and row agree; a
// wrong cell has to be caught by tests with literal values.
class FamilyHarness : public Section105Test {};

TEST_F(FamilyHarness, ReturnNHandlersOpenNoFrameAndReturnTheirConstant) {
    ASSERT_EQ(std::size(rows::constant), 53u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness, TrackPredicatesCopyTheirTrackAndWaitForItsSecondState) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 10u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness, PlainClockWaitsPassAtTheirTime) {
    ASSERT_EQ(std::size(rows::clock_gate), 4u);
    for (const eo::ClockGateRow& row : rows::clock_gate) check_any_clock_gate(row);
}

TEST_F(FamilyHarness, StepsCallTheirRoutineOnce) {
    ASSERT_EQ(std::size(rows::call_step), 3u);
    // Recorded before the loop so that the steps' calls are logged instead of running the
    // routines: the light sweep step, the pulse step and the pulse reset, which would otherwise
    // change their own words.
    for (uint32_t routine : {0x801E2DC4u, 0x801E3F3Cu, 0x801E3F28u}) world->record(section, routine);
    for (const eo::CallStepRow& row : rows::call_step) check_call_step(row);
}

TEST_F(FamilyHarness, PulseResetClearsTheStepAndThePhase) {
    ASSERT_EQ(std::size(rows::module_word_pair_routine), 1u);
    for (const eo::ModuleFlagPairRow& row : rows::module_word_pair_routine) check_module_word_pair_routine(row);
}

class ActionHarness : public Section105Actions {};

TEST_F(ActionHarness, LightObjectIsSetUpAfterTheTintIsCleared) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(ActionHarness, GatedActionListsActInOrderOnceTheirGatesHold) {
    ASSERT_EQ(std::size(rows::gated_actions), 31u);
    // The services are taken from the same table and must be recorded before its first row is
    // checked.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(ActionHarness, ShotMovesWithoutOnDoneStepsInterpolateTheirSixteenValues) {
    ASSERT_EQ(std::size(rows::scalar_shot_move), 6u);
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

TEST_F(ActionHarness, TimedMovesFollowTheirTimerAndWriteNothingAtTheEnd) {
    ASSERT_EQ(std::size(rows::timer_lerp_gate), 4u);
    for (const eo::TimerLerpGateRow& row : rows::timer_lerp_gate) check_timer_lerp_gate(row);
}

class ShotHarness : public Section105Shots {};

TEST_F(ShotHarness, ClockWaitsStartTheirTimerAtTheirTime) {
    ASSERT_EQ(std::size(rows::clock_timer_start), 9u);
    for (const eo::ClockTimerStartRow& row : rows::clock_timer_start) check_clock_timer_start(row);
}

TEST_F(ShotHarness, ShotMovesRestartTheShotTimerWhenDone) {
    // Together with the six moves that have no on-done step these make up the section's 18 shots.
    ASSERT_EQ(std::size(rows::camera_shot_steps), 12u);
    for (const eo::CameraShotStepsRow& row : rows::camera_shot_steps) check_camera_shot_steps(row);
}

}  // namespace
}  // namespace section105
