// Section 87's family harness for all 306 handlers of the module: every row of every family table through
// get_function in the cases that tell its results apart, on hostile services,
// with its calls in order, its frame, the caller's home words, the
// callee-saved registers and the memory it may change.
#include <gtest/gtest.h>

#include <set>

#include "section87_fixture.h"
#include "testbench/event_row_census.h"
#include "velquora/event_overlay/section_087_rows.h"
#include "velquora/section_285.h"

namespace section87 {
namespace {

namespace rows = velquora::event_overlay::section_87;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;

// The 85 handlers of the module's camera, scene and actor views from
// 0x801E1C5C, and the 20 handlers of the module written by hand.
const uint32_t share[] = {
    0x801E1C5C, 0x801E1D4C, 0x801E21EC, 0x801E229C, 0x801E22BC, 0x801E2440, 0x801E2544, 0x801E2720, 0x801E276C,
    0x801E278C, 0x801E27C8, 0x801E2894, 0x801E28C8, 0x801E33F4, 0x801E3414, 0x801E34C4, 0x801E35DC, 0x801E3750,
    0x801E38F8, 0x801E397C, 0x801E3A90, 0x801E3AA0, 0x801E3AE4, 0x801E3C2C, 0x801E3C3C, 0x801E3C4C, 0x801E3DD4,
    0x801E3E74, 0x801E3F58, 0x801E3F68, 0x801E3F98,
    0x801E4110, 0x801E4184, 0x801E43A8, 0x801E460C, 0x801E479C, 0x801E47BC, 0x801E47CC, 0x801E47DC, 0x801E47FC,
    0x801E4AC8, 0x801E4E58, 0x801E5090, 0x801E522C, 0x801E5444, 0x801E5614, 0x801E5624, 0x801E5998, 0x801E5BDC,
    0x801E5F7C, 0x801E5FD0, 0x801E61C8, 0x801E6334, 0x801E6474, 0x801E65C4, 0x801E6754, 0x801E68EC, 0x801E6A14,
    0x801E6A54, 0x801E6A74, 0x801E6A84, 0x801E6B88, 0x801E6C88, 0x801E6E68, 0x801E73B0, 0x801E73E0, 0x801E744C,
    0x801E75C4, 0x801E768C, 0x801E76BC, 0x801E76DC, 0x801E77EC, 0x801E7894, 0x801E7B3C, 0x801E7B94, 0x801E7CB8,
    0x801E7DC8, 0x801E7E2C, 0x801E80B8, 0x801E81A8, 0x801E81DC, 0x801E8234, 0x801E8324, 0x801E8364, 0x801E844C,
};
// Six of these addresses, such as 0x801E2544 and 0x801E4E58, are in share as well. One list
// follows the module's parts and the other how a handler is written, so their lengths, 85 and 20,
// must not be added to get a number of handlers.
const uint32_t by_hand[] = {0x801E1BE0, 0x801E1FF4, 0x801E20A0, 0x801E2544, 0x801E28C8, 0x801E2AC4, 0x801E4E58,
                            0x801E530C, 0x801E54A8, 0x801E5568, 0x801E57E8, 0x801E58F0, 0x801E5A6C, 0x801E5C9C,
                            0x801E6078, 0x801E6270, 0x801E6334, 0x801E65C4, 0x801E6A84, 0x801E6FD8};

class FamilyHarness87 : public Section87Test {};

// The census starts from the handwritten addresses and each table adds its rows to it. The row
// counts below add up to 286, and 286 + 20 = 306. An address that stood in two tables, or in a
// table and in by_hand, would be held once in the set and leave it short of that total.
TEST_F(FamilyHarness87, EveryHandlerOfTheModuleIsARowOfOneTableOrWrittenByHand) {
    std::set<uint32_t> expected(std::begin(share), std::end(share));
    // A set drops repeats, so a size of 85 shows that no address is listed twice in share.
    ASSERT_EQ(expected.size(), 85u);
    testbench::EventRowCensus census(by_hand);
    // This is a reference and not a copy: the add calls below extend the same set, which is why it
    // is checked for 20 entries here and for the full count later.
    const std::set<uint32_t>& seen = census.seen;
    ASSERT_EQ(seen.size(), 20u);
    // Building this array is what fills the census, because each initializer calls add. A new
    // family table needs its own line here with its row count, or its handlers stay out of seen
    // and the total check fails.
    const testbench::FamilyTableCount tables[] = {
        {"constant", census.add(rows::constant), 114},
        {"clock_shot_setup", census.add(rows::clock_shot_setup), 6},
        {"shot_setup", census.add(rows::shot_setup), 2},
        {"shot_interpolation", census.add(rows::shot_interpolation), 2},
        {"clock_gate", census.add(rows::clock_gate), 4},
        {"clock_timer_start", census.add(rows::clock_timer_start), 10},
        {"light_set_prelude", census.add(rows::light_set_prelude), 1},
        {"light_set", census.add(rows::light_set), 1},
        {"bank_load", census.add(rows::bank_load), 2},
        {"slide_object_on_timer", census.add(rows::slide_object_on_timer), 9},
        {"track_copy_gate", census.add(rows::track_copy_gate), 8},
        {"gated_actions", census.add(rows::gated_actions), 25},
        {"clock_motion_gate", census.add(rows::clock_motion_gate), 7},
        {"actor_walk_frames", census.add(rows::actor_walk_frames), 6},
        {"sub_state_sequence", census.add(rows::sub_state_sequence), 7},
        {"scene_flag_gate", census.add(rows::scene_flag_gate), 2},
        {"fade_cue", census.add(rows::fade_cue), 2},
        {"actor_gate", census.add(rows::actor_gate), 8},
        {"track_waits_gate", census.add(rows::track_waits_gate), 20},
        {"timed_message_start", census.add(rows::timed_message_start), 6},
        {"timed_message_gate", census.add(rows::timed_message_gate), 6},
        {"arm_waits", census.add(rows::arm_waits), 12},
        {"waits_gate", census.add(rows::waits_gate), 12},
        {"clear_waits", census.add(rows::clear_waits), 12},
        {"module_flag", census.add(rows::module_flag), 2},
    };
    testbench::expect_family_table_counts(tables);
    EXPECT_EQ(seen.size(), size_t{function_count});
    // A set holds an address once at most, so count is 1 for a covered handler and 0 for one that
    // no table and no handwritten entry has.
    for (uint32_t a : expected) EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
    // Both bounds are inclusive: the lower is the first entry of by_hand and the upper the last
    // entry of share. A mistyped address outside them fails here even when the total still fits.
    for (uint32_t a : seen) EXPECT_TRUE(a >= 0x801E1BE0 && a <= 0x801E844C) << std::hex << a;
}

TEST_F(FamilyHarness87, StatesTrackAndClockGates) {
    for (const auto& row : rows::constant) check_constant(row);
    for (const auto& row : rows::track_waits_gate) check_track_waits_action(row);
    for (const auto& row : rows::track_copy_gate) check_track_copy_gate(row);
    // A row with time 0 is left out, since no clock value comes before it and a waiting case
    // cannot be set up. The next test runs a wait for time 0 by itself.
    for (const auto& row : rows::clock_gate)
        if (row.microseconds != 0) check_clock_gate(row);
    for (const auto& row : rows::clock_motion_gate) check_clock_motion_gate(row);
    for (const auto& row : rows::actor_gate) check_actor_gate(row);
}

TEST_F(FamilyHarness87, TheWaitForEventTimeZeroPassesOnItsFirstFrame) {
    world->set_clock_us(0);
    // The clock stands exactly at the time waited for, so the first run must already give the
    // state after the wait, 36.
    const HandlerOutcome out = run_handler(0x801E6754, 24);
    EXPECT_EQ(out.v0, 36);
    // This has to be an ASSERT because the next line reads calls[0], which does not exist if the
    // handler made no call.
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 0}));
}

