// Section 90's camera machine and actor-1 machine played frame by frame
// (0.1 s each): the states this module's share gives run their handlers
// through get_function, the other states (the module's other share) are
// stand-ins that go on to the next state. The shot routines are a model of
// the shot timer: a shot ends once its end time has passed since the last
// restart (or since its first call after a stop). The actor is a model
// actor: a posted motion keeps it busy for three frames and not ready for
// five.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <memory>
#include <vector>

#include "section90_fixture.h"
#include "testbench/event_shot_model.h"
#include "zephr/func.h"

namespace section90 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

class Scenario90 : public Section90Test {
protected:
    void SetUp() override {
        Section90Test::SetUp();
        shots = std::make_unique<testbench::EventShotModel>(*world);
        for (const uint32_t post : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address})
            world->stand_in_for(60, post, [this](uint8_t*, zephr_context* c) {
                const uint32_t slot = static_cast<uint32_t>(c->r4);
                busy_[slot] = 3, unready_[slot] = 5;
                posts.push_back({slot, static_cast<uint32_t>(c->r5), world->clock_us()});
                c->r2 = 1;
            });
        world->stand_in_for(60, s60::event_actor01_busy_address, [this](uint8_t*, zephr_context* c) { c->r2 = busy_[0] > 0; });
        world->stand_in_for(60, s60::event_actor01_is_ready_address,
                            [this](uint8_t*, zephr_context* c) { c->r2 = unready_[0] == 0; });
    }
    struct Posted {
        uint32_t slot, motion;
        uint64_t at;
        bool operator==(const Posted&) const = default;
    };
    // Plays a machine from `state` until it reaches `last` (or `frames` run
    // out); the states it passes, each once, in order.
    std::vector<int32_t> play(const std::map<int32_t, uint32_t>& handlers, int32_t state, int32_t last, int frames) {
        std::vector<int32_t> passed{state};
        while (state != last && frames-- > 0) {
            for (auto& [slot, n] : busy_) n = n > 0 ? n - 1 : 0;
            for (auto& [slot, n] : unready_) n = n > 0 ? n - 1 : 0;
            const auto h = handlers.find(state);
            int32_t next = state + 1;
            if (h != handlers.end()) {
                zephr::get_function(h->second)(rdram(), &ctx);
                next = static_cast<int32_t>(ctx.r2);
            }
            if (next != state) {
                passed.push_back(next);
                entered[next] = world->clock_us();
            }
            state = next;
            world->advance_clock_us(100'000);
        }
        return passed;
    }
    std::vector<Posted> posts;
    std::map<int32_t, uint64_t> entered;
    std::unique_ptr<testbench::EventShotModel> shots;

private:
    std::map<uint32_t, int> busy_, unready_;
};

