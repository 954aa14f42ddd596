// Section 75's family harness for the handlers 0x801E1BE0 to 0x801E5310
// (175 functions): every row of every family table through get_function in
// the cases that tell its results apart, on hostile services, with its calls
// in order, its frame, the caller's home words, the callee-saved registers
// and the memory it may change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "section75_fixture.h"
#include "velquora/event_overlay/angle_step_clock_gate.h"
#include "velquora/event_overlay/clock_keyed_timer_turn.h"
#include "velquora/event_overlay/seconds_timer_object_ramp.h"
#include "velquora/event_overlay/section_075_rows.h"
#include "velquora/event_overlay/camera_shot_steps.h"
#include "velquora/event_overlay/shot_timer_step.h"
#include "velquora/section_285.h"

namespace section75 {
namespace {

namespace rows = velquora::event_overlay::section_75;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;
using testbench::EventCast;

// The handlers written by hand in this range.
const uint32_t by_hand[] = {0x801E1E80, 0x801E2584, 0x801E305C, 0x801E3530, 0x801E3BAC,
                            0x801E4378, 0x801E48C4, 0x801E49E4, 0x801E4A6C};

class FamilyHarness75 : public Section75Test {};

// The set starts with the nine hand-written addresses and each table adds its in-range rows. The
// sixteen expected counts add up to 166, so 166 + 9 gives the 175 checked at the end. Moving a
// handler from one family to another needs two counts changed, while the total stays.
TEST_F(FamilyHarness75, EveryHandlerOfTheRangeIsARowOfOneTableOrWrittenByHand) {
    std::set<uint32_t> seen(std::begin(by_hand), std::end(by_hand));
    // The tables hold the module's other range too: only this range's rows count here.
    const auto add = [&](const auto& table) {
        size_t in_range = 0;
        for (const auto& row : table) {
            // Rows past the range's last handler are skipped before the insert, so they affect
            // neither the family's count nor the set.
            if (row.address > 0x801E5310u) continue;
            // insert gives false in second when the address is already there, so a handler listed
            // in two tables, or in a table and by hand, fails here with its address. The row is
            // still counted, so its family's count alone would not show the duplicate.
            EXPECT_TRUE(seen.insert(row.address).second) << std::hex << row.address << " twice";
            ++in_range;
        }
        return in_range;
    };
    // The braced initialisers are evaluated in order, so a duplicate is reported while the later
    // of its two families is being added.
    const struct {
        const char* family;
        size_t rows, expected;
    } tables[] = {
        {"constant", add(rows::constant), 89},
        {"track_waits_gate", add(rows::track_waits_gate), 8},
        {"shot_timer_step", add(rows::shot_timer_step), 3},
        {"clock_gate", add(rows::clock_gate), 1},
        {"shot_setup", add(rows::shot_setup), 6},
        {"shot_interpolation", add(rows::shot_interpolation), 5},
        {"camera_shot_steps", add(rows::camera_shot_steps), 7},
        {"light_set_prelude", add(rows::light_set_prelude), 1},
        {"gated_actions", add(rows::gated_actions), 9},
        {"bank_load", add(rows::bank_load), 2},
        {"spawn_bank_object", add(rows::spawn_bank_object), 1},
        {"object_angle_step", add(rows::object_angle_step), 22},
        {"track_copy_gate", add(rows::track_copy_gate), 5},
        {"angle_step_clock_gate", add(rows::angle_step_clock_gate), 2},
        {"clock_keyed_timer_turn", add(rows::clock_keyed_timer_turn), 3},
        {"seconds_timer_object_ramp", add(rows::seconds_timer_object_ramp), 2},
    };
    for (const auto& t : tables) EXPECT_EQ(t.rows, t.expected) << t.family;
    EXPECT_EQ(seen.size(), 175u);
    for (const uint32_t a : seen) {
        // The filter in add only cuts off rows above the range. A row below 0x801E1BE0 gets into
        // the set and is caught here, as is a hand-written address on either side.
        EXPECT_GE(a, 0x801E1BE0u);
        EXPECT_LE(a, 0x801E5310u);
    }
}

// The loops here and in the tests below take the tables whole, so rows beyond 0x801E5310 are
// checked too. Only the counting test above stops at that address.
TEST_F(FamilyHarness75, StatesTrackWaitsAndTrackCopies) {
    for (const auto& row : rows::constant) check_constant(row);
    for (const auto& row : rows::track_waits_gate) check_track_waits_action(row);
    for (const auto& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness75, CameraViewsShotsAndShotTimerSteps) {
    for (const auto& row : rows::shot_setup) check_shot_setup(row);
    for (const auto& row : rows::shot_interpolation) check_shot_interpolation(row);
    // These handlers have no condition to set up: one run must give the row's n and make a single
    // call, the timer's start.
    for (const auto& row : rows::shot_timer_step) {
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_shot_timer_address});
    }
}

// The shot-timer gate at event time 0 starts the timer on every call.
TEST_F(FamilyHarness75, TheClockAtZeroStartsTheShotTimerOnItsFirstCall) {
    // The address 0x801E2CCC and the result 39 are written out below instead of being read from
    // the row. A second clock gate in the range would therefore go unchecked, and this assertion
    // stops the test if one is added.
    ASSERT_EQ(std::count_if(std::begin(rows::clock_gate), std::end(rows::clock_gate),
                            [](const auto& row) { return row.address <= 0x801E5310u; }),
              1);
    // The second clock value has only bit 32 set, about 4295 seconds, so its low word is 0 as in
    // the first. The gate's time 0 counts as reached at both.
    for (const uint64_t now : {uint64_t{0}, uint64_t{0x100000000ull}}) {
        world->set_clock_us(now);
        const HandlerOutcome out = run_handler(0x801E2CCC, 24);
        EXPECT_EQ(out.v0, 39);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_shot_timer_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 0}));
    }
}

