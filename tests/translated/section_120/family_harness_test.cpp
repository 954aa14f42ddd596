// The family harness of section 120: every row of every family table through
// its family's check (testbench/event_family_harness.h), and the light set
// against its lights.
#include <gtest/gtest.h>

#include "section120_fixture.h"
#include "testbench/event_setup_family_harness.h"
#include "velquora/event_overlay/section_120_rows.h"

namespace section120 {
namespace {

namespace rows = velquora::event_overlay::section_120;
namespace eo = velquora::event_overlay;

// Drives the section's row tables: a test takes one table, or two that belong together, and hands
// every row to the check for its family. The number of rows is asserted before the loop, because a
// loop over a table that has lost rows would still pass. Whoever adds or removes a row has to
// change the count in its test. The light set is the exception, with its handlers and expected
// calls written out here.
class FamilyHarness : public Section120Test {};

TEST_F(FamilyHarness, ConstantHandlersOpenNoFrameAndReturnTheirConstant) {
    // std::size yields an unsigned count, so the expected numbers carry a u to avoid a signed
    // comparison.
    ASSERT_EQ(std::size(rows::constant), 143u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness, EmptyFunctionsLeaveV0AndMemoryAsTheyFoundThem) {
    ASSERT_EQ(std::size(rows::empty_function), 3u);
    for (const eo::EmptyFunctionRow& row : rows::empty_function) check_empty_function(row);
}

TEST_F(FamilyHarness, TrackGatesPassAtTheirStateOfMachineZero) {
    ASSERT_EQ(std::size(rows::track_gate), 3u);
    for (const eo::TrackGateRow& row : rows::track_gate) check_track_gate(row);
}

TEST_F(FamilyHarness, TrackCopyGatesCopyTheWholeRecordAndTestItsFirstMachine) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 14u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness, GatedWaitAllHandlersAskForTheWaitsOnlyOnceTrackSevenIsAtTheirState) {
    ASSERT_EQ(std::size(rows::track_waits_gate), 24u);
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) check_track_waits_gate(row);
}

TEST_F(FamilyHarness, ClockGatesPassAtTheirTime) {
    ASSERT_EQ(std::size(rows::clock_gate), 2u);
    for (const eo::ClockGateRow& row : rows::clock_gate) check_clock_gate(row);
}

TEST_F(FamilyHarness, ClockGatedMotionsPostOnlyOnceTheClockHasReachedTheirTime) {
    ASSERT_EQ(std::size(rows::clock_motion_gate), 2u);
    for (const eo::ClockMotionGateRow& row : rows::clock_motion_gate) check_clock_motion_gate(row);
}

TEST_F(FamilyHarness, ArmWaitsHandlersCopyTheirTriplesIntoTheFrameAndArmThem) {
    // The arming, waiting and clearing tables hold 16 rows each, but every count is asserted by
    // itself, so a change to one table does not show up in the tests of the other two.
    ASSERT_EQ(std::size(rows::arm_waits), 16u);
    for (const eo::ArmWaitsRow& row : rows::arm_waits) check_arm_waits(row);
}

TEST_F(FamilyHarness, WaitAllHandlersPassOnceEveryArmedMachineIsAtItsTarget) {
    ASSERT_EQ(std::size(rows::waits_gate), 16u);
    for (const eo::PlainRow& row : rows::waits_gate) check_waits_gate(row);
}

TEST_F(FamilyHarness, ClearWaitsHandlersFreeEverySlot) {
    ASSERT_EQ(std::size(rows::clear_waits), 16u);
    for (const eo::PlainRow& row : rows::clear_waits) check_clear_waits(row);
}

TEST_F(FamilyHarness, TimedMessageStartsStartTheirMessageAtOnce) {
    // The starts and the run handlers of the timed messages are two tables of seven rows, counted
    // separately.
    ASSERT_EQ(std::size(rows::timed_message_start), 7u);
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) check_timed_message_start(row);
}

TEST_F(FamilyHarness, TimedMessageRunHandlersPassOnceTheMessageHasFinished) {
    ASSERT_EQ(std::size(rows::timed_message_gate), 7u);
    for (const eo::PlainRow& row : rows::timed_message_gate) check_timed_message_gate(row);
}

