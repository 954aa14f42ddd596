// Section 96's actor-1 machine: the two tasks' creation, the 2.3-second move
// from (9, 0, -2) with its positional footstep, the wait for track 0 with its
// call count, and the camera shot that parks actor 1 at its end.
#include <gtest/gtest.h>

#include <algorithm>

#include "section96_fixture.h"
#include "velquora/section_006.h"

namespace section96 {
namespace {

namespace s6 = velquora::section_6;
using testbench::EventCast;
using testbench::ServiceCall;

constexpr uint32_t host_word = 0x801DAB14;

class Actor1Moves96 : public Section96Shots {
protected:
    void SetUp() override {
        Section96Shots::SetUp();
        cast.build_chain(2);
        world->record(285, s285::play_positional_sound_address);
        mem.write_f64(at(0x51C0), 500'000.0);  // the move's divisor
        mem.write_f32(at(0x51C8), 2.3f);       // L
        mem.write_f32(at(0x51CC), -55.0f);     // the x span
        mem.write_f32(at(0x51D0), 60.0f);      // the z span
        mem.write_f32(at(0x51D4), 0.75f);      // the footstep's volume
    }
    // The motion test answers 1 for the records in `records`.
    void answer_motion_records(std::vector<uint32_t> records) {
        world->stand_in_for(60, s60::event_actor01_motion_is_address, [records](uint8_t*, zephr_context* c) {
            const uint32_t record = static_cast<uint32_t>(c->r5) & 0xFFFF;
            c->r2 = std::find(records.begin(), records.end(), record) != records.end() ? 1 : 0;
        });
    }
    static std::vector<uint32_t> sounds(const std::vector<ServiceCall>& calls) { return testbench::event_sounds(calls); }
    testbench::EventCast cast{mem};
};

TEST_F(Actor1Moves96, CreatesActor1UnderTheHostThenActor2UnderActor1AndReleasesThem) {
    const HandlerOutcome out = run_with_services(0x801E460C, 24, 0x14);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s6::create_task_address, s60::event_actor02_set_option1_address,
                                     s60::event_actor02_set_option2_address, s6::create_task_address,
                                     s60::release_event_actors_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}),
              (std::vector<uint32_t>{mem.u32(host_word), 0x801DAC5C}));
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ(out.calls[2].a0, 0u);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1}), (std::vector<uint32_t>{EventCast::task(1), 0x801DAD14}));
}

// x = q * [+0x51CC] + 9, z = q * [+0x51D0] - 2, q = s / [+0x51C8], s the
// timer's microseconds over the module double; the footstep at the new
// position whenever record 9 or, asked only after it fails, record 18 shows.
TEST_F(Actor1Moves96, MovesAlongTheLineWithTheFootstepOnEitherRecord) {
    struct Case {
        std::vector<uint32_t> answering;
        size_t asked;
        bool footstep;
    };
    const uint32_t k = EventCast::kind(1);
    const float q = 1.5f / 2.3f;  // 750,000 us over 500,000
    const float x = q * -55.0f + 9.0f, z = q * 60.0f - 2.0f;
    for (const Case& c : {Case{{9}, 1, true}, Case{{18}, 2, true}, Case{{}, 2, false}, Case{{9, 18}, 1, true}}) {
        answer_motion_records(c.answering);
        for (int repeat = 0; repeat < 2; ++repeat) {  // on every such call, not once
            mem.write_f32(k + 8, 4.5f);
            world->set_clock_us(13'100'000);
            call(s60::start_event_timer_address, {4u, 0u});
            world->set_clock_us(13'850'000);
            const HandlerOutcome out = run_with_services(0x801E4D04, 40, 0x24, {{k + 4, 4}, {k + 0xC, 4}});
            EXPECT_EQ(out.v0, 15);
            EXPECT_EQ(mem.f32(k + 4), x);
            EXPECT_EQ(mem.f32(k + 8), 4.5f) << "y stays";
            EXPECT_EQ(mem.f32(k + 0xC), z);
            EXPECT_EQ(out.calls[0].address, s60::event_timer_reached_seconds_address);
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                      (std::vector<uint32_t>{4u, 0u, 0x40133334u}));
            std::vector<uint32_t> asked;
            for (const ServiceCall& s : out.calls)
                if (s.address == s60::event_actor01_motion_is_address) {
                    EXPECT_EQ(s.a0, 0x01680040u);
                    asked.push_back(s.a1);
                }
            ASSERT_EQ(asked.size(), c.asked);
            EXPECT_EQ(asked[0], 9u);
            if (c.asked == 2) {
                EXPECT_EQ(asked[1], 18u);
            }
            const ServiceCall& last = out.calls.back();
            if (!c.footstep) {
                EXPECT_NE(last.address, s285::play_positional_sound_address);
                continue;
            }
            ASSERT_EQ(last.address, s285::play_positional_sound_address);
            EXPECT_EQ(last.f12, x);
            EXPECT_EQ(last.f14, 4.5f);
            EXPECT_EQ(last.a2, bits(z));
            EXPECT_EQ(last.a3, 1655u);
            const testbench::RecordedCall& r = world->recorded(out.calls.size() - 1);
            EXPECT_EQ(r.stack[0], bits(0.75f));
            EXPECT_EQ(r.stack[1], bits(1.0f));
        }
    }
}

