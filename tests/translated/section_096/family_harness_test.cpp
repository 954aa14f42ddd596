// The family harness of section 96: every row of every family table through
// its family's check, with the row counts of the tables.
#include <gtest/gtest.h>

#include "section96_fixture.h"
#include "velquora/event_overlay/section_096_rows.h"

namespace section96 {
namespace {

namespace rows = velquora::event_overlay::section_96;
namespace eo = velquora::event_overlay;

// Adds nothing to its base; the separate name only groups the tests that need no more than the
// plain section fixture. The two harness classes further down do the same over bases with action
// and shot support.
class FamilyHarness96 : public Section96Test {};

TEST_F(FamilyHarness96, ReturnHandlersOpenNoFrameAndReturnTheirConstant) {
    // The exact count comes first because a range loop over an empty table would pass without
    // checking anything. ASSERT_EQ ends the test on a mismatch, so adding or dropping a row means
    // changing this number too.
    ASSERT_EQ(std::size(rows::constant), 27u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

// Every track test but actor 2's (track 4) watches track 3.
TEST_F(FamilyHarness96, TrackTestsCopyTrack3AndPassFromItsSecondState) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 9u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) {
        // The row check takes its expectations from the row itself, so a wrong cell would agree
        // with itself there. These literals pin the cells independently: the row at 0x801E51B4
        // must name track 4, the other eight track 3.
        EXPECT_EQ(row.track, row.address == 0x801E51B4 ? 4u : 3u);
        EXPECT_EQ(row.threshold, 2);
        EXPECT_EQ(row.n, 0);
        check_track_copy_gate(row);
    }
}

TEST_F(FamilyHarness96, LightSweepsAndThePulseResetCallTheirRoutineOnce) {
    ASSERT_EQ(std::size(rows::call_step), 6u);
    // The six rows share these three routines, so they are recorded once, before any row runs. For
    // example, the handler 0x801E2E84 calls the sweep step 0x801E2CF8, and 0x801E3ED8 calls the
    // pulse reset 0x801E3CA4.
    for (uint32_t routine : {0x801E2CF8u, 0x801E3CA4u, 0x801E3CB8u}) world->record(section, routine);
    for (const eo::CallStepRow& row : rows::call_step) check_call_step(row);
}

TEST_F(FamilyHarness96, TheFadeWaitPassesAtItsTime) {
    ASSERT_EQ(std::size(rows::clock_gate), 1u);
    for (const eo::ClockGateRow& row : rows::clock_gate) check_any_clock_gate(row);
}

TEST_F(FamilyHarness96, PulseResetClearsTheCounterAndThePhase) {
    ASSERT_EQ(std::size(rows::module_word_pair_routine), 1u);
    for (const eo::ModuleFlagPairRow& row : rows::module_word_pair_routine) check_module_word_pair_routine(row);
}

TEST_F(FamilyHarness96, FadeFlagTestsUnblockInputOnlyWhereTheyShould) {
    ASSERT_EQ(std::size(rows::scene_flag_gate), 2u);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
}

class ActionHarness96 : public Section96Actions {};

TEST_F(ActionHarness96, GatedRowsTestTheirGatesInOrderAndActOnlyOnceAllHold) {
    ASSERT_EQ(std::size(rows::gated_actions), 17u + 2u);  // with the two clock cues
    // Takes the whole table, so it runs once ahead of the loop rather than once for each row.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(ActionHarness96, TheLightObjectIsSetUpAfterTheTintIsCleared) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(ActionHarness96, TheTrackGatedCueWaitsForTrack0) {
    ASSERT_EQ(std::size(rows::track_gated_actions), 1u);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

TEST_F(ActionHarness96, SlidesInterpolateUntilTheirTimerRunsOut) {
    // These are the slides of objects 0 and 1 along x; the two rises are not in this table. With 5
    // of 7.5 seconds gone, object 0 stands at 5 / 7.5 * 20 - 25, about -11.67.
    ASSERT_EQ(std::size(rows::timer_lerp_gate), 2u);
    for (const eo::TimerLerpGateRow& row : rows::timer_lerp_gate) check_timer_lerp_gate(row);
}

class ShapeHarness96 : public Section96Shots {};

TEST_F(ShapeHarness96, ScalarShotsInterpolateAndMakeTheirEndStepsInOrder) {
    // The camera machine makes sixteen shots in its full run, one more than there are rows here,
    // so this test alone does not cover every camera state.
    ASSERT_EQ(std::size(rows::camera_shot_steps), 15u);
    for (const eo::CameraShotStepsRow& row : rows::camera_shot_steps) check_camera_shot_steps(row);
}

TEST_F(ShapeHarness96, TheClockTimerStartsTimer31AtTheFirstStep) {
    ASSERT_EQ(std::size(rows::clock_timer_start), 1u);
    for (const auto& row : rows::clock_timer_start) check_clock_timer_start(row);
}

TEST_F(ShapeHarness96, ActorPlacementsWriteTheChainRecordAndPost) {
    ASSERT_EQ(std::size(rows::actor_placement_post), 3u);
    for (const auto& row : rows::actor_placement_post) check_actor_placement_post(row);
}

}  // namespace
}  // namespace section96