TEST_F(FamilyHarness, CallHandlersRunTheirStepRoutineOnceAndReturnTheirState) {
    ASSERT_EQ(std::size(rows::call_step), 8u);
    // This has to come before the loop. The step is a routine of the section and not a service, so
    // it is registered with the world by its address for its calls to be seen.
    world->record(section, 0x801E2EFC);  // the alpha pulse step, observed
    for (const eo::CallStepRow& row : rows::call_step) check_call_step(row);
}

TEST_F(FamilyHarness, FlagHandlersStoreOneAndZeroWithoutAFrame) {
    ASSERT_EQ(std::size(rows::module_flag_pair), 4u);
    for (const eo::ModuleFlagPairRow& row : rows::module_flag_pair) check_module_flag_pair(row);
}

TEST_F(FamilyHarness, FlagByteTestsWaitWhileTheFadeByteIsSet) {
    ASSERT_EQ(std::size(rows::scene_flag_gate), 3u);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
}

TEST_F(FamilyHarness, LightObjectHandlerClearsTheTintAndSetsUpTheLightObject) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 2u);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(FamilyHarness, LightSetsSetThreeLightsColourFirstThenTheAmbientAndStartTheirPulse) {
    ASSERT_EQ(std::size(rows::light_set_pulse_start), 2u);
    // Each set-up's pulse words (direction, step) take 1 and 0.
    const struct {
        // In both set-ups the step word lies four bytes after the direction word, so the eight
        // bytes allowed from the direction cover the two together.
        uint32_t address, direction, step;
    } setups[] = {{0x801E247C, at(0x64A4), at(0x64A8)}, {0x801E45DC, at(0x675C), at(0x6760)}};
    for (const auto& setup : setups) {
        // Both words start at 7, which is neither expected result, so the 1 and the 0 found
        // afterwards must have been written by the handler.
        mem.write_u32(setup.direction, 7);
        mem.write_u32(setup.step, 7);
        const HandlerOutcome out = run_handler(setup.address, 24, {{setup.direction, 8}});
        EXPECT_EQ(out.v0, 2);
        struct Expected {
            uint32_t address, a0, a1, a2, a3;
        };
        const auto color = s60::set_event_light_color_address;
        const auto direction = s60::set_event_light_direction_address;
        // Widens a signed component to the full register word: -64 becomes 0xFFFFFFC0 and not
        // 0xC0, so the handler has to pass it sign-extended.
        const auto byte = [](int32_t v) { return static_cast<uint32_t>(v); };
        // Eight calls: the count, a colour and then a direction for lights 0 to 2, and the ambient
        // colour. For the lights a0 is the light's number and a1 to a3 are the components. The
        // zeros that pad the count and ambient rows are not compared.
        const Expected expected[] = {
            {s60::set_event_light_count_address, 3, 0, 0, 0},
            {color, 0, 179, 179, 179}, {direction, 0, byte(-64), byte(-64), 26},
            {color, 1, 179, 179, 179}, {direction, 1, 64, 64, byte(-26)},
            {color, 2, 0, 0, 0},       {direction, 2, 32, 64, byte(-32)},
            {s60::set_event_ambient_color_address, 40, 40, 40, 0},
        };
        // A wrong number of calls ends the test here, before the loop indexes the log.
        ASSERT_EQ(out.calls.size(), std::size(expected)) << std::hex << setup.address;
        for (size_t i = 0; i < std::size(expected); ++i) {
            const Expected& e = expected[i];
            EXPECT_EQ(out.calls[i].address, e.address) << i;
            EXPECT_EQ(out.calls[i].a0, e.a0) << i;
            // The light count is checked in a0 alone, and its other argument registers are left
            // out of the comparison.
            if (e.address == s60::set_event_light_count_address) continue;
            EXPECT_EQ(out.calls[i].a1, e.a1) << i;
            EXPECT_EQ(out.calls[i].a2, e.a2) << i;
            // The ambient colour has no light number, so its three components sit in a0 to a2 and
            // a3 is not compared.
            if (e.address != s60::set_event_ambient_color_address) {
                EXPECT_EQ(out.calls[i].a3, e.a3) << i;
            }
        }
        // The pulse starts with direction 1 and step 0, the same pair of values from which the
        // alpha pulse climbs.
        EXPECT_EQ(mem.u32(setup.direction), 1u) << std::hex << setup.address;
        EXPECT_EQ(mem.u32(setup.step), 0u) << std::hex << setup.address;
    }
}