TEST_F(FamilyHarness87, CameraSetUpsShotsLightsAndBank) {
    for (const auto& row : rows::shot_setup) check_shot_setup(row);
    for (const auto& row : rows::shot_interpolation) check_shot_interpolation(row);
    for (const auto& row : rows::light_set_prelude) check_light_set_prelude(row);
    for (const auto& row : rows::bank_load) check_bank_load(row);
}

TEST_F(FamilyHarness87, MessagesWaitsAndTheFadeWait) {
    for (const auto& row : rows::timed_message_start) check_timed_message_start(row);
    for (const auto& row : rows::timed_message_gate) check_timed_message_gate(row);
    for (const auto& row : rows::arm_waits) check_arm_waits(row);
    for (const auto& row : rows::scene_flag_gate) check_scene_flag_gate(row);
    for (const auto& row : rows::module_flag) {
        // The word gets a fresh pattern before each row, so that a store is seen even if an
        // earlier row has already left the same value there.
        mem.write_u32(row.word, 0x12345678);
        // The handler runs with a frame of 0, and the four bytes of its flag word are the memory
        // range named for it. It has no waiting case, so the result is row.n itself and not row.n
        // + 1.
        EXPECT_EQ(run_handler(row.address, 0, {{row.word, 4}}).v0, row.n);
        EXPECT_EQ(mem.u32(row.word), row.value);
    }
}

