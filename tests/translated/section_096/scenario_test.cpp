// Section 96 played on the machine stepper: the camera machine through its
// whole table, the actor-2 machine (the
// placement at 15.4 s, the clock-gated cue that opens the sequence, then the
// sequence and its rise until it holds at step 11), and the light, track-3
// object and object-1 slide machines from their set-ups for 10 s (the sweep
// on every frame, the seven objects, the two slides to their ends). The
// handler tables are test data (the binding is the ROM image's); the actor's
// tests and posts are stand-ins, object creation and bank files lie outside.
#include <gtest/gtest.h>

#include <memory>

#include "section96_fixture.h"
#include "testbench/event_setup_checks.h"
#include "velquora/section_006.h"

namespace section96 {
namespace {

using testbench::EventCast;
using testbench::ServiceCall;

constexpr uint32_t frame_us = 33333;

class Scenario96 : public Section96Shots {
protected:
    void SetUp() override {
        Section96Shots::SetUp();
        cast.build_chain(2);
        mem.write_f64(at(0x5228), 1'000'000.0);  // the rise in seconds of its timer
        mem.write_u32(at(0x4ED8), 0xFFFFFFFF);   // the step word as the cue finds it: no step
        world->set_answer(s60::event_actor02_is_ready_address, 1);
        world->set_answer(s60::event_actor02_busy_address, 0);
        stepper = std::make_unique<testbench::MachineStepper>(*world, rdram(), &ctx, frame_us);
        stepper->add({4, 1, {0, 0, 0, 0, 0, 0, 0x801E5508, 0x801E55F0, 0x801E565C}});
        world->set_state(4, 1, 6);
    }
    struct Post {
        uint32_t service, motion, p2;
        float value;
        bool operator==(const Post&) const = default;
    };
    std::vector<Post> posts() const {
        std::vector<Post> out;
        const std::vector<ServiceCall>& calls = world->calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if ((calls[i].address == s60::post_actor_motion_address ||
                 calls[i].address == s60::post_actor_timed_motion_address) && calls[i].a0 == 1)
                out.push_back({calls[i].address, calls[i].a1, calls[i].a3,
                               std::bit_cast<float>(world->recorded(i).stack[0])});
        return out;
    }
    // Frames until the clock reaches `us`; `last_elapsed` keeps the runtime's
    // elapsed microseconds of timer (4, 1) as the last frame's call saw them.
    void run_until(uint64_t us) {
        while (world->clock_us() < us) {
            if (world->timer_slot(4, 1) != 0) {
                const testbench::CallResult r = call(s60::event_timer_elapsed_us_address, {4u, 1u});
                last_elapsed = (r.v0 & 0xFFFFFFFFu) << 32 | (r.v1 & 0xFFFFFFFFu);
            }
            ASSERT_TRUE(stepper->frame());
        }
    }
    uint64_t last_elapsed = 0;
    testbench::EventCast cast{mem};
    std::unique_ptr<testbench::MachineStepper> stepper;
};

TEST_F(Scenario96, Actor2RunsItsSequenceToStep11AndKeepsRising) {
    run_until(19'500'000);
    EXPECT_EQ(world->state(4, 1), 8);
    EXPECT_EQ(mem.u32(at(0x4ED8)), 10u) << "step 10 waits for 20.800001 s";
    const uint32_t k = EventCast::kind(2);
    EXPECT_EQ(mem.f32(at(0x4EDC)), 9.0f) << "the start height is the placement's y";
    EXPECT_GT(mem.f32(k + 8), 9.0f);

    run_until(25'000'000);
    EXPECT_EQ(world->state(4, 1), 8);
    EXPECT_EQ(mem.u32(at(0x4ED8)), 11u);
    EXPECT_EQ(mem.f32(k + 4), -62.5f);
    EXPECT_EQ(mem.f32(k + 0xC), 64.0f);
    EXPECT_EQ(mem.u16(k + 0x12), 0x1800u);
    const Post expected[] = {
        {s60::post_actor_motion_address, 0x0348008E, 1, 1.0f},
        {s60::post_actor_motion_address, 0x0348008E, 0, 2.0f},
        {s60::post_actor_timed_motion_address, 0x02A80004, 0, 10.0f},
        {s60::post_actor_motion_address, 0x02A80004, 0x100, 1.5f},
        {s60::post_actor_timed_motion_address, 0x0348008C, 0, 3.0f},
        {s60::post_actor_motion_address, 0x0348008C, 0, 5.0f},
        {s60::post_actor_timed_motion_address, 0x0348008D, 0, 3.0f},
        {s60::post_actor_motion_address, 0x0348008D, 0, 5.0f},
        {s60::post_actor_timed_motion_address, 0x02A80005, 0, 3.0f},
        {s60::post_actor_motion_address, 0x02A80005, 0x100, 1.5f},
        {s60::post_actor_timed_motion_address, 0x02A80059, 0, 15.0f},
    };
    EXPECT_EQ(posts(), std::vector<Post>(std::begin(expected), std::end(expected)));
    size_t sounds = 0;
    for (const ServiceCall& c : world->calls()) sounds += c.address == s285::play_event_sound_address && c.a0 == 1508;
    EXPECT_EQ(sounds, 1u);

    // The rise at the last call: (t / 10) * ((9 + 121) - 9) + 9, t the timer's seconds then.
    const float t = static_cast<float>(static_cast<double>(last_elapsed) / 1'000'000.0);
    EXPECT_EQ(mem.f32(k + 8), t / 10.0f * ((9.0f + 121.0f) - 9.0f) + 9.0f);
    EXPECT_GT(t, 6.0f);
}

// The camera machine with its whole table, each shot ending on its first
// call: one state per frame, state 15 two (its anchor, then its shot), to the
// terminal state 17; actor 1 parked by state 5's shot and then by state 11's.
class CameraScenario96 : public Section96Shots {
protected:
    void SetUp() override {
        Section96Shots::SetUp();
        cast.build_chain(2);
        cast.build_objects(8);
        cast.build_camera();
        mem.write_u32(0x8038D8CC, 0x80650000);
        mem.write_u32(at(0x4D00), 0xFFFFFFFF);  // the anchored shot's phase, set by state 14
        world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
        world->set_state(3, 2, 2);  // the anchored shot's track test passes
        stepper = std::make_unique<testbench::MachineStepper>(*world, rdram(), &ctx, frame_us);
        stepper->add({0, 0, {0x801E1BE0, 0x801E1C3C, 0x801E1D18, 0x801E1DE0, 0x801E1EC4, 0x801E1FA8, 0x801E20F4,
                             0x801E21C0, 0x801E22AC, 0x801E2374, 0x801E2454, 0x801E2540, 0x801E2698, 0x801E276C,
                             0x801E284C, 0x801E292C, 0x801E2BD8, 0x801E2CAC}});
    }
    testbench::EventCast cast{mem};
    std::unique_ptr<testbench::MachineStepper> stepper;
};

TEST_F(CameraScenario96, EveryShotInTurnToTheTerminalState) {
    const uint32_t k = EventCast::kind(1);
    std::vector<int32_t> states;
    for (int frame = 0; frame < 30; ++frame) {
        const int32_t before = world->state(0, 0);
        const size_t logged = world->calls().size();
        ASSERT_TRUE(stepper->frame());
        states.push_back(world->state(0, 0));
        if (before == 3 || (before >= 8 && before <= 13)) {
            // This share's shots each end with one shot-timer start.
            size_t timers = 0;
            for (size_t i = logged; i < world->calls().size(); ++i)
                timers += world->calls()[i].address == s285::start_shot_timer_b_address;
            EXPECT_EQ(timers, 1u) << "state " << before;
        }
        if (states.back() == 6 && states.size() == 6) {
            EXPECT_EQ(mem.f32(k + 4), 9.0f);
            EXPECT_EQ(mem.f32(k + 0xC), -2.0f);
            EXPECT_EQ(mem.u16(k + 0x12), 0x13D2u);
        }
    }
    std::vector<int32_t> expected;
    for (int32_t n = 1; n <= 15; ++n) expected.push_back(n);
    expected.push_back(15);  // the anchor's frame
    for (int32_t n = 16; n <= 17; ++n) expected.push_back(n);
    while (expected.size() < 30) expected.push_back(17);
    EXPECT_EQ(states, expected);
    EXPECT_EQ(mem.f32(k + 4), -46.0f);
    EXPECT_EQ(mem.f32(k + 8), 8.0f);
    EXPECT_EQ(mem.f32(k + 0xC), 58.0f);
    EXPECT_EQ(mem.u16(k + 0x12), 3595u);
    size_t shots = 0;
    for (const testbench::ServiceCall& c : world->calls())
        shots += c.address == s285::interpolate_camera_shot_scalar_address;
    EXPECT_EQ(shots, 16u) << "states 1 to 16 each end one shot";
}

class SceneryScenario96 : public Section96Shots {
protected:
    std::vector<uint32_t> live_services() const override {
        return {s60::set_event_light_count_address, s60::set_event_light_color_address,
                s60::set_event_light_direction_address, s60::set_event_ambient_color_address};
    }
    void SetUp() override {
        Section96Shots::SetUp();
        cast.build_objects(8);
        mem.write_u32(0x8038D8CC, 0x80650000);
        world->set_answer(velquora::section_6::collect_task_objects_address, 7);
        for (uint32_t d : {0x5190u, 0x5198u}) mem.write_f64(at(d), 1'000'000.0);  // the slides in seconds
        stepper = std::make_unique<testbench::MachineStepper>(*world, rdram(), &ctx, frame_us);
        stepper->add({3, 0, {0x801E3018, 0x801E30F0, 0x801E3624, 0x801E3678, 0x801E3724}});
        stepper->add({3, 1, {0x801E3734, 0x801E3778, 0x801E37C0, 0x801E386C, 0x801E387C}});
        stepper->add({2, 0, {0x801E2CBC, 0x801E2D50, 0x801E2E0C, 0x801E2E34, 0x801E2E5C, 0x801E2E84}});
        world->set_state(3, 0, 1);  // past the bank loads
        world->set_state(2, 0, 1);  // past the light object's set-up
    }
    uint64_t elapsed_us(uint32_t a, uint32_t b) {
        if (world->timer_slot(a, b) == 0) return 0;
        const testbench::CallResult r = call(s60::event_timer_elapsed_us_address, {a, b});
        return (r.v0 & 0xFFFFFFFFu) << 32 | (r.v1 & 0xFFFFFFFFu);
    }
    float x(uint32_t k) { return mem.f32(EventCast::record(k) + 4); }
    testbench::EventCast cast{mem};
    std::unique_ptr<testbench::MachineStepper> stepper;
};

TEST_F(SceneryScenario96, LightsSweepAndObjectsZeroAndOneSlideForTenSeconds) {
    ASSERT_TRUE(stepper->frame());
    EXPECT_EQ(world->state(3, 0), 2);
    EXPECT_EQ(world->state(2, 0), 2);
    EXPECT_EQ(x(0), -25.0f);
    EXPECT_EQ(x(1), 40.0f);
    EXPECT_EQ(mem.u32(at(0x4D54)), 16u);

    std::vector<int> sweep;
    bool slid0 = false, slid1 = false;
    float last0 = -25.0f, last1 = 40.0f;
    while (world->clock_us() < 10'000'000) {
        const int32_t s0 = world->state(3, 0), s1 = world->state(3, 1);
        const uint64_t e0 = elapsed_us(3, 0), e1 = elapsed_us(3, 1);
        ASSERT_TRUE(stepper->frame());
        sweep.push_back(static_cast<int8_t>(mem.u8(testbench::event_light_block + 8 + 8)));
        if (s0 == 3 && world->state(3, 0) == 3) {
            const float t = static_cast<float>(static_cast<double>(e0) / 1'000'000.0);
            EXPECT_EQ(x(0), t / 7.5f * 20.0f + -25.0f);
            EXPECT_GT(x(0), last0);
            slid0 = true;
        }
        if (s1 == 2 && world->state(3, 1) == 2) {
            const float t = static_cast<float>(static_cast<double>(e1) / 1'000'000.0);
            EXPECT_EQ(x(1), t / 7.5f * -20.0f + 40.0f);
            EXPECT_LT(x(1), last1);
            slid1 = true;
        }
        if (s0 == 3 && world->state(3, 0) == 4) {
            EXPECT_EQ(x(0), last0) << "the last call writes nothing";
        }
        last0 = x(0);
        last1 = x(1);
    }
    EXPECT_TRUE(slid0);
    EXPECT_TRUE(slid1);
    EXPECT_EQ(world->state(3, 0), 4);
    EXPECT_EQ(world->state(3, 1), 4) << "the slide of object 1 passes over state 3";
    EXPECT_GT(x(0), -5.1f);
    EXPECT_LT(x(0), -5.0f);
    EXPECT_LT(x(1), 20.1f);
    EXPECT_GT(x(1), 20.0f);
    ASSERT_GT(sweep.size(), 30u);
    for (size_t i = 0; i < sweep.size(); ++i) EXPECT_EQ(sweep[i], 16 + 4 * static_cast<int>(i % 24)) << i;
    std::vector<uint32_t> sounds;
    for (const testbench::ServiceCall& c : world->calls())
        if (c.address == s285::play_event_sound_address) sounds.push_back(c.a0);
    EXPECT_EQ(sounds, (std::vector<uint32_t>{1718, 585}));
}

}  // namespace
}  // namespace section96
