// Section 75's family harness for the handlers 0x801E5320 to 0x801E96AC
// (260 functions): every one a row of one table or written by hand, each
// table's rows of this range through their family's check, and the module's
// own numbers for the rows whose checks do not pin them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>

#include "second_half_fixture.h"
#include "velquora/event_overlay/fade_cue.h"
#include "velquora/event_overlay/seconds_timer_gated_actions.h"
#include "velquora/event_overlay/section_075_rows.h"
#include "velquora/event_overlay/shot_timer_step.h"
#include "velquora/event_overlay/step_word_script.h"
#include "velquora/guest.h"
#include "velquora/section_285.h"

namespace section75 {
namespace {

namespace rows = velquora::event_overlay::section_75;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using namespace testbench::event_form;
using testbench::event_family::bits;

// Both ends are inclusive: the last address is itself a handler, and the range 0x801E8CA8 to
// 0x801E96AC in the count test includes it. The loops that go through in_range skip rows outside
// these bounds without a message, so moving a bound changes what is checked.
constexpr uint32_t first = 0x801E5320, last = 0x801E96AC;

// This range's rows of a table.
template <typename Table>
auto in_range(const Table& table) {
    // Indexing a const table gives a const reference, so decay_t strips both and the vector holds
    // plain copies of the rows. Callers can loop over the returned temporary directly, because a
    // range-for keeps it alive until the loop ends.
    std::vector<std::decay_t<decltype(table[0])>> out;
    for (const auto& row : table)
        if (row.address >= first && row.address <= last) out.push_back(row);
    // Rows keep their table order. A table without a row in the range gives an empty vector, not a
    // failure.
    return out;
}

// Adds nothing to the base fixture. It gives these tests a suite name of their own while the
// inherited SetUp records the actor services, so the exact call lists below also show a call to
// one of those that was not expected.
class SecondHalf75 : public Section75SecondHalfTest {};

// By the module's five ranges 32, 73, 64, 46 and 45.
TEST_F(SecondHalf75, EveryHandlerOfTheRangeIsARowOfOneTableOrWrittenByHand) {
    // Seeded with the six handwritten handlers, so a table row at one of those addresses is
    // reported as a duplicate just like a row found in two tables.
    std::set<uint32_t> seen(std::begin(second_half_by_hand), std::end(second_half_by_hand));
    // Filters the table to the range and enters its addresses in the shared set. insert gives
    // false in second when the address is already there. The row still counts in the returned
    // size, so a duplicate leaves its family's count right but makes the set smaller than 260.
    const auto add = [&](const auto& table) {
        const auto mine = in_range(table);
        for (const auto& row : mine) EXPECT_TRUE(seen.insert(row.address).second) << std::hex << row.address << " twice";
        return mine.size();
    };
    // The add calls run while this array is being initialised, so the set is complete before its
    // size is checked below. The expected sizes are written as sums of the per-range counts:
    // constant is 12 + 41 + 11 + 16 + 4 = 84 rows.
    const struct {
        const char* family;
        size_t rows, expected;
    } tables[] = {
        {"constant", add(rows::constant), 12 + 41 + 11 + 16 + 4},
        {"module_flag", add(rows::module_flag), 1 + 7 + 2},
        {"track_waits_gate", add(rows::track_waits_gate), 3 + 7 + 4 + 8},
        {"track_copy_gate", add(rows::track_copy_gate), 1 + 1 + 3},
        {"track_gate", add(rows::track_gate), 1 + 1},
        {"clock_gate", add(rows::clock_gate), 1 + 2},
        {"actor_gate", add(rows::actor_gate), 1 + 1 + 2},
        {"actor_step", add(rows::actor_step), 1 + 2},
        {"placement", add(rows::placement), 1 + 2 + 3},
        {"gated_actions", add(rows::gated_actions), 4 + 1 + 2 + 3},
        {"seconds_timer_gated_actions", add(rows::seconds_timer_gated_actions), 1 + 3},
        {"scene_flag_gate", add(rows::scene_flag_gate), 2 + 2},
        {"fade_cue", add(rows::fade_cue), 2},
        {"light_set_prelude", add(rows::light_set_prelude), 1},
        {"light_set", add(rows::light_set), 1},
        {"bank_load", add(rows::bank_load), 2},
        {"spawn_bank_object", add(rows::spawn_bank_object), 1},
        {"timed_message_start", add(rows::timed_message_start), 7 + 4},
        {"timed_message_gate", add(rows::timed_message_gate), 7 + 4},
        {"arm_waits", add(rows::arm_waits), 9 + 8},
        {"waits_gate", add(rows::waits_gate), 9 + 8},
        {"clear_waits", add(rows::clear_waits), 9 + 8},
        {"shot_timer_step", add(rows::shot_timer_step), 1},
        {"shot_setup", add(rows::shot_setup), 2},
        {"shot_interpolation", add(rows::shot_interpolation), 2},
        {"step_word_script", add(rows::step_word_script), 3 + 7 + 2},
    };
    for (const auto& t : tables) EXPECT_EQ(t.rows, t.expected) << t.family;
    // The family counts sum to 254, and the six handwritten handlers make 260. Duplicates do not
    // grow a set, so this total holds only when no address is shared.
    EXPECT_EQ(seen.size(), 260u);
    // The five counts also sum to 260, so an address lying between two ranges, such as one after
    // 0x801E5F60 and before 0x801E5FA4, would leave a range short.
    const struct {
        uint32_t first, last;
        size_t count;
    } ranges[] = {{0x801E5320, 0x801E5F60, 32}, {0x801E5FA4, 0x801E6EFC, 73}, {0x801E6F0C, 0x801E7D50, 64},
                  {0x801E7D60, 0x801E8C98, 46}, {0x801E8CA8, 0x801E96AC, 45}};
    for (const auto& r : ranges) {
        size_t in = 0;
        // The comparison adds 0 or 1, and both ends of the range count.
        for (const uint32_t a : seen) in += a >= r.first && a <= r.last;
        EXPECT_EQ(in, r.count) << std::hex << r.first;
    }
}

// Arming leaves the world's wait slots as the module's triples make them, so
// the gates and clears are checked in a test of their own.
TEST_F(SecondHalf75, ArmWaitsCopiesItsTriples) {
    for (const auto& row : in_range(rows::arm_waits)) check_arm_waits(row);
}

TEST_F(SecondHalf75, WaitsMessagesTrackGatesAndActorRowsPassTheirChecks) {
    // A loop over a family without rows in the range would pass without checking anything. The
    // counts in the first test are what guarantee that these loops have rows to run.
    for (const auto& row : in_range(rows::waits_gate)) check_waits_gate(row);
    for (const auto& row : in_range(rows::clear_waits)) check_clear_waits(row);
    for (const auto& row : in_range(rows::timed_message_start)) check_timed_message_start(row);
    for (const auto& row : in_range(rows::timed_message_gate)) check_timed_message_gate(row);
    for (const auto& row : in_range(rows::track_gate)) check_track_gate(row);
    for (const auto& row : in_range(rows::actor_gate)) check_actor_gate(row);
    for (const auto& row : in_range(rows::actor_step)) check_actor_step(row);
    for (const auto& row : in_range(rows::placement)) check_placement(row);
    for (const auto& row : in_range(rows::scene_flag_gate)) check_scene_flag_gate(row);
    for (const auto& row : in_range(rows::shot_setup)) check_shot_setup(row);
    for (const auto& row : in_range(rows::shot_interpolation)) check_shot_interpolation(row);
    for (const auto& row : in_range(rows::light_set)) check_light_set(row);
    // A row waiting for time 0 has no moment that is too early, since every event time reaches 0.
    // Such rows are left out here, and the zero waits have a test of their own below.
    for (const auto& row : in_range(rows::clock_gate))
        if (row.microseconds > 0) check_clock_gate(row);
    for (const auto& row : in_range(rows::module_flag)) {
        // The word starts at a nonzero value so that the zero expected after the call must come
        // from the handler. The state it returns is the row's n and not the word's old value 3.
        mem.write_u32(row.word, 3);
        const HandlerOutcome out = run_handler(row.address, 0, {{row.word, 4}});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(mem.u32(row.word), 0u) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty());
    }
}

// The clearing states: the step word each clears and the state it gives.
TEST_F(SecondHalf75, TheClearingStatesZeroTheStepWordOfTheScriptAfterThem) {
    // Six of these handlers clear the same word, 0x9E1C, and two share 0xA1A8, yet each gives a
    // different state. The word alone therefore cannot tell the cases apart; the returned n does.
    const struct {
        uint32_t address, word;
        int32_t n;
    } clears[] = {{0x801E5988, 0x9D44, 10}, {0x801E60E8, 0x9DC4, 10}, {0x801E63A0, 0x9E1C, 4},  {0x801E6658, 0x9E1C, 12},
                  {0x801E67F0, 0x9E1C, 16}, {0x801E6964, 0x9E1C, 22}, {0x801E6A2C, 0x9E1C, 24}, {0x801E6B18, 0x9E1C, 27},
                  {0x801E8734, 0xA1A8, 5},  {0x801E89EC, 0xA1A8, 13}};
    for (const auto& c : clears) {
        // Written again for each case because the case before may have left the same shared word
        // at 0, which would let a handler that clears nothing pass.
        mem.write_u32(at(c.word), 0xFFFFFFFF);
        const HandlerOutcome out = run_handler(c.address, 0, {{at(c.word), 4}});
        EXPECT_EQ(out.v0, c.n) << std::hex << c.address;
        EXPECT_EQ(mem.u32(at(c.word)), 0u) << std::hex << c.address;
    }
}

// Event time 0 passes on the first call: 0x801E5C5C gives 17, 0x801E6D18 6.
TEST_F(SecondHalf75, TheClockWaitsAtZeroPassOnTheirFirstCall) {
    const struct {
        uint32_t address;
        int32_t next;
    } cases[] = {{0x801E5C5C, 17}, {0x801E6D18, 6}};
    for (const auto& c : cases) {
        world->set_clock_us(0);
        const HandlerOutcome out = run_handler(c.address, 24);
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        // The event time is a 64-bit count of microseconds passed as two words, the high one in a0
        // and the low one in a1, so time 0 shows as two zeros.
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 0}));
    }
    // The clock stands one microsecond below two seconds for this call, and the returned state
    // alone is checked.
    world->set_clock_us(1'999'999);
    EXPECT_EQ(run_handler(0x801E6D70, 24).v0, 8);
}

