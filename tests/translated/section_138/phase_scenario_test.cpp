// A phase of section 138 from the first states of its machines to the end
// cue, on the runtime's own track step and its timeline: the camera machine
// (the first shot with the bob start, the camera moves, shots at 7.4, 8.4,
// 29.5, 34.5, 44 and 48.3 s with the bodies placed), the machines of the
// four actors (bindings and tasks, posts on the clock, on the tracks and on
// the actors' tests, the walks of the level 2 and level 4 bodies, the level 3
// body placed, actor 15 attached, loosed and placed and its per-frame routine
// polled, actor 23 placed and section 60's update of actor 23 run until it
// has finished), the
// machine that arms the waits and waits on them, and the end machine (the
// fade to black at 50.3 s, then the wait while it runs). The phase's cue
// list holds its end cue only, at 51.5 s. The set objects are the fixture's.
//
// The handler tables are the test's: each machine runs the section's
// functions of an address range in address order, one a state, every one the
// section's own handler. The world around them: machine 0 of track 0 moved on
// by the test at 20, 30 and 40 s, the levers of the four armed wait lists,
// the first camera move's end time, and the tasks of actors 15 and 23 and
// actor 23's scale curve for section 60's per-frame routines of those actors.
#include <algorithm>

#include <gtest/gtest.h>

#include "section138_fixture.h"
#include "testbench/event_phase.h"
#include "testbench/event_runtime_stepper.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"

namespace section138 {
namespace {

namespace g = velquora::globals;

struct MachineRange {
    const char* name;
    uint32_t track, first, last;
    int32_t final_state;  // where it stands when the end cue comes
};
constexpr MachineRange ranges[] = {
    {"camera", 6, 0x801E1CDC, 0x801E2AD4, 24},  {"level 1", 5, 0x801E44F4, 0x801E4EC8, 30},
    // Levels 2 and 3 end on constant handlers that return their own state
    // (0x801E5A18 gives 36, 0x801E5DAC gives 16); the states after them are
    // not reached on these tables.
    {"level 2", 5, 0x801E4ED8, 0x801E5A58, 36}, {"level 3", 5, 0x801E5A68, 0x801E5DEC, 16},
    {"level 4", 5, 0x801E5DFC, 0x801E66DC, 20}, {"waits", 7, 0x801E694C, 0x801E6D60, 20},
    {"end", 8, 0x801E678C, 0x801E693C, 8},
};
// The wait levers: the machines that the armed triples name, and their target.
constexpr uint32_t lever_track = 2, lever_target = 5;
constexpr uint32_t end_cue_us = 51'500'000;
constexpr uint32_t cue_area = 0x80748000;  // the phase's cue list

class PhaseScenario : public Section138Actions {
protected:
    void SetUp() override {
        Section138Actions::SetUp();
        set_up_camera();
        build_event_records(4, 12);
        call(s60::reset_event_frame_counters_address);
        mem.write_u32(frame_number, 0);
        mem.write_u8(fade_running, 0);
        namespace s6 = velquora::section_6;
        for (uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address,
                           s60::event_actor01_busy_address, s60::event_actor01_is_ready_address,
                           s60::event_actor02_busy_address, s60::event_actor02_is_ready_address,
                           s60::event_actor15_busy_address, s60::event_actor02_motion_is_address,
                           s60::event_actor23_motion_is_address, s60::load_bank_resources_address,
                           s60::next_actor_slot_ok_address, s60::bind_actor_motion_mailbox_address,
                           s60::bind_actor_timed_motion_mailbox_address, s60::event_actor02_set_option1_address,
                           s60::event_actor02_set_option2_address, s60::event_actor15_set_option1_address,
                           s60::release_event_actors_address, attach15, place15, place23, s6::create_task_address,
                           s285::play_positional_sound_address, s285::set_camera_scalar_address,
                           s285::set_camera_eye_address, s285::set_camera_target_address})
            record_once(a);
        for (uint32_t a : {s60::event_actor01_is_ready_address, s60::event_actor02_is_ready_address}) world->set_answer(a, 1);
        world->log_calls_of(section, camera_bob);
        world->log_calls_of(60, s60::event_actor23_update_address, [this](uint8_t*, zephr_context*) { ++updates; });
        world->stand_in_for(285, s285::start_event_screen_fade_address, [this](uint8_t* r, zephr_context*) {
            zephr::store_u8(r, fade_running, 1);
            fade_started = frame;
        });
        // The four armed lists name nine levers.
        write_waits(0x801E753C, {{lever_track, 1, lever_target}, {lever_track, 2, lever_target}, {lever_track, 3, lever_target}});
        write_waits(0x801E7560, {{lever_track, 5, lever_target}, {lever_track, 6, lever_target}, {lever_track, 7, lever_target}});
        write_waits(0x801E7584, {{lever_track, 8, lever_target}});
        write_waits(0x801E7590, {{lever_track, 9, lever_target}});
        mem.write_f32(0x801E781C, 1.0f);  // the pan-in's end time in seconds
        mem.write_f32(0x801E782C, 2.0f);  // the first camera move's end time in seconds
        testbench::event_phase::write_end_cue_only(mem, 7, end_cue_us, cue_area);
        build_two_part_task(0x801E14A0, actor15_area);
        build_two_part_task(0x801E17B0, actor23_area);
        // Actor 23's scale curve: ten keys of no frames, each segment shown on one frame.
        for (uint32_t k = 0; k < 10; ++k) mem.write_words(0x801DD5F0 + 8 * k, {0, bits(1.0f)});
    }
    uint32_t body(uint32_t level) const {
        uint32_t task = mem.u32(g::actor_layer_task);
        for (uint32_t i = 0; i < level; ++i) task = mem.u32(task + 8);
        return mem.u32(mem.u32(task + 0x24) + 0x2C);
    }

