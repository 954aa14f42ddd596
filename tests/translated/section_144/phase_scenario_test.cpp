// A phase of section 144 from the first states of its machines to the end
// cue, on the runtime's own track step and its timeline: the set machine
// loads the banks and buffers, builds the ten set objects and opens the
// panels; the counter machine starts counter (3, 1) at 3.3 s; the light
// machine sets up the lights and steps the blinkers with the ambient pulse;
// the effect machine runs the six-step sequence; the camera machine takes
// its shots at the start, at 12.3 s and at 18.7 s, then, once track 3 is
// past 3, the opening shot (machine 1 of track 4 at 10), which places the
// level 1 and level 2 bodies, and the two later shots on the message
// machine's states; the machines of actors 1 and 2 create the tasks and
// post on the clock, on their actors' tests and, for actor 2, on the message
// machine's states (track 7, which the test moves, with waits armed); the
// level 3 machine places the level 3 body once track 4 has its state, fades
// the objects of one task and sinks the body; the end machine waits while a
// screen fade runs. The phase's cue list holds its end cue only, at 45 s.
//
// The handler tables are the test's: the set, counter, light, effect,
// level 3, camera and end machines run the section's own handlers, one a
// state; the machines of actors 1 and 2 still run the handlers of their
// states named here, the states between them going on to the next state
// (the last holds). The world around them: machine 0 of track 3 past the
// copies' and the camera's thresholds, machine 0 of track 1 past the
// blinkers' reset gate, machine 0 of track 4 at the set's two gates, and the
// task that the level 3 machine fades.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "section144_fixture.h"
#include "testbench/event_pass_states.h"
#include "testbench/event_phase.h"
#include "testbench/event_runtime_stepper.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section144 {
namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t end_cue_us = 45'000'000;
constexpr uint32_t cue_area = 0x80748000;  // the phase's cue list
constexpr uint32_t lever_track = 2, lever_machine = 5, lever_target = 5;

class PhaseScenario : public Section144Actions {
protected:
    void SetUp() override {
        Section144Actions::SetUp();
        load_section(11);
        build_event_records(3, 12);
        call(s60::reset_event_frame_counters_address);
        mem.write_u32(frame_number, 0);
        mem.write_u32(0x801E8184, 0);
        for (uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address,
                           s60::event_actor01_busy_address, s60::event_actor01_is_ready_address,
                           s60::event_actor02_busy_address, s60::event_actor02_is_ready_address,
                           s60::event_actor02_set_target_address, s60::event_actor01_motion_is_address,
                           s60::event_actor02_set_option1_address, s60::event_actor02_set_option2_address,
                           s60::release_event_actors_address, s60::clear_scene_tint_bytes_address,
                           s60::init_event_light_object_address, s60::load_bank_resources_address,
                           s60::load_bank_resource_into_buffer_address, s60::start_effect_list_address,
                           s60::stop_event_sparkles_address, s60::restart_effect_random_address,
                           s60::spawn_billboard_effect_list_address, s60::spawn_effect_list_32_address,
                           s60::spawn_event_rising_sparks_address, s285::count_bank_record_address,
                           s285::next_effect_slot_ok_address, s285::set_camera_scalar_address,
                           s285::set_camera_eye_address, s285::set_camera_target_address,
                           s285::play_positional_sound_address, s6::create_task_address,
                           s6::collect_task_objects_address, s11::set_indexed_object_bank_entry_address, pulse_ambient})
            record_once(a);
        for (uint32_t a : {s60::event_actor01_is_ready_address, s60::event_actor02_is_ready_address,
                           s60::load_bank_resource_into_buffer_address})
            world->set_answer(a, 1);
        world->stand_in_for(6, s6::create_object_address, [](uint8_t*, zephr_context* c) { c->r2 = 1; });
        mem.write_u8(fade_running, 1);  // a fade of the event's start runs until 30 s
        testbench::event_phase::write_end_cue_only(mem, 7, end_cue_us, cue_area);
        // The task whose objects the level 3 machine fades (task word 0x801E1BB0).
        build_two_part_task(0x801E1BB0, faded_task_area);
    }
    void TearDown() override {
        pass.clear();
        Section144Actions::TearDown();
    }
    uint32_t body(uint32_t level) const {
        uint32_t task = mem.u32(g::actor_layer_task);
        for (uint32_t i = 0; i < level; ++i) task = mem.u32(task + 8);
        return mem.u32(mem.u32(task + 0x24) + 0x2C);
    }

    static constexpr uint32_t faded_task_area = 0x80760000;
    static constexpr uint32_t frame_number = 0x801D8DA8, fade_running = 0x801BBD54;
    testbench::PassStates pass;
};

