// The family harness of section 129: every row of every family table through
// its family's check (the expected calls read off the rows, which transcribe
// the module's tables), with the row counts of the tables.
#include <gtest/gtest.h>

#include "section129_fixture.h"
#include "testbench/event_row_census.h"
#include "velquora/event_overlay/section_129_rows.h"

namespace section129 {
namespace {

namespace rows = velquora::event_overlay::section_129;
namespace eo = velquora::event_overlay;

// Runs rows of the family tables through their family's check and compares the table sizes with
// literal counts. Each loop hands one row to a check method of the fixture, which takes what it
// expects from that same row. A wrong cell can therefore agree with itself here, and it is the
// oracle tests, with their own literals, that catch it. The tests share no state through these
// classes, so their order is free. The rows whose gate leads to posted actions run on a second
// fixture.
class FamilyRows : public Section129Test {};
// The action checks and record_services are called from a test of this class, so a new family of
// posted actions belongs here and not under FamilyRows.
class ActionRows : public Section129Actions {};

TEST_F(FamilyRows, TheTablesHoldTheFamilyMembersOfTheModule) {
    // The expected counts are literals, not derived from the tables, so a row that is dropped or
    // entered twice changes a size and fails under the name of its table.
    const testbench::FamilyTableCount tables[] = {
        {"constant", std::size(rows::constant), 29 + 12 + 10 + 32 + 21},
        {"arm_waits", std::size(rows::arm_waits), 1 + 2},
        {"waits_gate", std::size(rows::waits_gate), 1 + 2},
        {"clear_waits", std::size(rows::clear_waits), 3},
        {"track_waits_gate", std::size(rows::track_waits_gate), 1 + 2 + 2},
        {"track_gate", std::size(rows::track_gate), 1},
        {"track_copy_gate", std::size(rows::track_copy_gate), 4 + 2 + 5 + 1},
        {"track_gated_actions", std::size(rows::track_gated_actions), 1},
        {"clock_gate", std::size(rows::clock_gate), 2 + 1},
        {"gated_actions", std::size(rows::gated_actions), 14 + 6 + 4 + 10 + 4},
        {"scalar_shot_move", std::size(rows::scalar_shot_move), 2 + 1},
        {"clock_motion_gate", std::size(rows::clock_motion_gate), 4 + 1},
        {"actor_gate", std::size(rows::actor_gate), 3 + 5},
        {"actor_step", std::size(rows::actor_step), 1},
        {"counted_actions", std::size(rows::counted_actions), 1},
        {"placement_float_sources", std::size(rows::placement_float_sources), 1 + 1},
        {"frame_counter_step", std::size(rows::frame_counter_step), 3 + 10 + 11},
        {"scene_flag_gate", std::size(rows::scene_flag_gate), 1 + 1},
        {"timed_message_start", std::size(rows::timed_message_start), 2},
        {"timed_message_gate", std::size(rows::timed_message_gate), 1 + 1},
        {"object_angle_step", std::size(rows::object_angle_step), 4 + 1},
        {"light_set", std::size(rows::light_set), 1},
        {"light_set_prelude", std::size(rows::light_set_prelude), 1},
        {"bank_buffer_loads", std::size(rows::bank_buffer_loads), 1},
        {"model_step", std::size(rows::model_step), 4},
        {"step_word_script", std::size(rows::step_word_script), 1},
        {"empty_function", std::size(rows::empty_function), 1},
        {"module_word_pair_routine", std::size(rows::module_word_pair_routine), 1},
    };
    const size_t total = testbench::expect_family_table_counts(tables);
    // The tables add up to 238 rows: 104 in constant, 38 in gated_actions, 24 in
    // frame_counter_step and 72 in the other 25. With the 11 and 26 hand-written functions that
    // makes 275. Turning a hand-written function into a row means taking one from those terms and
    // adding one to the table's count, so that the total holds.
    EXPECT_EQ(total + 11 + 26, 275u) << "the rows and the hand-written functions: every function of the module";
}

TEST_F(FamilyRows, StateRowsRunTheirShapeWithTheirValues) {
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) check_track_waits_gate(row);
    for (const eo::TrackGateRow& row : rows::track_gate) check_track_gate(row);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
    for (const eo::ClockGateRow& row : rows::clock_gate) check_any_clock_gate(row);
    for (const eo::ObjectAngleStepRow& row : rows::object_angle_step) check_object_angle_step(row);
}

TEST_F(FamilyRows, TheEmptyRoutineDoesNothing) {
    for (const eo::EmptyFunctionRow& row : rows::empty_function) check_empty_function(row);
}

TEST_F(FamilyRows, TheBobResetStoresItsCountThenItsDirection) {
    // The order of the two stores is part of what is checked. The values of the bob's reset, count
    // 0 and direction 1, are pinned by the bob test of the opening objects.
    for (const eo::ModuleFlagPairRow& row : rows::module_word_pair_routine) check_module_word_pair_routine(row);
}

TEST_F(FamilyRows, TheWaitArmCopiesItsTriple) {
    for (const eo::ArmWaitsRow& row : rows::arm_waits) check_arm_waits(row);
}

TEST_F(FamilyRows, TheWaitTestPassesOnceTheWaitsAreReached) {
    // PlainRow is shared by waits_gate, clear_waits, light_set_prelude and timed_message_gate. The
    // compiler cannot tell these families apart, so pairing each table with its own check is up to
    // these loops.
    for (const eo::PlainRow& row : rows::waits_gate) check_waits_gate(row);
}

TEST_F(FamilyRows, TheWaitClearsClearTheWaits) {
    for (const eo::PlainRow& row : rows::clear_waits) check_clear_waits(row);
}

TEST_F(FamilyRows, MessageStartsStartTheirRecord) {
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) check_timed_message_start(row);
}

TEST_F(FamilyRows, TheLightObjectIsSetUpFromTheRuntimesWords) {
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(FamilyRows, MessageAndFadeWaitsRunUntilTheirEnd) {
    for (const eo::PlainRow& row : rows::timed_message_gate) check_timed_message_gate(row);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
}

TEST_F(FamilyRows, ActorRowsPostOnlyOnceTheirGatePasses) {
    for (const eo::ClockMotionGateRow& row : rows::clock_motion_gate) check_clock_motion_gate(row);
    for (const eo::ActorGateRow& row : rows::actor_gate) check_actor_gate(row);
    for (const eo::ActorStepRow& row : rows::actor_step) check_actor_step(row);
    for (const eo::PlacementFloatSourcesRow& row : rows::placement_float_sources) check_placement_float_sources(row);
    for (const eo::LightSetRow& row : rows::light_set) check_light_set(row);
}

TEST_F(ActionRows, ActionRowsActOnlyOnceTheirGateHolds) {
    // This has to come before the loops, because the checks read the calls their rows make. It is
    // given the gated_actions table alone, while the two loops after that one run on the same
    // set-up.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

}  // namespace
}  // namespace section129