// Past 2.3 s on the first call: the timer stops and the actor stands at
// (-46, 8, 58), yaw 7122, with no intermediate position and no footstep.
TEST_F(Actor1Moves96, PastItsTimeTheMovePlacesTheActorAtOnceAndPostsTheNextMotion) {
    answer_motion_records({9, 18});
    const uint32_t k = EventCast::kind(1);
    world->set_clock_us(13'100'000);
    call(s60::start_event_timer_address, {4u, 0u});
    world->set_clock_us(16'000'000);
    const HandlerOutcome out = run_with_services(0x801E4D04, 40, 0x24, {{k + 4, 12}, {k + 0x12, 2}});
    EXPECT_EQ(out.v0, 16);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address,
                                     s60::post_actor_motion_address}));
    EXPECT_EQ(world->timer_slot(4, 0), 0u);
    EXPECT_EQ(mem.f32(k + 4), -46.0f);
    EXPECT_EQ(mem.f32(k + 8), 8.0f);
    EXPECT_EQ(mem.f32(k + 0xC), 58.0f);
    EXPECT_EQ(mem.u16(k + 0x12), 7122u);
    const ServiceCall& post = out.calls[2];
    EXPECT_EQ((std::vector<uint32_t>{post.a0, post.a1, post.a2, post.a3}),
              (std::vector<uint32_t>{0, 0x0348005F, 0, 1}));
    EXPECT_EQ(world->recorded(2).stack[0], bits(1.0f));
}

// Below track-0 state 12 the calls are counted and the footstep plays on the
// call that finds 18 (the 19th from 0); at 12 the rise starts.
TEST_F(Actor1Moves96, WaitsForTrack0CountingCallsForOneFootstep) {
    mem.write_u32(at(0x4E7C), 0);
    world->set_state(0, 0, 11);
    std::vector<int> footstep_calls;
    for (int call = 1; call <= 25; ++call) {
        const HandlerOutcome out = run_with_services(0x801E4F60, 24, 0x14, {{at(0x4E7C), 4}});
        EXPECT_EQ(out.v0, 17);
        if (!sounds(out.calls).empty()) {
            EXPECT_EQ(sounds(out.calls), std::vector<uint32_t>{1655});
            footstep_calls.push_back(call);
        }
    }
    EXPECT_EQ(footstep_calls, std::vector<int>{19});
    EXPECT_EQ(mem.u32(at(0x4E7C)), 25u);

    world->set_state(0, 0, 12);
    mem.write_f32(EventCast::kind(1) + 8, 3.25f);
    mem.write_u32(at(0x4E78), 7);
    world->set_clock_us(20'000'000);
    const HandlerOutcome out = run_with_services(0x801E4F60, 24, 0x14, {{at(0x4E78), 4}, {at(0x4E80), 4}});
    EXPECT_EQ(out.v0, 18);
    EXPECT_EQ(mem.u32(at(0x4E78)), 0u);
    EXPECT_EQ(mem.f32(at(0x4E80)), 3.25f);
    EXPECT_NE(world->timer_slot(4, 0), 0u);
    EXPECT_EQ(mem.u32(at(0x4E7C)), 25u) << "the count is not reset";
    EXPECT_TRUE(sounds(out.calls).empty());
}

