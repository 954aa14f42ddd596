// Section 69's sinking actors on the runtime's keyed timers and the event
// world's clock: the clock gates of slot 0 (posting to actor 12) and slot 3
// (actor 4) that place their actor high and start its sink, the sinks and
// landings, slot 0's two walks with their z limits and footsteps, slot 3's
// second motion at 6.5 s, and the placement steps that write only some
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

// Slot 0's sink, landing and first walk (0x801EBE14) and its second walk (0x801EC110) share this
// word. The gate 0x801EBD2C sets it to 0 when it places the actor, which makes the next handler
// begin with the sink.
constexpr uint32_t walk_phase = 0x80206298;
// The same arrangement for slot 3: the gate 0x801EE778 clears the word and 0x801EE890 steps it
// through sink, wait and second motion.
constexpr uint32_t slot3_phase = 0x80206474;

class SinksAndWalks69 : public Section69Test {
protected:
    std::vector<uint32_t> live_services() const override { return {s60::event_actor12_motion_is_address}; }
    void SetUp() override {
        Section69Test::SetUp();
        world->stand_in_for(60, s60::event_actor12_motion_is_address, [this](uint8_t*, zephr_context* c) {
            // The answer is 1 only for motion 0x0320001B with a second argument that the test has
            // put in `shown`; with the set empty both footstep tests of a walk fail.
            c->r2 = static_cast<uint32_t>(c->r4) == 0x0320001B && shown.count(static_cast<uint32_t>(c->r5)) ? 1 : 0;
        });
        cast.build_chain(7);
        // The image's sentinels would make nonsense of the elapsed seconds, so both divisors are
        // set to a million: 250,000 microseconds then count as 0.25 s.
        mem.write_f64(0x802089C8, 1'000'000.0);  // the sinks' divisors: microseconds to seconds
        mem.write_f64(0x802089E8, 1'000'000.0);
        mem.write_f32(0x802089E4, -12.5f);  // z of slot 3's mark
        // The two volumes differ so that a walk reading the other's word is caught.
        mem.write_f32(0x802089D0, 0.75f);        // the walks' base volumes
        mem.write_f32(0x802089D4, 1.25f);
        k1 = EventCast::kind(1);
    }
    // Besides the frame, phase word and timers, a handler may write the three floats at +4 and the
    // yaw at +0x12 of its actor's record. The half-word at +0x10 between them is left out on
    // purpose of the list, so a wider store fails.
    HandlerOutcome step(uint32_t address, uint32_t k = 1, uint32_t phase_word = walk_phase) {
        std::vector<GuestRange> allowed = below(32);
        allowed.push_back({EventCast::kind(k) + 4, 12});
        allowed.push_back({EventCast::kind(k) + 0x12, 2});
        allowed.push_back({phase_word, 4});
        allowed.push_back({testbench::event_world::timer_count, 4});
        allowed.push_back({testbench::event_world::timer_slots, 32 * 16});
        return run_handler(address, 32, allowed, 0x1C);
    }
    // The first four arguments are in registers, but the speed is the fifth and lies on the stack.
    // `index` must therefore be the call's own position in the log, or the speed of another call
    // is compared.
    void expect_post(const ServiceCall& c, uint32_t service, uint32_t motion, uint32_t p1, uint32_t p2, float speed,
                     size_t index, uint32_t slot = 0) {
        EXPECT_EQ(c.address, service);
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{slot, motion, p1, p2}));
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

// The two sinks, one case each: the clock gate one microsecond early and at
// its time, then a quarter second (y = 0.5 * -21.0 + 21.0) and the landing
// call at half a second, which writes no y.
struct SinkCase {
    // `k` picks the actor's record in the cast and `key` is the second half of the timer key (4,
    // key); neither has to equal `slot`, as slot 0 uses record 1.
    uint32_t gate, handler, slot, k, key, phase_word;
    uint64_t start_us;
    float mark_z;
    uint32_t placed_motion;
    // `gate_own` and `own` are the results returned while the state lasts. The gate passes with
    // gate_own + 1, which is the sink handler's `own` in both rows: 3 leads to 4 and 2 to 3.
    int32_t gate_own;
    uint32_t landing_motion;
    float landing_speed;
    uint32_t sound;
    int32_t own;
};
const SinkCase sinks[] = {
    {0x801EBD2C, 0x801EBE14, 0, 1, 0, walk_phase, 5'500'000, 17.0f, 0x0320002B, 3, 0x0320002B, 1.0f, 359, 4},
    {0x801EE778, 0x801EE890, 3, 4, 3, slot3_phase, 6'000'000, -12.5f, 0x03480011, 2, 0x03480011, 3.0f, 360, 3},
};

