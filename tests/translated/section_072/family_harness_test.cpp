// Section 72's family harness: every row of every family table through
// get_function in the cases that tell its results apart, on hostile
// services, with its calls in order, its frame, the caller's home words, the
// callee-saved registers and the memory it may change; and the module's own
// numbers for the rows whose family checks do not pin them (the sixteen
// camera shots, the camera move, the gates at event time 0).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "section72_fixture.h"
#include "velquora/event_overlay/section_072_rows.h"
#include "velquora/section_285.h"

namespace section72 {
namespace {

namespace rows = velquora::event_overlay::section_72;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;

// The handlers written by hand (the rest are rows).
const uint32_t hand_written[] = {0x801E2FCC, 0x801E3228, 0x801E3274, 0x801E345C, 0x801E394C, 0x801E3BE8,
                                 0x801E3D30, 0x801E3F3C, 0x801E3FA0, 0x801E4630, 0x801E4A68};

// Adds two checks for rows that the inherited family checks do not pin: a placement that touches
// only y, and a clock gate whose event time is 0. Both take one row and are called from the table
// loops below, so a failure has to print the row's address to be traced.
class FamilyHarness72 : public Section72Test {
protected:
    // The ground step: y of actor 1's record 0.0, nothing else; N. Without
    // the record it writes nothing and still gives N.
    void check_ground_step(const eo::PlacementRow& row) {
        // The mask must be exactly 0x2, because the run below allows a store to y alone and
        // compares nothing else. A row with more fields stops here; the assertion leaves this
        // helper, not the test, so the caller's loop goes on with the next row.
        ASSERT_EQ(row.fields, 0x2u);
        cast.build_chain(3);
        const uint32_t kind = testbench::EventCast::kind(1);
        // The one range the handler may change is the four bytes of y at +8; x at +4 and z at +0xC
        // lie outside it, so a store to either counts as a failure.
        HandlerOutcome out = run_motion_frame(row.address, {{kind + 8, 4}});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(mem.f32(kind + 8), 0.0f) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty());
        // The same handler runs again with the object gone and with no range given, so the result
        // must still be N while no store to the record is permitted.
        cast.remove_object(1);
        out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address << " without its object";
    }
    // A clock gate at time 0 passes on its first call, whatever the clock.
    void check_clock_at_zero(const eo::ClockGateRow& row) {
        // The last value has a low word of 0 and a high word of 1, which takes the gate past the
        // 32-bit range of the clock. The first is equal to the gate's own time, so reaching the
        // time exactly has to count as passing.
        for (const uint64_t now : {uint64_t{0}, uint64_t{33'333}, uint64_t{0x100000000ull}}) {
            world->set_clock_us(now);
            const HandlerOutcome out = run_handler(row.address, 24);
            // A gate that passes gives N + 1, the next state; N would mean it is still waiting,
            // which must not happen for a time of 0.
            EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address << " at " << std::dec << now;
            // At least one call rather than exactly one, since a gate may go on to further calls
            // once it passes. The size must be settled before calls[0] is read.
            ASSERT_GE(out.calls.size(), 1u);
            // The time goes over in two registers, with the microseconds of the gates in this
            // module in a1, so time 0 shows as two zero words.
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].address, out.calls[0].a0, out.calls[0].a1}),
                      (std::vector<uint32_t>{s60::event_clock_reached_us_address, 0, 0}));
        }
    }
};

