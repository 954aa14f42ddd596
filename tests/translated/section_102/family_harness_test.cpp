// The family harness of section 102: every row of every family table through
// its family's check, with the row counts of the tables.
#include <gtest/gtest.h>

#include "section102_fixture.h"
#include "velquora/event_overlay/section_102_rows.h"

namespace section102 {
namespace {

namespace rows = velquora::event_overlay::section_102;
namespace eo = velquora::event_overlay;

class FamilyHarness : public Section102Test {};

TEST_F(FamilyHarness, ReturnNHandlersOpenNoFrameAndReturnTheirConstant) {
    ASSERT_EQ(std::size(rows::constant), 18u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness, TrackProgressWaitsNeedTrack7AndTheArmedWaits) {
    ASSERT_EQ(std::size(rows::track_waits_gate), 23u);
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) check_track_waits_gate(row);
}

TEST_F(FamilyHarness, PlainClockWaitPassesAtItsTime) {
    ASSERT_EQ(std::size(rows::clock_gate), 1u);
    for (const eo::ClockGateRow& row : rows::clock_gate) check_any_clock_gate(row);
}

class ActionHarness : public Section102Actions {};

TEST_F(ActionHarness, ClockWaitsShotTimerStartsAndShotSetUpsActInOrder) {
    ASSERT_EQ(std::size(rows::gated_actions), 18u);
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(ActionHarness, ShotMovesInterpolateTheirSixteenValues) {
    ASSERT_EQ(std::size(rows::scalar_shot_move), 11u);
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

}  // namespace
}  // namespace section102