// The shot with completion actions: its 0 keeps the own state and calls
// nothing more; its 1 runs the actions in order and gives the next state.
TEST_F(FamilyHarness75, ShotsWithCompletionActions) {
    for (const auto& row : rows::camera_shot_steps) check_camera_shot_steps(row);
}

TEST_F(FamilyHarness75, LightPreludeBanksAndTheOneObjectSpawn) {
    for (const auto& row : rows::light_set_prelude) check_light_set_prelude(row);
    for (const auto& row : rows::bank_load) check_bank_load(row);
    for (const auto& row : rows::spawn_bank_object) check_spawn_bank_object(row);
}

TEST_F(FamilyHarness75, FixedAngleSteps) {
    for (const auto& row : rows::object_angle_step) check_object_angle_step(row);
}

// The step lands on every call; the clock gate's actions only in the call
// that reaches its time; a missing object moves nothing and keeps the results.
TEST_F(FamilyHarness75, AngleStepsAheadOfAClockGate) {
    for (const auto& row : rows::angle_step_clock_gate) {
        cast.build_objects(row.element + 2);
        const uint32_t record = EventCast::record(row.element);
        // The two passes stand on either side of the gate: one microsecond short of time_us gives
        // the own state, exactly time_us gives the next one.
        for (const bool reached : {false, true}) {
            world->set_clock_us(reached ? row.time_us : row.time_us - 1);
            // 65530 is six short of the 16-bit wrap, so a small positive step already crosses it:
            // a step of 16 gives 65546, stored as 10.
            mem.write_u16(record + 0x12, 65530);
            const HandlerOutcome out = run_handler(row.address, 24, with_timers({{record + 0x12, 2}}));
            EXPECT_EQ(out.v0, reached ? row.next : row.own) << std::hex << row.address;
            EXPECT_EQ(mem.u16(record + 0x12), (65530u + row.step) & 0xFFFFu) << std::hex << row.address;
            // The angle step itself makes no recorded call, so the clock test comes first, and it
            // is the only call while the time is not reached.
            std::vector<uint32_t> expected = {s60::event_clock_reached_us_address};
            if (reached)
                for (uint32_t a = 0; a < row.action_count; ++a) expected.push_back(row.actions[a].address);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a1, row.time_us);
            // Call 0 is the clock test, so action a is call 1 + a. The assertion on the call list
            // above guarantees that these entries exist before they are indexed.
            for (uint32_t a = 0; reached && a < row.action_count; ++a) {
                const eo::EventAction& action = row.actions[a];
                const testbench::ServiceCall& c = out.calls[1 + a];
                const uint32_t got[4] = {c.a0, c.a1, c.a2, c.a3};
                // Only the first action.count argument registers are compared, since the others
                // carry nothing the row defines. got holds four words, so a row's action may have
                // at most four.
                for (uint32_t w = 0; w < action.count; ++w) EXPECT_EQ(got[w], action.words[w]) << std::hex << row.address;
            }
            // A completion action may have started the timer keyed (3, element). It is stopped
            // here so that it does not run on into the next case or row.
            if (reached && world->timer_slot(3, row.element) != 0)
                velquora::guest::call_guest(rdram(), &ctx, s60::stop_event_timer, 3u, row.element);
        }
        // The array holds one four-byte pointer per object, so element 3 lies at offset 12.
        // Zeroing the entry takes the object away, which is why this case comes after those that
        // need it.
        mem.write_u32(testbench::event_cast::kernel_object_array + 4 * row.element, 0);
        world->set_clock_us(row.time_us - 1);
        EXPECT_EQ(run_handler(row.address, 24, below(24)).v0, row.own) << std::hex << row.address << " without its object";
    }
}

