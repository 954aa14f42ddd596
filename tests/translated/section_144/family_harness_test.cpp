// The family harness of section 144: every row of every family table through
// its family's check, with the row counts of the tables.
#include <gtest/gtest.h>

#include "section144_fixture.h"
#include "testbench/event_byte_ramp.h"
#include "velquora/event_overlay/section_144_rows.h"
#include <algorithm>

namespace section144 {
namespace {

namespace rows = velquora::event_overlay::section_144;
namespace eo = velquora::event_overlay;
using testbench::EventCast;
using testbench::MemorySnapshot;

class FamilyHarness : public Section144Test {};

TEST_F(FamilyHarness, BlinkerResetsStoreTheirCounterThenTheirFlag) {
    // Each test asserts the length of its table before the loop. A row added or lost stops the
    // test there, where the loop alone would pass over a missing row without notice.
    ASSERT_EQ(std::size(rows::module_word_pair_routine), 3u);
    for (const eo::ModuleFlagPairRow& row : rows::module_word_pair_routine) check_module_word_pair_routine(row);
}

TEST_F(FamilyHarness, FadeChoiceGoesOnOnlyWhileNoFadeRuns) {
    ASSERT_EQ(std::size(rows::scene_flag_gate), 1u);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
    // Any non-zero fade-running byte keeps 7; only 0 gives 8.
    for (const auto& [byte, expected] : {std::pair{0u, 8}, {1u, 7}, {0x80u, 7}, {0xFFu, 7}}) {
        mem.write_u8(0x801BBD54, static_cast<uint8_t>(byte));
        // The handler runs with a frame of 0 and must make no recorded call: the byte alone
        // decides the state.
        const HandlerOutcome out = run_handler(0x801E6BF8, 0);
        EXPECT_EQ(out.v0, expected) << byte;
        EXPECT_TRUE(out.calls.empty());
    }
}

// Both blinkers from their reset: the alpha byte of their set object over a
// full rise and fall, with the counter and flag after each call.
TEST_F(FamilyHarness, BlinkersRampTheirAlphaUpAndDownOverThirtyOneCallsEach) {
    ASSERT_EQ(std::size(rows::counter_flag_byte_ramp), 2u);
    // The addresses of one blinker: its reset and step routines, its two words of state and the
    // index of the object whose alpha it writes.
    struct Blinker {
        uint32_t reset, step, counter, flag, element;
    };
    const Blinker blinkers[] = {{0x801E3630, blink_a_step, blink_a_counter, blink_a_flag, 6},
                                {0x801E3814, blink_b_step, blink_b_counter, blink_b_flag, 7}};
    struct Call {
        uint32_t call;
        uint8_t alpha;
        int32_t counter;
        uint32_t flag;
    };
    // Rising alpha is c / 30 x 255 truncated, with c the counter before the call: call 2 has c = 1
    // and stores 8 from 8.5, call 30 has c = 29 and stores 246 from 246.5. Call 31 reaches c = 30,
    // stores 255, clears the counter and turns the flag to falling. The fall mirrors it, so 255
    // and 0 are each stored twice in a row and a full cycle takes 62 calls.
    const Call calls[] = {{1, 0, 1, 1},    {2, 8, 2, 1},    {3, 17, 3, 1},   {30, 246, 30, 1}, {31, 255, 0, 0},
                          {32, 255, 1, 0}, {33, 246, 2, 0}, {62, 0, 0, 1},   {63, 0, 1, 1}};
    for (const Blinker& b : blinkers) {
        // The step addresses are written out in this test, so this ties them to the table: a row
        // that moved would otherwise leave the test on an address the table no longer holds.
        ASSERT_TRUE(std::any_of(std::begin(rows::counter_flag_byte_ramp), std::end(rows::counter_flag_byte_ramp),
                                [&](const eo::CounterFlagByteRampRow& r) { return r.address == b.step; }));
        const uint32_t record = EventCast::record(b.element), other = EventCast::record(b.element == 6 ? 7 : 6);
        // Both words start with values other than the reset ones, so the two checks after the call
        // prove that the reset wrote them.
        mem.write_u32(b.counter, 0x55);
        mem.write_u32(b.flag, 0);
        zephr::get_function(static_cast<int32_t>(b.reset))(rdram(), &ctx);
        ASSERT_EQ(mem.u32(b.counter), 0u);
        ASSERT_EQ(mem.u32(b.flag), 1u);
        const uint8_t other_alpha = mem.u8(other + 0x4B);
        size_t next = 0;
        // All 63 calls are made although only nine are compared in detail, because each call
        // depends on the counter and flag the one before it left. The list must stay in ascending
        // order of call.
        for (uint32_t call = 1; call <= 63 && next < std::size(calls); ++call) {
            // A new snapshot before each call keeps the check to that call's own writes: the alpha
            // byte, the counter and the flag. The stack pointer must also come back unchanged.
            const MemorySnapshot before(rdram());
            const uint32_t entry_sp = sp();
            zephr::get_function(static_cast<int32_t>(b.step))(rdram(), &ctx);
            EXPECT_EQ(sp(), entry_sp);
            EXPECT_EQ(before.describe_unexpected({{record + 0x4B, 1}, {b.counter, 4}, {b.flag, 4}}, entry_sp, 0), "")
                << std::hex << b.step << std::dec << " call " << call;
            if (calls[next].call != call) continue;
            EXPECT_EQ(mem.u8(record + 0x4B), calls[next].alpha) << std::hex << b.step << std::dec << " call " << call;
            EXPECT_EQ(mem.s32(b.counter), calls[next].counter) << std::hex << b.step << std::dec << " call " << call;
            EXPECT_EQ(mem.u32(b.flag), calls[next].flag) << std::hex << b.step << std::dec << " call " << call;
            ++next;
        }
        // Proves that no listed call was skipped: an entry out of order would never match and
        // would hold back all those after it.
        EXPECT_EQ(next, std::size(calls));
        EXPECT_EQ(mem.u8(other + 0x4B), other_alpha) << "the other blinker's object is left alone";
        EXPECT_TRUE(world->calls().empty());
    }
}

// A counter outside 0..30 gives a negative value, which the byte conversion
// stores as 0xFF.
TEST_F(FamilyHarness, BlinkersStoreANegativeValueAsFF) {
    const testbench::CounterFlagAlphaRamp ramps[] = {{blink_a_step, blink_a_counter, blink_a_flag, 6},
                                                     {blink_b_step, blink_b_counter, blink_b_flag, 7}};
    for (const auto& ramp : ramps) testbench::check_negative_ramp_values_store_ff(mem, ctx, ramp);
}

TEST_F(FamilyHarness, ABlinkerWithoutItsObjectStillCounts) {
    // Empties slot 6 of the object array, the object of the first blinker.
    mem.write_u32(testbench::event_cast::kernel_object_array + 4 * 6, 0);
    // Counter 30 with the flag set is the last step of the rise, so a single call shows both the
    // return to 0 and the change of direction without an object.
    mem.write_u32(blink_a_counter, 30);
    mem.write_u32(blink_a_flag, 1);
    const MemorySnapshot before(rdram());
    zephr::get_function(static_cast<int32_t>(blink_a_step))(rdram(), &ctx);
    EXPECT_EQ(mem.u32(blink_a_counter), 0u);
    EXPECT_EQ(mem.u32(blink_a_flag), 0u);
    // With the object gone, only the two state words may change, so no alpha byte may be written
    // anywhere else.
    EXPECT_EQ(before.describe_unexpected({{blink_a_counter, 4}, {blink_a_flag, 4}}, sp(), 0), "");
}

TEST_F(FamilyHarness, ShapeRowsRunTheirShapeWithTheirValues) {
    // The counts are part of the test: a change to a table of rows needs the matching number here.
    ASSERT_EQ(std::size(rows::constant), 64u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
    ASSERT_EQ(std::size(rows::actor_gate), 26u);
    for (const eo::ActorGateRow& row : rows::actor_gate) check_actor_gate(row);
    ASSERT_EQ(std::size(rows::actor_step), 10u);
    for (const eo::ActorStepRow& row : rows::actor_step) check_actor_step(row);
    ASSERT_EQ(std::size(rows::clock_motion_gate), 4u);
    for (const eo::ClockMotionGateRow& row : rows::clock_motion_gate) check_clock_motion_gate(row);
    ASSERT_EQ(std::size(rows::track_copy_gate), 5u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
    ASSERT_EQ(std::size(rows::track_waits_gate), 21u);
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) check_track_waits_gate(row);
}

TEST_F(FamilyHarness, ClockGatesPassAtTheirTimeAndClearTheirWord) {
    ASSERT_EQ(std::size(rows::clock_gate), 2u);
    for (const eo::ClockGateRow& row : rows::clock_gate) check_any_clock_gate(row);
}

TEST_F(FamilyHarness, TrackGatesGoOnAtTheirState) {
    ASSERT_EQ(std::size(rows::track_gate), 1u);
    for (const eo::TrackGateRow& row : rows::track_gate) check_track_gate(row);
}

TEST_F(FamilyHarness, PlacementsWaitForTheirObjectThenPlaceAndPost) {
    ASSERT_EQ(std::size(rows::placement_float_sources), 2u);
    for (const eo::PlacementFloatSourcesRow& row : rows::placement_float_sources) check_placement_float_sources(row);
}

TEST_F(FamilyHarness, LightSetUpClearsTheTintThenSetsUpTheLightObject) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

// The starts and gates of the messages have equal counts, 7 each, as do the arming rows and the
// wait gates, 15 each; the clearing rows are one more, 16.
TEST_F(FamilyHarness, MessageAndWaitRowsArmStartAndTestTheirLists) {
    ASSERT_EQ(std::size(rows::timed_message_start), 7u);
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) check_timed_message_start(row);
    ASSERT_EQ(std::size(rows::timed_message_gate), 7u);
    for (const eo::PlainRow& row : rows::timed_message_gate) check_timed_message_gate(row);
    ASSERT_EQ(std::size(rows::arm_waits), 15u);
    for (const eo::ArmWaitsRow& row : rows::arm_waits) check_arm_waits(row);
    ASSERT_EQ(std::size(rows::clear_waits), 16u);
    for (const eo::PlainRow& row : rows::clear_waits) check_clear_waits(row);
    ASSERT_EQ(std::size(rows::waits_gate), 15u);
    for (const eo::PlainRow& row : rows::waits_gate) check_waits_gate(row);
}

// A TRACKWAIT row compares machine 0 of track 7 with S as a signed value:
// with S 31 a state of 30 keeps waiting, 31 tests the waits.
TEST_F(FamilyHarness, TrackWaitAtThirtyOneWaitsAtThirtyAndTestsTheWaitsAtThirtyOne) {
    // Allows writes in the area just below the handler's own 24-byte frame, where the services it
    // calls keep theirs.
    const std::vector<testbench::GuestRange> frames = {
        {sp() - 24 - testbench::event_handler_call::service_frames, testbench::event_handler_call::service_frames}};
    // The one wait is armed and then satisfied, so the state of track 7 alone decides the result
    // in the loop.
    world->arm({{2, 1, 4}});
    world->set_state(2, 1, 4);  // the armed wait is satisfied
    // The -1 case settles the signedness: as an unsigned value it would be far above 31 and go on
    // to 30, while the signed compare keeps the handler at 29.
    for (const auto& [state, expected] : {std::pair{30, 29}, {31, 30}, {-1, 29}}) {
        world->set_state(7, 0, state);
        EXPECT_EQ(run_handler(0x801E5B10, 24, frames).v0, expected) << state;
    }
}

// Built on the action-list fixture, which has the real event records and services, where the tests
// above use the recorded family harness.
class ActionHarness : public Section144Actions {};

TEST_F(ActionHarness, ActionListsActInOrderOnTheirGates) {
    ASSERT_EQ(std::size(rows::gated_actions), 29u);
    // The services named by the rows are recorded before the loop, since the order of their calls
    // is what the rows are checked on.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(ActionHarness, TrackGatedActionsActOnlyAtTheirMachinesState) {
    ASSERT_EQ(std::size(rows::track_gated_actions), 6u);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

// The rows that start frame counters start them with
// start_event_frame_counter (not a keyed timer), after their post or at
// their clock: (3, 1) at 3,299,999 us, (4, 0) after the posts of actor 1's
// walks and motion 440/27, (4, 1) after actor 2's motion 680/80.
TEST_F(ActionHarness, CounterStartsAreFrameCountersOnTheirKeys) {
    // The last two columns are the counter's key. The clock row has no post and so logs one call
    // fewer, two against three.
    const struct {
        uint32_t address;
        uint32_t post;  // 0: a clock row
        uint32_t a, b;
    } cases[] = {{0x801E307C, 0, 3, 1},
                 {0x801E4490, s60::post_actor_motion_address, 4, 0},
                 {0x801E4888, s60::post_actor_motion_address, 4, 0},
                 {0x801E4E10, s60::post_actor_motion_address, 4, 0},
                 {0x801E63C0, s60::post_actor_motion_address, 4, 1}};
    // Both busy tests are recorded because the rows wait on different actors; without them the
    // call counts below would not hold.
    for (uint32_t a : {s60::start_event_frame_counter_address, s60::post_actor_motion_address,
                       s60::event_actor01_busy_address, s60::event_actor02_busy_address})
        record_once(a);
    // Exactly the time of the clock row, so the gate must already pass when the clock equals it.
    world->set_clock_us(3'299'999);
    for (const auto& c : cases) {
        const HandlerOutcome out = run_framed(c.address, eo::gated_actions_frame_size, eo::gated_actions_frame_ra);
        // The gate's test (the clock or the actor's busy test), the post if any, the counter.
        ASSERT_EQ(out.calls.size(), c.post != 0 ? 3u : 2u) << std::hex << c.address;
        if (c.post != 0) {
            EXPECT_EQ(out.calls[1].address, c.post) << std::hex << c.address;
        }
        // The counter has to be the last call: in the rows with a post it starts only after the
        // motion has been posted.
        EXPECT_EQ(out.calls.back().address, s60::start_event_frame_counter_address) << std::hex << c.address;
        EXPECT_EQ(out.calls.back().a0, c.a) << std::hex << c.address;
        EXPECT_EQ(out.calls.back().a1, c.b) << std::hex << c.address;
    }
}

}  // namespace
}  // namespace section144