struct Machine {
    const char* name;
    uint32_t track;
    std::vector<uint32_t> handlers;  // one a state
    int32_t final_state;
};

TEST_F(PhaseScenario, TheMachinesRunFromTheirFirstStatesToTheEndCueWithTheSetBuiltAndTheActorsPosting) {
    const Machine machines[] = {
        {"set", 5, functions_between(0x801E23EC, 0x801E3028), 10},
        {"counter", 5, functions_between(0x801E3038, 0x801E321C), 6},
        // The light set-up, the blinkers' resets once machine 0 of track 1 is
        // at 2, the lights, then the blinkers and the ambient pulse each step.
        {"lights", 5, {0x801E22C4, 0x801E3F3C, 0x801E2300, 0x801E3F98}, 3},
        {"effects", 5, functions_between(0x801E3348, 0x801E35DC), 7},
        {"actor 1", 5, pass.table(45, {{1, 0x801E4144}, {4, 0x801E4294}, {11, 0x801E4490}, {12, 0x801E44F4}, {18, 0x801E4888},
                            {20, 0x801E4A28}, {27, 0x801E4BA4}, {31, 0x801E4CFC}, {32, 0x801E4D0C}, {36, 0x801E4D90},
                            {39, 0x801E4E10}, {41, 0x801E4FE0}, {43, 0x801E50DC}}), 44},
        {"actor 2", 5, pass.table(58, {{5, 0x801E52F8}, {17, 0x801E56F8}, {19, 0x801E579C}, {21, 0x801E5858}, {23, 0x801E5904},
                            {25, 0x801E59A8}, {26, 0x801E5A00}, {29, 0x801E5B10}, {30, 0x801E5B64}, {31, 0x801E5BB4},
                            {32, 0x801E5C0C}, {33, 0x801E5C70}, {37, 0x801E5DC0}, {38, 0x801E5E18}, {40, 0x801E5ED4},
                            {41, 0x801E5F28}, {42, 0x801E5F7C}, {43, 0x801E5FCC}, {44, 0x801E6024}, {56, 0x801E63C0}}), 57},
        // The level 3 body placed, the objects of the task in word 0x801E1BB0
        // faded and the body sunk, in address order past the two helpers.
        {"level 3", 5, {0x801E6534, 0x801E6584, 0x801E66E4, 0x801E6790, 0x801E67E4, 0x801E691C, 0x801E6AA0, 0x801E6AB0,
                        0x801E6AC0, 0x801E6AD0, 0x801E6AE0}, 10},
        {"camera", 6, functions_between(0x801E1BE0, 0x801E22B4), 14},
        {"end", 8, functions_between(0x801E6AF0, 0x801E6C20), 8},
    };
    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    std::vector<uint32_t> slots;
    for (const Machine& m : machines) slots.push_back(stepper.add(m.track, m.handlers));
    // Other modules' machines that the gates read: track 3's machine 0 past
    // the copies' threshold, track 1's past the blinkers' reset gate.
    world->set_state(3, 0, 4);
    world->set_state(1, 0, 2);
    world->set_clock_us(0);
    // The message machine's states that actor 2's gates wait for, from these times on.
    const std::pair<uint64_t, int32_t> messages[] = {
        {20'000'000, 15}, {24'000'000, 23}, {28'000'000, 31}, {32'000'000, 44}, {36'000'000, 47}};

    testbench::event_phase::PhaseLog log;
    std::vector<uint32_t> created_in, buffer_banks, banks, effects;
    const auto states = [&] {
        std::vector<int32_t> out;
        for (size_t i = 0; i < std::size(machines); ++i) out.push_back(world->state(machines[i].track, slots[i]));
        return out;
    };
    std::vector<int32_t> before_end;
    int end_machine_on = -1;
    float level1_z_after_walk = 0.0f;
    const auto before = [&](int) {
        const uint64_t clock = world->clock_us();
        if (clock >= 2'000'000) world->set_state(4, 1, 10);
        // Machine 0 of track 4 at 13 (the panels' gate, past the level 3 copy's
        // threshold), then at 43 from 10 s (the set's second gate).
        world->set_state(4, 0, clock >= 10'000'000 ? 43 : 13);
        if (clock >= 30'000'000) mem.write_u8(fade_running, 0);
        for (const auto& [at, state] : messages)
            if (clock >= at && world->state(7, 0) < state) {
                world->set_state(7, 0, state);
                world->set_state(lever_track, lever_machine, lever_target);
                world->arm({{lever_track, lever_machine, lever_target}});
            }
        before_end = states();
    };
    const auto after = [&](int frame) {
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s6::create_object_address) created_in.push_back(c.a0);
            if (c.address == s60::load_bank_resources_address) banks.push_back(c.a0);
            if (c.address == s60::load_bank_resource_into_buffer_address) buffer_banks.push_back(c.a0);
            for (uint32_t e : {s60::start_effect_list_address, s60::spawn_billboard_effect_list_address,
                               s60::stop_event_sparkles_address, s60::spawn_effect_list_32_address,
                               s60::restart_effect_random_address, s60::spawn_event_rising_sparks_address})
                if (c.address == e) effects.push_back(e);
        }
        if (end_machine_on < 0 && world->state(8, slots[8]) == 8) end_machine_on = frame;
        if (world->state(5, slots[4]) == 13 && level1_z_after_walk == 0.0f) level1_z_after_walk = mem.f32(body(1) + 0xC);
        world->clear_log();
    };
    const int end_frame = testbench::event_phase::run_phase(*world, mem, rdram(), &ctx, stepper, log, 2000, before, after);
    using testbench::event_phase::frame_of;
    std::vector<int32_t> finals;
    for (const Machine& m : machines) finals.push_back(m.final_state);
    testbench::event_phase::expect_phase_end(end_frame, end_cue_us, before_end, finals, states());

    // The set: bank 1136 and the five buffers, then ten objects under the effect-parent task.
    EXPECT_EQ(banks, std::vector<uint32_t>{1136});
    EXPECT_EQ(buffer_banks, (std::vector<uint32_t>{882, 1137, 1139, 1140, 1141}));
    EXPECT_EQ(created_in, std::vector<uint32_t>(10, mem.u32(g::track3_task_word)));
    EXPECT_EQ(log.first_call(s6::create_object_address), 1) << "the set on the step after the loads";
    EXPECT_EQ(mem.f32(testbench::event_family::object_record(0) + 0xC), 125.0f);
    EXPECT_EQ(mem.u32(testbench::event_family::object_record(5) + 0x30), 0xC01D9768u);
    EXPECT_EQ(mem.f32(testbench::event_family::object_record(8) + 0xC), float_at(0x801E992C));
    EXPECT_EQ(mem.f32(testbench::event_family::object_record(2) + 4), 15.0f) << "the panels open on ten frames of counter (3, 0)";
    EXPECT_EQ(mem.f32(testbench::event_family::object_record(3) + 4), -15.0f);
    EXPECT_EQ(mem.f32(testbench::event_family::object_record(9) + 4), 20.0f)
        << "the set's ramp on ten frames of counter (3, 0), restarted once track 4 is at 43";
    // The effect sequence: batch A at once, the flag off at 5.3 s, batch B, effects on at 5.8 s, batch C.
    EXPECT_EQ(effects, (std::vector<uint32_t>{s60::start_effect_list_address, s60::spawn_billboard_effect_list_address,
                                              s60::stop_event_sparkles_address, s60::spawn_effect_list_32_address,
                                              s60::restart_effect_random_address,
                                              s60::spawn_event_rising_sparks_address}));
    EXPECT_EQ(log.first_call(s60::stop_event_sparkles_address), frame_of(5'300'000));
    // The posts of each slot, in order.
    const std::vector<testbench::event_phase::ExpectedPost> expected = {
        {0, 0x0348007A, true, frame_of(14'300'000)},  // actor 1 at 14.3 s
        {0, 0x0168003F, false, -1},                     // the walk's motion, counter (4, 0) started
        {0, 0x0348007A, true, -1},                      // the walk's end after 80 frames
        {0, 0x0168003F, false, -1},
        {0, 0x0348007A, false, -1},
        {0, 0x0348007A, true, -1},
        {0, 0x01B8001B, false, -1},
        {0, 0x04100045, false, -1},                     // with the sound 1659
        {0, 0x0348007A, false, -1},
        {1, 0x0410002F, true, 5},                       // actor 2 ready at state 5
        {1, 0x02A80045, false, frame_of(18'699'998) + 2},  // the opening shot, two steps after the 18.7 s shot
        {1, 0x02A8004D, false, frame_of(20'000'000) + 2},
        {1, 0x02A80045, false, -1},
        {1, 0x02A8004F, false, frame_of(24'000'000) + 2},
        {1, 0x02A80045, true, -1},
        {1, 0x02A80046, true, frame_of(28'000'000) + 1},
        {1, 0x02A80046, false, -1},
        {1, 0x02A80045, true, -1},
        {1, 0x02A80045, false, -1},
        {1, 0x02A8004F, false, -1},
        {1, 0x02A80045, true, -1},
        {1, 0x02A8004E, true, frame_of(36'000'000) + 1},
        {1, 0x02A8004E, false, -1},
        {1, 0x02A80045, true, -1},
        {1, 0x02A80050, false, -1},
        {2, 0x01900017, false, 1},  // the level 3 body on track 4's state, with the variant flag set
    };
    log.expect_posts(expected, 3);
    const auto& posts = log.posts();
    const auto walk_start = std::find_if(posts.begin(), posts.end(), [](const auto& p) { return p.motion == 0x0168003F; });
    ASSERT_NE(walk_start, posts.end());
    const auto walk_end = std::find_if(walk_start + 1, posts.end(), [](const auto& p) { return p.slot == 0; });
    ASSERT_NE(walk_end, posts.end());
    EXPECT_EQ(walk_end->frame, walk_start->frame + 80) << "80 frames of counter (4, 0)";
    EXPECT_EQ(level1_z_after_walk, -113.0f) << "the walk's last write at 80 frames";
    EXPECT_EQ(mem.u32(0x801E9434), 1u);
    EXPECT_EQ(mem.f32(body(3) + 0xC), float_at(0x801E9984));
    // Sunk over 180 frames of counter (4, 2): y at -5.0, then x moved out to 5120.0.
    EXPECT_EQ(mem.f32(body(3) + 8), -5.0f);
    EXPECT_EQ(mem.f32(body(3) + 4), 5120.0f);
    EXPECT_EQ(mem.f32(body(2) + 4), float_at(0x801E98FC)) << "the level 2 body where the opening shot put it";
    EXPECT_EQ(mem.u16(body(2) + 0x12), 7736u);
    EXPECT_EQ(end_machine_on, frame_of(30'000'000)) << "the end machine waits while the fade runs";
}

}  // namespace
}  // namespace section144