    static constexpr uint32_t actor15_area = 0x80760000, actor23_area = 0x80761000;
    static constexpr uint32_t frame_number = 0x801D8DA8, fade_running = 0x801BBD54;
    static constexpr uint32_t attach15 = 0x801D3750, place15 = 0x801D3788, place23 = 0x801D766C;
    int updates = 0, frame = 0, fade_started = -1;
};

TEST_F(PhaseScenario, TheMachinesRunFromTheirFirstStatesToTheEndCueWithTheActorsPosting) {
    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    struct Running {
        const MachineRange* range;
        uint32_t slot;
    };
    std::vector<Running> running;
    for (const MachineRange& m : ranges) {
        running.push_back({&m, stepper.add(m.track, functions_between(m.first, m.last))});
    }
    ASSERT_EQ(running[5].slot, 0u) << "the waits machine is machine 0 of track 7, which the wait gates read";
    // The machines of other modules that the gates read.
    world->set_state(4, 0, 2);
    world->set_state(4, 2, 14);
    world->set_state(3, 1, 7);
    world->set_clock_us(0);

    testbench::event_phase::PhaseLog log;
    std::vector<uint32_t> sounds, banks;
    std::vector<float> shot_scalars;
    std::vector<std::pair<int, uint32_t>> attaches;
    int last_bob = -1;
    const auto states = [&] {
        std::vector<int32_t> out;
        for (const Running& r : running) out.push_back(world->state(r.range->track, r.slot));
        return out;
    };
    std::vector<int32_t> before_end;
    float level4_z_at_48 = 0.0f;
    const auto before = [&](int f) {
        frame = f;
        const uint64_t clock = world->clock_us();
        if (clock >= 12'000'000)
            for (uint32_t m = 1; m <= 9; ++m) world->set_state(lever_track, m, lever_target);
        // Machine 0 of track 0 (another module's) at 22 from 20 s, 23 from 30 s, 24 from 40 s.
        if (clock >= 20'000'000) world->set_state(0, 0, clock >= 40'000'000 ? 24 : clock >= 30'000'000 ? 23 : 22);
        if (fade_started >= 0 && f == fade_started + 15) mem.write_u8(fade_running, 0);  // the fade's 15 frames
        before_end = states();
    };
    const auto after = [&](int) {
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s60::load_bank_resources_address) banks.push_back(c.a0);
            if (c.address == s285::set_camera_scalar_address) shot_scalars.push_back(c.f12);
            if (c.address == attach15) attaches.emplace_back(frame, c.a0);
            if (c.address == camera_bob) last_bob = frame;
        }
        sounds.insert(sounds.end(), world->sounds().begin(), world->sounds().end());
        if (world->state(6, running[0].slot) == 24 && level4_z_at_48 == 0.0f) level4_z_at_48 = mem.f32(body(4) + 0xC);
        world->clear_log();
    };
    const int end_frame = testbench::event_phase::run_phase(*world, mem, rdram(), &ctx, stepper, log, 2000, before, after);
    using testbench::event_phase::frame_of;
    std::vector<int32_t> finals;
    for (const MachineRange& m : ranges) finals.push_back(m.final_state);
    testbench::event_phase::expect_phase_end(end_frame, end_cue_us, before_end, finals, states());
    EXPECT_EQ(mem.u32(g::event_finished), 1u) << "no phase follows";

    EXPECT_EQ(banks, (std::vector<uint32_t>{41, 45, 328, 285}));
    EXPECT_EQ(log.first_call(s60::release_event_actors_address), 1) << "the tasks on the step after the bindings";
    // The actors' posts in order, each with its frame's condition.
    const std::vector<testbench::event_phase::ExpectedPost> expected = {
        {0, 0x0348007A, false, -1},                   // level 1 placed
        {2, 0x0320005B, false, -1},                   // level 3 placed, once its task has its object
        {1, 0x02A80046, false, -1},                   // level 2 placed
        {1, 0x04100034, true, -1},                    // level 2's count of six
        {1, 0x04100034, false, -1},                   // level 2: actor 2 not busy
        {2, 0x0320005C, false, -1},                   // level 3: actor 15 not busy
        {0, 0x0348005F, true, frame_of(7'400'000)},   // level 1 at 7.4 s
        {0, 0x0348005F, false, frame_of(7'400'000) + 1},
        // Level 1 once the waits hold (the levers at 12 s), two states later.
        {0, 0x04100026, false, frame_of(12'000'000) + 2},
        {1, 0x03480028, false, -1},
        {0, 0x01B80026, true, frame_of(20'000'000)},  // level 1 once track 0 is at 22
        {0, 0x01B80026, false, frame_of(20'000'000) + 1},
        {1, 0x01B80027, true, frame_of(20'000'000)},  // level 2 once track 0 is at 22
        {1, 0x01B80027, false, frame_of(20'000'000) + 1},
        {0, 0x01B80028, true, frame_of(36'500'000)},
        {0, 0x01B80028, false, frame_of(36'500'000) + 1},
        {0, 0x01B80029, true, frame_of(36'500'000) + 2},
        {0, 0x01B80029, false, -1},
        {1, 0x01B8002C, true, frame_of(38'000'000)},  // level 2 at 38 s
        {1, 0x01B8002C, false, frame_of(38'000'000) + 1},
        {0, 0x01B8002A, true, frame_of(40'000'000)},
        {0, 0x01B8002A, false, -1},
        {0, 0x01B8002B, true, -1},                    // actor 1 ready
        {0, 0x01B8002B, false, -1},
        {1, 0x01B8002D, true, -1},
        {1, 0x01B8002D, false, -1},
        {1, 0x01B8002E, true, frame_of(42'000'000)},
        {1, 0x01B8002E, false, frame_of(42'000'000) + 1},
        {1, 0x04100000, true, -1},                    // track 0 at 23
        {1, 0x04100000, false, -1},                   // and the walk's counter (4, 1) started
        {1, 0x02A80045, true, -1},
        {1, 0x02A80045, false, -1},
        {0, 0x01B80026, true, -1},                    // level 1 at 44 s
        {0, 0x01B80026, false, -1},
        {1, 0x04100000, true, -1},                    // level 2 on machine 1 of track 3, after its walk
        {1, 0x04100000, false, -1},                   // and the second walk
    };
    log.expect_posts(expected, 3);
    // Actor 15 attached once track 0 is past 8, then loosed and placed on one call.
    EXPECT_EQ(attaches, (std::vector<std::pair<int, uint32_t>>{{frame_of(20'000'000), 1}, {log.first_call(place15), 0}}));
    EXPECT_EQ(log.first_call(place23), log.first_call(s60::event_actor23_update_address) - 1);
    // Actor 23's assembly: one frame each for states 0 and 1, nine segments of
    // the curve, 256 frames of flight, one to snap back, 91 of the fade, and
    // the call of state 6 that reports it finished.
    EXPECT_EQ(updates, 1 + 1 + 9 + 256 + 1 + 91 + 1) << "actor 23's update runs until it reports it has finished";
    EXPECT_EQ(mem.s32(0x801DBAF0), 6) << "the assembly's last state";
    // Sounds: 140 (the camera's first shot), 527 (actor 23 placed), 526 (level 3), then 10 with the fade.
    EXPECT_EQ(sounds, (std::vector<uint32_t>{140, 527, 526, 10}));
    EXPECT_EQ(fade_started, frame_of(50'299'999));
    // The shots with a scalar: 7.4 s, 8.4 s, the two after the first wait, 29.5 s, 34.5 s, 44 s, 48.3 s.
    EXPECT_EQ(shot_scalars, (std::vector<float>{float_at(0x801E7848), float_at(0x801E785C), float_at(0x801E7864),
                                                 float_at(0x801E7874), float_at(0x801E7898), float_at(0x801E78AC),
                                                 float_at(0x801E78C8), float_at(0x801E78EC)}));
    // The section's own bob step, from the state after the first shot to the shot at 7.4 s.
    EXPECT_EQ(log.first_call(camera_bob), 1);
    EXPECT_EQ(last_bob, frame_of(7'400'000));
    EXPECT_EQ(mem.f32(body(4) + 4), float_at(0x801E7900));
    EXPECT_EQ(level4_z_at_48, 69.0f) << "the level 4 body at z 69 once placed at 48.3 s";
}

}  // namespace
}  // namespace section138
