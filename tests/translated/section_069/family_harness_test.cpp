// The family harness of section 69: every row of every family table runs
// through get_function in the cases that tell its result apart, on hostile
// services, with its calls in order, its frame, the caller's home words, the
// callee-saved registers and the memory it may change. The row counts are
// those of the handler tables the rows transcribe.
#include <gtest/gtest.h>

#include <set>

#include "section69_fixture.h"
#include "velquora/event_overlay/section_069_rows.h"

namespace section69 {
namespace {

namespace rows = velquora::event_overlay::section_69;

using FamilyHarness69 = Section69Test;

TEST_F(FamilyHarness69, TheTablesHoldTheHandlersOfTheirFamiliesAndNoAddressTwice) {
    const struct {
        const char* family;
        size_t rows, expected;
    } tables[] = {
        {"constant", std::size(rows::constant), 32},         {"shot_setup", std::size(rows::shot_setup), 14},
        {"track_waits_gate", std::size(rows::track_waits_gate), 44}, {"light_fade_gate", std::size(rows::light_fade_gate), 1},
        {"ordered_light_calls", std::size(rows::ordered_light_calls), 1}, {"bank_load", std::size(rows::bank_load), 3},
        {"track_copy_gate", std::size(rows::track_copy_gate), 3}, {"scene_flag_gate", std::size(rows::scene_flag_gate), 7},
        {"fade_start_sound", std::size(rows::fade_start_sound), 2}, {"track_gate", std::size(rows::track_gate), 1},
        {"arm_waits", std::size(rows::arm_waits), 21},       {"arm_waits_long", std::size(rows::arm_waits_long), 2},
        {"waits_gate", std::size(rows::waits_gate), 28},     {"clear_waits", std::size(rows::clear_waits), 24},
        {"timed_message_start", std::size(rows::timed_message_start), 9},
        {"timed_message_gate", std::size(rows::timed_message_gate), 8}, {"sound_step", std::size(rows::sound_step), 1},
        {"clock_gate", std::size(rows::clock_gate), 2},      {"shot_interpolation", std::size(rows::shot_interpolation), 4},
        {"spawn_bank_object", std::size(rows::spawn_bank_object), 1},
    };
    size_t total = 0;
    for (const auto& t : tables) {
        EXPECT_EQ(t.rows, t.expected) << t.family;
        total += t.rows;
    }
    EXPECT_EQ(total, 208u);  // with the three hand-written handlers, the 211 of the opening machines
}

TEST_F(FamilyHarness69, AdvancesOpenNoFrameAndReturnTheirConstant) {
    for (const auto& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness69, TrackAndWaitsGatesAskForTheWaitsOnlyFromTheirStateOnAndActOnlyWhenBothHold) {
    for (const auto& row : rows::track_waits_gate) check_track_waits_action(row);
}

TEST_F(FamilyHarness69, TrackStateGateCountsOnlyTheFirstMachine) {
    for (const auto& row : rows::track_gate) check_track_gate(row);
}

TEST_F(FamilyHarness69, TrackCopyGatesPassFromStateTwoOnTheirCopy) {
    for (const auto& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness69, CameraSetUpsPassEyeThenTargetAsTheyStandNow) {
    for (const auto& row : rows::shot_setup) check_shot_setup(row);
}

TEST_F(FamilyHarness69, ShotGatesPassTheirWindowAndBothVectorsAndEndWithTheShot) {
    for (const auto& row : rows::shot_interpolation) check_shot_interpolation(row);
}

TEST_F(FamilyHarness69, ShotTimerGatesStartTheShotTimerOnlyOnceTheClockHasReachedTheirTime) {
    for (const auto& row : rows::clock_gate) check_clock_action(row);
}

TEST_F(FamilyHarness69, ArmWaitsStepsCopyTheirTriplesIntoTheFrameAndArmThem) {
    for (const auto& row : rows::arm_waits) check_arm_waits(row);
    for (const auto& row : rows::arm_waits_long) check_arm_waits_long(row);
}

TEST_F(FamilyHarness69, WaitGatesPassOnlyWhenEveryArmedMachineIsThereAndClearStepsFreeThem) {
    for (const auto& row : rows::waits_gate) check_waits_gate(row);
    for (const auto& row : rows::clear_waits) check_clear_waits(row);
}

TEST_F(FamilyHarness69, MessageStepsStartTheirRecordAndWaitForTheMessageToClose) {
    for (const auto& row : rows::timed_message_start) check_timed_message_start(row);
    for (const auto& row : rows::timed_message_gate) check_timed_message_gate(row);
}

TEST_F(FamilyHarness69, FadeGatesWaitForTheFadeByteAndStartTheirFades) {
    for (const auto& row : rows::scene_flag_gate) check_scene_flag_gate(row);
    for (const auto& row : rows::fade_start_sound) check_fade_start_sound(row);
}

TEST_F(FamilyHarness69, LightBankSoundAndSpawnSteps) {
    for (const auto& row : rows::light_fade_gate) check_light_fade_gate(row);
    for (const auto& row : rows::ordered_light_calls) check_ordered_light_calls(row);
    for (const auto& row : rows::bank_load) check_bank_load(row);
    for (const auto& row : rows::sound_step) check_sound_step(row);
    for (const auto& row : rows::spawn_bank_object) check_spawn_bank_object(row);
}

}  // namespace
}  // namespace section69