// The turn by the game's formula: t = elapsed / D (double), d = (float)(B +
// (t / span) * slope), the step trunc(d * 2048 / 90) in single precision,
// added or (reverse) subtracted with the 16-bit wrap; at the end time the end
// angle, the timer's stop and the cleared word.
TEST_F(FamilyHarness75, TurnsOnKeyedTimersEndedByTheClock) {
    stand_in_motion_services({}, {});
    for (const auto& row : rows::clock_keyed_timer_turn) {
        cast.build_objects(row.element + 2);
        const uint32_t record = EventCast::record(row.element);
        // row.divisor is a guest address, not a value. Reading the double from memory keeps the
        // expected turn in step with the module data loaded for the test.
        const double divisor = mem.f64(row.divisor);
        // The elapsed times cover zero, a value that does not divide evenly, a t of about 12, and
        // one above 32 bits. For the last, a handler using only the low word would see 5
        // microseconds.
        for (const uint64_t us : {uint64_t{0}, uint64_t{3'333'333}, uint64_t{12} * static_cast<uint64_t>(divisor),
                                  uint64_t{0x100000005ull}}) {
            // The elapsed time comes from this member, not from the clock. The clock can thus stay
            // one microsecond before the end, in the turning branch, for every elapsed value.
            elapsed_us = us;
            world->set_clock_us(row.end_us - 1);
            // 0x7FF0 is 16 below the signed 16-bit limit, so a forward step of 32 gives 0x8010 and
            // must be stored as it is, without clamping.
            mem.write_u16(record + 0x12, 0x7FF0);
            const HandlerOutcome out = run_handler(row.address, 24, with_timers({{record + 0x12, 2}}));
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::event_timer_elapsed_us_address}));
            EXPECT_EQ(out.calls[0].a1, row.end_us);
            EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{row.key_a, row.key_b}));
            const double t = static_cast<double>(us) / divisor;
            const double rate = t / row.span * row.slope;
            // The base is added in double precision and the sum is narrowed once. Narrowing the
            // rate first could round differently and move the truncated step by one.
            const float d = static_cast<float>(row.has_base ? row.base + rate : rate);
            const float scaled = d * 2048.0f / 90.0f;
            // Converting a float outside the int32_t range is undefined in C++, so a row whose
            // rate grows too large must stop here, before the cast.
            ASSERT_LT(std::fabs(scaled), 2147483648.0f);
            // The cast truncates toward zero: d = 1 scales to 22.75 and gives 22, d = -1 gives
            // -22, and d = 45 gives exactly 1024.
            const int32_t step = static_cast<int32_t>(scaled);
            // The negation is done on unsigned values so that it wraps without signed overflow. A
            // reversed step of 22 takes 0x7FF0 to 0x7FDA.
            const uint32_t delta = row.reverse ? 0u - static_cast<uint32_t>(step) : static_cast<uint32_t>(step);
            EXPECT_EQ(mem.u16(record + 0x12), (0x7FF0u + delta) & 0xFFFFu) << std::hex << row.address << " at " << us;
        }
        // A row that clears no word gets another module word to watch instead: the 77 written
        // there must survive, while a row with end_clear must turn it into 0.
        const uint32_t word = row.end_clear != 0 ? row.end_clear : at(0x9B98);
        mem.write_u32(word, 77);
        // 0x1234 marks the angle, so a row without an end angle shows that its last call left the
        // field alone.
        mem.write_u16(record + 0x12, 0x1234);
        world->set_clock_us(row.end_us);
        std::vector<testbench::GuestRange> allowed = {{record + 0x12, 2}};
        if (row.end_clear != 0) allowed.push_back({row.end_clear, 4});
        const HandlerOutcome out = run_handler(row.address, 24, with_timers(allowed));
        EXPECT_EQ(out.v0, row.next) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::stop_event_timer_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{row.key_a, row.key_b}));
        EXPECT_EQ(mem.u16(record + 0x12), row.sets_end_angle ? row.end_angle : 0x1234u) << std::hex << row.address;
        EXPECT_EQ(mem.u32(word), row.end_clear != 0 ? 0u : 77u) << std::hex << row.address;
        // Without its object the turn writes no angle and keeps its results.
        mem.write_u32(testbench::event_cast::kernel_object_array + 4 * row.element, 0);
        world->set_clock_us(row.end_us - 1);
        EXPECT_EQ(run_handler(row.address, 24, below(24)).v0, row.own) << std::hex << row.address << " without its object";
    }
}

