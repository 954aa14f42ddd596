// A phase of section 144 from the first states of its machines to the end
// cue, on the runtime's own track step and its timeline: the set machine
// loads the banks and buffers, builds the ten set objects and opens the
// panels; the counter machine starts counter (3, 1) at 3.3 s; the light
// machine sets up the lights and steps the blinkers with the ambient pulse;
// the effect machine runs the six-step sequence; the camera machine takes
// its shots at the start, at 12.3 s and at 18.7 s, then, once track 3 is
// past 3, the opening shot (machine 1 of track 4 at 10), which places the
// level 1 and level 2 bodies, and the two later shots on the message
// machine's states; the actor 1 machine binds the three actors, creates
// their tasks, places the level 1 body and posts on the clock, on track 0,
// on actor 1's tests and on the message machine's states, walks the body
// and moves it along its three lines; the actor 2 machine places the level 2
// body and posts on track 0, on actor 2's tests and on the message machine's
// states, then turns the body; the level 3 machine places the level 3 body
// once track 4 has its state, fades the objects of one task and sinks the
// body; the end machine waits while a screen fade runs. The phase's cue
// list holds its end cue only, at 45 s.
//
// The handler tables are the test's: every machine runs the section's own
// handlers, one a state (the lights' and the level 3 machine's listed, the
// others an address range in address order). The world around them:
// machine 0 of track 3 past the copies' and the camera's thresholds,
// machine 0 of track 1 past the blinkers' reset gate, machine 0 of track 4
// at the set's two gates, the task that the level 3 machine fades, and the
// levers: machine 0 of track 0 (another module's) and machine 0 of track 7
// (the message machine, not run here) moved on at set times, with the waits
// that the message machine arms held satisfied.
#include <algorithm>
#include <bit>
#include <map>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "section144_fixture.h"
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
// The machine that the armed waits name, held at their target.
constexpr uint32_t wait_track = 2, wait_machine = 5, wait_target = 5;