// Every one of the module's 252 functions is a row of exactly one table or
// written by hand, and each of them is registered at its address.
TEST_F(FamilyHarness72, EveryFunctionOfTheModuleIsARowOfOneTableOrWrittenByHand) {
    // Holds distinct addresses while total counts rows visited. Keeping both is what exposes a
    // duplicate: a row listed twice raises total but not the size of the set.
    std::set<uint32_t> seen;
    size_t total = 0;
    // Generic because each table has its own row type; all it needs from a row is an address
    // member. Besides returning the table's size it fills seen and total, so it has to run exactly
    // once per table.
    const auto add = [&](const auto& table) {
        for (const auto& row : table) {
            ++total;
            // insert gives false in second when the address is already there, whether from this
            // table or an earlier one.
            EXPECT_TRUE(seen.insert(row.address).second) << std::hex << row.address << " twice";
        }
        return std::size(table);
    };
    // The add calls run while this array is initialised, in the order written, so seen and total
    // are complete before the checks below. The expected counts sum to 241, and the 11 handwritten
    // handlers bring that to 252. A row added, removed or moved to another family needs its count
    // changed here.
    const struct {
        const char* family;
        size_t rows, expected;
    } tables[] = {
        {"constant", add(rows::constant), 121},
        {"shot_interpolation", add(rows::shot_interpolation), 4},
        {"camera_shot_steps", add(rows::camera_shot_steps), 12},
        {"track_waits_gate", add(rows::track_waits_gate), 9},
        {"shot_setup", add(rows::shot_setup), 1},
        {"clock_gate", add(rows::clock_gate), 9},
        {"light_set_prelude", add(rows::light_set_prelude), 1},
        {"light_set", add(rows::light_set), 1},
        {"bank_load", add(rows::bank_load), 1},
        {"track_copy_gate", add(rows::track_copy_gate), 4},
        {"placement_float_sources", add(rows::placement_float_sources), 3},
        {"actor_gate", add(rows::actor_gate), 6},
        {"clock_motion_gate", add(rows::clock_motion_gate), 2},
        {"actor_step", add(rows::actor_step), 4},
        {"gated_actions", add(rows::gated_actions), 14},
        {"placement", add(rows::placement), 3},
        {"scalar_shot_move", add(rows::scalar_shot_move), 1},
        {"scene_flag_gate", add(rows::scene_flag_gate), 10},
        {"fade_start_sound", add(rows::fade_start_sound), 2},
        {"timed_message_start", add(rows::timed_message_start), 6},
        {"timed_message_gate", add(rows::timed_message_gate), 6},
        {"arm_waits", add(rows::arm_waits), 7},
        {"waits_gate", add(rows::waits_gate), 7},
        {"clear_waits", add(rows::clear_waits), 7},
    };
    // Checked per family because the overall total would not notice a row that moved from one
    // table to another.
    for (const auto& t : tables) EXPECT_EQ(t.rows, t.expected) << t.family;
    // Puts the handwritten addresses into the same set, so a handler that exists both as a row and
    // by hand is reported.
    for (uint32_t a : hand_written) EXPECT_TRUE(seen.insert(a).second) << std::hex << a << " is also a row";
    // Compares visits first and distinct addresses next. One row listed twice and another left out
    // would still give 252 visits, but only 251 distinct addresses.
    EXPECT_EQ(total + std::size(hand_written), size_t{function_count});
    EXPECT_EQ(seen.size(), size_t{function_count});
    // The lookup takes a signed address. These addresses have their top bit set, so the cast turns
    // them into negative numbers with the same 32 bits.
    for (uint32_t a : seen) EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(a)), nullptr) << std::hex << a;
}

