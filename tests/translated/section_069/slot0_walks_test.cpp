// Section 69's machine of actor slot 0 under its later binding (slot 0 posts
// to actor 12): the 5.5 s clock gate that places the actor and starts its
// sink, the first walk's five phases on the runtime's keyed timer (4, 0),
// the second walk's z limit, and the placement steps that write only some
// fields. The actor tests and motion posts are stand-ins that log their calls.
#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "section69_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;

// The gate at 0x801EBD2C clears this word when it returns 4, the first walk then counts 0 to 4 in
// it, and the second walk counts 0 to 2 in the same word. The first walk ends with 4 still stored,
// so the second walk's test writes its own 0 before stepping.
constexpr uint32_t walk_phase = 0x80206298;

// Each test plants the clock, the phase word and the actor's record, runs one handler through
// step, then judges it by the returned state, the logged calls in order, and what the record holds
// afterwards.
class Slot0Walks69 : public Section69Test {
protected:
    std::vector<uint32_t> live_services() const override { return {s60::event_actor12_motion_is_address}; }
    void SetUp() override {
        Section69Test::SetUp();
        // The answer depends on both arguments, so one fixed set_answer value would not do. It is
        // 1 only for motion 0x0320001B with a number held in shown; a handler that asks about
        // another motion gets 0. Since shown is read at call time, a test can change it between
        // steps without installing the function again.
        world->stand_in_for(60, s60::event_actor12_motion_is_address, [this](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<uint32_t>(c->r4) == 0x0320001B && shown.count(static_cast<uint32_t>(c->r5)) ? 1 : 0;
        });
        cast.build_chain(7);
        // The handlers read these constants from guest memory, so they must be in place before the
        // first step. The double fills the eight bytes just below the two floats.
        mem.write_f64(0x802089C8, 1'000'000.0);  // the sink's divisor: microseconds to seconds
        mem.write_f32(0x802089D0, 0.75f);        // the walks' base volumes
        mem.write_f32(0x802089D4, 1.25f);
        k1 = EventCast::kind(1);
    }
    // The ranges are the union for all the handlers tested here: the three position floats, the
    // halfword at 0x12, the phase word, and the timer count with its 32 slots of 16 bytes. A
    // handler that writes a listed field it should leave alone is therefore caught only by a value
    // check in its own test.
    HandlerOutcome step(uint32_t address) {
        std::vector<GuestRange> allowed = below(32);
        allowed.push_back({k1 + 4, 12});
        allowed.push_back({k1 + 0x12, 2});
        allowed.push_back({walk_phase, 4});
        allowed.push_back({testbench::event_world::timer_count, 4});
        allowed.push_back({testbench::event_world::timer_slots, 32 * 16});
        return run_handler(address, 32, allowed, 0x1C);
    }
    // The first argument is 0, this machine's slot. The speed is the fifth argument and lies on
    // the stack, so it is fetched by the call's position in the log: index must be the position of
    // c in out.calls. Comparing bits makes the float match exact.
    void expect_post(const ServiceCall& c, uint32_t service, uint32_t motion, uint32_t p1, uint32_t p2, float speed,
                     size_t index) {
        EXPECT_EQ(c.address, service);
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{0, motion, p1, p2}));
        EXPECT_EQ(stack_word(index, 0), std::bit_cast<uint32_t>(speed));
    }
    static size_t count(const std::vector<ServiceCall>& calls, uint32_t address) {
        size_t n = 0;
        for (const ServiceCall& c : calls) n += c.address == address ? 1 : 0;
        return n;
    }
    std::vector<float> position() const { return {mem.f32(k1 + 4), mem.f32(k1 + 8), mem.f32(k1 + 0xC)}; }

    uint32_t k1 = 0;
    std::set<uint32_t> shown;
};