// Track 0 signed, no waits asked: 0x801E73FC (S 14: 22/23), 0x801E8DA4 (S 10: 3/4).
TEST_F(SecondHalf75, TheTrackZeroGatesTestSignedWithoutWaits) {
    const struct {
        uint32_t address;
        int32_t s, self;
    } gates[] = {{0x801E73FC, 14, 22}, {0x801E8DA4, 10, 3}};
    for (const auto& g : gates) {
        // The two negative states would count as huge values in an unsigned comparison and pass
        // the gate, so they pin the signed test. The values around s pin the boundary as greater
        // or equal: with s 14, state 13 gives 22, while 14 and 15 give 23.
        for (const int32_t state : {INT_MIN, -1, 0, g.s - 1, g.s, g.s + 1, INT_MAX}) {
            world->set_state(0, 0, state);
            world->arm({{5, 0, 99}});  // an armed wait that is not reached
            const HandlerOutcome out = run_handler(g.address, 24);
            EXPECT_EQ(out.v0, state >= g.s ? g.self + 1 : g.self) << std::hex << g.address << " at " << std::dec << state;
            // The track read must be the sole call. A handler that also asked about the armed wait
            // would add an entry to this list.
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
            EXPECT_EQ(out.calls[0].a0, 0u);
        }
    }
}

