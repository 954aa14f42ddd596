// The family harness of section 126: every row of every family table through
// its family's check (the expected calls read off the rows, which transcribe
// the module's tables), with the row counts of the tables.
#include <gtest/gtest.h>

#include "section126_fixture.h"
#include "testbench/event_row_census.h"
#include "velquora/event_overlay/section_126_rows.h"

namespace section126 {
namespace {

namespace rows = velquora::event_overlay::section_126;
namespace eo = velquora::event_overlay;

// Rows whose checks need the section's full test world use this fixture; the gated action lists
// use the harness of the class below.
class FamilyRows : public Section126Test {};
class ActionRows : public Section126Actions {};

// Compares table sizes with fixed counts. The loops in the tests below check nothing for an empty
// table and cannot notice a lost row, so adding or removing a row means changing its count here
// too.
TEST_F(FamilyRows, TheTablesHoldTheFamilyMembersOfTheModule) {
    const testbench::FamilyTableCount tables[] = {
        {"constant", std::size(rows::constant), 6 + 8},
        {"clock_gate", std::size(rows::clock_gate), 1},
        {"clock_motion_gate", std::size(rows::clock_motion_gate), 2},
        {"track_gated_actions", std::size(rows::track_gated_actions), 1},
        {"track_copy_gate", std::size(rows::track_copy_gate), 1 + 3},
        {"bank_load", std::size(rows::bank_load), 1 + 1},
        {"call_step", std::size(rows::call_step), 1 + 4},
        {"module_flag_pair", std::size(rows::module_flag_pair), 1 + 3},
        {"byte_pulse_step", std::size(rows::byte_pulse_step), 2},
        {"gated_actions", std::size(rows::gated_actions), 1 + 4},
        {"light_set_prelude", std::size(rows::light_set_prelude), 1},
        {"actor_gate", std::size(rows::actor_gate), 1},
        {"scalar_shot_move", std::size(rows::scalar_shot_move), 1},
        {"placement_float_sources", std::size(rows::placement_float_sources), 1},
        {"scene_flag_gate", std::size(rows::scene_flag_gate), 1},
    };
    const size_t total = testbench::expect_family_table_counts(tables);
    // The tables add up to 45 rows; the 4 and 5 hand-written functions bring that to 54. A
    // function moved from hand-written code into a table must leave one sum and enter the other.
    EXPECT_EQ(total + 4 + 5, 54u) << "the rows and the hand-written functions: every function of the module";
}

// Each table has its own row type and check, and the expected values come from the row itself, so
// a new row in one of these tables is covered without a change here.
TEST_F(FamilyRows, StateRowsRunTheirShapeWithTheirValues) {
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
    for (const eo::ClockGateRow& row : rows::clock_gate) check_any_clock_gate(row);
    for (const eo::ClockMotionGateRow& row : rows::clock_motion_gate) check_clock_motion_gate(row);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
    for (const eo::ModuleFlagPairRow& row : rows::module_flag_pair) check_module_flag_pair(row);
    for (const eo::BankLoadRow& row : rows::bank_load) check_bank_load(row);
}

TEST_F(FamilyRows, LightActorAndFadeRowsRunTheirShape) {
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
    for (const eo::ActorGateRow& row : rows::actor_gate) check_actor_gate(row);
    for (const eo::PlacementFloatSourcesRow& row : rows::placement_float_sources) check_placement_float_sources(row);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
}

TEST_F(FamilyRows, CallStepsRunTheirRoutineOnce) {
    // Has to come before the loop, because the checks look at the call a handler makes to its step
    // routine.
    record_step_routines();
    for (const eo::CallStepRow& row : rows::call_step) check_call_step(row);
}

TEST_F(ActionRows, ActionRowsActOnlyOnceTheirGateHolds) {
    // Recording is set up from the gated_actions rows before the first check, since the checks
    // judge a handler by the service calls it makes. The two loops after the first run in the same
    // prepared world, so keep this line ahead of all three.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

}  // namespace
}  // namespace section126