TEST_F(Slot0Walks69, TheClockGatePlacesTheActorHighAndStartsItsSinkAtFiveAndAHalfSeconds) {
    // The 3.0 and the 9 differ from the 0.0 and 0 that the gate stores, so a write made one
    // microsecond too early would show.
    mem.write_f32(k1 + 4, 3.0f);
    mem.write_u32(walk_phase, 9);
    world->set_clock_us(5'499'999);
    HandlerOutcome out = step(0x801EBD2C);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(mem.f32(k1 + 4), 3.0f);
    EXPECT_EQ(mem.u32(walk_phase), 9u);

    // The limit is inclusive: the gate opens on exactly 5,500,000.
    world->set_clock_us(5'500'000);
    out = step(0x801EBD2C);
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(position(), (std::vector<float>{0.0f, 21.0f, 17.0f}));
    EXPECT_EQ(mem.u16(k1 + 0x12), 4096u);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                 s60::post_actor_motion_address,
                                                                 s60::start_event_timer_address}));
    EXPECT_EQ(out.calls[0].a1, 5'500'000u);
    expect_post(out.calls[1], s60::post_actor_motion_address, 0x0320002B, 0, 1, 1.0f, 1);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 0}));
    EXPECT_EQ(mem.u32(walk_phase), 0u);
}

TEST_F(Slot0Walks69, TheFirstWalkSinksOnItsTimerThenWalksUntilZIsBelowTen) {
    constexpr uint32_t walk = 0x801EBE14;
    world->set_clock_us(5'500'000);
    // The sink is measured from this call's clock, so the times below count from 5,500,000;
    // without a started timer the remaining steps would mean nothing.
    ASSERT_EQ(step(0x801EBD2C).v0, 4);  // places the actor and starts (4, 0)

    // A quarter second into the sink: y = 0.5 * -21.0 + 21.0.
    world->set_clock_us(5'750'000);
    HandlerOutcome out = step(walk);
    EXPECT_EQ(out.v0, 4);
    // 250,000 / 1,000,000 gives 0.25 s, which is 0.5 of the half-second sink, hence 0.5 * -21.0 +
    // 21.0 = 10.5.
    EXPECT_EQ(mem.f32(k1 + 8), 10.5f);
    ASSERT_GE(out.calls.size(), 1u);
    EXPECT_EQ(out.calls[0].address, s60::event_timer_reached_seconds_address);
    EXPECT_EQ(out.calls[0].a2, std::bit_cast<uint32_t>(0.5f));
    EXPECT_EQ(mem.u32(walk_phase), 0u);

    // Half a second: no y, the timer stopped, the motion, sound 359, phase 1 in the one call.
    world->set_clock_us(6'000'000);
    out = step(walk);
    EXPECT_EQ(out.v0, 4);
    // The sink formula would give 0.0 at this moment; 10.5 is still the value stored by the step
    // before.
    EXPECT_EQ(mem.f32(k1 + 8), 10.5f);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                 s60::stop_event_timer_address,
                                                                 s60::post_actor_motion_address,
                                                                 s285::play_event_sound_address}));
    expect_post(out.calls[2], s60::post_actor_motion_address, 0x0320002B, 0, 0, 1.0f, 2);
    EXPECT_EQ(out.calls[3].a0, 359u);
    EXPECT_EQ(mem.u32(walk_phase), 1u);

    // Phases 1 and 2 wait on the actor's tests, each then posting once.
    const struct {
        uint32_t test, answer, service, motion, p2;
        float speed;
        uint32_t phase_after;
    } waits[] = {{s60::event_actor12_is_ready_address, 0, 0, 0, 0, 0.0f, 1},
                 {s60::event_actor12_is_ready_address, 1, s60::post_actor_timed_motion_address, 0x0320001B, 0, 15.0f, 2},
                 {s60::event_actor12_busy_address, 1, 0, 0, 0, 0.0f, 2},
                 {s60::event_actor12_busy_address, 0, s60::post_actor_motion_address, 0x0320001B, 256, 6.0f, 3}};
    for (const auto& w : waits) {
        world->set_answer(w.test, w.answer);
        out = step(walk);
        EXPECT_EQ(out.v0, 4);
        ASSERT_EQ(out.calls.size(), w.service == 0 ? 1u : 2u) << std::hex << w.test;
        EXPECT_EQ(out.calls[0].address, w.test);
        if (w.service != 0) expect_post(out.calls[1], w.service, w.motion, 0, w.p2, w.speed, 1);
        EXPECT_EQ(mem.u32(walk_phase), w.phase_after) << std::hex << w.test;
    }

    // Phase 3: z = 10.0 is not below the limit (a footstep when a motion test
    // passes, the second test only when the first fails); z = 9.99 ends the walk.
    const struct {
        float z;
        std::set<uint32_t> shown;
        size_t tests, sounds;
        uint32_t phase_after;
    } walking[] = {{10.0f, {0}, 1, 1, 3}, {10.0f, {36}, 2, 1, 3}, {10.0f, {18}, 2, 0, 3}, {9.99f, {0}, 0, 0, 4}};
    for (const auto& c : walking) {
        mem.write_f32(k1 + 4, 1.5f);
        mem.write_f32(k1 + 8, 2.5f);
        mem.write_f32(k1 + 0xC, c.z);
        shown = c.shown;
        out = step(walk);
        EXPECT_EQ(out.v0, 4) << c.z;
        EXPECT_EQ(count(out.calls, s60::event_actor12_motion_is_address), c.tests) << c.z;
        ASSERT_EQ(count(out.calls, s285::play_positional_sound_address), c.sounds) << c.z;
        EXPECT_EQ(mem.u32(walk_phase), c.phase_after) << c.z;
        if (c.sounds == 1) {
            // The sound is the last call of its step, after the one or two motion tests.
            const size_t i = out.calls.size() - 1;
            const ServiceCall& sound = out.calls[i];
            EXPECT_EQ(sound.address, s285::play_positional_sound_address);
            // The first two floats travel in f12 and f14 and the third in a2, so z is read back
            // from an integer register. The distinct x, y and z would expose a swapped order.
            EXPECT_EQ((std::vector<float>{sound.f12, sound.f14, std::bit_cast<float>(sound.a2)}),
                      (std::vector<float>{1.5f, 2.5f, c.z}));
            EXPECT_EQ(sound.a3, 1185u);
            EXPECT_EQ(stack_word(i, 0), std::bit_cast<uint32_t>(0.75f));
            EXPECT_EQ(stack_word(i, 1), std::bit_cast<uint32_t>(1.0f));
        }
        if (c.phase_after == 4) {
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_timed_motion_address});
            expect_post(out.calls[0], s60::post_actor_timed_motion_address, 0x0320001A, 0, 0, 6.0f, 0);
        }
    }

    // Phase 4: 4 while the actor is busy, 5 once it is not.
    world->set_answer(s60::event_actor12_busy_address, 1);
    EXPECT_EQ(step(walk).v0, 4);
    world->set_answer(s60::event_actor12_busy_address, 0);
    EXPECT_EQ(step(walk).v0, 5);
    // The end is reported by the result alone; the phase is not advanced past 4.
    EXPECT_EQ(mem.u32(walk_phase), 4u);
}