// The camera machine's shots and views: the module floats and constants as
// the module gives them, 0x801E7C98's target standing still.
TEST_F(SecondHalf75, TheCameraShotsAndViewsTakeTheModulesNumbers) {
    // The first shot runs with the interpolation service answering 0 and the last one with it
    // answering 1, so both answers are covered. The answer has to be set before the handler runs.
    world->set_answer(s285::interpolate_camera_shot_address, 0);
    HandlerOutcome out = run_handler(0x801E79A4, eo::shot_interpolation_frame_size, {}, eo::shot_interpolation_frame_ra);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(out.calls.size(), 1u);
    // In the MIPS o32 calling convention the first two float arguments travel in f12 and f14, and
    // the third and fourth go in a2 and a3 as raw bits. That is why the last two are compared
    // through bits, and why the remaining ten floats are read from the stack.
    EXPECT_EQ(out.calls[0].f12, 0.0f);
    EXPECT_EQ(out.calls[0].f14, 3.0f);
    EXPECT_EQ(out.calls[0].a2, bits(19.3f));
    EXPECT_EQ(out.calls[0].a3, bits(54.4f));
    const float first_shot[10] = {float_at(0xAB44), float_at(0xAB48), float_at(0xAB4C), float_at(0xAB50), float_at(0xAB54),
                                  float_at(0xAB58), float_at(0xAB5C), float_at(0xAB60), float_at(0xAB64), 7.5f};
    // Comparing bit patterns asks for the exact float the module holds, without any tolerance.
    for (int w = 0; w < 10; ++w) EXPECT_EQ(stack_word(0, w), bits(first_shot[w])) << w;
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    out = run_handler(0x801E7C98, eo::shot_interpolation_frame_size, {}, eo::shot_interpolation_frame_ra);
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_address}) << "no restart";
    EXPECT_EQ(out.calls[0].f14, 3.5f);
    EXPECT_EQ(out.calls[0].a2, bits(11.2f));
    EXPECT_EQ(out.calls[0].a3, bits(41.0f));
    // Words 4 to 6 and words 7 to 9 name the same three module floats, 0xAB80 to 0xAB88. The
    // target therefore starts and ends at one point, while the other coordinates still change.
    const float last_shot[10] = {float_at(0xAB8C), float_at(0xAB90), 58.5f,           float_at(0xAB94), float_at(0xAB80),
                                 float_at(0xAB84), float_at(0xAB88), float_at(0xAB80), float_at(0xAB84), float_at(0xAB88)};
    for (int w = 0; w < 10; ++w) EXPECT_EQ(stack_word(0, w), bits(last_shot[w])) << w;

    const struct {
        uint32_t address;
        float eye[3], target[3];
        int32_t n;
    } views[] = {{0x801E7ABC, {float_at(0xAB68), 2.0f, 10.9f}, {float_at(0xAB6C), float_at(0xAB70), -10.7f}, 5},
                 {0x801E7BC0, {float_at(0xAB74), 41.0f, 51.8f}, {float_at(0xAB78), float_at(0xAB7C), -7.3f}, 8}};
    for (const auto& v : views) {
        out = run_handler(v.address, 24);
        EXPECT_EQ(out.v0, v.n);
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::set_camera_eye_address, s285::set_camera_target_address}));
        // Call 0 sets the eye and call 1 the target, in the order the address list above has just
        // confirmed. Both take x in f12, y in f14 and z as raw bits in a2.
        for (int k = 0; k < 2; ++k) {
            const float* xyz = k == 0 ? v.eye : v.target;
            EXPECT_EQ(out.calls[k].f12, xyz[0]);
            EXPECT_EQ(out.calls[k].f14, xyz[1]);
            EXPECT_EQ(out.calls[k].a2, bits(xyz[2]));
        }
    }
    out = run_handler(0x801E7C70, 24);
    EXPECT_EQ(out.v0, 10);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_shot_timer_address});
}

