// Section 69's phased actor handlers on the runtime's own keyed timers and
// the event world's clock: actor 4's timed walk along z with its footstep
// sound, actor 12's walk that ends below its z limit and its turn, the
// turn-and-reset step and actor 16's placement with its level start. The
// actor tests and the motion posts are stand-ins that log their calls.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <set>

#include "section69_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;

// The handler's progress lives in this guest word from call to call: 0 places and posts, 1 walks,
// 2 waits for the closing motion. A test can therefore enter at a chosen phase by writing the word
// first.
constexpr uint32_t actor4_phase = 0x80208E1C;
// Shared by two handlers, the walk at 0x801E42F0 and the turn at 0x801E4598, so each test that
// runs either one writes its starting phase first.
constexpr uint32_t actor12_phase = 0x80208E24;

// Runs one handler call at a time against guest memory. Between calls a test changes the clock,
// the service answers or the motion an actor shows, then checks the result, the logged calls and
// the stores.
class ActorWalks : public Section69Test {
protected:
    std::vector<uint32_t> live_services() const override {
        return {s60::event_actor04_motion_is_address, s60::event_actor12_motion_is_address, s60::post_actor_motion_address};
    }
    void SetUp() override {
        Section69Test::SetUp();
        // An actor's motion record shows (shown_motion, one of shown_values).
        for (uint32_t test : {s60::event_actor04_motion_is_address, s60::event_actor12_motion_is_address})
            world->stand_in_for(60, test, [this](uint8_t*, zephr_context* c) {
                // Both the motion and the value must match. With shown_motion 0x01680003 and
                // shown_values {40}, the question (0x01680003, 20) gets 0 and (0x01680003, 40)
                // gets 1. Until a test fills the set, each question is answered 0.
                const bool shows = static_cast<uint32_t>(c->r4) == shown_motion && shown_values.count(static_cast<uint32_t>(c->r5));
                c->r2 = shows ? 1 : 0;
            });
        // A post notes the yaw of T2's record at the moment it is made.
        world->stand_in_for(60, s60::post_actor_motion_address, [this](uint8_t*, zephr_context* c) {
            // This has to be read inside the call: once the handler has returned, the record holds
            // only the final yaw, and the order of post and store can no longer be told.
            yaw_at_post = mem.u16(EventCast::kind(2) + 0x12);
            c->r2 = 0;
        });
        // The tests use records 1, 2 and 7, so the chain is built up to 7; tests of a missing
        // actor then remove one object from it.
        cast.build_chain(7);
        mem.write_f64(0x80208838, 1'000'000.0);  // the walk timer's divisor: microseconds to seconds
    }
    // What a phase may change: its record's fields, the phase word, the keyed timers.
    std::vector<GuestRange> walk_memory(uint32_t k, uint32_t phase_word) const {
        std::vector<GuestRange> allowed = below(32);
        // Twelve bytes cover the three position floats at +4, +8 and +0xC.
        allowed.push_back({EventCast::kind(k) + 4, 12});
        // Yaw is a halfword, so only two bytes are allowed; a word-wide store here would reach
        // outside the range.
        allowed.push_back({EventCast::kind(k) + 0x12, 2});
        allowed.push_back({phase_word, 4});
        allowed.push_back({testbench::event_world::timer_count, 4});
        allowed.push_back({testbench::event_world::timer_slots, 32 * 16});
        return allowed;
    }
    // Makes a single call with the clock, answers and phase word as they stand. The phase word is
    // left as the handler wrote it, so consecutive calls in a test continue the same walk.
    HandlerOutcome walk(uint32_t address, uint32_t k, uint32_t phase_word) {
        return run_handler(address, 32, walk_memory(k, phase_word), 0x1C);
    }
    // The first four arguments are in a0 to a3 and the speed is the fifth, on the stack, where it
    // is compared by its bits. The index must be the position of c in the same run's call list, as
    // stack_word finds the call by it.
    void expect_post(const ServiceCall& c, uint32_t service, uint32_t slot, uint32_t motion, uint32_t p1, uint32_t p2,
                     float speed, size_t index) {
        EXPECT_EQ(c.address, service);
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{slot, motion, p1, p2}));
        EXPECT_EQ(stack_word(index, 0), std::bit_cast<uint32_t>(speed));
    }
    // Keeps call order and drops everything else, so a test can count sounds without knowing how
    // many motion tests came before them.
    std::vector<ServiceCall> sounds(const std::vector<ServiceCall>& calls) const {
        std::vector<ServiceCall> out;
        for (const ServiceCall& c : calls)
            if (c.address == s285::play_positional_sound_address) out.push_back(c);
        return out;
    }

    uint32_t shown_motion = 0;
    std::set<uint32_t> shown_values;
    uint16_t yaw_at_post = 0;
};

