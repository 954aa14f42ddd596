// The family harness of section 102: every row of every family table through
// its family's check, with the row counts of the tables.
#include <gtest/gtest.h>

#include "section102_fixture.h"
#include "velquora/event_overlay/section_102_rows.h"

namespace section102 {
namespace {

namespace rows = velquora::event_overlay::section_102;
namespace eo = velquora::event_overlay;

// Walks the generated row tables of section 102 and hands the rows one at a time to the check that
// the fixture supplies for their family. A test first pins the size of its table with an ASSERT,
// so a lost or added row stops it before the loop, which would otherwise pass over whatever rows
// are there. What a check expects comes from the row itself, so these tests tie handlers to rows
// and not rows to an outside description. Action tables need their services recorded before the
// first check.
class FamilyHarness : public Section102Test {};

TEST_F(FamilyHarness, ReturnNHandlersOpenNoFrameAndReturnTheirConstant) {
    ASSERT_EQ(std::size(rows::constant), 158u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness, TrackProgressWaitsNeedTrack7AndTheArmedWaits) {
    ASSERT_EQ(std::size(rows::track_waits_gate), 46u);
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) check_track_waits_gate(row);
}

TEST_F(FamilyHarness, PlainClockWaitPassesAtItsTime) {
    ASSERT_EQ(std::size(rows::clock_gate), 1u);
    for (const eo::ClockGateRow& row : rows::clock_gate) check_any_clock_gate(row);
}

TEST_F(FamilyHarness, TrackPredicatesCopyTheirTrackAndWaitForItsState) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 11u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness, StepsCallTheirRoutineOnce) {
    ASSERT_EQ(std::size(rows::call_step), 16u);
    // The light sweep step, the grey pulse step and the column scroll are routines of section 102
    // itself, so they are recorded under its own number. This has to come before the loop, because
    // the checks look for their calls in the log.
    for (uint32_t routine : {0x801E3B78u, 0x801E4A18u, 0x801E5204u}) world->record(section, routine);
    for (const eo::CallStepRow& row : rows::call_step) check_call_step(row);
}

TEST_F(FamilyHarness, PulseResetClearsTheCounterAndThePhase) {
    ASSERT_EQ(std::size(rows::module_word_pair_routine), 1u);
    for (const eo::ModuleFlagPairRow& row : rows::module_word_pair_routine) check_module_word_pair_routine(row);
}

TEST_F(FamilyHarness, WaitsArmsCopyTheirTriplesIntoTheirFrame) {
    ASSERT_EQ(std::size(rows::arm_waits), 23u);
    for (const eo::ArmWaitsRow& row : rows::arm_waits) check_arm_waits(row);
}

TEST_F(FamilyHarness, WaitsWaitsAndClearsCallTheirServiceOnce) {
    // Both tables have the same 23 rows as arm_waits: a wait is armed in one state, tested in the
    // next and cleared in the one after, as in states 3, 4 and 5. Adding an arm normally moves all
    // three counts.
    ASSERT_EQ(std::size(rows::waits_gate), 23u);
    ASSERT_EQ(std::size(rows::clear_waits), 23u);
    for (const eo::PlainRow& row : rows::waits_gate) check_waits_gate(row);
    for (const eo::PlainRow& row : rows::clear_waits) check_clear_waits(row);
}

TEST_F(FamilyHarness, TimedMessagesStartWithTheirRecordAndRunUntilDone) {
    ASSERT_EQ(std::size(rows::timed_message_start), 9u);
    ASSERT_EQ(std::size(rows::timed_message_gate), 9u);
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) check_timed_message_start(row);
    for (const eo::PlainRow& row : rows::timed_message_gate) check_timed_message_gate(row);
}

TEST_F(FamilyHarness, FadeWaitsHoldWhileAFadeRuns) {
    ASSERT_EQ(std::size(rows::scene_flag_gate), 2u);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
}

class ActionHarness : public Section102Actions {};

TEST_F(ActionHarness, MotionSequencesRunOneStepPerCall) {
    ASSERT_EQ(std::size(rows::motion_sequence_exit_states), 10u);
    // Takes the whole table, since the services called differ from row to row, and must run before
    // the first row is checked.
    record_services(rows::motion_sequence_exit_states);
    for (const eo::MotionSequenceExitStatesRow& row : rows::motion_sequence_exit_states)
        check_motion_sequence_exit_states(row);
}

TEST_F(ActionHarness, ClockWaitsShotTimerStartsAndShotSetUpsActInOrder) {
    ASSERT_EQ(std::size(rows::gated_actions), 63u);
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(ActionHarness, LightObjectIsSetUpAfterTheTintIsCleared) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(ActionHarness, ShotMovesInterpolateTheirSixteenValues) {
    ASSERT_EQ(std::size(rows::scalar_shot_move), 11u);
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

}  // namespace
}  // namespace section102