// The message machines' records and triples at their module offsets.
TEST_F(SecondHalf75, TheMessagesAndWaitListsAreTheModulesRecords) {
    // These eleven entries match the 7 + 4 message starts counted in the first test. The records
    // are offsets into the module, which at turns into guest addresses.
    const struct {
        uint32_t address, record;
        int32_t n;
    } messages[] = {{0x801E6F1C, 0x7AE0, 2},  {0x801E70D0, 0x7B78, 9},  {0x801E72B0, 0x7CCC, 17}, {0x801E74D4, 0x7D68, 26},
                    {0x801E76A0, 0x7ECC, 34}, {0x801E7804, 0x7F68, 43}, {0x801E7898, 0x8028, 48}, {0x801E8FEC, 0x8088, 5},
                    {0x801E91B8, 0x81A8, 13}, {0x801E9384, 0x82A0, 21}, {0x801E9550, 0x832C, 29}};
    for (const auto& m : messages) {
        const HandlerOutcome out = run_handler(m.address, 24);
        EXPECT_EQ(out.v0, m.n) << std::hex << m.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_timed_message_address});
        EXPECT_EQ(out.calls[0].f12, 0.0f);
        // The record pointer is the second argument. The leading float in f12 still uses up the
        // first argument slot, so the pointer arrives in a1 and a0 carries nothing to check.
        EXPECT_EQ(out.calls[0].a1, at(m.record)) << std::hex << m.address;
    }
    // The lists lie end to end within each machine, at 12 bytes a triple. Three triples at 0x9F0C
    // take 0x24 bytes and lead to 0x9F30, and two at 0x9F78 take 0x18 and lead to 0x9F90. A wrong
    // count or offset here breaks that chain.
    const struct {
        uint32_t address, list, count;
        int32_t n;
    } arms[] = {{0x801E6F80, 0x9F0C, 3, 4},  {0x801E703C, 0x9F30, 3, 7},  {0x801E715C, 0x9F54, 3, 12},
                {0x801E7218, 0x9F78, 2, 15}, {0x801E733C, 0x9F90, 2, 20}, {0x801E743C, 0x9FA8, 2, 24},
                {0x801E7560, 0x9FC0, 2, 29}, {0x801E7620, 0x9FD8, 1, 32}, {0x801E772C, 0x9FE4, 1, 37},
                {0x801E8F6C, 0xA238, 1, 3},  {0x801E9078, 0xA244, 1, 8},  {0x801E9120, 0xA250, 2, 11},
                {0x801E9244, 0xA268, 2, 16}, {0x801E9304, 0xA280, 1, 19}, {0x801E9410, 0xA28C, 1, 24},
                {0x801E94B8, 0xA298, 2, 27}, {0x801E95DC, 0xA2B0, 2, 32}};
    for (const auto& a : arms) {
        // The handlers are not run here. The arming test above checks them against their rows, so
        // this one ties the rows themselves to fixed numbers.
        const auto row = std::find_if(std::begin(rows::arm_waits), std::end(rows::arm_waits),
                                      [&](const eo::ArmWaitsRow& r) { return r.address == a.address; });
        // Must be an assertion that stops the test, because the lines below dereference the
        // iterator and the end of the table is not a row.
        ASSERT_NE(row, std::end(rows::arm_waits)) << std::hex << a.address;
        EXPECT_EQ((std::vector<uint32_t>{row->list, row->count, static_cast<uint32_t>(row->n)}),
                  (std::vector<uint32_t>{at(a.list), a.count, static_cast<uint32_t>(a.n)}))
            << std::hex << a.address;
        EXPECT_FALSE(row->clears_first);
    }
}