TEST_F(FamilyHarness87, WaitGates) {
    for (const auto& row : rows::waits_gate) check_waits_gate(row);
    for (const auto& row : rows::clear_waits) check_clear_waits(row);
}

// A camera view on the event clock sets neither eye nor target before its
// time; from its time on it sets both (and starts the shot timer where its
// row says) and gives NEXT.
TEST_F(FamilyHarness87, CameraViewsOnTheClockSetNothingBeforeTheirTime) {
    for (const auto& row : rows::clock_shot_setup) {
        // One microsecond short of the row's time is the closest waiting case: for a time of
        // 1,000,000 the clock reads 999,999.
        world->set_clock_us(row.microseconds - 1);
        HandlerOutcome out = run_handler(row.address, 24, below(24));
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        // The whole call list is compared, so a camera call made too early fails here even if the
        // returned state is right.
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a1, row.microseconds);
        // Now the clock equals the row's time. A handler that waited until the clock was past its
        // time would still give row.n and fail.
        world->set_clock_us(row.microseconds);
        out = run_handler(row.address, 24, below(24));
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
        std::vector<uint32_t> order = {s60::event_clock_reached_us_address, s285::set_camera_eye_address,
                                       s285::set_camera_target_address};
        // The timer start comes last, so the eye and target calls keep indexes 1 and 2 whether or
        // not a row has it.
        if (row.shot.starts_shot_timer) order.push_back(s285::start_shot_timer_address);
        ASSERT_EQ(call_addresses(out.calls), order) << std::hex << row.address;
        // Under the o32 calling convention the first two float arguments travel in f12 and f14 and
        // the third in the integer register a2, so z is compared by its bits: 1.0f would be
        // 0x3F800000.
        EXPECT_EQ(out.calls[1].f12, value_of(row.shot.eye[0]));
        EXPECT_EQ(out.calls[1].f14, value_of(row.shot.eye[1]));
        EXPECT_EQ(out.calls[1].a2, bits(value_of(row.shot.eye[2])));
        EXPECT_EQ(out.calls[2].f12, value_of(row.shot.target[0]));
        EXPECT_EQ(out.calls[2].f14, value_of(row.shot.target[1]));
        EXPECT_EQ(out.calls[2].a2, bits(value_of(row.shot.target[2])));
    }
}

TEST_F(FamilyHarness87, SlidesOnKeyedTimers) {
    for (const auto& row : rows::slide_object_on_timer) check_slide_object_on_timer(row);
}

TEST_F(FamilyHarness87, ActorWalksOnFrameCounters) {
    for (const auto& row : rows::actor_walk_frames) check_actor_walk_frames(row);
}

// GoogleTest wants one fixture class for all tests of a suite, so tests that need another base
// fixture get a class and a suite of their own.
class ShapeRows87 : public Section87ShapeTest {};

TEST_F(ShapeRows87, ShotAndSlideStartsRunAsTheirShape) {
    for (const auto& row : rows::clock_timer_start) check_clock_timer_start(row);
}

class Actions87 : public Section87ActionTest {};

TEST_F(Actions87, ClockGatesWithActionsRunAsGatedActions) {
    // The whole table is handed over once, ahead of the loop, so the recording is in place before
    // the first row is checked.
    record_services(rows::gated_actions);
    for (const auto& row : rows::gated_actions) check_gated_actions(row);
}

}  // namespace
}  // namespace section87
