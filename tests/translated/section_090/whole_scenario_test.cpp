// Section 90 played whole, frame by frame (0.1 s each) from event time 0:
// its seventeen machines, every state through get_function, for 120 s of
// event time. Track 0 follows the camera machine, tracks 2 and 3 the two
// model machines and track 4 the actor-1 machine; the shot routines are the
// shot timer model; the actors are model actors (a posted motion keeps the
// actor busy for three frames and not ready for five) whose five tasks and
// model objects stand ready under the host task, the track-3 task holds
// the seven models, and the screen picture starts and ends at once. The
// module's floats are 2.0 (every shot and ramp length two seconds), its
// divisors those of the fixture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "section90_fixture.h"
#include "testbench/event_shot_model.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/func.h"

namespace section90 {
namespace {

namespace g = velquora::globals;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

// One state machine as this test drives it: state indexes handlers, and frame() calls that handler
// and stores what it returns as the next state. The position of an address in handlers is
// therefore its state number, and the order of a table must not change.
struct Machine {
    const char* name;
    std::vector<uint32_t> handlers;  // state i's handler
    // With a track of 0 or more, frame() publishes the state to the world after each call; -1
    // keeps the state private to this struct.
    int32_t track;                   // the track whose first machine this is, or -1
    int32_t state = 0;
    // Starts with state 0 and grows only when the state changes, so a run of 0, 0, 1, 1, 2 leaves
    // {0, 1, 2} and no two neighbours are equal.
    std::vector<int32_t> passed{0};
};

class WholeScenario90 : public Section90Test {
protected:
    // The base SetUp() goes first: it puts recorders on many of the same services, such as the
    // motion posts and the busy and ready tests, and writes the module image whose floats are
    // overwritten at the end here.
    void SetUp() override {
        Section90Test::SetUp();
        shots = std::make_unique<testbench::EventShotModel>(*world);
        for (const uint32_t post : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address})
            world->stand_in_for(60, post, [this](uint8_t*, zephr_context* c) {
                // The first argument arrives in r4 and the result leaves in r2. Both posts share
                // this body, so a timed motion holds the actor no longer than a plain one.
                const uint32_t slot = static_cast<uint32_t>(c->r4);
                // The unsigned slot makes a negative argument fail the bound as well; such a post
                // still returns 1. The frame of the post already counts: posted in frame N, the
                // actor is busy through N+2 and idle from N+3, but ready only from N+5. In N+3 and
                // N+4 it is neither busy nor ready.
                if (slot < 5) busy[slot] = 3, unready[slot] = 5;
                c->r2 = 1;
            });
        const struct {
            uint32_t busy_test, ready_test;
            uint32_t slot;
        } actors[] = {{s60::event_actor01_busy_address, s60::event_actor01_is_ready_address, 0},
                      {s60::event_actor20_busy_address, s60::event_actor20_is_ready_address, 1},
                      {s60::event_actor02_busy_address, s60::event_actor02_is_ready_address, 2},
                      {s60::event_actor19_busy_address, s60::event_actor19_is_ready_address, 3}};
        for (const auto& a : actors) {
            world->stand_in_for(60, a.busy_test, [this, s = a.slot](uint8_t*, zephr_context* c) { c->r2 = busy[s] > 0; });
            // An actor that has had no motion posted is ready, since its count starts at zero.
            world->stand_in_for(60, a.ready_test, [this, s = a.slot](uint8_t*, zephr_context* c) { c->r2 = unready[s] == 0; });
        }
        for (uint32_t a : {s60::load_bank_resources_address, s60::event_actor02_set_option3_address})
            world->record(60, a);
        world->record(6, velquora::section_6::create_task_address);
        world->record(6, velquora::section_6::create_object_address);
        // The 7 agrees with the number of track-3 models laid out further down.
        world->record(6, velquora::section_6::collect_task_objects_address, 7);
        world->record(11, velquora::section_11::set_indexed_object_bank_entry_address);
        world->record(11, velquora::section_11::resolve_bank_entry_address_address);
        world->record(285, s285::start_event_screen_fade_address);
        world->record(285, s285::count_bank_record_address);
        // The screen picture starts at once and is idle again at once.
        world->set_answer(s60::start_screen_capture_fade_address, 1);
        world->set_answer(s60::screen_capture_idle_address, 1);
        // The actors' five tasks as the host task's chain of first children.
        constexpr uint32_t host = 0x80670000;
        mem.write_u32(g::actor_layer_task, host);
        // Record 0 is the host and 1 to 5 are the tasks. For n = 2 the task at 0x80670200 links
        // through +8 to 0x80670300, and its +0x24 names the object at 0x80678200, whose +0x2C
        // holds 0x80679200. The last task's link is zero, which ends the chain, and the host
        // itself has no object.
        for (uint32_t n = 0; n < 6; ++n) {
            const uint32_t task = host + 0x100 * n;
            mem.write_u32(task + 8, n < 5 ? task + 0x100 : 0);
            mem.write_u32(task + 0x24, n == 0 ? 0 : 0x80678000 + 0x100 * n);
            mem.write_u32(0x80678000 + 0x100 * n + 0x2C, 0x80679000 + 0x100 * n);
        }
        // The seven models of track 3 and routine task A's object.
        constexpr uint32_t array = 0x80650000;
        mem.write_u32(g::track3_task_word, 0x80658000);
        mem.write_u32(g::track3_objects_word, array);
        // The pointer array takes 0x80650000 to 0x8065001B, clear of the first model at
        // 0x80650100. For k = 6, array + 0x18 holds 0x80650700, whose +0x30 holds 0x80650780.
        for (uint32_t k = 0; k < 7; ++k) {
            mem.write_u32(array + 4 * k, 0x80650100 + 0x100 * k);
            mem.write_u32(0x80650100 + 0x100 * k + 0x30, 0x80650180 + 0x100 * k);
        }
        for (uint32_t o = 0x6CF0; o <= 0x717C; o += 4) {
            // Each divisor is a double spanning two words, so both offsets are skipped; a 2.0f
            // written into either half would change the divisor.
            const bool divisor = o == 0x70D8 || o == 0x70DC || o == 0x70F0 || o == 0x70F4 || o == 0x7110 ||
                                 o == 0x7114 || o == 0x7130 || o == 0x7134;
            if (!divisor) mem.write_f32(at(o), 2.0f);
        }
    }
    // Runs one frame: each machine once, in vector order, then the counts and the clock. A
    // published state is seen in the same frame by machines later in the list, and only in the
    // next frame by earlier ones. The camera comes first, so the others see its new state at once.
    void frame(std::vector<Machine>& machines) {
        for (Machine& m : machines) {
            // at() throws for a state outside the table, including a negative one, which the cast
            // turns into a huge index. A bad return value thus stops the test instead of calling a
            // stray address.
            zephr::get_function(m.handlers.at(static_cast<size_t>(m.state)))(rdram(), &ctx);
            const int32_t next = static_cast<int32_t>(ctx.r2);
            if (next != m.state) m.passed.push_back(next);
            m.state = next;
            if (m.track >= 0) world->set_state(static_cast<uint32_t>(m.track), 0, m.state);
        }
        // The counts drop once all machines have run, so every machine in a frame sees the same
        // count unless a post in that frame resets it.
        for (auto& b : busy) b = b > 0 ? b - 1 : 0;
        for (auto& u : unready) u = u > 0 ? u - 1 : 0;
        world->advance_clock_us(100'000);
    }
    std::unique_ptr<testbench::EventShotModel> shots;
    // Frames left per actor slot, set by a post and counted down to zero in frame().
    int busy[5] = {}, unready[5] = {};
};

// Plays all machines together for 1200 frames, checks that none has a different state at the end
// than at frame 1100, and then compares chosen machines with the states and transitions expected
// of them.
TEST_F(WholeScenario90, EveryMachineParks) {
    // The order of this list is the order of execution within a frame, so moving a machine can
    // change when others see its state.
    std::vector<Machine> machines = {
        {"camera",
         {
         0x801E1BE0, 0x801E1C74, 0x801E1CC8, 0x801E1D88, 0x801E1DEC, 0x801E1F74, 0x801E2098,
         0x801E21B0, 0x801E22D4, 0x801E2384, 0x801E2434, 0x801E254C, 0x801E2648, 0x801E2764,
         0x801E27B0, 0x801E287C, 0x801E2954, 0x801E2A20, 0x801E2AF4, 0x801E2BD8, 0x801E2CBC,
         0x801E2DA4, 0x801E2EA4, 0x801E2F84, 0x801E3060, 0x801E3148, 0x801E3234, 0x801E3314,
         0x801E33E8, 0x801E34C4, 0x801E3598, 0x801E35EC, 0x801E3690, 0x801E36A0, 0x801E36B0,
         0x801E36C0, 0x801E36D0, 0x801E36E0, 0x801E36F0, 0x801E3700, 0x801E3710},
         0},
        {"lights",
         {
         0x801E3720, 0x801E398C, 0x801E39D4, 0x801E3A28, 0x801E3A98, 0x801E3AEC, 0x801E3B3C,
         0x801E3B90, 0x801E3BE0, 0x801E3C2C, 0x801E3C60},
         -1},
        {"track-2 model",
         {
         0x801E3C70, 0x801E3CA4, 0x801E3DC0, 0x801E3DD0, 0x801E3DE0, 0x801E3DF0},
         2},
        {"track-3 model",
         {
         0x801E3E00, 0x801E3F20, 0x801E46E4, 0x801E46F4, 0x801E4704, 0x801E4714, 0x801E4724,
         0x801E4734, 0x801E4744, 0x801E4754},
         3},
        {"first waiter",
         {
         0x801E4764, 0x801E47A8, 0x801E47B8, 0x801E47C8},
         -1},
        {"second waiter",
         {
         0x801E47D8, 0x801E481C, 0x801E482C, 0x801E483C, 0x801E484C},
         -1},
        {"object 3",
         {
         0x801E485C, 0x801E48A0, 0x801E48F0, 0x801E4940, 0x801E4990, 0x801E49E0, 0x801E4A30,
         0x801E4A80, 0x801E4A90, 0x801E4AA0, 0x801E4AB0},
         -1},
        {"object-4 flicker",
         {
         0x801E4AC0, 0x801E4B14, 0x801E4CA0, 0x801E4CB0, 0x801E4CC0},
         -1},
        {"object 5",
         {
         0x801E4CD0, 0x801E4D14, 0x801E4D5C, 0x801E4F00, 0x801E4F4C, 0x801E51C0, 0x801E51D0},
         -1},
        {"object 6",
         {
         0x801E51E0, 0x801E5224, 0x801E526C, 0x801E5414, 0x801E5460, 0x801E56D4, 0x801E56E4},
         -1},
        {"actor 1",
         {
         0x801E56F4, 0x801E5818, 0x801E58F8, 0x801E59D0, 0x801E59FC, 0x801E5A6C, 0x801E5A7C,
         0x801E5B00, 0x801E5B10, 0x801E5B20, 0x801E5B94, 0x801E5C5C, 0x801E5C6C, 0x801E5CD0,
         0x801E5D28, 0x801E5D80, 0x801E5DEC, 0x801E5DFC, 0x801E5E70, 0x801E5EC8, 0x801E5F2C,
         0x801E5F84, 0x801E5FE8, 0x801E6040, 0x801E6098, 0x801E60F0, 0x801E6100, 0x801E6164,
         0x801E61C4, 0x801E6280, 0x801E62F4, 0x801E634C, 0x801E635C, 0x801E63C8, 0x801E6420,
         0x801E6450, 0x801E6460, 0x801E6470, 0x801E6480, 0x801E6490, 0x801E64A0},
         4},
        {"actor 20",
         {
         0x801E64B0, 0x801E64F4, 0x801E65CC, 0x801E65DC, 0x801E6648, 0x801E6658, 0x801E6668,
         0x801E6678, 0x801E66FC, 0x801E670C, 0x801E671C, 0x801E672C, 0x801E673C, 0x801E674C,
         0x801E675C, 0x801E676C, 0x801E677C, 0x801E678C, 0x801E6810, 0x801E6820, 0x801E6830,
         0x801E6840, 0x801E68C4, 0x801E68D4, 0x801E6940, 0x801E6998, 0x801E69F0, 0x801E6A48,
         0x801E6A58, 0x801E6A68, 0x801E6A78},
         -1},
        {"actor 2",
         {
         0x801E6A88, 0x801E6ACC, 0x801E6BB4, 0x801E6BCC, 0x801E6D20, 0x801E6D5C, 0x801E6E88,
         0x801E6EE0, 0x801E6F10, 0x801E7004, 0x801E7124, 0x801E7134, 0x801E7144, 0x801E7154,
         0x801E7164, 0x801E7174, 0x801E7184, 0x801E7194, 0x801E71A4, 0x801E71B4, 0x801E71C4},
         -1},
        {"actor 19",
         {
         0x801E71D4, 0x801E7218, 0x801E7304, 0x801E7314, 0x801E7380, 0x801E73F0, 0x801E7448,
         0x801E7478, 0x801E7488, 0x801E7498, 0x801E74A8, 0x801E74B8, 0x801E74C8, 0x801E74D8,
         0x801E74E8, 0x801E74F8},
         -1},
        {"actor 5",
         {
         0x801E7508, 0x801E754C, 0x801E7654, 0x801E7664, 0x801E7780, 0x801E7808, 0x801E7818},
         -1},
        {"screen fade",
         {
         0x801E7828, 0x801E78B0, 0x801E78E0, 0x801E791C, 0x801E794C, 0x801E797C, 0x801E79B8,
         0x801E79E8, 0x801E7A18, 0x801E7AA0, 0x801E7AC8},
         -1},
        {"timeline",
         {
         0x801E7AD8, 0x801E7AE8, 0x801E7B24, 0x801E7B34, 0x801E7B70, 0x801E7B80, 0x801E7BBC,
         0x801E7BCC, 0x801E7C08, 0x801E7C18, 0x801E7C54, 0x801E7C64, 0x801E7CA0, 0x801E7CB0,
         0x801E7CEC, 0x801E7CFC, 0x801E7D38, 0x801E7D48, 0x801E7D84, 0x801E7D94, 0x801E7DD0,
         0x801E7DE0, 0x801E7E1C, 0x801E7E2C, 0x801E7E68, 0x801E7E78, 0x801E7E88, 0x801E7E98,
         0x801E7EA8, 0x801E7EB8, 0x801E7EC8},
         -1},
    };
    // 1100 frames of 0.1 s are 110 s; the 100 frames after the snapshot bring the total to 120 s.
    for (int i = 0; i < 1100; ++i) frame(machines);
    std::vector<int32_t> settled;
    for (const Machine& m : machines) settled.push_back(m.state);
    for (int i = 0; i < 100; ++i) frame(machines);
    for (size_t i = 0; i < machines.size(); ++i) {
        SCOPED_TRACE(machines[i].name);
        EXPECT_EQ(machines[i].state, settled[i]) << "parked";
    }
    // Returns a copy. An unknown name gives a default Machine in state 0, which fails the checks
    // below because none of them expects 0.
    const auto state_of = [&](const char* name) {
        for (const Machine& m : machines)
            if (std::string(m.name) == name) return m;
        return Machine{};
    };
    // The parks the machines' tables give.
    EXPECT_EQ(state_of("camera").state, 32);
    // State 9 is the last of this machine's ten handlers. Others stop short of the end of their
    // table: object 3 parks in 7 of 0 to 10.
    EXPECT_EQ(state_of("track-3 model").state, 9);
    EXPECT_EQ(state_of("object 3").state, 7);
    EXPECT_EQ(state_of("object-4 flicker").state, 2);
    EXPECT_EQ(state_of("object 6").state, 5);
    EXPECT_EQ(state_of("actor 20").state, 27);
    EXPECT_EQ(state_of("actor 2").state, 9);
    EXPECT_EQ(state_of("actor 19").state, 10);
    EXPECT_EQ(state_of("screen fade").state, 10);
    // Actor 1 ends by going from 34 to 35.
    const auto actor1 = state_of("actor 1").passed;
    // Without two entries, the size() - 2 below would wrap around and index far outside the
    // vector.
    ASSERT_GE(actor1.size(), 2u);
    // The last entry of passed is also the current state, so this shows that actor 1 rests in 35.
    EXPECT_EQ((std::vector<int32_t>{actor1[actor1.size() - 2], actor1.back()}), (std::vector<int32_t>{34, 35}));
    // Actor 1's state 15 goes straight to 17.
    for (size_t i = 0; i + 1 < actor1.size(); ++i)
        if (actor1[i] == 15) {
            // The next entry is the next different state, so frames spent waiting in 15 do not
            // matter; an entry of 16 here would fail.
            EXPECT_EQ(actor1[i + 1], 17);
        }
    // Counts the calls of all machines over the whole 1200 frames, so a fade started again while
    // parked would fail too.
    EXPECT_EQ(calls_of(s285::start_event_screen_fade_address).size(), 2u) << "the opening fade and the late one";
}

}  // namespace
}  // namespace section90