// The phases are played in sequence on the same memory, so each block depends on the phase word,
// timer and z left by the one before it.
TEST_F(ActorWalks, ActorFourWalksAlongZForTwoSecondsInSinglePrecisionThenHandsOverItsTimedMotion) {
    constexpr uint32_t handler = 0x801E3A90;
    const uint32_t k1 = EventCast::kind(1);
    mem.write_f32(0x80208840, 90.0f);  // z the offset is counted from
    mem.write_u32(actor4_phase, 0);
    // The timer starts at clock 0, so the later clock settings are also the elapsed times.
    world->set_clock_us(0);

    // Phase 0: placed at (0, 0, [0x80208834]) with yaw 4096, its walk posted, the timer (4, 0) started.
    HandlerOutcome out = walk(handler, 1, actor4_phase);
    // 6 is the result for staying in this step; only the end of phase 2 gives 7.
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(mem.f32(k1 + 4), 0.0f);
    EXPECT_EQ(mem.f32(k1 + 8), 0.0f);
    EXPECT_EQ(mem.f32(k1 + 0xC), mem.f32(0x80208834));
    EXPECT_EQ(mem.u16(k1 + 0x12), 4096u);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::post_actor_motion_address, s60::start_event_timer_address}));
    // The slot is one less than the record number: record 1 posts to slot 0, record 2 to slot 1
    // and record 7 to slot 6.
    expect_post(out.calls[0], s60::post_actor_motion_address, 0, 0x01680003, 0, 4352, 1.0f, 0);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 0}));
    EXPECT_EQ(mem.u32(actor4_phase), 1u);

    // Phase 1 at 1.7 s, the motion record at (0x01680003, 40): z from the
    // formula in single precision, whose result the double formula misses.
    world->set_clock_us(1'700'000);
    shown_motion = 0x01680003;
    // The handler asks about 20 first and 40 second, so showing only 40 makes it ask both before
    // the sound.
    shown_values = {40};
    out = walk(handler, 1, actor4_phase);
    EXPECT_EQ(out.v0, 6);
    // The division is done in double and rounded to float once; each later step is then rounded to
    // float by its own variable. At 1.7 s, half is 0.85, the offset about -28.05 and z about
    // 61.95. Merging the steps into a double expression changes the rounding and the expected
    // bits.
    const float t = static_cast<float>(1'700'000 / 1'000'000.0);
    const float half = t * 0.5f;
    const float offset = half * -33.0f;
    const float z = 90.0f + offset;
    // Guards the choice of sample time: if both formulas rounded to the same float, the next check
    // could not tell them apart. A new time must keep them different.
    ASSERT_NE(z, static_cast<float>(90.0 + 1.7 * 0.5 * -33.0));
    EXPECT_EQ(mem.f32(k1 + 0xC), z);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::event_timer_elapsed_us_address,
                                     s60::event_actor04_motion_is_address, s60::event_actor04_motion_is_address,
                                     s285::play_positional_sound_address}));
    // The float limit travels in an integer register, so its bits are compared.
    EXPECT_EQ(out.calls[0].a2, std::bit_cast<uint32_t>(2.0f));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[3].a1}),
              (std::vector<uint32_t>{0x01680003, 20, 40}));
    const ServiceCall& sound = out.calls[4];
    // The first two floats arrive in f12 and f14, the third in a2 as bits, and the arguments after
    // a3 on the stack.
    EXPECT_EQ(sound.f12, 0.0f);
    EXPECT_EQ(sound.f14, 0.0f);
    EXPECT_EQ(sound.a2, std::bit_cast<uint32_t>(z));  // read back from the record
    EXPECT_EQ(sound.a3, 1186u);
    EXPECT_EQ(stack_word(4, 0), std::bit_cast<uint32_t>(mem.f32(0x80208844)));
    EXPECT_EQ(stack_word(4, 1), std::bit_cast<uint32_t>(1.0f));

    // (0x01680003, 20) passes the first test: the second is skipped.
    shown_values = {20};
    out = walk(handler, 1, actor4_phase);
    EXPECT_EQ(sounds(out.calls).size(), 1u);
    // One call here, after two in the previous run, shows that the log covers the latest run only.
    EXPECT_EQ(calls_of(s60::event_actor04_motion_is_address).size(), 1u);
    // Any other record: both tests, no sound.
    shown_values = {21};
    out = walk(handler, 1, actor4_phase);
    EXPECT_TRUE(sounds(out.calls).empty());
    EXPECT_EQ(calls_of(s60::event_actor04_motion_is_address).size(), 2u);

    // The 2.0 s call: the timer stopped and the closing timed motion, no z, no test.
    world->set_clock_us(2'000'000);
    // Value 20 would pass the first motion test, so the missing sound below comes from the time
    // check ending the walk first.
    shown_values = {20};
    out = walk(handler, 1, actor4_phase);
    EXPECT_EQ(out.v0, 6);
    // z still has its 1.7 s value of about 61.95. The formula at 2.0 s would give 90 - 33 = 57, so
    // a last store would show.
    EXPECT_EQ(mem.f32(k1 + 0xC), z);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                 s60::stop_event_timer_address,
                                                                 s60::post_actor_timed_motion_address}));
    expect_post(out.calls[2], s60::post_actor_timed_motion_address, 0, 0x03480010, 0, 1, 15.0f, 2);
    EXPECT_EQ(mem.u32(actor4_phase), 2u);

    // Phase 2: 7 once the timed motion has ended.
    world->set_answer(s60::event_actor04_busy_address, 1);
    // While busy the phase stays 2, which lets the next call ask again and finish.
    EXPECT_EQ(walk(handler, 1, actor4_phase).v0, 6);
    world->set_answer(s60::event_actor04_busy_address, 0);
    out = walk(handler, 1, actor4_phase);
    EXPECT_EQ(out.v0, 7);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor04_busy_address});

    // Any later phase: 6 and nothing else.
    mem.write_u32(actor4_phase, 3);
    out = walk(handler, 1, actor4_phase);
    EXPECT_EQ(out.v0, 6);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(ActorWalks, ActorTwelvesWalkEndsOnlyBelowItsLimitAndSoundsOnItsTwoMotionValues) {
    constexpr uint32_t handler = 0x801E42F0;
    const uint32_t k2 = EventCast::kind(2);
    // Read from guest memory so that the cases at, above and just below the limit follow the value
    // the handler itself compares with.
    const float limit = mem.f32(0x80208850);
    mem.write_u32(actor12_phase, 0);

    HandlerOutcome out = walk(handler, 2, actor12_phase);
    EXPECT_EQ(out.v0, 15);
    EXPECT_EQ((std::vector<float>{mem.f32(k2 + 4), mem.f32(k2 + 8), mem.f32(k2 + 0xC)}),
              (std::vector<float>{0.0f, 0.0f, mem.f32(0x8020884C)}));
    EXPECT_EQ(mem.u16(k2 + 0x12), 4096u);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
    expect_post(out.calls[0], s60::post_actor_motion_address, 1, 0x0320001B, 0, 256, 3.0f, 0);
    EXPECT_EQ(mem.u32(actor12_phase), 1u);

    // z at the limit, above it, or not a number: the walk goes on; the sound
    // plays while the record shows (0x0320001B, 0) or (0x0320001B, 18).
    shown_motion = 0x0320001B;
    // The handler asks about 0 and then 18. Showing 0 stops after one test, showing 18 takes two,
    // and 17 fails both without a sound.
    const struct {
        float z;
        std::set<uint32_t> shown;
        size_t tests, sounds;
    } walking[] = {{limit, {0}, 1, 1},
                   {limit, {18}, 2, 1},
                   {limit + 1.0f, {17}, 2, 0},
                   {std::numeric_limits<float>::quiet_NaN(), {0}, 1, 1}};
    for (const auto& c : walking) {
        mem.write_f32(k2 + 0xC, c.z);
        shown_values = c.shown;
        out = walk(handler, 2, actor12_phase);
        EXPECT_EQ(out.v0, 15) << c.z;
        EXPECT_EQ(mem.u32(actor12_phase), 1u) << c.z;
        EXPECT_EQ(calls_of(s60::event_actor12_motion_is_address).size(), c.tests) << c.z;
        const std::vector<ServiceCall> played = sounds(out.calls);
        ASSERT_EQ(played.size(), c.sounds) << c.z;
        if (c.sounds == 0) continue;
        EXPECT_EQ(played[0].a3, 1185u);
        // Comparing bits is needed for the NaN case, since NaN never equals itself as a float.
        EXPECT_EQ(played[0].a2, std::bit_cast<uint32_t>(c.z));
        // The sound is the last call of its run: index 1 after one motion test, index 2 after two.
        const size_t index = out.calls.size() - 1;
        EXPECT_EQ(stack_word(index, 0), std::bit_cast<uint32_t>(1.5f));
        EXPECT_EQ(stack_word(index, 1), std::bit_cast<uint32_t>(1.0f));
    }

    // Below the limit: the timed motion and phase 2, no test and no sound.
    mem.write_f32(k2 + 0xC, std::nextafter(limit, -1e9f));
    // Value 0 would bring a sound if the handler asked, so the single logged call shows that the
    // limit is checked before the motion.
    shown_values = {0};
    out = walk(handler, 2, actor12_phase);
    EXPECT_EQ(out.v0, 15);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_timed_motion_address});
    expect_post(out.calls[0], s60::post_actor_timed_motion_address, 1, 0x0320001A, 0, 1, 30.0f, 0);
    EXPECT_EQ(mem.u32(actor12_phase), 2u);

    world->set_answer(s60::event_actor12_busy_address, 1);
    EXPECT_EQ(walk(handler, 2, actor12_phase).v0, 15);
    world->set_answer(s60::event_actor12_busy_address, 0);
    EXPECT_EQ(walk(handler, 2, actor12_phase).v0, 16);
    mem.write_u32(actor12_phase, 7);
    out = walk(handler, 2, actor12_phase);
    EXPECT_EQ(out.v0, 15);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(ActorWalks, AMissingActorTwelveHasNoZToEndItsWalkOnAndPlaysNothing) {
    // Starts directly in phase 1, as phase 0 needs no z and is covered with a missing actor in the
    // next test.
    mem.write_u32(actor12_phase, 1);
    cast.remove_object(2);
    shown_motion = 0x0320001B;
    shown_values = {0};
    const HandlerOutcome out = walk(0x801E42F0, 2, actor12_phase);
    EXPECT_EQ(out.v0, 15);
    // The shown motion would match, yet not even the motion test is called: without the object the
    // handler returns before it, and the phase stays 1.
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(mem.u32(actor12_phase), 1u);
}

