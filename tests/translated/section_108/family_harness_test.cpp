// The family harness of section 108: every row of the built-in and shared
// family tables through its family's check, with the row counts of the tables.
#include <gtest/gtest.h>

#include "section108_fixture.h"
#include "velquora/event_overlay/section_108_rows.h"

namespace section108 {
namespace {

namespace rows = velquora::event_overlay::section_108;
namespace eo = velquora::event_overlay;

// Each test asserts the size of a table before looping over it, so a lost or added row stops the
// test and an emptied table cannot pass by checking nothing. The loop then hands each row to a
// check that comes with the fixture. Because the rows themselves supply the expected values, this
// harness shows that handlers and rows agree; the literal values are held by the family oracle
// tests.
class FamilyHarness108 : public Section108Test {};

TEST_F(FamilyHarness108, ReturnNHandlersOpenNoFrameAndReturnTheirConstant) {
    ASSERT_EQ(std::size(rows::constant), 84u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness108, TrackProgressWaitsNeedTrack7AndTheArmedWaits) {
    ASSERT_EQ(std::size(rows::track_waits_gate), 18u);
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) check_track_waits_gate(row);
}

TEST_F(FamilyHarness108, TrackPredicatesPassOnTheCopiedFirstMachine) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 8u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness108, WaitsArmCopiesTheTwoTriplesOfItsList) {
    ASSERT_EQ(std::size(rows::arm_waits), 9u);
    for (const eo::ArmWaitsRow& row : rows::arm_waits) check_arm_waits(row);
}

// The two tables are checked in sequence. A wrong size in the first ends the test before the
// second is looked at, since ASSERT_EQ returns from the test body.
TEST_F(FamilyHarness108, WaitsWaitAndClear) {
    ASSERT_EQ(std::size(rows::waits_gate), 9u);
    for (const eo::PlainRow& row : rows::waits_gate) check_waits_gate(row);
    ASSERT_EQ(std::size(rows::clear_waits), 9u);
    for (const eo::PlainRow& row : rows::clear_waits) check_clear_waits(row);
}

TEST_F(FamilyHarness108, TimedMessagesStartAndRun) {
    ASSERT_EQ(std::size(rows::timed_message_start), 4u);
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) check_timed_message_start(row);
    ASSERT_EQ(std::size(rows::timed_message_gate), 5u);
    for (const eo::PlainRow& row : rows::timed_message_gate) check_timed_message_gate(row);
}

TEST_F(FamilyHarness108, StepsCallTheirRoutine) {
    ASSERT_EQ(std::size(rows::call_step), 8u);
    // The light sweep and column step routines are recorded before the first row runs, because the
    // rows' handlers call into them.
    for (uint32_t routine : {0x801E2BE0u, 0x801E3B04u}) world->record(section, routine);
    for (const eo::CallStepRow& row : rows::call_step) check_call_step(row);
}

class ActionHarness108 : public Section108Actions {};

TEST_F(ActionHarness108, GatedActionListsActInOrder) {
    ASSERT_EQ(std::size(rows::gated_actions), 44u);
    // One call takes the whole table, so the recording is in place before any row's handler runs.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(ActionHarness108, ShotMovesInterpolateTheirSixteenValues) {
    ASSERT_EQ(std::size(rows::scalar_shot_move), 9u);
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

TEST_F(ActionHarness108, LightSetPreludeClearsTheTintAndMakesTheLightObject) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

// While time remains, the value is start plus elapsed share times distance. Object 0's rise of 178
// over 5 s stands 89 up at 2.5 s; the call at 5 s only changes state, so start plus 178 is not a
// value to expect.
TEST_F(ActionHarness108, RisesFollowTheirTimerAndNeverWriteTheEnd) {
    ASSERT_EQ(std::size(rows::timer_lerp_gate), 4u);
    for (const eo::TimerLerpGateRow& row : rows::timer_lerp_gate) check_timer_lerp_gate(row);
}

TEST_F(ActionHarness108, SpriteEndWaitsForTrack6) {
    ASSERT_EQ(std::size(rows::track_gated_actions), 1u);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

}  // namespace
}  // namespace section108