// The loops run over whole tables, so a row added to a family is checked without a change here.
// The same holds for the table tests that follow.
TEST_F(FamilyHarness72, StatesTrackGatesAndPredicates) {
    for (const auto& row : rows::constant) check_constant(row);
    for (const auto& row : rows::track_waits_gate) check_track_waits_gate(row);
    for (const auto& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness72, ClockGatesWithTheirShotTimerAndSounds) {
    for (const auto& row : rows::clock_gate) {
        // The clock is unsigned and has no value below 0, so a row at time 0 has no waiting case
        // that could be told from the passing one. It goes to the check that expects a pass at
        // once.
        if (row.microseconds == 0) check_clock_at_zero(row);
        else check_clock_action(row);
    }
}

// These checks take the values to expect from the rows themselves; the shot test further down
// compares the same handlers with numbers written out independently of the tables.
TEST_F(FamilyHarness72, CameraShotsAndView) {
    for (const auto& row : rows::shot_interpolation) check_shot_interpolation(row);
    for (const auto& row : rows::camera_shot_steps) check_camera_shot_steps(row);
    for (const auto& row : rows::shot_setup) check_shot_setup(row);
}

TEST_F(FamilyHarness72, LightsAndBank) {
    for (const auto& row : rows::light_set_prelude) check_light_set_prelude(row);
    for (const auto& row : rows::light_set) check_light_set(row);
    for (const auto& row : rows::bank_load) check_bank_load(row);
}

TEST_F(FamilyHarness72, ActorPlacementsGatesAndSteps) {
    // The three rows here carry positions that come from module floats and have their own check.
    // The three rows of the placement table write y alone and go through the ground step check in
    // the last loop.
    for (const auto& row : rows::placement_float_sources) check_placement_float_sources(row);
    for (const auto& row : rows::actor_gate) check_actor_gate(row);
    for (const auto& row : rows::clock_motion_gate) check_clock_motion_gate(row);
    for (const auto& row : rows::actor_step) check_actor_step(row);
    for (const auto& row : rows::placement) check_ground_step(row);
}

TEST_F(FamilyHarness72, FadeGates) {
    // Stored before the loops so that the first fade row already finds a non-zero event task word.
    mem.write_u32(testbench::event_form::event_task_word, 0x80655500);
    for (const auto& row : rows::scene_flag_gate) check_scene_flag_gate(row);
    for (const auto& row : rows::fade_start_sound) check_fade_start_sound(row);
}

TEST_F(FamilyHarness72, MessagesAndWaits) {
    for (const auto& row : rows::timed_message_start) check_timed_message_start(row);
    for (const auto& row : rows::timed_message_gate) check_timed_message_gate(row);
    for (const auto& row : rows::waits_gate) check_waits_gate(row);
    for (const auto& row : rows::clear_waits) check_clear_waits(row);
    for (const auto& row : rows::arm_waits) check_arm_waits(row);  // last: it leaves its triples armed
}

// ---- the module's numbers ------------------------------------------------------

// The sixteen shots as the module's tables give them: end time, eye start and
// end, target start and end (mK the module float at offset K), whether the
// shot restarts the timer, SELF. The start time is 0.0 in every shot.
struct ShotCase {
    uint32_t address;
    // One end time and four groups of three make thirteen numbers. The order is the order of the
    // arguments after the start time, so swapping two groups would change what the test demands.
    const char* values;  // end | eye start | eye end | target start | target end
    // True where the call that ends the shot also starts the timer again for the shot that
    // follows.
    bool restart;
    // The result while the shot is still running; the call that ends it gives one more. The row
    // with 29 ends with 30, which is the self of the row after it.
    int32_t self;
};
// Twelve shots restart the timer and four do not, which matches the sizes of the camera_shot_steps
// and shot_interpolation tables. Where the two target groups are equal, as in the first row, the
// target stands still while the eye moves.
const ShotCase shots[] = {
    {0x801E1C14, "4.0 | -11.5 48.5 m4CC4 | m4CC8 m4CCC m4CD0 | m4CB8 m4CBC m4CC0 | m4CB8 m4CBC m4CC0", true, 1},
    {0x801E1CC8, "4.0 | -65.1 64.9 10.5 | m4CD4 m4CD8 m4CDC | m4CE0 m4CE4 m4CE8 | -40.5 m4CEC m4CF0", true, 2},
    {0x801E1D9C, "3.0 | 10.3 1.5 m4CF4 | m4CF8 m4CFC m4D00 | m4D04 10.0 m4D08 | m4D0C m4D10 m4D14", true, 3},
    {0x801E1E6C, "2.0 | -5.3 46.4 m4D18 | m4D1C m4D20 m4D24 | -44.0 m4D28 m4D2C | -42.5 m4D30 m4D34", true, 4},
    {0x801E1F40, "3.0 | 8.7 3.4 m4D38 | m4D3C m4D40 m4D44 | m4D48 m4D4C m4D50 | m4D54 m4D58 m4D5C", false, 5},
    {0x801E216C, "m4D68 | -46.6 108.6 -20.5 | m4D6C 37.0 m4D70 | m4D74 m4D78 14.0 | m4D7C m4D80 -0.5", true, 12},
    {0x801E2240, "4.0 | -9.2 38.2 m4D84 | m4D88 m4D8C m4D90 | m4D94 m4D98 m4D9C | m4DA0 m4DA4 m4DA8", true, 13},
    {0x801E2314, "m4DB4 | 31.4 5.8 m4DB8 | m4DBC m4DC0 m4DC4 | m4DAC 4.5 m4DB0 | m4DAC 4.5 m4DB0", false, 14},
    {0x801E2418, "m4DCC | 23.6 12.5 m4DD0 | m4DD4 m4DD8 m4DDC | 4.0 m4DE0 6.5 | m4DE4 m4DE8 m4DEC", false, 16},
    {0x801E28DC, "m4E44 | 5.7 3.6 m4E48 | m4E4C 3.5 m4E50 | m4E40 m4E54 m4E58 | m4E40 m4E5C 0.0", true, 29},
    {0x801E29A0, "m4E6C | m4E60 8.8 m4E70 | m4E74 m4E78 -17.0 | m4E64 m4E68 m4E60 | m4E64 m4E68 m4E60", true, 30},
    {0x801E2A58, "m4E80 | 5.5 3.5 m4E84 | m4E88 m4E8C m4E90 | m4E7C m4E94 m4E98 | m4E7C m4E9C m4EA0", true, 31},
    {0x801E2B1C, "m4EB0 | 0.6 15.2 m4EB4 | 0.5 13.0 m4EB8 | m4EA4 m4EA8 m4EAC | m4EA4 m4EA8 m4EAC", true, 32},
    {0x801E2BD8, "2.0 | 5.3 3.3 m4EC0 | 5.0 m4EC4 -41.0 | m4EBC m4EC8 m4ECC | m4EBC m4ED0 1.5", true, 33},
    {0x801E2CA4, "m4EE0 | 0.6 14.9 m4EE4 | 0.5 15.0 m4EE8 | m4ED4 m4ED8 m4EDC | m4ED4 m4ED8 m4EDC", true, 34},
    {0x801E2D60, "5.0 | 5.0 3.1 m4EF0 | m4EF4 5.0 m4EF8 | m4EEC m4EFC 1.5 | m4EEC m4F00 m4F04", false, 35},
};

// The thirteen floats of a shot's text, as the handler must pass them after
// the start time: a constant, or the image's float at mK.
std::vector<float> shot_values(const char* text) {
    std::vector<float> values;
    std::istringstream in(text);
    // Words are split at white space, so a bar needs a space on both sides; joined to a number it
    // would not be skipped and the number would be misread.
    for (std::string word; in >> word;) {
        if (word == "|") continue;
        // For m4CC4 the m is dropped, 4CC4 is read as hexadecimal and the float at offset 0x4CC4
        // is taken. Other words go straight to single precision by strtof, which gives 0.0 for
        // text it cannot read instead of failing.
        values.push_back(word[0] == 'm' ? float_at(static_cast<uint32_t>(std::stoul(word.substr(1), nullptr, 16)))
                                        : std::strtof(word.c_str(), nullptr));
    }
    return values;
}

TEST_F(FamilyHarness72, TheSixteenShotsPassTheModulesVectorsAndRestartOnlyOnNext) {
    for (const ShotCase& shot : shots) {
        const std::vector<float> v = shot_values(shot.values);
        // A missing or extra number in the text stops the test here, before the indexes 0 to 12
        // below are used.
        ASSERT_EQ(v.size(), 13u) << std::hex << shot.address;
        // done serves both as the service's answer and as the amount added to self: shot 5 gives 5
        // while it runs and 6 when it ends.
        for (int done = 0; done < 2; ++done) {
            world->set_answer(s285::interpolate_camera_shot_address, done);
            const HandlerOutcome out =
                run_handler(shot.address, eo::shot_interpolation_frame_size, {}, eo::shot_interpolation_frame_ra);
            EXPECT_EQ(out.v0, shot.self + done) << std::hex << shot.address;
            std::vector<uint32_t> expected = {s285::interpolate_camera_shot_address};
            // The restart may follow only an interpolation that reports its end. Restarting on a
            // running shot would set its time back on each call, and it could never finish.
            if (done && shot.restart) expected.push_back(s285::start_shot_timer_address);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << shot.address;
            const testbench::ServiceCall& c = out.calls[0];
            // Compared as bits because -0.0 equals 0.0 as a float, and the start time must be
            // plain 0.0.
            EXPECT_EQ(bits(c.f12), bits(0.0f)) << std::hex << shot.address;
            EXPECT_EQ(c.f14, v[0]) << std::hex << shot.address;
            // By the MIPS calling convention the first two floats go in f12 and f14, the next two
            // as raw bits in a2 and a3, and the rest on the stack. Hence these registers are
            // compared with bit patterns and not with floats.
            EXPECT_EQ(c.a2, bits(v[1])) << std::hex << shot.address;
            EXPECT_EQ(c.a3, bits(v[2])) << std::hex << shot.address;
            // Ten stack words carry the remaining values: word 0 is v[3], the z of the eye's
            // start, and word 9 is v[12], the z of the target's end.
            for (int w = 0; w < 10; ++w)
                EXPECT_EQ(stack_word(0, w), bits(v[3 + static_cast<size_t>(w)])) << std::hex << shot.address << " word " << w;
        }
    }
}

// The light set: one light of colour (75, 127, 255) and direction (0, -30,
// 80), ambient (40, 40, 40); 2.
TEST_F(FamilyHarness72, TheLightSetIsOneLightAndTheAmbient) {
    const HandlerOutcome out = run_handler(0x801E2EA4, 24);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::set_event_light_count_address, s60::set_event_light_color_address,
                                                                s60::set_event_light_direction_address,
                                                                s60::set_event_ambient_color_address}));
    // Reads the registers as signed words so that the direction's -30 can be written as such;
    // unsigned, it would be 0xFFFFFFE2.
    const auto args = [&](size_t i) {
        const testbench::ServiceCall& c = out.calls[i];
        return std::vector<int32_t>{static_cast<int32_t>(c.a0), static_cast<int32_t>(c.a1), static_cast<int32_t>(c.a2),
                                    static_cast<int32_t>(c.a3)};
    };
    EXPECT_EQ(out.calls[0].a0, 1u);
    // The leading 0 is the index of the light, and the colour follows it in a1 to a3. The
    // direction is passed in the same layout.
    EXPECT_EQ(args(1), (std::vector<int32_t>{0, 75, 127, 255}));
    EXPECT_EQ(args(2), (std::vector<int32_t>{0, 0, -30, 80}));
    // The ambient colour belongs to no light, so there is no index and its three channels begin at
    // a0. a3 is left out of the comparison.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1, out.calls[3].a2}), (std::vector<uint32_t>{40, 40, 40}));
}

