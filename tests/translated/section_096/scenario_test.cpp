// Section 96's actor-2 machine played on the machine stepper: the placement
// at 15.4 s, the clock-gated cue that opens the sequence, then the sequence
// and its rise until it holds at step 11. The handler table is test data (the
// binding is the ROM image's); the actor's tests and posts are stand-ins.
#include <gtest/gtest.h>

#include <memory>

#include "section96_fixture.h"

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

}  // namespace
}  // namespace section96