TEST_F(Slot0Walks69, PhasesPastTheFirstWalksFiveStepsReturnFourAndCallNothing) {
    // 5 is the first value out of range, and 0x80000000 would pass as below 5 if the word were
    // compared as signed.
    for (uint32_t p : {5u, 7u, 0x80000000u}) {
        mem.write_u32(walk_phase, p);
        const HandlerOutcome out = step(0x801EBE14);
        EXPECT_EQ(out.v0, 4) << p;
        EXPECT_TRUE(out.calls.empty()) << p;
        EXPECT_EQ(mem.u32(walk_phase), p);
    }
}

TEST_F(Slot0Walks69, TheSecondWalkEndsOnlyBelowMinusThirty) {
    constexpr uint32_t walk = 0x801EC110;
    mem.write_u32(walk_phase, 0);
    HandlerOutcome out = step(walk);
    EXPECT_EQ(out.v0, 7);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_timed_motion_address});
    expect_post(out.calls[0], s60::post_actor_timed_motion_address, 0x0320001B, 0, 0, 6.0f, 0);
    EXPECT_EQ(mem.u32(walk_phase), 1u);
    // With the actor no longer busy, phase 1 posts and moves on in the same call.
    world->set_answer(s60::event_actor12_busy_address, 0);
    out = step(walk);
    EXPECT_EQ(out.v0, 7);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor12_busy_address, s60::post_actor_motion_address}));
    expect_post(out.calls[1], s60::post_actor_motion_address, 0x0320001B, 0, 256, 3.0f, 1);
    EXPECT_EQ(mem.u32(walk_phase), 2u);

    // Here the numbers asked about are 0, then 18, so {36} gives no sound. The limit is strict:
    // -30.0 still walks with 7, while -30.5 ends with 8 before any motion test, even though {0}
    // would pass. Each row leaves the phase at 2, so their order does not matter.
    const struct {
        float z;
        std::set<uint32_t> shown;
        int32_t result;
        size_t tests, sounds;
    } cases[] = {{-30.5f, {0}, 8, 0, 0}, {-30.0f, {18}, 7, 2, 1}, {-30.0f, {0}, 7, 1, 1}, {-29.0f, {36}, 7, 2, 0}};
    for (const auto& c : cases) {
        mem.write_f32(k1 + 0xC, c.z);
        shown = c.shown;
        out = step(walk);
        EXPECT_EQ(out.v0, c.result) << c.z;
        EXPECT_EQ(count(out.calls, s60::event_actor12_motion_is_address), c.tests) << c.z;
        ASSERT_EQ(count(out.calls, s285::play_positional_sound_address), c.sounds) << c.z;
        if (c.sounds == 1) {
            // This walk takes the second planted volume, where the first walk takes 0.75.
            EXPECT_EQ(stack_word(out.calls.size() - 1, 0), std::bit_cast<uint32_t>(1.25f));
        }
        EXPECT_EQ(mem.u32(walk_phase), 2u);
    }
    // Any other phase: 7 and nothing else.
    mem.write_u32(walk_phase, 3);
    out = step(walk);
    EXPECT_EQ(out.v0, 7);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(Slot0Walks69, ThePlacementStepsWriteOnlyTheirFieldsThenPost) {
    // From (1, 2, 3) and 1234, the first step clears only the yaw, while the second sets x and z
    // and keeps both y and the yaw.
    const struct {
        uint32_t address;
        std::vector<float> position;
        uint16_t yaw;
        uint32_t motion, p2;
        float speed;
        int32_t result;
    } steps[] = {{0x801EC32C, {1.0f, 2.0f, 3.0f}, 0, 0x03480010, 4097, 1.0f, 12},
                 {0x801EC444, {7.0f, 2.0f, -28.0f}, 1234, 0x0320001A, 256, 5.0f, 16}};
    for (const auto& s : steps) {
        // The record is planted afresh for each row, so a kept field shows its own starting value
        // and not what the previous step left.
        mem.write_f32(k1 + 4, 1.0f);
        mem.write_f32(k1 + 8, 2.0f);
        mem.write_f32(k1 + 0xC, 3.0f);
        mem.write_u16(k1 + 0x12, 1234);
        const HandlerOutcome out = step(s.address);
        EXPECT_EQ(out.v0, s.result);
        EXPECT_EQ(position(), s.position) << std::hex << s.address;
        EXPECT_EQ(mem.u16(k1 + 0x12), s.yaw);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
        expect_post(out.calls[0], s60::post_actor_motion_address, s.motion, 0, s.p2, s.speed, 0);
    }
}

// T1 without its object: the walks skip the record's reads and writes and
// keep their results (the sink writes no y, the z test is not made).
TEST_F(Slot0Walks69, AMissingActorSkipsTheRecordAndKeepsTheResults) {
    // With no objects in the chain actor 1 is absent, whereas SetUp's chain of 7 includes it.
    cast.build_chain(0);
    world->set_clock_us(5'500'000);
    HandlerOutcome out = step(0x801EBD2C);
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(count(out.calls, s60::post_actor_motion_address), 1u);
    world->set_clock_us(5'750'000);
    EXPECT_EQ(step(0x801EBE14).v0, 4);
    // Phase 3 is planted directly to reach the z test; without a record there is no z, so the walk
    // neither ends nor asks for a footstep.
    mem.write_u32(walk_phase, 3);
    out = step(0x801EBE14);
    EXPECT_EQ(out.v0, 4);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(step(0x801EC32C).v0, 12);
    EXPECT_EQ(step(0x801EC444).v0, 16);
}

}  // namespace
}  // namespace section69