// The camera machine from its opening to the held state 32: the opening at
// time 0, the shot start at 9.5 s, the eleven shots with their restarts and
// posts, the shot start at 57.866664 s and the last shot; ends lengths of
// 1.0 s written for the shots whose end is a module float.
TEST_F(Scenario90, TheCameraMachineRunsItsShotsToItsHeldState) {
    for (const uint32_t end : {0x6D5Cu, 0x6F38u, 0x6FD8u, 0x7044u, 0x7058u, 0x7098u}) mem.write_f32(at(end), 1.0f);
    const std::map<int32_t, uint32_t> camera = {
        {0, 0x801E1BE0},  {3, 0x801E1D88},  {4, 0x801E1DEC},  {5, 0x801E1F74},  {10, 0x801E2434}, {16, 0x801E2954},
        {17, 0x801E2A20}, {20, 0x801E2CBC}, {24, 0x801E3060}, {27, 0x801E3314}, {28, 0x801E33E8}, {29, 0x801E34C4},
        {30, 0x801E3598}, {31, 0x801E35EC}, {32, 0x801E3690}};
    // The actor-1 placement at the first shot's end finds actor 1's object.
    namespace g = velquora::globals;
    mem.write_u32(g::actor_layer_task, 0x80670000);
    mem.write_u32(0x80670008, 0x80670100);
    mem.write_u32(0x80670124, 0x80670200);
    mem.write_u32(0x8067022C, 0x80670300);
    world->set_clock_us(0);
    const std::vector<int32_t> passed = play(camera, 0, 32, 1000);
    std::vector<int32_t> all(33);
    for (int32_t s = 0; s <= 32; ++s) all[static_cast<size_t>(s)] = s;
    EXPECT_EQ(passed, all);
    EXPECT_GE(entered[4], 9'500'000u);
    EXPECT_LT(entered[4], 9'600'000u);
    EXPECT_GE(entered[31], 57'866'664u);
    EXPECT_LT(entered[31], 57'966'664u);
    // Restarts: 9.5 s, the shots 4, 10, 16, 17, 20, 24, 27, 28 and 57.87 s.
    EXPECT_EQ(shots->restarts(), 10);
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ((std::vector<uint32_t>{posts[0].slot, posts[0].motion, posts[1].slot, posts[1].motion, posts[2].slot,
                                     posts[2].motion}),
              (std::vector<uint32_t>{0, 0x03480054, 1, 0x03480083, 0, 0x03480057}));
    EXPECT_EQ(posts[0].at, entered[5]) << "the post at the first shot's end";
    EXPECT_GE(entered[5] - entered[4], 2'500'000u);
    EXPECT_EQ(calls_of(s60::set_effect_pair_visible_address).size(), 2u);
    EXPECT_EQ(calls_of(s285::play_event_sound_address).size(), 2u);  // 111 at the opening, 534 at 9.5 s
    EXPECT_EQ(mem.f32(0x80670304), float_at(0x6D4C));
    // Held: state 32 stays.
    EXPECT_EQ(play(camera, 32, -1, 5), std::vector<int32_t>{32});
}

// Actor 1's machine from state 6: the target wait for track 0's state 7,
// the two-step cue, the ready and busy cues, the clock-gated cues at
// 32.599998, 41.533332, 47.133331 and 52.366664 s, to the busy cue's 34.
TEST_F(Scenario90, ActorOnesMachineRunsItsCuesOnTheClockAndItsReadiness) {
    const std::map<int32_t, uint32_t> actor = {{6, 0x801E5A7C},  {10, 0x801E5B94}, {13, 0x801E5CD0}, {14, 0x801E5D28},
                                               {18, 0x801E5E70}, {21, 0x801E5F84}, {22, 0x801E5FE8}, {26, 0x801E6100},
                                               {29, 0x801E6280}, {32, 0x801E635C}, {33, 0x801E63C8}};
    mem.write_u32(at(0x6A14), 0);
    world->set_clock_us(30'000'000);
    world->set_state(0, 0, 6);
    EXPECT_EQ(play(actor, 6, 34, 20), std::vector<int32_t>{6}) << "track 0 below state 7";
    world->set_state(0, 0, 7);
    const std::vector<int32_t> passed = play(actor, 6, 34, 400);
    EXPECT_EQ(passed.back(), 34);
    const std::vector<uint32_t> motions = [&] {
        std::vector<uint32_t> m;
        for (const auto& p : posts) m.push_back(p.motion);
        return m;
    }();
    EXPECT_EQ(motions, (std::vector<uint32_t>{0x03480055, 0x03480053, 0x03480053, 0x03480078, 0x03480078, 0x03480059,
                                              0x03480058, 0x03480058, 0x0348005B, 0x0348005C, 0x0348005D, 0x0348005D}));
    for (const auto& p : posts) EXPECT_EQ(p.slot, 0u);
    EXPECT_GE(posts[6].at, 32'599'998u);
    EXPECT_GE(posts[8].at, 41'533'332u);
    EXPECT_GE(posts[9].at, 47'133'331u);
    EXPECT_GE(posts[10].at, 52'366'664u);
    EXPECT_EQ(mem.u32(at(0x6A14)), 1u);
    const auto targets = calls_of(s60::event_actor01_set_target_address);
    ASSERT_GE(targets.size(), 3u);
    EXPECT_EQ(targets.back().a0, 0u) << "the target 0 with option 1 at 47.133331 s";
}

}  // namespace
}  // namespace section90