// The three placements at chain depths 1, 2 and 3 with the module's values.
TEST_F(FamilyHarness72, ThePlacementsReachTheirDepthsWithTheModulesValues) {
    // The depth picks the record that has to change, and the slot that takes the motion is always
    // one less: depth 1 goes with slot 0, depth 3 with slot 2.
    const struct {
        uint32_t address, depth;
        std::vector<float> position;
        uint32_t angle, slot, motion, p2;
        float rate;
        int32_t next;
    } cases[] = {
        {0x801E37C8, 1, {float_at(0x4F08), 54.0f, 0.0f}, 0x0800, 0, 0x0348007A, 0, 1.0f, 3},
        {0x801E4258, 2, {-4.0f, 0.0f, float_at(0x4F48)}, 0, 1, 0x0348001C, 1, 1.0f, 2},
        {0x801E47F8, 3, {4.0f, 0.0f, float_at(0x4F54)}, 0, 2, 0x0320002D, 256, 6.0f, 2},
    };
    for (const auto& c : cases) {
        // Four entries are enough for the deepest case, depth 3. The chain is set up again for
        // each row, ahead of the stores that the row is to make.
        cast.build_chain(4);
        const uint32_t kind = testbench::EventCast::kind(c.depth);
        // Twelve bytes from +4 cover x, y and z, and two bytes at +0x12 cover the angle. A handler
        // that stopped at the wrong depth would write to a record outside these ranges.
        const HandlerOutcome out = run_motion_frame(c.address, {{kind + 4, 12}, {kind + 0x12, 2}});
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}), c.position) << std::hex << c.address;
        EXPECT_EQ(mem.u16(kind + 0x12), c.angle) << std::hex << c.address;
        ASSERT_EQ(out.calls.size(), 1u);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].address, out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
                  (std::vector<uint32_t>{s60::post_actor_motion_address, c.slot, c.motion, 0, c.p2}))
            << std::hex << c.address;
        // The rate is the fifth argument, after the four registers, and therefore the first word
        // on the stack.
        EXPECT_EQ(stack_word(0, 0), bits(c.rate)) << std::hex << c.address;
    }
}