TEST_F(FamilyHarness, MotionHandlersMakeTheirCallsInOrder) {
    ASSERT_EQ(std::size(rows::actor_step), 7u);
    for (const eo::ActorStepRow& row : rows::actor_step) check_actor_step(row);
}

TEST_F(FamilyHarness, ReadyAndBusyGatedMotionsPostOnlyOnTheirTestsAnswer) {
    ASSERT_EQ(std::size(rows::actor_gate), 3u);
    for (const eo::ActorGateRow& row : rows::actor_gate) check_actor_gate(row);
}

TEST_F(FamilyHarness, PlacementsWaitForTheirObjectThenPlaceAndPost) {
    // Two tables share this test, and both counts are asserted before the first row is checked, so
    // a wrong size in either stops the rows of both.
    ASSERT_EQ(std::size(rows::placement), 2u);
    ASSERT_EQ(std::size(rows::placement_float_sources), 4u);
    for (const eo::PlacementRow& row : rows::placement) check_placement(row);
    for (const eo::PlacementFloatSourcesRow& row : rows::placement_float_sources) check_placement_float_sources(row);
}

TEST_F(FamilyHarness, BusyGatedMotionsPostAndClearTheirPhaseWordOnceTheActorIsFree) {
    ASSERT_EQ(std::size(rows::motion_clear_word), 8u);
    for (const eo::MotionClearWordRow& row : rows::motion_clear_word) check_motion_clear_word(row);
}

TEST_F(FamilyHarness, TwoPhaseMotionsMoveTheirPhaseWordForwardOnePhasePerCall) {
    ASSERT_EQ(std::size(rows::two_phase_motion), 7u);
    for (const eo::TwoPhaseMotionRow& row : rows::two_phase_motion) check_two_phase_motion(row);
}

TEST_F(FamilyHarness, BankLoadsLoadTheirBankAndCountTheSecond) {
    ASSERT_EQ(std::size(rows::bank_load), 4u);
    for (const eo::BankLoadRow& row : rows::bank_load) check_bank_load(row);
}

TEST_F(FamilyHarness, TrackTwoObjectSetUpsSpawnOneObjectFromTheirDescriptor) {
    ASSERT_EQ(std::size(rows::spawn_bank_object_by_descriptor), 2u);
    // The check takes the spawn part and the descriptor as separate arguments, so the row is split
    // here instead of being passed whole.
    for (const eo::SpawnBankObjectByDescriptorRow& row : rows::spawn_bank_object_by_descriptor)
        check_spawn_bank_object(row.spawn, row.descriptor);
}

// Sets how many actors and objects are prepared for the gated actions. The numbers are assigned in
// the constructor, so they are in place before SetUp and the test body run.
class ActionHarness : public Section120Actions {
protected:
    ActionHarness() {
        prepared_actors = 4;
        prepared_objects = 6;
    }
};

TEST_F(ActionHarness, ActorSetUpsMakeTheirCallsInOrder) {
    ASSERT_EQ(std::size(rows::gated_actions), 2u);
    // The services are recorded from the whole table once, ahead of the loop, so that the rows'
    // calls are already being watched when the first row runs.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

// The casts' slot bindings and chain starts: every row in its steps'
// order, and again with the chain broken below its root.
using SetupHarness = testbench::WithSetupFamilyChecks<Section120Test>;

// SetupHarness is an alias for the section's fixture wrapped in the set-up checks. TEST_F accepts
// it as a base class, and the alias is also the suite name shown in the results.
TEST_F(SetupHarness, CastSetUpsMakeTheirStepsInTheirOrder) {
    ASSERT_EQ(std::size(rows::cast_setup), 2u);
    for (const eo::CastSetupRow& row : rows::cast_setup) check_cast_setup(row);
}

}  // namespace
}  // namespace section120