TEST_F(SinksAndWalks69, EachClockGatePlacesItsActorHighAndStartsItsSinkOnlyAtItsTime) {
    for (const SinkCase& c : sinks) {
        SCOPED_TRACE(testing::Message() << std::hex << c.gate);
        const uint32_t k = EventCast::kind(c.k);
        // The 3.0 and the phase 9 are marks: the early call must leave both, and the call on time
        // must replace them with 0.0 and 0.
        mem.write_f32(k + 4, 3.0f);
        mem.write_u32(c.phase_word, 9);
        world->set_clock_us(c.start_us - 1);
        HandlerOutcome out = step(c.gate, c.k, c.phase_word);
        EXPECT_EQ(out.v0, c.gate_own);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(mem.f32(k + 4), 3.0f);
        EXPECT_EQ(mem.u32(c.phase_word), 9u);

        world->set_clock_us(c.start_us);
        out = step(c.gate, c.k, c.phase_word);
        EXPECT_EQ(out.v0, c.gate_own + 1);
        EXPECT_EQ((std::vector<float>{mem.f32(k + 4), mem.f32(k + 8), mem.f32(k + 0xC)}),
                  (std::vector<float>{0.0f, 21.0f, c.mark_z}));
        EXPECT_EQ(mem.u16(k + 0x12), 4096u);
        // The size and order are asserted first because the checks below pick the calls by
        // position.
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                     s60::post_actor_motion_address,
                                                                     s60::start_event_timer_address}));
        EXPECT_EQ(out.calls[0].a1, static_cast<uint32_t>(c.start_us));
        expect_post(out.calls[1], s60::post_actor_motion_address, c.placed_motion, 0, 1, 1.0f, 1, c.slot);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, c.key}));
        EXPECT_EQ(mem.u32(c.phase_word), 0u);
    }
}

TEST_F(SinksAndWalks69, EachActorSinksForHalfASecondAndLandsWithItsMotionAndSound) {
    for (const SinkCase& c : sinks) {
        SCOPED_TRACE(testing::Message() << std::hex << c.handler);
        const uint32_t k = EventCast::kind(c.k);
        world->set_clock_us(c.start_us);
        // The sink reads the timer and the phase that the gate sets, so the gate has to pass
        // first; without it the elapsed time would have no start.
        ASSERT_EQ(step(c.gate, c.k, c.phase_word).v0, c.gate_own + 1);  // places the actor and starts its timer

        world->set_clock_us(c.start_us + 250'000);
        HandlerOutcome out = step(c.handler, c.k, c.phase_word);
        EXPECT_EQ(out.v0, c.own);
        EXPECT_EQ(mem.f32(k + 8), 10.5f);
        ASSERT_GE(out.calls.size(), 1u);
        EXPECT_EQ(out.calls[0].address, s60::event_timer_reached_seconds_address);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{4, c.key, std::bit_cast<uint32_t>(0.5f)}));
        EXPECT_EQ(mem.u32(c.phase_word), 0u);

        // Landing is taken from the timer, half a second after the gate. That call stops the
        // timer, posts the motion and plays the sound but leaves y at the 10.5 of the last sinking
        // call. It still returns `own`; only the phase moves on, to 1.
        world->set_clock_us(c.start_us + 500'000);
        out = step(c.handler, c.k, c.phase_word);
        EXPECT_EQ(out.v0, c.own);
        EXPECT_EQ(mem.f32(k + 8), 10.5f);
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                     s60::stop_event_timer_address,
                                                                     s60::post_actor_motion_address,
                                                                     s285::play_event_sound_address}));
        expect_post(out.calls[2], s60::post_actor_motion_address, c.landing_motion, 0, 0, c.landing_speed, 2, c.slot);
        EXPECT_EQ(out.calls[3].a0, c.sound);
        EXPECT_EQ(mem.u32(c.phase_word), 1u);
    }
}