// The actor tests the gates ask, by handler.
TEST_F(FamilyHarness72, TheActorGatesAskTheirActorsTests) {
    // The first handler asks whether its actor is busy, the other five whether theirs is ready.
    // The two questions have opposite senses, so a gate using the wrong one would pass at the
    // wrong time.
    const std::pair<uint32_t, uint32_t> gates[] = {
        {0x801E3A8C, s60::event_actor01_busy_address},     {0x801E3AE4, s60::event_actor01_is_ready_address},
        {0x801E3B78, s60::event_actor01_is_ready_address}, {0x801E4390, s60::event_actor17_is_ready_address},
        {0x801E4420, s60::event_actor17_is_ready_address}, {0x801E4B74, s60::event_actor12_is_ready_address}};
    for (const auto& [address, test] : gates) {
        const HandlerOutcome out = run_motion_frame(address);
        ASSERT_FALSE(out.calls.empty()) << std::hex << address;
        // Just the first call is compared, because what a gate does afterwards depends on the
        // answer.
        EXPECT_EQ(out.calls[0].address, test) << std::hex << address;
    }
    // Set after the loop, since the answer stays in force and would open both of actor 17's gates
    // in it. With it, the gate at 0x801E4420 passes, gives 7 and sets the target with argument 0.
    world->set_answer(s60::event_actor17_is_ready_address, 1);
    const HandlerOutcome out = run_motion_frame(0x801E4420);
    EXPECT_EQ(out.v0, 7);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_actor17_is_ready_address, s60::event_actor17_set_target_address}));
    EXPECT_EQ(out.calls[1].a0, 0u);
}

// ---- the gated action rows and the camera move ------------------------------------

class ActionRows72 : public Section72ActionTest {
protected:
    // Set in the constructor because gtest builds the fixture before it calls SetUp, so the count
    // is in place when the set-up runs.
    ActionRows72() { prepared_actors = 3; }
};