// The keyed-timer gates: short of S only the test; at S their steps in
// order (the unblock ahead of the fade), the timer stopped in that call.
TEST_F(SecondHalf75, TheTimerGatesActInOrderOnTheFirstCallAtTheirTime) {
    const uint32_t reached = s60::event_timer_reached_seconds_address, stop = s60::stop_event_timer_address;
    const uint32_t fade = s285::start_event_screen_fade_address;
    // Each entry lists the calls expected after the timer test, in order. A mode of 0 means that
    // no fade is expected, and it also selects the smaller stack frame when the handler is run.
    const struct {
        uint32_t address, key;
        uint64_t hold_us;
        float seconds;
        std::vector<uint32_t> calls;  // after the test
        uint32_t mode;                // the fade's, 0: none
        bool unblocks;
        int32_t self;
    } gates[] = {
        {0x801E794C, 0, 1'000'000, 1.0f, {stop, s285::start_shot_timer_address}, 0, true, 1},
        {0x801E8CEC, 6, 1'000'000, 1.0f, {fade, stop, s285::play_event_sound_address}, 2, true, 1},
        {0x801E8E28, 6, 2'500'000, 2.5f, {fade, stop}, 1, true, 5},
        {0x801E8F20, 7, 4'000'000, 4.0f, {stop}, 0, false, 1},
    };
    // Compares the whole table, not just this range's rows, so a row added for any address fails
    // here until it has an entry in gates.
    ASSERT_EQ(std::size(rows::seconds_timer_gated_actions), std::size(gates));
    // An arbitrary marker pointer. It is expected back as the first argument of the fade call,
    // which shows that the handler read this word.
    mem.write_u32(event_task_word, 0x80655500);
    std::vector<uint32_t> input_at_fade;
    // Reads the input block at the moment the fade is called. Looking at it after the handler
    // returns could not tell whether the unblock came before or after the fade.
    world->stand_in_for(285, fade, [&](uint8_t*, zephr_context*) { input_at_fade.push_back(mem.u16(input_block)); });
    for (const auto& g : gates) {
        // A fade takes seven arguments, three of them on the stack, so those handlers need the
        // larger frame and keep the return address at a different offset.
        const uint32_t frame = g.mode ? eo::motion_frame_size : 24, ra = g.mode ? eo::motion_frame_ra : 0x14;
        // The timer starts at 7 seconds, not 0, so that elapsed time and clock time differ. For a
        // hold of one second the gate must refuse at 7,999,999 and pass at 8,000,000; a handler
        // comparing the clock itself would pass too early.
        start_timer_at(g.key, 0, 7'000'000);
        mem.write_u16(input_block, 0x0101);
        world->set_clock_us(7'000'000 + g.hold_us - 1);
        HandlerOutcome out = run_handler(g.address, frame, with_timers({}), ra);
        EXPECT_EQ(out.v0, g.self) << std::hex << g.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{reached}) << std::hex << g.address;
        // The seconds are a float, but they follow two integer arguments, so the calling
        // convention puts their raw bits in a2 and not in a float register.
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{g.key, 0, bits(g.seconds)}));
        EXPECT_EQ(mem.u16(input_block), 0x0101u);
        world->set_clock_us(7'000'000 + g.hold_us);
        // Drops what an earlier gate recorded. Otherwise the second gate with a fade would find
        // two entries and fail the comparison with a single 0.
        input_at_fade.clear();
        // Here the input block is listed with the timers, since a gate that passes may clear it.
        // The call one microsecond earlier leaves it out.
        out = run_handler(g.address, frame, with_timers({{input_block, 2}}), ra);
        EXPECT_EQ(out.v0, g.self + 1) << std::hex << g.address;
        std::vector<uint32_t> expected = {reached};
        expected.insert(expected.end(), g.calls.begin(), g.calls.end());
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << g.address;
        EXPECT_EQ(mem.u16(input_block), g.unblocks ? 0u : 0x0101u) << std::hex << g.address;
        // Starts at 1 because entry 0 is the timer test, whose arguments were checked on the call
        // before.
        for (size_t i = 1; i < out.calls.size(); ++i) {
            const testbench::ServiceCall& c = out.calls[i];
            if (c.address == stop) {
                EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1}), (std::vector<uint32_t>{g.key, 0}));
            }
            if (c.address == s285::play_event_sound_address) {
                EXPECT_EQ(c.a0, 113u);
            }
            if (c.address != fade) continue;
            EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{0x80655500u, 0, 0, 0}));
            // Stack words are read by call index, so they must belong to the fade's own entry i,
            // whose position differs between gates with other call orders.
            EXPECT_EQ((std::vector<uint32_t>{stack_word(i, 0), stack_word(i, 1), stack_word(i, 2)}), (std::vector<uint32_t>{30, 0, g.mode}));
            EXPECT_EQ(input_at_fade, std::vector<uint32_t>{0}) << "the unblock comes first";
        }
    }
}