// Without the actor's object the stores are skipped and the calls and
// states go on as with it.
TEST_F(ActorWalks, AMissingActorSkipsItsStoresAndKeepsItsCallsAndStates) {
    // A phase_word of 0 marks a handler that keeps no phase; its write, allowed range and check
    // are then skipped.
    const struct {
        uint32_t handler, k, phase_word;
        int32_t result;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0x801E3A90, 1, actor4_phase, 6, {s60::post_actor_motion_address, s60::start_event_timer_address}},
        {0x801E42F0, 2, actor12_phase, 15, {s60::post_actor_motion_address}},
        {0x801E4598, 2, actor12_phase, 18, {s60::post_actor_motion_address}},
        {0x801E62D0, 7, 0, 5, {s60::post_actor_motion_address, s60::event_actor16_start_address}},
    };
    for (const auto& c : cases) {
        // Rebuilt for each case because the one before removed an object; two of the cases remove
        // record 2 in turn.
        cast.build_chain(7);
        cast.remove_object(c.k);
        if (c.phase_word != 0) mem.write_u32(c.phase_word, 0);
        // Listed by hand because walk_memory would also permit the record's fields, and a stray
        // store into them would pass unnoticed.
        std::vector<GuestRange> allowed = below(32);
        if (c.phase_word != 0) allowed.push_back({c.phase_word, 4});
        allowed.push_back({testbench::event_world::timer_count, 4});
        allowed.push_back({testbench::event_world::timer_slots, 32 * 16});
        const HandlerOutcome out = run_handler(c.handler, 32, allowed, 0x1C);  // the record is not in `allowed`
        EXPECT_EQ(out.v0, c.result) << std::hex << c.handler;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.handler;
        if (c.phase_word != 0) {
            // The phase advances even without an actor, so the sequence does not stall in phase 0.
            EXPECT_EQ(mem.u32(c.phase_word), 1u) << std::hex << c.handler;
        }
    }
}

