// Section 69's machine of actor slot 3 (actor 4): the 6 s clock gate and
// the sink, landing and second motion of its phased handler, on the
// runtime's keyed timer (4, 3) and the event world's clock. The actor test
// and the motion posts are stand-ins that log their calls.
#include <gtest/gtest.h>

#include <bit>

#include "section69_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;

constexpr uint32_t sink_phase = 0x80206474;

class Slot3Sink69 : public Section69Test {
protected:
    void SetUp() override {
        Section69Test::SetUp();
        cast.build_chain(7);
        mem.write_f64(0x802089E8, 1'000'000.0);  // the sink's divisor: microseconds to seconds
        mem.write_f32(0x802089E4, -12.5f);       // z of the mark
        k4 = EventCast::kind(4);
    }
    HandlerOutcome step(uint32_t address) {
        std::vector<GuestRange> allowed = below(32);
        allowed.push_back({k4 + 4, 12});
        allowed.push_back({k4 + 0x12, 2});
        allowed.push_back({sink_phase, 4});
        allowed.push_back({testbench::event_world::timer_count, 4});
        allowed.push_back({testbench::event_world::timer_slots, 32 * 16});
        return run_handler(address, 32, allowed, 0x1C);
    }
    void expect_post(const ServiceCall& c, uint32_t motion, uint32_t p2, float speed, size_t index) {
        EXPECT_EQ(c.address, s60::post_actor_motion_address);
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{3, motion, 0, p2}));
        EXPECT_EQ(stack_word(index, 0), std::bit_cast<uint32_t>(speed));
    }
    uint32_t k4 = 0;
};

TEST_F(Slot3Sink69, TheClockGatePlacesTheActorAboveItsMarkAtSixSeconds) {
    mem.write_f32(k4 + 8, 4.0f);
    mem.write_u32(sink_phase, 9);
    world->set_clock_us(5'999'999);
    HandlerOutcome out = step(0x801EE778);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(mem.f32(k4 + 8), 4.0f);
    EXPECT_EQ(mem.u32(sink_phase), 9u);

    world->set_clock_us(6'000'000);
    out = step(0x801EE778);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ((std::vector<float>{mem.f32(k4 + 4), mem.f32(k4 + 8), mem.f32(k4 + 0xC)}),
              (std::vector<float>{0.0f, 21.0f, -12.5f}));
    EXPECT_EQ(mem.u16(k4 + 0x12), 4096u);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                 s60::post_actor_motion_address,
                                                                 s60::start_event_timer_address}));
    expect_post(out.calls[1], 0x03480011, 1, 1.0f, 1);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 3}));
    EXPECT_EQ(mem.u32(sink_phase), 0u);
}

TEST_F(Slot3Sink69, TheActorSinksForHalfASecondLandsWithItsSoundAndMovesOnAtSixAndAHalf) {
    constexpr uint32_t handler = 0x801EE890;
    world->set_clock_us(6'000'000);
    ASSERT_EQ(step(0x801EE778).v0, 3);  // places the actor and starts (4, 3)

    world->set_clock_us(6'250'000);
    HandlerOutcome out = step(handler);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.f32(k4 + 8), 10.5f);
    EXPECT_EQ(out.calls[0].a2, std::bit_cast<uint32_t>(0.5f));
    EXPECT_EQ(mem.u32(sink_phase), 0u);

    world->set_clock_us(6'500'000);  // half a second: the landing call, no y
    out = step(handler);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.f32(k4 + 8), 10.5f);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                 s60::stop_event_timer_address,
                                                                 s60::post_actor_motion_address,
                                                                 s285::play_event_sound_address}));
    expect_post(out.calls[2], 0x03480011, 0, 3.0f, 2);
    EXPECT_EQ(out.calls[3].a0, 360u);
    EXPECT_EQ(mem.u32(sink_phase), 1u);

    // Phase 1: the clock is read only while the actor is ready; the motion
    // only once both hold.
    const struct {
        uint32_t ready;
        uint64_t clock;
        std::vector<uint32_t> calls;
        uint32_t phase_after;
    } waits[] = {
        {0, 7'000'000, {s60::event_actor04_is_ready_address}, 1},
        {1, 6'499'999, {s60::event_actor04_is_ready_address, s60::event_clock_reached_us_address}, 1},
        {1, 6'500'000,
         {s60::event_actor04_is_ready_address, s60::event_clock_reached_us_address, s60::post_actor_motion_address}, 2},
    };
    for (const auto& w : waits) {
        world->set_answer(s60::event_actor04_is_ready_address, w.ready);
        world->set_clock_us(w.clock);
        out = step(handler);
        EXPECT_EQ(out.v0, 3) << w.clock;
        EXPECT_EQ(call_addresses(out.calls), w.calls) << w.clock;
        EXPECT_EQ(mem.u32(sink_phase), w.phase_after) << w.clock;
    }
    expect_post(out.calls[2], 0x03480010, 0, 6.0f, 2);

    // Phase 2: 4 once the actor is ready.
    world->set_answer(s60::event_actor04_is_ready_address, 0);
    EXPECT_EQ(step(handler).v0, 3);
    world->set_answer(s60::event_actor04_is_ready_address, 1);
    EXPECT_EQ(step(handler).v0, 4);
    EXPECT_EQ(mem.u32(sink_phase), 2u);
    // Any other phase: 3, no call.
    mem.write_u32(sink_phase, 3);
    out = step(handler);
    EXPECT_EQ(out.v0, 3);
    EXPECT_TRUE(out.calls.empty());
}

// T4 without its object: the stores are skipped, the calls and results kept.
TEST_F(Slot3Sink69, AMissingActorSkipsTheStoresAndKeepsTheResults) {
    cast.build_chain(3);
    world->set_clock_us(6'000'000);
    HandlerOutcome out = step(0x801EE778);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(out.calls.size(), 3u);
    world->set_clock_us(6'250'000);
    EXPECT_EQ(step(0x801EE890).v0, 3);
}

}  // namespace
}  // namespace section69