TEST_F(ActionRows72, TheGatedActionRowsAndTheCameraMoveRunAsTheirFamilies) {
    // Recording has to be on before the first row runs, since stack arguments are read from the
    // recorded calls.
    record_services(rows::gated_actions);
    for (const auto& row : rows::gated_actions) check_gated_actions(row);
    for (const auto& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

// The camera move through get_function(0x8038C17C) with its sixteen floats:
// start 0.0, end 5.0, eye (30.4, 6.3, -19.0) to (+0x4E1C, +0x4E20, +0x4E24),
// target (+0x4E28, +0x4E2C, +0x4E30) to (+0x4E34, 14.0, +0x4E38), scalar
// +0x4E3C to 40.0; 28 once it ends, else 27.
TEST_F(ActionRows72, TheCameraMovePassesItsSixteenFloats) {
    record_once(0x8038C17C);
    // The order is that of the arguments: four values in f12, f14, a2 and a3, then twelve on the
    // stack. Entry 4, the -19.0 of the eye's start, is therefore stack word 0.
    const float expected[16] = {0.0f,           5.0f,           30.4f,          6.3f,           -19.0f,         float_at(0x4E1C),
                                float_at(0x4E20), float_at(0x4E24), float_at(0x4E28), float_at(0x4E2C), float_at(0x4E30),
                                float_at(0x4E34), 14.0f,          float_at(0x4E38), float_at(0x4E3C), 40.0f};
    for (int done : {0, 1}) {
        // The answer is the service's report that the move has ended; the sixteen arguments must
        // be the same in either case.
        world->set_answer(0x8038C17C, done);
        const HandlerOutcome out =
            run_framed(0x801E27B4, eo::scalar_shot_move_frame_size, eo::scalar_shot_move_frame_ra);
        EXPECT_EQ(out.v0, done ? 28 : 27);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{0x8038C17C});
        EXPECT_EQ(out.calls[0].f12, expected[0]);
        EXPECT_EQ(out.calls[0].f14, expected[1]);
        EXPECT_EQ(out.calls[0].a2, bits(expected[2]));
        EXPECT_EQ(out.calls[0].a3, bits(expected[3]));
        for (int i = 0; i < 12; ++i) EXPECT_EQ(world->recorded(0).stack[i], bits(expected[4 + i])) << "stack word " << i;
        // Stack arguments start at +0x10, so word 10 lies at 0x10 + 4 * 10 = 0x38. These two words
        // repeat part of the loop to pin the scalar's pair by name.
        EXPECT_EQ(world->recorded(0).stack[10], bits(float_at(0x4E3C)));  // +0x38: the scalar's start
        EXPECT_EQ(world->recorded(0).stack[11], bits(40.0f));             // +0x3C: its end
    }
}

// The timer starts of the clock gates: the one at event time 0 acts on its
// first call.
TEST_F(ActionRows72, TheRunBTimerGateAtTimeZeroActsOnTheFirstCall) {
    record_services(rows::gated_actions);
    build_event_records(3, 0);
    // Clock and gate are both 0, so the row acts at once only if reaching the time exactly counts.
    world->set_clock_us(0);
    namespace w = testbench::event_world;
    // Starting a timer changes the timer count and one of the slots. The whole slot area is
    // allowed because the test does not fix which slot is taken.
    const HandlerOutcome out = run_framed(0x801E45C4, eo::gated_actions_frame_size, eo::gated_actions_frame_ra,
                                          {{w::timer_count, 4}, {w::timer_slots, w::timer_slot_count * w::timer_slot_size}});
    EXPECT_EQ(out.v0, 14);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                s60::post_actor_motion_address, s60::start_event_timer_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
              (std::vector<uint32_t>{1, 0x03480052, 0, 256}));
    EXPECT_EQ(world->recorded(1).stack[0], bits(2.0f));
    // The pair (4, 1) names the timer. The handler at 0x801E4630 waits on this same pair in state
    // 14, the state returned here, so the two must stay in step.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 1}));
    // The call alone would not show that a timer came into being; this looks for a slot that
    // really holds the pair.
    EXPECT_NE(world->timer_slot(4, 1), 0u);
}

}  // namespace
}  // namespace section72