TEST_F(ActorWalks, ActorTwelvesTurnPostsBeforeItWritesTheYawThenWaitsUntilTheActorIsReady) {
    constexpr uint32_t handler = 0x801E4598;
    const uint32_t k2 = EventCast::kind(2);
    mem.write_u32(actor12_phase, 0);
    // 123 differs from both the field's initial 0 and the final 4096, so yaw_at_post can only
    // match if the post came before the store.
    mem.write_u16(k2 + 0x12, 123);
    HandlerOutcome out = walk(handler, 2, actor12_phase);
    EXPECT_EQ(out.v0, 18);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
    expect_post(out.calls[0], s60::post_actor_motion_address, 1, 0x03200028, 0, 0, 6.0f, 0);
    EXPECT_EQ(yaw_at_post, 123u);  // not yet turned when the motion went out
    EXPECT_EQ(mem.u16(k2 + 0x12), 4096u);
    EXPECT_EQ(mem.u32(actor12_phase), 1u);
    // Not ready comes first: it returns 18 and leaves phase 1, so the second pass asks again and
    // returns 19.
    for (int ready = 0; ready < 2; ++ready) {
        world->set_answer(s60::event_actor12_is_ready_address, ready);
        out = walk(handler, 2, actor12_phase);
        EXPECT_EQ(out.v0, ready ? 19 : 18);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor12_is_ready_address});
    }
    mem.write_u32(actor12_phase, 2);
    EXPECT_EQ(walk(handler, 2, actor12_phase).v0, 18);
}

