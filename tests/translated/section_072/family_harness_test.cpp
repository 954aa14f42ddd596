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

class FamilyHarness72 : public Section72Test {
protected:
    // The restart shots: the interpolation's 0 keeps N and restarts nothing;
    // its 1 gives N + 1 with start_shot_timer after the interpolation.
    void check_shot_interpolation_restart(const eo::ShotInterpolationRow& row) {
        for (int i = 0; i < 3; ++i) move(row.eye_start[i]), move(row.eye_end[i]), move(row.target_start[i]), move(row.target_end[i]);
        const FloatSource* words[14] = {&row.start_time,      &row.end_time,        &row.eye_start[0],    &row.eye_start[1],
                                        &row.eye_start[2],    &row.eye_end[0],      &row.eye_end[1],      &row.eye_end[2],
                                        &row.target_start[0], &row.target_start[1], &row.target_start[2], &row.target_end[0],
                                        &row.target_end[1],   &row.target_end[2]};
        for (int done = 0; done < 2; ++done) {
            world->set_answer(s285::interpolate_camera_shot_address, done);
            const HandlerOutcome out =
                run_handler(row.address, eo::shot_interpolation_frame_size, {}, eo::shot_interpolation_frame_ra);
            EXPECT_EQ(out.v0, done ? row.n + 1 : row.n) << std::hex << row.address;
            std::vector<uint32_t> expected = {s285::interpolate_camera_shot_address};
            if (done) expected.push_back(s285::start_shot_timer_address);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
            const testbench::ServiceCall& c = out.calls[0];
            EXPECT_EQ((std::vector<uint32_t>{bits(c.f12), bits(c.f14), c.a2, c.a3}),
                      (std::vector<uint32_t>{bits(value_of(*words[0])), bits(value_of(*words[1])),
                                             bits(value_of(*words[2])), bits(value_of(*words[3]))}))
                << std::hex << row.address;
            for (int w = 0; w < 10; ++w)
                EXPECT_EQ(stack_word(0, w), bits(value_of(*words[4 + w]))) << std::hex << row.address << " word " << w;
        }
    }
    // The ground step: y of actor 1's record 0.0, nothing else; N. Without
    // the record it writes nothing and still gives N.
    void check_ground_step(const eo::PlacementRow& row) {
        ASSERT_EQ(row.fields, 0x2u);
        cast.build_chain(3);
        const uint32_t kind = testbench::EventCast::kind(1);
        HandlerOutcome out = run_motion_frame(row.address, {{kind + 8, 4}});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(mem.f32(kind + 8), 0.0f) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty());
        cast.remove_object(1);
        out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address << " without its object";
    }
    // A clock gate at time 0 passes on its first call, whatever the clock.
    void check_clock_at_zero(const eo::ClockGateRow& row) {
        for (const uint64_t now : {uint64_t{0}, uint64_t{33'333}, uint64_t{0x100000000ull}}) {
            world->set_clock_us(now);
            const HandlerOutcome out = run_handler(row.address, 24);
            EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address << " at " << std::dec << now;
            ASSERT_GE(out.calls.size(), 1u);
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].address, out.calls[0].a0, out.calls[0].a1}),
                      (std::vector<uint32_t>{s60::event_clock_reached_us_address, 0, 0}));
        }
    }
};

// Every one of the module's 252 functions is a row of exactly one table or
// written by hand, and each of them is registered at its address.
TEST_F(FamilyHarness72, EveryFunctionOfTheModuleIsARowOfOneTableOrWrittenByHand) {
    std::set<uint32_t> seen;
    size_t total = 0;
    const auto add = [&](const auto& table) {
        for (const auto& row : table) {
            ++total;
            EXPECT_TRUE(seen.insert(row.address).second) << std::hex << row.address << " twice";
        }
        return std::size(table);
    };
    const auto add_move = [&](const auto& table) {
        for (const auto& row : table) {
            ++total;
            EXPECT_TRUE(seen.insert(row.address).second) << std::hex << row.address << " twice";
        }
        return std::size(table);
    };
    const struct {
        const char* family;
        size_t rows, expected;
    } tables[] = {
        {"constant", add(rows::constant), 121},
        {"shot_interpolation", add(rows::shot_interpolation), 4},
        {"shot_interpolation_restart", add(rows::shot_interpolation_restart), 12},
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
        {"scalar_shot_move", add_move(rows::scalar_shot_move), 1},
        {"scene_flag_gate", add(rows::scene_flag_gate), 10},
        {"fade_start_sound", add(rows::fade_start_sound), 2},
        {"timed_message_start", add(rows::timed_message_start), 6},
        {"timed_message_gate", add(rows::timed_message_gate), 6},
        {"arm_waits", add(rows::arm_waits), 7},
        {"waits_gate", add(rows::waits_gate), 7},
        {"clear_waits", add(rows::clear_waits), 7},
    };
    for (const auto& t : tables) EXPECT_EQ(t.rows, t.expected) << t.family;
    for (uint32_t a : hand_written) EXPECT_TRUE(seen.insert(a).second) << std::hex << a << " is also a row";
    EXPECT_EQ(total + std::size(hand_written), size_t{function_count});
    EXPECT_EQ(seen.size(), size_t{function_count});
    for (uint32_t a : seen) EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(a)), nullptr) << std::hex << a;
}