namespace section72 {
namespace {

// The module's numbers in the gated action rows: each row's calls with the
// values the module's tables give, on the call that passes.
class ActionNumbers72 : public ActionRows72 {
protected:
    // The base set-up comes first, as the lines after it already use the world and its memory. The
    // layer's task word is filled in last, and the first task creation is later expected to
    // receive that value.
    void SetUp() override {
        ActionRows72::SetUp();
        record_services(rows::gated_actions);
        build_event_records(3, 0);
        mem.write_u32(velquora::globals::actor_layer_task, testbench::event_family::track4_task);
    }
    // One list of ranges serves the rows tested here: the timer words and 0x20 bytes each of
    // records 0 and 2, the two slots that get placed. Record 1 is not in it, so a stray store to
    // that actor is still caught.
    HandlerOutcome run(uint32_t address) {
        namespace w = testbench::event_world;
        return run_framed(address, eo::gated_actions_frame_size, eo::gated_actions_frame_ra,
                          {{w::timer_count, 4}, {w::timer_slots, w::timer_slot_count * w::timer_slot_size},
                           {testbench::event_family::actor_record(0), 0x20}, {testbench::event_family::actor_record(2), 0x20}});
    }
    static std::vector<uint32_t> words(const testbench::ServiceCall& c) { return {c.a0, c.a1, c.a2, c.a3}; }
    // The form of a call with three floats: two in float registers and the third as raw bits in
    // a2. Turning all three into bits makes the comparison exact.
    static std::vector<uint32_t> floats(const testbench::ServiceCall& c) { return {bits(c.f12), bits(c.f14), c.a2}; }
};

TEST_F(ActionNumbers72, TheOpeningSoundAndTheCameraSetUps) {
    // 20 seconds is past the 12.800001 second gate of the second handler, so both handlers tested
    // first can act on a single call.
    world->set_clock_us(20'000'000);
    HandlerOutcome out = run(0x801E1BE0);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::play_event_sound_address, s285::start_shot_timer_address}));
    EXPECT_EQ(out.calls[0].a0, 104u);

    out = run(0x801E23C0);
    EXPECT_EQ(out.v0, 16);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_shot_timer_address,
                                                                s285::set_camera_scalar_address}));
    EXPECT_EQ(out.calls[0].a1, 12'800'001u);
    EXPECT_EQ(bits(out.calls[2].f12), bits(float_at(0x4DC8)));

    // Three camera cuts with the same shape: the scalar, then the eye, then the target. The middle
    // one calls a different service first and passes it no scalar, which is why its scalar list is
    // empty.
    const struct {
        uint32_t address;
        int32_t result;
        uint32_t first;  // the scalar's set or reset
        std::vector<float> scalar, eye, target;
    } views[] = {
        {0x801E253C, 20, s285::set_camera_scalar_address, {float_at(0x4DF0)}, {float_at(0x4DF4), 8.5f, -19.6f},
         {float_at(0x4DF8), float_at(0x4DFC), 23.3f}},
        {0x801E25F8, 22, 0x8038BEAC, {}, {0.0f, 0.0f, -14.4f}, {float_at(0x4E00), float_at(0x4E04), 3.2f}},
        {0x801E26A4, 24, s285::set_camera_scalar_address, {float_at(0x4E08)}, {float_at(0x4E0C), float_at(0x4E10), -19.0f},
         {float_at(0x4E14), float_at(0x4E18), 3.7f}},
    };
    for (const auto& v : views) {
        out = run(v.address);
        EXPECT_EQ(out.v0, v.result) << std::hex << v.address;
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{v.first, s285::set_camera_eye_address, s285::set_camera_target_address}))
            << std::hex << v.address;
        // An empty list marks the view without a scalar; reading its element 0 would be out of
        // bounds.
        if (!v.scalar.empty()) {
            EXPECT_EQ(bits(out.calls[0].f12), bits(v.scalar[0])) << std::hex << v.address;
        }
        EXPECT_EQ(floats(out.calls[1]), (std::vector<uint32_t>{bits(v.eye[0]), bits(v.eye[1]), bits(v.eye[2])})) << std::hex << v.address;
        EXPECT_EQ(floats(out.calls[2]), (std::vector<uint32_t>{bits(v.target[0]), bits(v.target[1]), bits(v.target[2])}))
            << std::hex << v.address;
    }

    // With the clock back at 0 the gate still passes, so it waits for no time at all. It gives 27,
    // the state that the camera move at 0x801E27B4 keeps until it ends.
    world->set_clock_us(0);
    out = run(0x801E276C);
    EXPECT_EQ(out.v0, 27);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, 0x8038C158}));
}

// Actors 1, 17 and 12 bound to slots 0, 1 and 2; the three tasks with actor
// 17's options between the first and the second.
TEST_F(ActionNumbers72, TheActorsAreBoundAndTheirTasksCreated) {
    HandlerOutcome out = run(0x801E3678);
    EXPECT_EQ(out.v0, 1);
    const struct {
        uint32_t bank, record, mailbox;
    } slots[] = {{41, 0x801E0A48, 0x801DAC70}, {283, 0x801E0A60, 0x801DB660}, {47, 0x801E0A78, 0x801DB314}};
    // Three actors with four calls each. The count is asserted first because the loop indexes up
    // to calls[11].
    ASSERT_EQ(out.calls.size(), 12u);
    for (uint32_t k = 0; k < 3; ++k) {
        // Points at the group of four calls for slot k, so k = 1 starts at calls[4]. Within a
        // group the order is load, slot check, motion mailbox, timed mailbox.
        const testbench::ServiceCall* c = &out.calls[4 * k];
        EXPECT_EQ((std::vector<uint32_t>{c[0].address, c[0].a0, c[0].a1}),
                  (std::vector<uint32_t>{s60::load_bank_resources_address, slots[k].bank, slots[k].record}));
        EXPECT_EQ(c[1].address, s60::next_actor_slot_ok_address);
        EXPECT_EQ((std::vector<uint32_t>{c[2].address, c[2].a0, c[2].a1}),
                  (std::vector<uint32_t>{s60::bind_actor_motion_mailbox_address, k, slots[k].mailbox}));
        // The timed mailbox is the word right after the plain one: for slot 0 these are 0x801DAC70
        // and 0x801DAC74.
        EXPECT_EQ((std::vector<uint32_t>{c[3].address, c[3].a0, c[3].a1}),
                  (std::vector<uint32_t>{s60::bind_actor_timed_motion_mailbox_address, k, slots[k].mailbox + 4}));
    }
    out = run(0x801E3744);
    EXPECT_EQ(out.v0, 2);
    namespace s6 = velquora::section_6;
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s6::create_task_address, s60::event_actor17_set_option1_address,
                                     s60::event_actor17_set_option2_address, s6::create_task_address, s6::create_task_address,
                                     s60::release_event_actors_address}));
    using testbench::event_family::actor_task;
    // The first creation takes the layer's task and the later two take actor_task(0) and
    // actor_task(1), so their order matters. Each second argument lies 0x14 below the mailbox of
    // the same actor, as 0x801DAC5C does below 0x801DAC70.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}),
              (std::vector<uint32_t>{testbench::event_family::track4_task, 0x801DAC5C}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1}), (std::vector<uint32_t>{actor_task(0), 0x801DB64C}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[4].a0, out.calls[4].a1}), (std::vector<uint32_t>{actor_task(1), 0x801DB300}));
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ(out.calls[2].a0, 0u);
}