// The clock-and-fade gates: SELF while a fade runs (nothing else asked) or
// the clock is short; then the unblock and the black fade.
TEST_F(SecondHalf75, TheClockAndFadeGatesWaitForTheFadeByteThenTheClock) {
    const uint32_t fade = s285::start_event_screen_fade_address;
    const struct {
        uint32_t address, time, mode;
        int32_t self;
    } gates[] = {{0x801E6C34, 0, 2, 0}, {0x801E6E4C, 6'000'000, 1, 19}};
    mem.write_u32(event_task_word, 0x80655500);
    for (const auto& g : gates) {
        // The value 0x80 has just the top bit set. It shows that any nonzero byte means a running
        // fade, where a test for 1 or for a positive signed byte would let it through.
        for (const uint8_t flag : {uint8_t{0}, uint8_t{1}, uint8_t{0x80}}) {
            for (const bool reached : {false, true}) {
                if (g.time == 0 && !reached) continue;  // every event time reaches 0
                mem.write_u8(fade_byte, flag);
                // Restored every round because a passing gate clears it, and a later round that
                // must not pass expects to find 0x0101 untouched.
                mem.write_u16(input_block, 0x0101);
                // The time is unsigned, so time - 1 would wrap for a time of 0; the skip above
                // keeps that case away. For 0x801E6E4C the clock stands at 5,999,999, which gives
                // 19, and then at 6,000,000, which gives 20.
                world->set_clock_us(reached ? g.time : g.time - 1);
                const HandlerOutcome out = run_handler(g.address, eo::fade_frame_size, {{input_block, 2}}, eo::fade_frame_ra);
                const bool passes = flag == 0 && reached;
                EXPECT_EQ(out.v0, passes ? g.self + 1 : g.self) << std::hex << g.address;
                // Built in the order the handler must work: a running fade ends it before any
                // call, a clear byte leads to the clock test, and the fade follows only when the
                // clock has been reached.
                std::vector<uint32_t> expected;
                if (flag == 0) expected.push_back(s60::event_clock_reached_us_address);
                if (passes) expected.push_back(fade);
                ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << g.address;
                EXPECT_EQ(mem.u16(input_block), passes ? 0u : 0x0101u);
                if (!passes) continue;
                EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, g.time}));
                EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
                          (std::vector<uint32_t>{0x80655500u, 0, 0, 0}));
                EXPECT_EQ((std::vector<uint32_t>{stack_word(1, 0), stack_word(1, 1), stack_word(1, 2)}),
                          (std::vector<uint32_t>{30, 0, g.mode}));
            }
        }
    }
}