TEST_F(FamilyHarness72, StatesTrackGatesAndPredicates) {
    for (const auto& row : rows::constant) check_constant(row);
    for (const auto& row : rows::track_waits_gate) check_track_waits_gate(row);
    for (const auto& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness72, ClockGatesWithTheirShotTimerAndSounds) {
    for (const auto& row : rows::clock_gate) {
        if (row.microseconds == 0) check_clock_at_zero(row);
        else check_clock_action(row);
    }
}

TEST_F(FamilyHarness72, CameraShotsAndView) {
    for (const auto& row : rows::shot_interpolation) check_shot_interpolation(row);
    for (const auto& row : rows::shot_interpolation_restart) check_shot_interpolation_restart(row);
    for (const auto& row : rows::shot_setup) check_shot_setup(row);
}

TEST_F(FamilyHarness72, LightsAndBank) {
    for (const auto& row : rows::light_set_prelude) check_light_set_prelude(row);
    for (const auto& row : rows::light_set) check_light_set(row);
    for (const auto& row : rows::bank_load) check_bank_load(row);
}

TEST_F(FamilyHarness72, ActorPlacementsGatesAndSteps) {
    for (const auto& row : rows::placement_float_sources) check_placement_float_sources(row);
    for (const auto& row : rows::actor_gate) check_actor_gate(row);
    for (const auto& row : rows::clock_motion_gate) check_clock_motion_gate(row);
    for (const auto& row : rows::actor_step) check_actor_step(row);
    for (const auto& row : rows::placement) check_ground_step(row);
}

TEST_F(FamilyHarness72, FadeGates) {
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
    const char* values;  // end | eye start | eye end | target start | target end
    bool restart;
    int32_t self;
};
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
    for (std::string word; in >> word;) {
        if (word == "|") continue;
        values.push_back(word[0] == 'm' ? float_at(static_cast<uint32_t>(std::stoul(word.substr(1), nullptr, 16)))
                                        : std::strtof(word.c_str(), nullptr));
    }
    return values;
}

TEST_F(FamilyHarness72, TheSixteenShotsPassTheModulesVectorsAndRestartOnlyOnNext) {
    for (const ShotCase& shot : shots) {
        const std::vector<float> v = shot_values(shot.values);
        ASSERT_EQ(v.size(), 13u) << std::hex << shot.address;
        for (int done = 0; done < 2; ++done) {
            world->set_answer(s285::interpolate_camera_shot_address, done);
            const HandlerOutcome out =
                run_handler(shot.address, eo::shot_interpolation_frame_size, {}, eo::shot_interpolation_frame_ra);
            EXPECT_EQ(out.v0, shot.self + done) << std::hex << shot.address;
            std::vector<uint32_t> expected = {s285::interpolate_camera_shot_address};
            if (done && shot.restart) expected.push_back(s285::start_shot_timer_address);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << shot.address;
            const testbench::ServiceCall& c = out.calls[0];
            EXPECT_EQ(bits(c.f12), bits(0.0f)) << std::hex << shot.address;
            EXPECT_EQ(c.f14, v[0]) << std::hex << shot.address;
            EXPECT_EQ(c.a2, bits(v[1])) << std::hex << shot.address;
            EXPECT_EQ(c.a3, bits(v[2])) << std::hex << shot.address;
            for (int w = 0; w < 10; ++w)
                EXPECT_EQ(stack_word(0, w), bits(v[3 + static_cast<size_t>(w)])) << std::hex << shot.address << " word " << w;
        }
    }
}

// ---- the gated action rows and the camera move ------------------------------------

class ActionRows72 : public Section72ActionTest {
protected:
    ActionRows72() { prepared_actors = 3; }
};

TEST_F(ActionRows72, TheGatedActionRowsAndTheCameraMoveRunAsTheirFamilies) {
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
    const float expected[16] = {0.0f,           5.0f,           30.4f,          6.3f,           -19.0f,         float_at(0x4E1C),
                                float_at(0x4E20), float_at(0x4E24), float_at(0x4E28), float_at(0x4E2C), float_at(0x4E30),
                                float_at(0x4E34), 14.0f,          float_at(0x4E38), float_at(0x4E3C), 40.0f};
    for (int done : {0, 1}) {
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
        EXPECT_EQ(world->recorded(0).stack[10], bits(float_at(0x4E3C)));  // +0x38: the scalar's start
        EXPECT_EQ(world->recorded(0).stack[11], bits(40.0f));             // +0x3C: its end
    }
}

// The timer starts of the clock gates: the one at event time 0 acts on its
// first call.
TEST_F(ActionRows72, TheRunBTimerGateAtTimeZeroActsOnTheFirstCall) {
    record_services(rows::gated_actions);
    build_event_records(3, 0);
    world->set_clock_us(0);
    namespace w = testbench::event_world;
    const HandlerOutcome out = run_framed(0x801E45C4, eo::gated_actions_frame_size, eo::gated_actions_frame_ra,
                                          {{w::timer_count, 4}, {w::timer_slots, w::timer_slot_count * w::timer_slot_size}});
    EXPECT_EQ(out.v0, 14);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                s60::post_actor_motion_address, s60::start_event_timer_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
              (std::vector<uint32_t>{1, 0x03480052, 0, 256}));
    EXPECT_EQ(world->recorded(1).stack[0], bits(2.0f));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 1}));
    EXPECT_NE(world->timer_slot(4, 1), 0u);
}

}  // namespace
}  // namespace section72
