// Section 84's glides, slide and counted cue: actor 1's glide along z on the
// keyed timer (4, 0), actor 17's three-phase glide on (4, 1), actor 17's cue
// whose sound plays on the fifth call of its second phase, actor 18's slide
// along x on (4, 2); their single-precision steps, the calls that end them,
// the motion positions that sound, and a missing actor that takes no store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section84_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

namespace section84 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace ew = testbench::event_world;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::event_family::bits;

constexpr uint32_t motion = s60::post_actor_motion_address, timed = s60::post_actor_timed_motion_address;
constexpr uint32_t reached = s60::event_timer_reached_seconds_address, elapsed = s60::event_timer_elapsed_us_address;
constexpr uint32_t stop = s60::stop_event_timer_address, start = s60::start_event_timer_address;
constexpr uint32_t sound = s285::play_positional_sound_address;

class Glides84 : public Section84Test {
protected:
    void SetUp() override {
        Section84Test::SetUp();
        world->record(285, sound);
        cast.build_chain(4);
    }
    // Timer (a, b) started `us` microseconds before the clock (a multiple of 8).
    void start_timer(uint32_t a, uint32_t b, uint64_t us) {
        world->set_clock_us(1'000'000);
        velquora::guest::call_guest(rdram(), &ctx, s60::start_event_timer, a, b);
        world->set_clock_us(1'000'000 + us);
    }
    // The motion query answers 1 only at `position`.
    void motion_at(uint32_t query, uint32_t position) {
        world->stand_in_for(60, query, [position](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<uint32_t>(c->r5) == position ? 1 : 0;
        });
    }
    std::vector<GuestRange> with(std::vector<GuestRange> extra) const {
        std::vector<GuestRange> out = below(eo::motion_frame_size);
        out.push_back({ew::timer_count, 4});
        out.push_back({ew::timer_slots, ew::timer_slot_count * ew::timer_slot_size});
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    }
    HandlerOutcome run(uint32_t address, std::vector<GuestRange> extra = {}) {
        return run_handler(address, eo::motion_frame_size, with(std::move(extra)), eo::motion_frame_ra);
    }
    void expect_post(const HandlerOutcome& out, size_t i, uint32_t service, std::vector<uint32_t> args, float value) {
        ASSERT_LT(i, out.calls.size());
        const testbench::ServiceCall& c = out.calls[i];
        EXPECT_EQ(c.address, service);
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), args);
        EXPECT_EQ(stack_word(i, 0), bits(value));
    }
    // The glide sound at a kind record's position: 0x678, the loudness, 1.0.
    void expect_sound(const HandlerOutcome& out, size_t i, uint32_t kind, float loudness) {
        ASSERT_LT(i, out.calls.size());
        const testbench::ServiceCall& c = out.calls[i];
        EXPECT_EQ(c.address, sound);
        EXPECT_EQ(bits(c.f12), mem.u32(kind + 4));
        EXPECT_EQ(bits(c.f14), mem.u32(kind + 8));
        EXPECT_EQ(c.a2, mem.u32(kind + 0xC));
        EXPECT_EQ(c.a3, 0x678u);
        EXPECT_EQ(stack_word(i, 0), bits(loudness));
        EXPECT_EQ(stack_word(i, 1), bits(1.0f));
    }
    // One moving call of a glide: the timer `us` in, the motion query
    // answering only at `position`; the value at `field` of the kind record,
    // the queries in order (`first`, then `second` unless the first matched),
    // the sound only when one matched; the own state.
    struct Glide {
        uint32_t address;
        int32_t own;
        uint32_t keys[2];
        uint32_t kind, field;
        uint32_t query, motion, first, second;
        float loudness;
    };
    void check_move(const Glide& g, uint64_t us, uint32_t position, float value) {
        start_timer(g.keys[0], g.keys[1], us);
        motion_at(g.query, position);
        mem.write_u32(g.kind + g.field, 0);
        const HandlerOutcome out = run(g.address, {{g.kind + g.field, 4}});
        const std::string at_case = std::to_string(g.own) + " at " + std::to_string(position);
        EXPECT_EQ(out.v0, g.own) << at_case;
        EXPECT_EQ(mem.f32(g.kind + g.field), value) << at_case;
        std::vector<uint32_t> asked = {g.first};
        if (position != g.first) asked.push_back(g.second);
        std::vector<uint32_t> expected = {reached, elapsed};
        for (size_t i = 0; i < asked.size(); ++i) expected.push_back(g.query);
        const bool sounds = position == g.first || position == g.second;
        if (sounds) expected.push_back(sound);
        ASSERT_EQ(call_addresses(out.calls), expected) << at_case;
        for (size_t i = 0; i < asked.size(); ++i)
            EXPECT_EQ((std::vector<uint32_t>{out.calls[2 + i].a0, out.calls[2 + i].a1}), (std::vector<uint32_t>{g.motion, asked[i]}))
                << at_case;
        if (sounds) expect_sound(out, expected.size() - 1, g.kind, g.loudness);
    }
};

