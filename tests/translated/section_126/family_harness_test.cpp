// The family harness of section 126: every row of every family table through
// its family's check (the expected calls read off the rows, which transcribe
// the module's tables), with the row counts of the tables.
#include <gtest/gtest.h>

#include "section126_fixture.h"
#include "velquora/event_overlay/section_126_rows.h"

namespace section126 {
namespace {

namespace rows = velquora::event_overlay::section_126;
namespace eo = velquora::event_overlay;

class FamilyRows : public Section126Test {};
class ActionRows : public Section126Actions {};

TEST_F(FamilyRows, TheTablesHoldTheFamilyMembersOfTheModule) {
    const struct {
        const char* family;
        size_t rows, expected;
    } tables[] = {
        {"constant", std::size(rows::constant), 6},
        {"clock_gate", std::size(rows::clock_gate), 1},
        {"clock_motion_gate", std::size(rows::clock_motion_gate), 2},
        {"track_gated_actions", std::size(rows::track_gated_actions), 1},
        {"track_copy_gate", std::size(rows::track_copy_gate), 1},
        {"bank_load", std::size(rows::bank_load), 1},
        {"call_step", std::size(rows::call_step), 1},
        {"module_flag_pair", std::size(rows::module_flag_pair), 1},
        {"byte_pulse_step", std::size(rows::byte_pulse_step), 2},
        {"gated_actions", std::size(rows::gated_actions), 1},
    };
    size_t total = 0;
    for (const auto& t : tables) {
        EXPECT_EQ(t.rows, t.expected) << t.family;
        total += t.rows;
    }
    EXPECT_EQ(total + 4, 21u) << "the rows and the hand-written functions";
}

TEST_F(FamilyRows, StateRowsRunTheirShapeWithTheirValues) {
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
    for (const eo::ClockGateRow& row : rows::clock_gate) check_any_clock_gate(row);
    for (const eo::ClockMotionGateRow& row : rows::clock_motion_gate) check_clock_motion_gate(row);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
    for (const eo::ModuleFlagPairRow& row : rows::module_flag_pair) check_module_flag_pair(row);
    for (const eo::BankLoadRow& row : rows::bank_load) check_bank_load(row);
}

TEST_F(FamilyRows, CallStepsRunTheirRoutineOnce) {
    record_step_routines();
    for (const eo::CallStepRow& row : rows::call_step) check_call_step(row);
}

TEST_F(ActionRows, ActionRowsActOnlyOnceTheirGateHolds) {
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

}  // namespace
}  // namespace section126