// The ramp on real keyed timers: (float)((t / span) * scale) in double
// precision while the timer is short of its seconds; at them the timer is
// stopped and the value written last stays.
TEST_F(FamilyHarness75, FloatRampsOnTimersTestedInSeconds) {
    for (const auto& row : rows::seconds_timer_object_ramp) {
        cast.build_objects(row.element + 2);
        const uint32_t record = EventCast::record(row.element);
        const uint32_t field = record + row.field;
        // Starting the timer at one second rather than zero makes the elapsed time differ from the
        // clock, so a handler that used the clock itself would give a wrong ramp.
        start_timer_at(row.key_a, row.key_b, 1'000'000);
        const double divisor = mem.f64(row.divisor);
        // All three times must be short of the row's seconds, so a row ending before 4.999999
        // seconds would fail the own-state check.
        for (const uint64_t us : {uint64_t{0}, uint64_t{2'500'000}, uint64_t{4'999'999}}) {
            world->set_clock_us(1'000'000 + us);
            const uint64_t elapsed = timer_elapsed_us(row.key_a, row.key_b);  // the console's tick rounding included
            // The subtraction is unsigned: elapsed may equal us or be one less, and an elapsed
            // time above us wraps to a huge value and fails as well.
            EXPECT_LE(us - elapsed, 1u);
            const HandlerOutcome out = run_handler(row.address, 24, with_timers({{field, 4}}));
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                        s60::event_timer_elapsed_us_address}));
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                      (std::vector<uint32_t>{row.key_a, row.key_b, bits(row.seconds)}));
            // The expected value is built from the elapsed time read back, not from us, so the one
            // microsecond that rounding may take does not break the exact comparison.
            EXPECT_EQ(mem.f32(field), static_cast<float>(static_cast<double>(elapsed) / divisor / row.span * row.scale))
                << std::hex << row.address << " at " << us;
        }
        const float last = mem.f32(field);
        // The clock is set to the start plus the row's whole duration: for 5 seconds that is
        // 6,000,000.
        world->set_clock_us(1'000'000 + static_cast<uint64_t>(row.seconds * 1e6f));
        // The field is left out of the ranges passed here, because the finishing call must not
        // store a final value.
        const HandlerOutcome out = run_handler(row.address, 24, with_timers({}));
        EXPECT_EQ(out.v0, row.next) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address}));
        EXPECT_EQ(mem.f32(field), last);
        EXPECT_EQ(world->timer_slot(row.key_a, row.key_b), 0u) << "the timer is stopped";
        // Without its object: no store, the own state.
        start_timer_at(row.key_a, row.key_b, 1'000'000);
        // One second has elapsed, still short of the row's seconds, so the handler takes the ramp
        // branch and meets the missing object there.
        world->set_clock_us(2'000'000);
        mem.write_u32(testbench::event_cast::kernel_object_array + 4 * row.element, 0);
        EXPECT_EQ(run_handler(row.address, 24, with_timers({})).v0, row.own) << std::hex << row.address;
        // The own-state result leaves the timer running, so it is stopped by hand before the next
        // row starts its own.
        velquora::guest::call_guest(rdram(), &ctx, s60::stop_event_timer, row.key_a, row.key_b);
    }
}

class Actions75 : public Section75ActionTest {};

TEST_F(Actions75, ClockGatesLightSetsAndTimerStartsRunAsGatedActions) {
    // The whole table is handed over before the first check, so the services are recorded by the
    // time any row's handler runs.
    record_services(rows::gated_actions);
    for (const auto& row : rows::gated_actions) check_gated_actions(row);
}

}  // namespace
}  // namespace section75