// Machine 0 of a track moved to a state from an event time on.
struct Lever {
    uint64_t from_us;
    uint32_t track;
    int32_t state;
};
// Track 0's machine past the actors' gates 3, 4 and 5; the message machine
// on track 7 through the states at which it waits on its armed waits.
constexpr Lever levers[] = {
    {19'000'000, 0, 3},  {21'000'000, 0, 4},  {23'000'000, 0, 5},  {22'000'000, 7, 6},  {24'000'000, 7, 9},
    {25'000'000, 7, 12}, {26'000'000, 7, 15}, {27'000'000, 7, 20}, {28'000'000, 7, 23}, {29'000'000, 7, 28},
    {30'000'000, 7, 31}, {31'000'000, 7, 36}, {32'000'000, 7, 39}, {33'000'000, 7, 44}, {34'000'000, 7, 47},
    {35'000'000, 7, 52}, {36'000'000, 7, 55}, {37'000'000, 7, 60},
};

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
                           s60::event_actor02_motion_is_address, s60::event_actor02_set_option1_address,
                           s60::event_actor02_set_option2_address, s60::release_event_actors_address,
                           s60::next_actor_slot_ok_address, s60::bind_actor_motion_mailbox_address,
                           s60::bind_actor_timed_motion_mailbox_address, s60::clear_scene_tint_bytes_address,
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
        // The waits that the message machine arms at its wait states, satisfied.
        world->set_state(wait_track, wait_machine, wait_target);
        world->arm({{wait_track, wait_machine, wait_target}});
    }
    // The levers whose time has come.
    void move_levers() {
        for (const Lever& l : levers)
            if (world->clock_us() >= l.from_us && world->state(l.track, 0) < l.state) world->set_state(l.track, 0, l.state);
    }
    uint32_t body(uint32_t level) const {
        uint32_t task = mem.u32(g::actor_layer_task);
        for (uint32_t i = 0; i < level; ++i) task = mem.u32(task + 8);
        return mem.u32(mem.u32(task + 0x24) + 0x2C);
    }

    static constexpr uint32_t faded_task_area = 0x80760000;
    static constexpr uint32_t frame_number = 0x801D8DA8, fade_running = 0x801BBD54;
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
        {"actor 1", 5, functions_between(0x801E4078, 0x801E5134), 44},
        // The placement's state 4 goes on to 7: states 5 and 6 are not reached.
        {"actor 2", 5, functions_between(0x801E5144, 0x801E6524), 59},
        // The level 3 body placed, the objects of the task in word 0x801E1BB0
        // faded and the body sunk, in address order past the two helpers.
        {"level 3", 5, {0x801E6534, 0x801E6584, 0x801E66E4, 0x801E6790, 0x801E67E4, 0x801E691C, 0x801E6AA0, 0x801E6AB0,
                        0x801E6AC0, 0x801E6AD0, 0x801E6AE0}, 10},
        {"camera", 6, functions_between(0x801E1BE0, 0x801E22B4), 14},
        {"end", 8, functions_between(0x801E6AF0, 0x801E6C20), 8},
    };
    ASSERT_EQ(machines[4].handlers.size(), 45u);
    ASSERT_EQ(machines[5].handlers.size(), 60u);
    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    std::vector<uint32_t> slots;
    for (const Machine& m : machines) slots.push_back(stepper.add(m.track, m.handlers));
    // Other modules' machines that the gates read: track 3's machine 0 past
    // the copies' threshold, track 1's past the blinkers' reset gate.
    world->set_state(3, 0, 4);
    world->set_state(1, 0, 2);
    world->set_clock_us(0);

    testbench::event_phase::PhaseLog log;
    std::vector<uint32_t> created_in, buffer_banks, effects, targets;
    std::vector<std::pair<uint32_t, uint32_t>> banks, motion_boxes, timed_boxes;
    std::vector<std::tuple<uint32_t, float, float, float>> positional;  // sound, x, y, z
    const auto states = [&] {
        std::vector<int32_t> out;
        for (size_t i = 0; i < std::size(machines); ++i) out.push_back(world->state(machines[i].track, slots[i]));
        return out;
    };
    std::vector<int32_t> before_end;
    int end_machine_on = -1;
    // The level 1 body's z and the frame on which the actor 1 machine first
    // stands in states 13, 17 and 20 (the walk's and the two lines' ends).
    std::map<int32_t, std::pair<int, float>> line_ends;
    const auto before = [&](int) {
        const uint64_t clock = world->clock_us();
        if (clock >= 2'000'000) world->set_state(4, 1, 10);
        // Machine 0 of track 4 at 13 (the panels' gate, past the level 3 copy's
        // threshold), then at 43 from 10 s (the set's second gate).
        world->set_state(4, 0, clock >= 10'000'000 ? 43 : 13);
        if (clock >= 30'000'000) mem.write_u8(fade_running, 0);
        move_levers();
        // Actor 2 still playing its motion 680/80 while the body turns, so the
        // turn runs its 30 frames of counter (4, 1).
        world->set_answer(s60::event_actor02_is_ready_address, world->state(5, slots[5]) == 57 ? 0 : 1);
        before_end = states();
    };
    const auto after = [&](int frame) {
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s6::create_object_address) created_in.push_back(c.a0);
            if (c.address == s60::load_bank_resources_address) banks.emplace_back(c.a0, c.a1);
            if (c.address == s60::load_bank_resource_into_buffer_address) buffer_banks.push_back(c.a0);
            if (c.address == s60::bind_actor_motion_mailbox_address) motion_boxes.emplace_back(c.a0, c.a1);
            if (c.address == s60::bind_actor_timed_motion_mailbox_address) timed_boxes.emplace_back(c.a0, c.a1);
            if (c.address == s60::event_actor02_set_target_address) targets.push_back(c.a0);
            if (c.address == s285::play_positional_sound_address)
                positional.emplace_back(c.a3, c.f12, c.f14, std::bit_cast<float>(c.a2));
            for (uint32_t e : {s60::start_effect_list_address, s60::spawn_billboard_effect_list_address,
                               s60::stop_event_sparkles_address, s60::spawn_effect_list_32_address,
                               s60::restart_effect_random_address, s60::spawn_event_rising_sparks_address})
                if (c.address == e) effects.push_back(e);
        }
        if (end_machine_on < 0 && world->state(8, slots[8]) == 8) end_machine_on = frame;
        const int32_t actor1 = world->state(5, slots[4]);
        if ((actor1 == 13 || actor1 == 17 || actor1 == 20) && line_ends.count(actor1) == 0)
            line_ends[actor1] = {frame, mem.f32(body(1) + 0xC)};
        world->clear_log();
    };
    const int end_frame = testbench::event_phase::run_phase(*world, mem, rdram(), &ctx, stepper, log, 2000, before, after);
    using testbench::event_phase::frame_of;
    std::vector<int32_t> finals;
    for (const Machine& m : machines) finals.push_back(m.final_state);
    testbench::event_phase::expect_phase_end(end_frame, end_cue_us, before_end, finals, states());

    // The set: bank 1136 and the five buffers, then ten objects under the effect-parent task.
    // The actors: banks 41, 45 and 286 into their records, each actor's slot bound to its two mailboxes.
    EXPECT_EQ(banks, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {1136, 0x8038DD90}, {41, 0x801E0A48}, {45, 0x801E0A60}, {286, 0x801E0A78}}));
    EXPECT_EQ(motion_boxes, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0x801DAC70}, {1, 0x801DAD28}, {2, 0x801DBB74}}));
    EXPECT_EQ(timed_boxes, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0x801DAC74}, {1, 0x801DAD2C}, {2, 0x801DBB78}}));
    EXPECT_EQ(log.first_call(s60::release_event_actors_address), 1) << "the tasks on the step after the bindings";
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
    const int track0_at_4 = frame_of(21'000'000);
    const std::vector<testbench::event_phase::ExpectedPost> expected = {
        {0, 0x0348007F, false, 2},                        // the level 1 body placed, after the bindings and the tasks
        {0, 0x0348007A, true, frame_of(14'300'000)},      // 14.3 s
        {0, 0x0348007A, false, frame_of(14'300'000) + 1},
        {0, 0x019100CD, true, frame_of(18'299'999)},      // 18.3 s
        {0, 0x019100CD, false, frame_of(18'299'999) + 1},
        {0, 0x0168003F, true, frame_of(19'000'000)},      // track 0 at 3
        {0, 0x0168003F, false, frame_of(19'000'000) + 1}, // the walk's motion, counter (4, 0) started
        {0, 0x0348007A, true, -1},                        // the walk's end after 80 frames
        {0, 0x0348007A, false, -1},                       // with the sound 1655
        {0, 0x0168003F, true, -1},
        {0, 0x0168003F, false, -1},                       // the 30-frame line
        {0, 0x0168003F, true, -1},                        // track 0 at 5
        {0, 0x0168003F, false, -1},                       // the 15-frame line
        {0, 0x0348007A, true, -1},
        {0, 0x0348007A, false, -1},
        {0, 0x01B8003C, true, frame_of(24'000'000) + 1},  // the message machine at 9
        {0, 0x01B8003C, false, frame_of(24'000'000) + 2},
        {0, 0x0348007A, true, -1},                        // actor 1 ready
        {0, 0x0348007A, false, -1},
        {0, 0x01B8001B, true, frame_of(27'000'000) + 3},  // the message machine at 20, past 12 and 15
        {0, 0x01B8001B, false, frame_of(27'000'000) + 4}, // the 60-frame line
        {0, 0x04100045, true, frame_of(27'000'000) + 64},
        {0, 0x04100045, false, frame_of(27'000'000) + 65}, // with the sound 1659
        {0, 0x0348007A, true, -1},                         // with the sound 531
        {0, 0x0348007A, false, -1},
        {1, 0x04100022, false, 1},                         // the level 2 body placed, once track 4 is at 2 or above
        {1, 0x02A80045, false, frame_of(18'699'998) + 2},  // the opening shot, two steps after the 18.7 s shot
        {1, 0x04100022, false, -1},                        // track 0 at 4, then on to state 7
        {1, 0x02A80057, true, track0_at_4 + 2},
        {1, 0x02A80057, false, track0_at_4 + 3},
        {1, 0x02A8004E, true, track0_at_4 + 7},            // actor 2 ready: no sound on its motion's frames
        {1, 0x02A8004E, false, track0_at_4 + 8},
        {1, 0x02A80045, true, track0_at_4 + 9},
        {1, 0x02A80045, false, -1},
        {1, 0x02A8004D, true, frame_of(26'000'000) + 1},   // the message machine at 6, then at 15
        {1, 0x02A8004D, false, frame_of(26'000'000) + 2},
        {1, 0x02A80045, true, -1},
        {1, 0x02A80045, false, -1},
        {1, 0x02A8004F, true, frame_of(28'000'000) + 1},   // at 20, then at 23
        {1, 0x02A8004F, false, frame_of(28'000'000) + 2},
        {1, 0x02A80045, true, -1},
        {1, 0x02A80045, false, -1},
        {1, 0x02A80046, true, frame_of(30'000'000) + 1},   // at 28, then at 31
        {1, 0x02A80046, false, frame_of(30'000'000) + 2},
        {1, 0x02A80045, true, -1},
        {1, 0x02A80045, false, -1},
        {1, 0x02A8004F, true, -1},                         // at 36, then at 39
        {1, 0x02A8004F, false, -1},
        {1, 0x02A80045, true, -1},
        {1, 0x02A80045, false, -1},
        {1, 0x02A8004E, true, -1},                         // at 44, then at 47
        {1, 0x02A8004E, false, -1},
        {1, 0x02A80045, true, -1},
        {1, 0x02A80045, false, -1},
        {1, 0x02A8004D, true, -1},                         // at 52, then at 55
        {1, 0x02A8004D, false, -1},
        {1, 0x02A80045, true, -1},
        {1, 0x02A80045, false, -1},
        {1, 0x02A80050, true, frame_of(37'000'000) + 3},   // at 60
        {1, 0x02A80050, false, frame_of(37'000'000) + 4},  // the turn's counter (4, 1) started
        {1, 0x02A80045, true, -1},                         // the turn's end after 30 frames
        {1, 0x02A80045, false, -1},
        {2, 0x01900017, false, 1},  // the level 3 body on track 4's state, with the variant flag set
    };
    log.expect_posts(expected, 3);
    const auto& posts = log.posts();
    // The frame of the `n`-th post (from 0) of a slot.
    const auto post_frame = [&](uint32_t slot, size_t n) {
        for (const auto& p : posts)
            if (p.slot == slot && n-- == 0) return p.frame;
        return -1;
    };
    // The walk and the lines on counter (4, 0), each started with the post before it.
    EXPECT_EQ(post_frame(0, 7), post_frame(0, 6) + 80) << "80 frames of the walk";
    EXPECT_EQ(line_ends[13].first, post_frame(0, 6) + 80);
    EXPECT_EQ(line_ends[17].first, post_frame(0, 10) + 30) << "30 frames of the first line";
    EXPECT_EQ(post_frame(0, 11), frame_of(23'000'000)) << "then the wait for track 0 at 5";
    EXPECT_EQ(post_frame(0, 13), post_frame(0, 12) + 15) << "15 frames of the second line";
    EXPECT_EQ(line_ends[20].first, post_frame(0, 12) + 15);
    EXPECT_EQ(line_ends[13].second, -113.0f) << "the walk's last write at 80 frames";
    EXPECT_EQ(line_ends[17].second, float_at(0x801E9954) + -113.0f) << "the first line's last write at t = 1";
    EXPECT_EQ(line_ends[20].second, float_at(0x801E995C) + float_at(0x801E9958)) << "the second line's last write";
    EXPECT_EQ(post_frame(1, 2), track0_at_4 + 1);
    EXPECT_EQ(post_frame(1, 35), post_frame(1, 34) + 30) << "30 frames of counter (4, 1) for the turn";
    // The 60-frame line's last write: x = start + distance, z = start - 24.0.
    EXPECT_EQ(mem.f32(body(1) + 4), float_at(0x801E9968) + float_at(0x801E9964));
    EXPECT_EQ(mem.f32(body(1) + 0xC), float_at(0x801E996C) - 24.0f);
    // Sounds at the level 1 body: 1655 after the walk, 1659 at the 60-frame line's end.
    EXPECT_EQ(positional, (std::vector<std::tuple<uint32_t, float, float, float>>{
                              {1655, float_at(0x801E98F4), 0.0f, -113.0f},
                              {1659, float_at(0x801E9968) + float_at(0x801E9964), 0.0f, float_at(0x801E996C) - 24.0f}}));
    // Actor 2's target: set with each of the seven timed steps, cleared before the next post.
    EXPECT_EQ(targets, (std::vector<uint32_t>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(mem.u32(0x801E9434), 1u);
    EXPECT_EQ(mem.f32(body(3) + 0xC), float_at(0x801E9984));
    // Sunk over 180 frames of counter (4, 2): y at -5.0, then x moved out to 5120.0.
    EXPECT_EQ(mem.f32(body(3) + 8), -5.0f);
    EXPECT_EQ(mem.f32(body(3) + 4), 5120.0f);
    EXPECT_EQ(mem.f32(body(2) + 4), float_at(0x801E98FC)) << "the level 2 body where the opening shot put it";
    EXPECT_EQ(mem.u16(body(2) + 0x12), 7736u - 29u * 68u) << "turned on the 29 steps before counter (4, 1) reached 30";
    EXPECT_EQ(end_machine_on, frame_of(30'000'000)) << "the end machine waits while the fade runs";
}

}  // namespace
}  // namespace section144