// 0x801E51E4 at exactly 7.5 s on (4, 0): the timer stopped, the timed motion
// (0, 0x03480027, 0, 0, 15.0), 4, z not written. At 1.000016 s with D = 1000000.0:
// f = (float)(1000016 / 1000000.0) / 7.5 in single precision (which a divide in
// double precision would round otherwise), z = start + length * f, and the
// sound at (0x0168003E, 10), or else at 28, never without either.
TEST_F(Glides84, ActorOnesGlideWritesZInSinglePrecisionAndStopsAtSevenAndAHalfSeconds) {
    const uint32_t kind = EventCast::kind(1);
    start_timer(4, 0, 7'500'000);
    const uint32_t z_before = mem.u32(kind + 0xC);
    HandlerOutcome out = run(0x801E51E4);
    EXPECT_EQ(out.v0, 4);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{reached, stop, timed}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}), (std::vector<uint32_t>{4, 0, bits(7.5f)}));
    expect_post(out, 2, timed, {0, 0x03480027, 0, 0}, 15.0f);
    EXPECT_EQ(mem.u32(kind + 0xC), z_before);
    EXPECT_EQ(world->timer_slot(4, 0), 0u);

    mem.write_f64(at(0x12C30), 1'000'000.0);
    const float q = static_cast<float>(1'000'016.0 / 1'000'000.0);
    const float f = q / 7.5f;
    ASSERT_NE(bits(f), bits(static_cast<float>(1'000'016.0 / 1'000'000.0 / 7.5))) << "the case tells the two divides apart";
    // Start 0.0 and length 2.0: a z that shows every bit of f.
    mem.write_f32(at(0x12C3C), 0.0f);
    mem.write_f32(at(0x12C38), 2.0f);
    const float z = 0.0f + 2.0f * f;
    const Glide glide{0x801E51E4, 3, {4, 0}, kind, 0xC, s60::event_actor01_motion_is_address, 0x0168003E, 10, 28,
                      float_at(0x12C40)};
    for (const uint32_t position : {10u, 28u, 11u}) check_move(glide, 1'000'016, position, z);
}

// Actor 17's glide 0x801EBC00 on +0x118FC: phase 0 the timed motion, phase 1
// waits while actor 17 is busy, then the motion with p2 0x1100 at 1.5 and the
// timer (4, 1); phase 2 at 4.0 s stops it and gives 16 with no z and no
// sound; before, z = (float)(e / D) * 0.25 * -29.0 + -10.0 and one sound at
// half-word 15 or 42 of motion 0x03480052, none at 16 with z still written.
TEST_F(Glides84, ActorSeventeensGlideRunsItsThreePhasesAndSoundsOnlyAtFifteenAndFortyTwo) {
    const uint32_t word = at(0x118FC), kind = EventCast::kind(2);
    mem.write_u32(word, 0);
    HandlerOutcome out = run(0x801EBC00, {{word, 4}});
    EXPECT_EQ(out.v0, 15);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{timed});
    expect_post(out, 0, timed, {1, 0x03480052, 0, 0}, 15.0f);
    EXPECT_EQ(mem.u32(word), 1u);

    world->set_answer(s60::event_actor17_busy_address, 1);
    out = run(0x801EBC00, {{word, 4}});
    EXPECT_EQ(out.v0, 15);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor17_busy_address});
    EXPECT_EQ(mem.u32(word), 1u);
    world->set_answer(s60::event_actor17_busy_address, 0);
    out = run(0x801EBC00, {{word, 4}});
    EXPECT_EQ(out.v0, 15);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_actor17_busy_address, motion, start}));
    expect_post(out, 1, motion, {1, 0x03480052, 0, 0x1100}, 1.5f);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 1}));
    EXPECT_EQ(mem.u32(word), 2u);

    mem.write_f64(at(0x12E90), 1'000'000.0);
    const float q = static_cast<float>(1'000'144.0 / 1'000'000.0);
    const float z = q * 0.25f * -29.0f + -10.0f;
    ASSERT_NE(bits(z), bits(static_cast<float>(1'000'144.0 / 1'000'000.0 * 0.25 * -29.0 - 10.0)))
        << "the case tells single from double precision";
    const Glide glide{0x801EBC00, 15, {4, 1}, kind, 0xC, s60::event_actor17_motion_is_address, 0x03480052, 15, 42,
                      float_at(0x12E98)};
    for (const uint32_t position : {15u, 42u, 16u}) {
        check_move(glide, 1'000'144, position, z);
        EXPECT_EQ(mem.u32(word), 2u);
    }
    start_timer(4, 1, 4'000'000);
    motion_at(glide.query, 15);
    const uint32_t z_before = mem.u32(kind + 0xC);
    out = run(0x801EBC00);
    EXPECT_EQ(out.v0, 16);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{reached, stop}));
    EXPECT_EQ(out.calls[0].a2, bits(4.0f));
    EXPECT_EQ(mem.u32(kind + 0xC), z_before);
    EXPECT_EQ(world->timer_slot(4, 1), 0u);
    mem.write_u32(word, 3);
    out = run(0x801EBC00);
    EXPECT_EQ(out.v0, 15);
    EXPECT_TRUE(out.calls.empty());
}