TEST_F(SinksAndWalks69, TheFirstWalkWaitsOnItsActorThenWalksUntilZIsBelowTen) {
    constexpr uint32_t walk = 0x801EBE14;
    // Phase 1 is where the landing leaves the word, so the walk is picked up here without running
    // the sink.
    mem.write_u32(walk_phase, 1);
    HandlerOutcome out;
    // Phases 1 and 2 wait on the actor's tests, each then posting once.
    const struct {
        uint32_t test, answer, service, motion, p2;
        float speed;
        uint32_t phase_after;
    } waits[] = {{s60::event_actor12_is_ready_address, 0, 0, 0, 0, 0.0f, 1},
                 {s60::event_actor12_is_ready_address, 1, s60::post_actor_timed_motion_address, 0x0320001B, 0, 15.0f, 2},
                 {s60::event_actor12_busy_address, 1, 0, 0, 0, 0.0f, 2},
                 {s60::event_actor12_busy_address, 0, s60::post_actor_motion_address, 0x0320001B, 256, 6.0f, 3}};
    // The rows depend on their order, as each starts from the phase the one before left: not ready
    // stays at 1, ready posts and gives 2, busy stays at 2, not busy posts and gives 3. A service
    // of 0 means that nothing is posted.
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
        // `tests` shows how far the handler got. This walk asks for 0 and then 36, so {0} passes
        // at the first test, {36} at the second, and {18} fails both and gives no sound. At 9.99
        // the limit is checked first, so no test is made although 0 would pass.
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
            // The footstep is the last call of the step; its position is kept because the volume
            // is on the stack and is looked up by call index.
            const size_t i = out.calls.size() - 1;
            const ServiceCall& sound = out.calls[i];
            EXPECT_EQ(sound.address, s285::play_positional_sound_address);
            EXPECT_EQ((std::vector<float>{sound.f12, sound.f14, std::bit_cast<float>(sound.a2)}),
                      (std::vector<float>{1.5f, 2.5f, c.z}));
            EXPECT_EQ(sound.a3, 1185u);
            EXPECT_EQ(stack_word(i, 0), std::bit_cast<uint32_t>(0.75f));
            EXPECT_EQ(stack_word(i, 1), std::bit_cast<uint32_t>(1.0f));
        }
        if (c.phase_after == 4) {
            // The call that ends the walk posts the next motion at once, and phase 4 then waits
            // for it.
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_timed_motion_address});
            expect_post(out.calls[0], s60::post_actor_timed_motion_address, 0x0320001A, 0, 0, 6.0f, 0);
        }
    }

    // Phase 4: 4 while the actor is busy, 5 once it is not.
    world->set_answer(s60::event_actor12_busy_address, 1);
    EXPECT_EQ(step(walk).v0, 4);
    world->set_answer(s60::event_actor12_busy_address, 0);
    EXPECT_EQ(step(walk).v0, 5);
    // Passing leaves the word at 4, so the result and not the phase reports the end; the second
    // walk's test writes its own 0 before it starts.
    EXPECT_EQ(mem.u32(walk_phase), 4u);
}

TEST_F(SinksAndWalks69, PhasesPastTheFirstWalksFiveStepsReturnFourAndCallNothing) {
    // 5 is the first value past the last phase, and 0x80000000 would be negative if the phase were
    // compared as a signed number.
    for (uint32_t p : {5u, 7u, 0x80000000u}) {
        mem.write_u32(walk_phase, p);
        const HandlerOutcome out = step(0x801EBE14);
        EXPECT_EQ(out.v0, 4) << p;
        EXPECT_TRUE(out.calls.empty()) << p;
        EXPECT_EQ(mem.u32(walk_phase), p);
    }
}