// The timer starts and the clock-gated placements: their gates, motions,
// timers and placement values.
TEST_F(ActionNumbers72, TheTimerStartsAndTheClockedPlacements) {
    using testbench::event_family::actor_record;
    // The rows fall into two kinds: the first two start a timer and leave the record alone, the
    // last three place the actor and start none.
    const struct {
        uint32_t address;
        uint32_t gate;  // the clock, or 0 for the busy test
        uint32_t slot, motion, p2;
        float rate;
        int32_t next;
        bool timer;
        uint32_t key_b;
        bool places;
        std::vector<float> position;
        int32_t angle;  // -1: not written
    } cases[] = {
        {0x801E38E8, 0, 0, 0x01680003, 0x1100, 1.0f, 6, true, 0, false, {}, -1},
        {0x801E3CC0, 7'800'000, 0, 0x0168001F, 258, 2.0f, 17, true, 0, false, {}, -1},
        {0x801E3DE8, 11'800'001, 0, 0x0348001E, 256, 5.0f, 19, false, 0, true, {-3.0f, 0.0f, float_at(0x4F28)}, 0},
        {0x801E490C, 11'800'001, 2, 0x0320002E, 256, 6.0f, 6, false, 0, true, {3.0f, 0.0f, float_at(0x4F58)}, -1},
        {0x801E4AA0, 5'000'000, 2, 0x03200030, 0, 1.0f, 13, false, 0, true, {4.0f, 0.0f, float_at(0x4F5C)}, -1},
    };
    // The first row has no clock gate and waits for actor 1 to stop being busy; answer 0 lets it
    // through.
    world->set_answer(s60::event_actor01_busy_address, 0);
    for (const auto& c : cases) {
        build_event_records(3, 0);
        const uint32_t record = actor_record(c.slot);
        // A marker that no row writes, so an angle of 0 stored by the handler can be told from an
        // angle it never touched.
        mem.write_u16(record + 0x12, 0x7777);
        // Set to the gate's exact microsecond. A handler that asked for even one microsecond more
        // would still be waiting and give the wrong state.
        world->set_clock_us(c.gate);
        const HandlerOutcome out = run(c.address);
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        // The gate is asked before the motion is posted, and the timer starts after the post. The
        // comparison is of the whole list, so an extra call fails as well.
        std::vector<uint32_t> expected = {c.gate != 0 ? s60::event_clock_reached_us_address : s60::event_actor01_busy_address,
                                          s60::post_actor_motion_address};
        if (c.timer) expected.push_back(s60::start_event_timer_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << c.address;
        // The busy test takes no time, so there is nothing to compare in a1 for that row.
        if (c.gate != 0) {
            EXPECT_EQ(out.calls[0].a1, c.gate) << std::hex << c.address;
        }
        EXPECT_EQ(words(out.calls[1]), (std::vector<uint32_t>{c.slot, c.motion, 0, c.p2})) << std::hex << c.address;
        EXPECT_EQ(world->recorded(1).stack[0], bits(c.rate)) << std::hex << c.address;
        if (c.timer) {
            EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, c.key_b}));
        }
        if (c.places) {
            EXPECT_EQ((std::vector<float>{mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC)}), c.position)
                << std::hex << c.address;
            // Where the angle is -1 the marker 0x7777 must survive; 0x801E3DE8 is the one placing
            // row here that replaces it, with 0.
            EXPECT_EQ(mem.u16(record + 0x12), c.angle < 0 ? 0x7777u : static_cast<uint32_t>(c.angle)) << std::hex << c.address;
        }
    }
}

}  // namespace
}  // namespace section72