// 0x801EBE6C: the sound plays only when actor 17 frees on the fifth call of
// phase 1, in that call with the post; freeing on the third, it never plays.
// Phase 2 clears the target once actor 17 is ready (21), else waits (20).
TEST_F(Glides84, ActorSeventeensCueSoundsOnlyWhenTheActorFreesOnTheFifthCall) {
    const uint32_t word = at(0x118FC), counter = at(0x11900), kind = EventCast::kind(2);
    const uint32_t busy = s60::event_actor17_busy_address;
    for (const int frees_on : {5, 3}) {
        mem.write_u32(word, 0);
        mem.write_u32(counter, 0xABCD);
        HandlerOutcome out = run(0x801EBE6C, {{word, 4}, {counter, 4}});
        EXPECT_EQ(out.v0, 20);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{timed});
        expect_post(out, 0, timed, {1, 0x03480037, 0, 0}, 15.0f);
        EXPECT_EQ(mem.u32(counter), 0u);
        EXPECT_EQ(mem.u32(word), 1u);
        for (int call = 1; call <= frees_on; ++call) {
            const bool frees = call == frees_on;
            world->set_answer(busy, frees ? 0 : 1);
            out = run(0x801EBE6C, {{word, 4}, {counter, 4}});
            const std::string at_case = "frees on " + std::to_string(frees_on) + ", call " + std::to_string(call);
            EXPECT_EQ(out.v0, 20) << at_case;
            std::vector<uint32_t> expected = {busy};
            if (frees) expected.push_back(motion);
            if (call == 5) expected.push_back(sound);
            ASSERT_EQ(call_addresses(out.calls), expected) << at_case;
            if (frees) expect_post(out, 1, motion, {1, 0x03480037, 0, 0}, 3.0f);
            if (call == 5) expect_sound(out, 2, kind, float_at(0x12E9C));
            EXPECT_EQ(mem.u32(counter), static_cast<uint32_t>(call)) << at_case;
            EXPECT_EQ(mem.u32(word), frees ? 2u : 1u) << at_case;
        }
        world->set_answer(s60::event_actor17_is_ready_address, 0);
        out = run(0x801EBE6C);
        EXPECT_EQ(out.v0, 20);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor17_is_ready_address});
        world->set_answer(s60::event_actor17_is_ready_address, 1);
        out = run(0x801EBE6C);
        EXPECT_EQ(out.v0, 21);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_actor17_is_ready_address, s60::event_actor17_set_target_address}));
        EXPECT_EQ(out.calls[1].a0, 0u);
        EXPECT_EQ(mem.u32(counter), static_cast<uint32_t>(frees_on)) << "phase 2 does not count";
    }
}