// Here phase 0 posts the timed motion without waiting, phase 1 waits until the actor is not busy,
// and phase 2 walks, returning 7 until the limit is passed and then 8.
TEST_F(SinksAndWalks69, TheSecondWalkEndsOnlyBelowMinusThirty) {
    constexpr uint32_t walk = 0x801EC110;
    mem.write_u32(walk_phase, 0);
    HandlerOutcome out = step(walk);
    EXPECT_EQ(out.v0, 7);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_timed_motion_address});
    expect_post(out.calls[0], s60::post_actor_timed_motion_address, 0x0320001B, 0, 0, 6.0f, 0);
    EXPECT_EQ(mem.u32(walk_phase), 1u);
    world->set_answer(s60::event_actor12_busy_address, 0);
    out = step(walk);
    EXPECT_EQ(out.v0, 7);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor12_busy_address, s60::post_actor_motion_address}));
    expect_post(out.calls[1], s60::post_actor_motion_address, 0x0320001B, 0, 256, 3.0f, 1);
    EXPECT_EQ(mem.u32(walk_phase), 2u);

    // The ending row can come first because passing leaves the phase at 2, so the later rows walk
    // again. Exactly -30.0 is not past the limit. This walk asks for 0 and then 18, so {36}, which
    // gave a footstep in the first walk, is silent here.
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

TEST_F(SinksAndWalks69, ThePlacementStepsWriteOnlyTheirFieldsThenPost) {
    // The first step changes the yaw alone, 1234 to 0, and leaves the position. The second sets x
    // to 7 and z to -28 and leaves y at 2.0 and the yaw at 1234. The record is filled again on
    // each pass so that kept values can be told from written ones.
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

TEST_F(SinksAndWalks69, SlotThreeReadsTheClockOnlyWhileItsActorIsReadyAndMovesOnAtSixAndAHalf) {
    constexpr uint32_t handler = 0x801EE890;
    const auto run = [&] { return step(handler, 4, slot3_phase); };
    mem.write_u32(slot3_phase, 1);
    // The first row has the clock well past 6.5 s with the actor not ready, and the clock must not
    // even be asked. The other two are one microsecond early and exactly on time, and only the
    // last posts.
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
    HandlerOutcome out;
    for (const auto& w : waits) {
        world->set_answer(s60::event_actor04_is_ready_address, w.ready);
        world->set_clock_us(w.clock);
        out = run();
        EXPECT_EQ(out.v0, 3) << w.clock;
        EXPECT_EQ(call_addresses(out.calls), w.calls) << w.clock;
        EXPECT_EQ(mem.u32(slot3_phase), w.phase_after) << w.clock;
    }
    // `out` is declared outside the loop so that the last row's log is still at hand; the post is
    // its third call.
    expect_post(out.calls[2], s60::post_actor_motion_address, 0x03480010, 0, 0, 6.0f, 2, 3);
    // Phase 2: 4 once the actor is ready; any other phase: 3, no call.
    world->set_answer(s60::event_actor04_is_ready_address, 0);
    EXPECT_EQ(run().v0, 3);
    world->set_answer(s60::event_actor04_is_ready_address, 1);
    EXPECT_EQ(run().v0, 4);
    EXPECT_EQ(mem.u32(slot3_phase), 2u);
    mem.write_u32(slot3_phase, 3);
    out = run();
    EXPECT_EQ(out.v0, 3);
    EXPECT_TRUE(out.calls.empty());
}

// T1 and T4 without their objects: the stores are skipped, the calls and
// results kept (the sinks write no y, slot 0's z test is not made).
TEST_F(SinksAndWalks69, AMissingActorSkipsTheRecordAndKeepsTheResults) {
    // This replaces the chain of seven from SetUp with an empty one, so the handlers find no
    // record to write.
    cast.build_chain(0);
    for (const SinkCase& c : sinks) {
        world->set_clock_us(c.start_us);
        HandlerOutcome out = step(c.gate, c.k, c.phase_word);
        EXPECT_EQ(out.v0, c.gate_own + 1);
        // The clock test, the motion post and the timer start still happen, which is why the sink
        // handler can be run on that timer a quarter second later.
        EXPECT_EQ(out.calls.size(), 3u);
        world->set_clock_us(c.start_us + 250'000);
        EXPECT_EQ(step(c.handler, c.k, c.phase_word).v0, c.own);
    }
    // In phase 3 the walk would compare z. Without a record it neither ends nor tests for
    // footsteps, so it makes no call and keeps returning 4.
    mem.write_u32(walk_phase, 3);
    HandlerOutcome out = step(0x801EBE14);
    EXPECT_EQ(out.v0, 4);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(step(0x801EC32C).v0, 12);
    EXPECT_EQ(step(0x801EC444).v0, 16);
}

}  // namespace
}  // namespace section69
