// The family harness of section 141: every row of every family table through
// its family's check, with the row counts of the tables.
#include <gtest/gtest.h>

#include <map>

#include "section141_fixture.h"
#include "testbench/event_ambient_pulse.h"
#include "testbench/event_byte_ramp.h"
#include "velquora/event_overlay/section_141_rows.h"

namespace section141 {
namespace {

namespace rows = velquora::event_overlay::section_141;
namespace eo = velquora::event_overlay;
using testbench::EventCast;
using testbench::MemorySnapshot;

// Drives the section's handlers family by family: a table's row count is asserted first, then its
// rows go one at a time to the check for that family. The count matters because a loop over a
// shortened table would otherwise pass with fewer handlers tested. The two pulse families are only
// counted from their tables; their behaviour is tested with addresses written out here, stepping a
// counter and a flag held in module memory. Tables tested through the second fixture follow the
// same pattern.
class FamilyHarness : public Section141Test {};

TEST_F(FamilyHarness, ConstantHandlersOpenNoFrameAndReturnTheirConstant) {
    ASSERT_EQ(std::size(rows::constant), 30u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness, TrackCopyGatesCopyTheWholeRecordAndTestItsFirstMachine) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 4u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness, ClockGatesPassAtTheirTime) {
    ASSERT_EQ(std::size(rows::clock_gate), 3u);
    for (const eo::ClockGateRow& row : rows::clock_gate) check_any_clock_gate(row);
}

TEST_F(FamilyHarness, ActorTestGatesActOnlyOnTheirAnswer) {
    ASSERT_EQ(std::size(rows::actor_gate), 3u);
    for (const eo::ActorGateRow& row : rows::actor_gate) check_actor_gate(row);
}

TEST_F(FamilyHarness, PlacementWaitsForItsObjectThenPlacesAndPosts) {
    ASSERT_EQ(std::size(rows::placement_float_sources), 2u);
    for (const eo::PlacementFloatSourcesRow& row : rows::placement_float_sources) check_placement_float_sources(row);
}

TEST_F(FamilyHarness, StarterRoutinesStoreTheirPairOnly) {
    ASSERT_EQ(std::size(rows::module_word_pair_routine), 3u);
    for (const eo::ModuleFlagPairRow& row : rows::module_word_pair_routine) check_module_word_pair_routine(row);
}

// The object-6 and object-7 alpha pulses from their initialisers: the alpha
// of each call, and the counter and flag after it; the other object's alpha
// is left alone.
TEST_F(FamilyHarness, AlphaPulsesRiseAndFallOverThirtyOneCallsEach) {
    ASSERT_EQ(std::size(rows::counter_flag_byte_ramp), 2u);
    struct Pulse {
        uint32_t start, step, counter, flag, element;
    };
    const Pulse pulses[] = {{0x801E338C, 0x801E33A4, 0x801E57FC, 0x801E5800, 6},
                            {0x801E3570, 0x801E3588, 0x801E5804, 0x801E5808, 7}};
    // Call n starts with the counter at (n - 1) mod 31, and the values fit 255 * counter / 30 cut
    // to a whole number. Call 16 starts at 15, so 127.5 is stored as 127. Call 31 starts at 30 and
    // gives 255; call 32 starts the fall at 0 and gives 255 again, so each end value is held for
    // two calls.
    const std::map<uint32_t, uint8_t> alpha_of_call = {{1, 0}, {16, 127}, {31, 255}, {32, 255}, {62, 0}, {63, 0}};
    for (const Pulse& p : pulses) {
        const uint32_t alpha = EventCast::record(p.element) + 0x4B;
        const uint32_t other = EventCast::record(p.element == 6 ? 7 : 6) + 0x4B;
        // The seeds are wrong on purpose: if the start routine left the 9 in place, the first step
        // would leave 10 instead of 1, and a flag still at 0 would fail the first flag check.
        mem.write_u32(p.counter, 9);
        mem.write_u32(p.flag, 0);
        call(p.start);
        // Written after the start routine, so the mark covers the 63 steps that follow and must
        // still be there at the end.
        mem.write_u8(other, 0x3C);
        for (uint32_t n = 1; n <= 63; ++n) {
            // A new snapshot for each call ties a stray write to its call number. The alpha byte,
            // the counter and the flag are the only data a step may change.
            const MemorySnapshot before(rdram());
            const uint32_t entry_sp = sp();
            call(p.step);
            EXPECT_EQ(before.describe_unexpected({{alpha, 1}, {p.counter, 4}, {p.flag, 4}}, entry_sp, 0), "") << n;
            const auto expected = alpha_of_call.find(n);
            if (expected != alpha_of_call.end()) {
                EXPECT_EQ(mem.u8(alpha), expected->second) << std::hex << p.step << " " << n;
            }
            // After call n the counter is n mod 31, the flag falling from call 31 to 61.
            EXPECT_EQ(mem.s32(p.counter), static_cast<int32_t>(n % 31)) << n;
            // Call 62 brings the flag back to 1 with the counter at 0, so call 63 begins a second
            // rise and the pulse repeats every 62 calls.
            EXPECT_EQ(mem.u32(p.flag), (n >= 31 && n < 62) ? 0u : 1u) << n;
        }
        EXPECT_EQ(mem.u8(other), 0x3C);
        // Neither the start routine nor the steps may reach a recorded service.
        EXPECT_TRUE(world->calls().empty());
    }
}

// A counter outside 0..30 gives a negative value, which the byte conversion
// stores as 0xFF.
TEST_F(FamilyHarness, AlphaPulsesStoreANegativeValueAsFF) {
    const testbench::CounterFlagAlphaRamp ramps[] = {{0x801E33A4, 0x801E57FC, 0x801E5800, 6},
                                                     {0x801E3588, 0x801E5804, 0x801E5808, 7}};
    for (const auto& ramp : ramps) testbench::check_negative_ramp_values_store_ff(mem, ctx, ramp);
}

// The ambient pulse's colour sent and stored from each counter and flag.
TEST_F(FamilyHarness, AmbientPulseRunsBetweenGreyAndRed) {
    ASSERT_EQ(std::size(rows::counter_flag_ambient_pulse), 1u);
    // The colour service has to be recorded before the check runs, since the check looks for its
    // calls. The stack allowance below is the handler's own 24 bytes plus the room its services
    // use.
    world->record(60, s60::set_event_ambient_color_address);
    testbench::check_grey_red_ambient_pulse(
        mem, *world, [&] { call(0x801E376C); }, sp(), 24 + testbench::event_handler_call::service_frames, 0x801E580C,
        0x801E5810, 0x801E5814, s60::set_event_ambient_color_address);
}

class ActionHarness : public Section141Actions {};

TEST_F(ActionHarness, LightObjectIsSetUpAfterTheTintIsCleared) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(ActionHarness, CameraMoveInterpolatesItsSixteenValues) {
    ASSERT_EQ(std::size(rows::scalar_shot_move), 2u);
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

TEST_F(ActionHarness, TrackGatedActionsActOnlyAtTheirMachinesState) {
    ASSERT_EQ(std::size(rows::track_gated_actions), 4u);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

TEST_F(ActionHarness, ClockGatedPlacementWaitsForItsTimeAndItsBody) {
    ASSERT_EQ(std::size(rows::gated_actions), 12u);
    // Done once for the whole table before the loop, so the services are already recorded when the
    // first row runs.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

}  // namespace
}  // namespace section141