// 0x801EDD3C: phase 0 the motion (2, 0x03200052, 0, 0x1100, 4.0) and the
// timer (4, 2); at 1.0 s with D = 1000000.0 x = 28.5, the sound at position
// 24 of motion 0x03200052, or else at 56 (asked only when 24 did not
// match); at 2.0 s the timer stopped, the target cleared, the timed motion
// (2, 0x03200051, 0, 0, 15.0), 20 with the phase still 1 and x not moved.
TEST_F(Glides84, ActorEighteensSlideStandsAtTwentyEightAndAHalfAfterOneSecond) {
    const uint32_t word = at(0x11A4C), kind = EventCast::kind(3);
    mem.write_u32(word, 0);
    HandlerOutcome out = run(0x801EDD3C, {{word, 4}});
    EXPECT_EQ(out.v0, 19);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{motion, start}));
    expect_post(out, 0, motion, {2, 0x03200052, 0, 0x1100}, 4.0f);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 2}));
    EXPECT_EQ(mem.u32(word), 1u);

    mem.write_f64(at(0x12F00), 1'000'000.0);
    const Glide glide{0x801EDD3C, 19, {4, 2}, kind, 4, s60::event_actor18_motion_is_address, 0x03200052, 24, 56,
                      float_at(0x12F08)};
    for (const uint32_t position : {24u, 56u, 25u}) check_move(glide, 1'000'000, position, 28.5f);
    // 1.000016 s: x in single precision, step by step.
    const float x = static_cast<float>(1'000'016.0 / 1'000'000.0) * 0.5f * -13.0f + 35.0f;
    ASSERT_NE(bits(x), bits(static_cast<float>(1'000'016.0 / 1'000'000.0 * 0.5 * -13.0 + 35.0)));
    check_move(glide, 1'000'016, 0, x);
    start_timer(4, 2, 2'000'000);
    out = run(0x801EDD3C);
    EXPECT_EQ(out.v0, 20);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{reached, stop, s60::event_actor18_set_target_address, timed}));
    EXPECT_EQ(out.calls[0].a2, bits(2.0f));
    EXPECT_EQ(out.calls[2].a0, 0u);
    expect_post(out, 3, timed, {2, 0x03200051, 0, 0}, 15.0f);
    EXPECT_EQ(mem.f32(kind + 4), x) << "not moved by the call that ends the slide";
    EXPECT_EQ(mem.u32(word), 1u);
    EXPECT_EQ(world->timer_slot(4, 2), 0u);
}

// A glide, slide, cue or placement whose actor has no task or object takes
// no store and no sound; its state and its other calls are as with the
// actor there.
TEST_F(Glides84, AMissingActorTakesNoStoreAndNoSound) {
    const struct {
        uint32_t address, word, phase;
        uint32_t keys[2];
        int32_t v0;
    } cases[] = {{0x801E51E4, 0, 0, {4, 0}, 3}, {0x801EBC00, at(0x118FC), 2, {4, 1}, 15}, {0x801EDD3C, at(0x11A4C), 1, {4, 2}, 19}};
    for (const auto& c : cases) {
        for (const bool no_task : {true, false}) {
            cast.build_chain(4);
            if (no_task) mem.write_u32(EventCast::task(0) + 8, 0);
            else for (uint32_t n = 1; n <= 3; ++n) cast.remove_object(n);
            if (c.word) mem.write_u32(c.word, c.phase);
            start_timer(c.keys[0], c.keys[1], 1'000'000);
            for (const uint32_t q : {s60::event_actor01_motion_is_address, s60::event_actor17_motion_is_address,
                                     s60::event_actor18_motion_is_address})
                world->record(60, q, 1);
            const HandlerOutcome out = run(c.address);
            EXPECT_EQ(out.v0, c.v0) << std::hex << c.address;
            for (const auto& call : out.calls) EXPECT_NE(call.address, sound) << std::hex << c.address;
        }
    }
    for (const bool no_task : {true, false}) {
        cast.build_chain(4);
        if (no_task) {
            mem.write_u32(EventCast::task(0) + 8, 0);
        } else {
            cast.remove_object(2);
            cast.remove_object(3);
        }
        mem.write_u32(at(0x118FC), 1);
        mem.write_u32(at(0x11900), 4);
        world->set_answer(s60::event_actor17_busy_address, 1);
        HandlerOutcome out = run(0x801EBE6C, {{at(0x11900), 4}});
        EXPECT_EQ(out.v0, 20);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor17_busy_address});
        // The second placement of actor 18 still posts and hides the child.
        out = run(0x801EDBF0);
        EXPECT_EQ(out.v0, 17);
        EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{motion, s60::event_actor18_set_option1_address}));
    }
}

}  // namespace
}  // namespace section84