// State 11's shot parks actor 1 at (-46, 8, 58), yaw 3595, before the timer start.
TEST_F(Actor1Moves96, TheShotOfState11ParksActor1AtItsEnd) {
    const uint32_t k = EventCast::kind(1);
    world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
    const HandlerOutcome out = run_with_services(0x801E2540, 72, 0x44, {{k + 4, 12}, {k + 0x12, 2}});
    EXPECT_EQ(out.v0, 12);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address,
                                                                s285::start_shot_timer_b_address}));
    EXPECT_EQ(mem.f32(k + 4), -46.0f);
    EXPECT_EQ(mem.f32(k + 8), 8.0f);
    EXPECT_EQ(mem.f32(k + 0xC), 58.0f);
    EXPECT_EQ(mem.u16(k + 0x12), 3595u);
    EXPECT_EQ(out.calls[0].f14, 1.5f);
    EXPECT_EQ(out.calls[0].f12, 0.0f);
    EXPECT_EQ(out.calls[0].a2, bits(-73.8f));
    EXPECT_EQ(out.calls[0].a3, bits(34.9f));
    EXPECT_EQ(world->recorded(0).stack[10], bits(41.5f));
    EXPECT_EQ(world->recorded(0).stack[11], bits(float_at(0x50E0)));
}

// Actor 2: past 9.1 s on its first call state 3 places and posts at once;
// state 4 posts only on a call on which actor 2 is not busy.
TEST_F(Actor1Moves96, Actor2IsPlacedPastItsTimeInOneCallThenPostsWhenNotBusy) {
    const uint32_t k = EventCast::kind(2);
    world->set_clock_us(9'099'999);
    HandlerOutcome out = run_with_services(0x801E53B8, 32, 0x1C);
    EXPECT_EQ(out.v0, 3);
    world->set_clock_us(12'000'000);
    out = run_with_services(0x801E53B8, 32, 0x1C, {{k + 4, 12}, {k + 0x12, 2}});
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(mem.f32(k + 4), -42.0f);
    EXPECT_EQ(mem.f32(k + 8), 9.0f);
    EXPECT_EQ(mem.f32(k + 0xC), 42.0f);
    EXPECT_EQ(mem.u16(k + 0x12), 2878u);
    ASSERT_EQ(out.calls.back().address, s60::post_actor_timed_motion_address);
    EXPECT_EQ((std::vector<uint32_t>{out.calls.back().a0, out.calls.back().a1, out.calls.back().a2, out.calls.back().a3}),
              (std::vector<uint32_t>{1, 0x02A80032, 0, 0}));
    EXPECT_EQ(world->recorded(out.calls.size() - 1).stack[0], bits(5.0f));

    world->set_answer(s60::event_actor02_busy_address, 1);
    out = run_with_services(0x801E54A0, 32, 0x1C);
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor02_busy_address});
    world->set_answer(s60::event_actor02_busy_address, 0);
    out = run_with_services(0x801E54A0, 32, 0x1C);
    EXPECT_EQ(out.v0, 5);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor02_busy_address, s60::post_actor_motion_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
              (std::vector<uint32_t>{1, 0x02A80032, 0, 256}));
    EXPECT_EQ(world->recorded(1).stack[0], bits(3.0f));
}

// The fade machine's wait passes at 26,800,001 us, not a microsecond before.
TEST_F(Actor1Moves96, TheFadeWaitPassesAt26800001) {
    for (const auto& [us, state] : {std::pair<uint64_t, int32_t>{26'800'000, 2}, {26'800'001, 3}}) {
        world->set_clock_us(us);
        EXPECT_EQ(run_with_services(0x801E5B68, 24, 0x14).v0, state) << us;
    }
}

}  // namespace
}  // namespace section96