// The timer starts: behind the fade byte (0x801E8CA8: 0/1, 0x801E8DE4: 4/5)
// or not (0x801E791C timer (0, 0), 0x801E8EF0 timer (7, 0), both 1).
TEST_F(SecondHalf75, TheTimerStartsBehindTheFadeByteOrNot) {
    // The two handlers without a gate also run with all three fade bytes, which shows that a
    // running fade does not hold them back.
    const struct {
        uint32_t address, key;
        bool gated;
        int32_t self;
    } starts[] = {{0x801E8CA8, 6, true, 0}, {0x801E8DE4, 6, true, 4}, {0x801E791C, 0, false, 0}, {0x801E8EF0, 7, false, 0}};
    for (const auto& s : starts) {
        for (const uint8_t flag : {uint8_t{0}, uint8_t{1}, uint8_t{0x80}}) {
            mem.write_u8(fade_byte, flag);
            const HandlerOutcome out = run_handler(s.address, eo::gated_actions_frame_size, with_timers({}), eo::gated_actions_frame_ra);
            const bool starts_now = !s.gated || flag == 0;
            EXPECT_EQ(out.v0, starts_now ? s.self + 1 : s.self) << std::hex << s.address;
            if (!starts_now) {
                // A gated start that finds a fade running must not touch the timer service at all;
                // it returns its own state and is tried again.
                EXPECT_TRUE(out.calls.empty());
                continue;
            }
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::start_event_timer_address});
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{s.key, 0}));
            // Stops the timer that this round started, using the same key pair, so that the next
            // round does not begin with it still running.
            velquora::guest::call_guest(rdram(), &ctx, velquora::section_60::stop_event_timer, s.key, 0u);
        }
    }
}

}  // namespace
}  // namespace section75
