// Section 93 played whole, frame by frame (0.1 s each) from event time 0:
// its nine machines, every state through get_function, until each is
// parked. Track 0 follows the camera machine, track 3 the track-3 model
// machine and track 4 the actor-21 machine; the shot routines are the shot
// timer model, the actors model actors (a posted motion keeps the actor
// busy for three frames and not ready for five) whose tasks and model
// objects stand ready under the host task.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "section93_fixture.h"
#include "testbench/event_shot_model.h"
#include "velquora/game_globals.h"
#include "zephr/func.h"

namespace section93 {
namespace {

namespace s60 = velquora::section_60;

struct Machine {
    const char* name;
    std::vector<uint32_t> handlers;  // state i's handler
    int32_t park;
    int32_t state = 0;
    int32_t track = -1;  // the track whose first machine this is
};

class WholeScenario93 : public Section93Test {
protected:
    void SetUp() override {
        Section93Test::SetUp();
        shots = std::make_unique<testbench::EventShotModel>(*world);
        for (const uint32_t post : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address})
            world->stand_in_for(60, post, [this](uint8_t*, zephr_context* c) {
                const uint32_t slot = static_cast<uint32_t>(c->r4);
                busy[slot] = 3, unready[slot] = 5;
                c->r2 = 1;
            });
        for (const auto& [address, slot] : {std::pair{s60::event_actor21_busy_address, 0u}, std::pair{s60::event_actor22_busy_address, 1u}})
            world->stand_in_for(60, address, [this, s = slot](uint8_t*, zephr_context* c) { c->r2 = busy[s] > 0; });
        for (const auto& [address, slot] :
             {std::pair{s60::event_actor21_is_ready_address, 0u}, std::pair{s60::event_actor22_is_ready_address, 1u}})
            world->stand_in_for(60, address, [this, s = slot](uint8_t*, zephr_context* c) { c->r2 = unready[s] == 0; });
        for (uint32_t a : {s60::load_bank_resources_address, s60::next_actor_slot_ok_address,
                           s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address,
                           s60::release_event_actors_address, s60::load_bank_resource_into_buffer_address,
                           s60::reseed_event_effect_random_a_address, s60::burst_particles_in_box_address})
            world->record(60, a);
        world->record(6, velquora::section_6::create_task_address);
        world->record(6, velquora::section_6::create_object_address);
        world->record(6, velquora::section_6::collect_task_objects_address);
        world->record(11, velquora::section_11::set_indexed_object_bank_entry_address);
        world->record(285, velquora::section_285::start_event_screen_fade_address);
        world->record(285, velquora::section_285::next_effect_slot_ok_address);
        // The two actors' tasks as the host task's chain of first children,
        // each with its model object (the task creations are recorded).
        constexpr uint32_t host = 0x80670000;
        mem.write_u32(velquora::globals::actor_layer_task, host);
        for (uint32_t n = 0; n < 3; ++n) {
            const uint32_t task = host + 0x100 * n;
            mem.write_u32(task + 8, n < 2 ? task + 0x100 : 0);
            mem.write_u32(task + 0x24, n == 0 ? 0 : 0x80678000 + 0x100 * n);
            mem.write_u32(0x80678000 + 0x100 * n + 0x2C, 0x80679000 + 0x100 * n);
        }
        // Shot lengths the module reads from its data: a few seconds each.
        for (uint32_t o : {0x34E8u, 0x3508u}) mem.write_f32(at(o), 3.0f);
    }
    void frame(std::vector<Machine>& machines) {
        for (Machine& m : machines) {
            const uint32_t handler = m.handlers.at(static_cast<size_t>(m.state));
            zephr::get_function(handler)(rdram(), &ctx);
            m.state = static_cast<int32_t>(ctx.r2);
            if (m.track >= 0) world->set_state(static_cast<uint32_t>(m.track), 0, m.state);
        }
        for (auto& b : busy) b = b > 0 ? b - 1 : 0;
        for (auto& u : unready) u = u > 0 ? u - 1 : 0;
        world->advance_clock_us(100'000);
    }
    std::unique_ptr<testbench::EventShotModel> shots;
    int busy[2] = {0, 0}, unready[2] = {0, 0};
};

std::vector<uint32_t> range(std::initializer_list<uint32_t> a) { return a; }

TEST_F(WholeScenario93, EveryMachineReachesItsParkState) {
    std::vector<Machine> machines = {
        {"camera",
         range({0x801E1BE0, 0x801E1D0C, 0x801E1E3C, 0x801E1F68, 0x801E1F78, 0x801E2048, 0x801E2168, 0x801E2294,
                0x801E23B4, 0x801E2498, 0x801E25B0, 0x801E2684, 0x801E2708, 0x801E27E4, 0x801E2904, 0x801E2A24,
                0x801E2B54, 0x801E2C20, 0x801E2D2C, 0x801E2E4C, 0x801E2F18, 0x801E2F80, 0x801E2F90, 0x801E2FA0,
                0x801E2FB0, 0x801E2FC0, 0x801E2FD0, 0x801E2FE0, 0x801E2FF0, 0x801E3000, 0x801E3010}),
         21, 0, 0},
        {"lights", range({0x801E3020, 0x801E305C, 0x801E30C0, 0x801E3154, 0x801E3164, 0x801E3174}), 2},
        {"track-2 model", range({0x801E3184, 0x801E31B8, 0x801E32A8, 0x801E32B8, 0x801E32C8, 0x801E32D8}), 5},
        {"track-3 model",
         range({0x801E32E8, 0x801E33BC, 0x801E366C, 0x801E36D0, 0x801E3724, 0x801E3734, 0x801E3744, 0x801E3754,
                0x801E3764, 0x801E3774}),
         3, 0, 3},
        {"emitter B", range({0x801E3784, 0x801E38B0, 0x801E3910, 0x801E3938, 0x801E398C, 0x801E3A10}), 5},
        {"actor 21",
         range({0x801E3A38, 0x801E3ACC, 0x801E3B24, 0x801E3BE8, 0x801E3BF8, 0x801E3CC8, 0x801E3CD8, 0x801E3D3C,
                0x801E3D94, 0x801E3DC4, 0x801E3E28, 0x801E3E88, 0x801E3EEC, 0x801E3F40, 0x801E3F50, 0x801E3F60}),
         13, 0, 4},
        {"actor 22",
         range({0x801E3F70, 0x801E3FB4, 0x801E408C, 0x801E409C, 0x801E4100, 0x801E4158, 0x801E41B0, 0x801E4208,
                0x801E4218, 0x801E4228, 0x801E4238, 0x801E429C, 0x801E42F4, 0x801E4324, 0x801E4388, 0x801E43E0,
                0x801E4410, 0x801E4474, 0x801E44CC, 0x801E44DC, 0x801E4518, 0x801E4528, 0x801E4538, 0x801E4548,
                0x801E4558, 0x801E45BC, 0x801E4620, 0x801E4650, 0x801E468C, 0x801E469C, 0x801E46AC, 0x801E46E8,
                0x801E474C, 0x801E47A4, 0x801E47B4, 0x801E4818, 0x801E4870, 0x801E4880, 0x801E48E4, 0x801E4944,
                0x801E49A0, 0x801E49F4}),
         41},
        {"screen fade", range({0x801E4A04, 0x801E4A8C, 0x801E4ABC}), 2},
        {"idle", range({0x801E4ACC, 0x801E4ADC, 0x801E4AEC, 0x801E4AFC, 0x801E4B0C, 0x801E4B1C}), 1},
    };
    world->clear_log();
    for (int i = 0; i < 1000; ++i) frame(machines);  // 100 s of event time
    for (const Machine& m : machines) EXPECT_EQ(m.state, m.park) << m.name;
    // The particle record is handed over by the opening and by the twelve
    // shots and the mark that move the field.
    EXPECT_EQ(calls_of(s60::set_event_param_block_address).size(), 13u);
    // Actor 21's target on at its count's end and off at the next; one black fade.
    std::vector<uint32_t> targets;
    for (const auto& c : calls_of(s60::event_actor21_set_target_address)) targets.push_back(c.a0);
    EXPECT_EQ(targets, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(calls_of(velquora::section_285::start_event_screen_fade_address).size(), 1u);
}

}  // namespace
}  // namespace section93