TEST_F(ActorWalks, TurnAndResetZeroesTheYawAndResetsSlotOnesSequence) {
    const uint32_t k2 = EventCast::kind(2);
    // A nonzero start makes the zero a visible store.
    mem.write_u16(k2 + 0x12, 4096);
    // This step finishes in one call and keeps no phase, so the yaw halfword is the only range
    // allowed here.
    const HandlerOutcome out = run_handler(0x801E46F0, 24, {{k2 + 0x12, 2}});
    EXPECT_EQ(out.v0, 22);
    EXPECT_EQ(mem.u16(k2 + 0x12), 0u);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::reset_motion_sequence_address});
    EXPECT_EQ(out.calls[0].a0, 1u);
}

TEST_F(ActorWalks, ActorSixteenIsPlacedAndPostedBeforeItsLevelRisesFromZeroToOneTwentySeven) {
    const uint32_t k7 = EventCast::kind(7);
    const HandlerOutcome out = run_handler(0x801E62D0, 32, {{k7 + 4, 12}, {k7 + 0x12, 2}}, 0x1C);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ((std::vector<float>{mem.f32(k7 + 4), mem.f32(k7 + 8), mem.f32(k7 + 0xC)}),
              (std::vector<float>{-9.0f, 0.0f, -25.5f}));
    EXPECT_EQ(mem.u16(k7 + 0x12), 0u);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::post_actor_motion_address, s60::event_actor16_start_address}));
    expect_post(out.calls[0], s60::post_actor_motion_address, 6, 0x03480000, 0, 4097, 1.0f, 0);
    const ServiceCall& start = out.calls[1];
    // 0x3FC00000 is 1.5f as bits. The level starts from the 0 in a3 and goes to the 127 that
    // follows as the first stack word.
    EXPECT_EQ((std::vector<uint32_t>{start.a0, start.a1, start.a2, start.a3}), (std::vector<uint32_t>{1, 6, 0x3FC00000, 0}));
    EXPECT_EQ(stack_word(1, 0), 127u);
    EXPECT_EQ(stack_word(1, 1), 1u);
}

TEST_F(ActorWalks, TheLevelGatesStartActorThreesAndSixteensFallFromOneTwentySevenOnlyWhenTheyPass) {
    // The wait is armed for state 4 and the state set to 4, so it holds throughout and only track
    // 7 decides whether a gate passes.
    world->arm({{2, 1, 4}});
    world->set_state(2, 1, 4);
    // n is the result while the gate waits, and passing gives n + 1: 7 becomes 8, and 10 becomes
    // 11.
    const struct {
        uint32_t gate, routine, key;
        int32_t n;
    } gates[] = {{0x801E5FFC, s60::event_actor03_start_fade_address, 5, 7}, {0x801E6638, s60::event_actor16_start_address, 6, 10}};
    for (const auto& g : gates) {
        // Set back to 143, one short of the passing state, for each gate, because the previous
        // pass of the loop left track 7 at 144.
        world->set_state(7, 0, 143);
        EXPECT_EQ(run_handler(g.gate, 32, below(32), 0x1C).v0, g.n);
        world->set_state(7, 0, 144);
        const HandlerOutcome out = run_handler(g.gate, 32, below(32), 0x1C);
        EXPECT_EQ(out.v0, g.n + 1);
        // Two calls come before the start, so the start is at index 2, which the stack_word checks
        // below also rely on.
        ASSERT_EQ(out.calls.size(), 3u);
        const ServiceCall& start = out.calls[2];
        EXPECT_EQ(start.address, g.routine);
        // The reverse of actor 16's rise: 127 is now the starting level in a3 and 0 the end level
        // on the stack.
        EXPECT_EQ((std::vector<uint32_t>{start.a0, start.a1, start.a2, start.a3}),
                  (std::vector<uint32_t>{1, g.key, 0x3FC00000, 127}));
        EXPECT_EQ(stack_word(2, 0), 0u);
        EXPECT_EQ(stack_word(2, 1), 1u);
    }
}

}  // namespace
}  // namespace section69
