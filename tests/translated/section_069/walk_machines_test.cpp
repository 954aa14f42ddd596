// Section 69's walk share (0x801F7A44 to 0x801F92B4): the walks of event
// actors 11 and 5 with their footsteps, actor 11's closing track-and-waits
// step, the placements after the 3.8 s clock that do not test the object,
// and the machines of actors 11 and 5 played from state 0 to their idle ends.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <limits>
#include <vector>

#include "section69_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class WalkMachines69 : public Section69Test {
protected:
    static constexpr uint32_t root = 0x80740000;
    static uint32_t task(uint32_t k) { return root + 0x100 * k; }
    static uint32_t object(uint32_t k) { return 0x80741000 + 0x100 * k; }
    static uint32_t record(uint32_t k) { return 0x80742000 + 0x100 * k; }
    void SetUp() override {
        Section69Test::SetUp();
        world->set_clock_us(1'000'000);
        for (uint32_t a : {s60::event_actor11_busy_address, s60::event_actor11_is_ready_address,
                           s60::event_actor11_set_target_address, s60::event_actor05_busy_address,
                           s60::event_actor05_is_ready_address, s60::event_actor14_busy_address})
            world->record(60, a);
        // The motion tests answer by the value asked: 20 or 40.
        for (uint32_t a : {s60::event_actor11_motion_is_address, s60::event_actor05_motion_is_address})
            world->stand_in_for(60, a, [this](uint8_t*, zephr_context* c) {
                const uint32_t value = static_cast<uint32_t>(c->r5) & 0xFFFF;
                c->r2 = static_cast<gpr>(value == 20 ? is20 : value == 40 ? is40 : 0);
            });
        // The chain T0 .. T6, each task with its object and kind record.
        mem.write_u32(0x801DAB14, root);
        for (uint32_t k = 0; k <= 6; ++k) {
            mem.write_u32(task(k) + 8, k < 6 ? task(k + 1) : 0);
            mem.write_u32(task(k) + 0x24, object(k));
            mem.write_u32(object(k) + 0x2C, record(k));
            for (uint32_t o = 0; o < 0x20; o += 4) mem.write_u32(record(k) + o, 0);
        }
    }
    int64_t is20 = 0, is40 = 0;
    std::vector<GuestRange> walk_writes(uint32_t k, std::vector<GuestRange> words) const {
        words.push_back(below(32)[0]);
        words.push_back({record(k) + 4, 12});
        words.push_back({testbench::event_world::timer_count, 4});
        words.push_back({testbench::event_world::timer_slots, 32 * 16});
        return words;
    }
};

// Actor 11's walk, phase 0: n from the u32 truncation of [0x80208C20] * 30
// (0.099 gives 2, not 3), the z step to [0x80208C1C] over n, timer (4, 3)
// started; the host's rounding mode, set upward, is left as it was.
TEST_F(WalkMachines69, ActorElevensWalkTruncatesItsStepCountAndLeavesTheRoundingModeAlone) {
    constexpr uint32_t handler = 0x801F8008, phase = 0x802073A4, step = 0x80208E3C;
    mem.write_f32(0x80208C20, 0.099f);
    mem.write_f32(0x80208C1C, 41.0f);
    mem.write_f32(record(4) + 0xC, 1.0f);
    mem.write_u32(phase, 0);
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const HandlerOutcome out = run_handler(handler, 32, walk_writes(4, {{phase, 4}, {step, 4}}), 0x1C);
    EXPECT_EQ(std::fegetround(), FE_UPWARD) << "the rounding mode is found as it was set";
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(out.v0, 5);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::start_event_timer_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{4, 3}));
    EXPECT_EQ(mem.f32(step), 20.0f) << "(41 - 1) / 2";
    EXPECT_EQ(mem.u32(phase), 1u);
}

// The step count's conversion by value: truncation toward zero, (-1, 0)
// giving 0, -1 or below and a NaN all ones; a count of 0 gives an infinite
// step without a trap.
TEST_F(WalkMachines69, ActorElevensStepCountConvertsLikeTheGamesUnsignedTruncation) {
    constexpr uint32_t handler = 0x801F8008, phase = 0x802073A4, step = 0x80208E3C;
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float length;
        float step;
    } cases[] = {
        {0.099f, 20.0f},                                  // 2.97 -> 2
        {0.1f, 40.0f / 3.0f},                             // 3.0000002 -> 3
        {0.0f, inf},                                      // 0 steps
        {-0.02f, inf},                                    // -0.6 -> 0
        {-1.0f, 40.0f / 4294967296.0f},                   // -30 -> 0xFFFFFFFF
        {std::numeric_limits<float>::quiet_NaN(), 40.0f / 4294967296.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        mem.write_f32(0x80208C20, c.length);
        mem.write_f32(0x80208C1C, 41.0f);
        mem.write_f32(record(4) + 0xC, 1.0f);
        mem.write_u32(phase, 0);
        if (world->timer_slot(4, 3) != 0) testbench::call_guest(rdram(), &ctx, s60::stop_event_timer_address, {4u, 3u});
        const HandlerOutcome out = run_handler(handler, 32, walk_writes(4, {{phase, 4}, {step, 4}}), 0x1C);
        EXPECT_EQ(out.v0, 5);
        EXPECT_EQ(mem.f32(step), c.step);
    }
}

// Phase 1: the step is added on every call, the one that finds the timer
// at 3.0000002 s too; footstep 1186 for (0x1680003, 20), else for 40 only
// when 20 does not match; the timer stopped and the closing timed motion
// posted on the last call. Phase 2 waits on the busy test by address.
TEST_F(WalkMachines69, ActorElevensWalkStepsOnEveryPhaseOneCallAndPlaysItsFootsteps) {
    constexpr uint32_t handler = 0x801F8008, phase = 0x802073A4, step = 0x80208E3C;
    const uint32_t motion_is = s60::event_actor11_motion_is_address;
    world->set_clock_us(0);
    testbench::call_guest(rdram(), &ctx, s60::start_event_timer_address, {4u, 3u});
    mem.write_u32(phase, 1);
    mem.write_f32(step, 0.5f);
    mem.write_f32(record(4) + 4, 3.0f);
    mem.write_f32(record(4) + 8, 4.0f);
    mem.write_f32(record(4) + 0xC, 10.0f);
    const struct {
        uint64_t clock_us;
        int32_t is20, is40;
        bool sound, ends;
    } calls[] = {
        {1'000'000, 0, 0, false, false},
        {2'000'000, 1, 0, true, false},
        {2'500'000, 0, 1, true, false},
        {2'999'999, 1, 1, true, false},
        {3'000'000, 0, 0, false, true},   // 3.0000002 s of microseconds truncates to 3 000 000
    };
    float z = 10.0f;
    for (const auto& c : calls) {
        SCOPED_TRACE(c.clock_us);
        world->set_clock_us(c.clock_us);
        is20 = c.is20, is40 = c.is40;
        size_t asked = 0;
        const HandlerOutcome out = run_handler(handler, 32, walk_writes(4, {{phase, 4}}), 0x1C);
        EXPECT_EQ(out.v0, 5);
        z += 0.5f;
        EXPECT_EQ(mem.f32(record(4) + 0xC), z);
        std::vector<uint32_t> expected = {s60::event_timer_reached_seconds_address};
        if (c.ends) expected.insert(expected.end(), {s60::stop_event_timer_address, s60::post_actor_timed_motion_address});
        expected.push_back(motion_is);
        if (!c.is20) expected.push_back(motion_is);
        if (c.sound) expected.push_back(s285::play_positional_sound_address);
        ASSERT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{4, 3, 0x40400001}));
        for (const auto& call : out.calls) {
            if (call.address != motion_is) continue;
            EXPECT_EQ(call.a0, 0x1680003u);
            EXPECT_EQ(call.a1, asked++ == 0 ? 20u : 40u);
        }
        if (c.ends) {
            EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
                      (std::vector<uint32_t>{3, 0x3200000, 0, 0}));
            EXPECT_EQ(mem.u32(phase), 2u);
            EXPECT_EQ(world->timer_slot(4, 3), 0u);
        } else {
            EXPECT_EQ(mem.u32(phase), 1u);
        }
        if (c.sound) {
            const auto& s = out.calls.back();
            EXPECT_EQ((std::vector<uint32_t>{bits(s.f12), bits(s.f14), s.a2, s.a3}),
                      (std::vector<uint32_t>{bits(3.0f), bits(4.0f), bits(z), 1186}));
            EXPECT_EQ(stack_word(out.calls.size() - 1, 0), bits(mem.f32(0x80208C24)));
            EXPECT_EQ(stack_word(out.calls.size() - 1, 1), bits(1.0f));
        }
    }
    // Phase 2: 5 while the busy test (reached by its address) answers non-zero, then 6.
    for (const int32_t busy : {1, 0}) {
        world->set_answer(s60::event_actor11_busy_address, busy);
        const HandlerOutcome out = run_handler(handler, 32, below(32), 0x1C);
        EXPECT_EQ(out.v0, busy ? 5 : 6);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor11_busy_address});
    }
    mem.write_u32(phase, 3);
    const HandlerOutcome other = run_handler(handler, 32, below(32), 0x1C);
    EXPECT_EQ(other.v0, 5);
    EXPECT_TRUE(other.calls.empty());
}

// Actor 5's walk through its phases: the timed motion; n = 60 and the steps
// to x [0x80208C30] and z 35.5 once the actor is not busy; two seconds of
// steps with footstep 1654; the end once it is not busy; any other phase
// stays.
TEST_F(WalkMachines69, ActorFivesWalkRunsItsFourPhases) {
    constexpr uint32_t handler = 0x801F8F14, phase = 0x80207438, x_step = 0x80208E14, z_step = 0x80208E18;
    const uint32_t busy = s60::event_actor05_busy_address, motion_is = s60::event_actor05_motion_is_address;
    const std::vector<GuestRange> writes = walk_writes(5, {{phase, 4}, {x_step, 8}});
    mem.write_u32(phase, 0);
    HandlerOutcome out = run_handler(handler, 32, writes, 0x1C);
    EXPECT_EQ(out.v0, 11);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_timed_motion_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3, stack_word(0, 0)}),
              (std::vector<uint32_t>{4, 0x1680003, 0, 0, bits(15.0f)}));
    EXPECT_EQ(mem.u32(phase), 1u);

    world->set_answer(busy, 1);
    out = run_handler(handler, 32, writes, 0x1C);
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{busy});
    EXPECT_EQ(mem.u32(phase), 1u);
    world->set_answer(busy, 0);
    mem.write_f32(0x80208C30, 36.0f);
    mem.write_f32(record(5) + 4, 6.0f);
    mem.write_f32(record(5) + 0xC, 5.5f);
    world->set_clock_us(1'000'000);
    out = run_handler(handler, 32, writes, 0x1C);
    EXPECT_EQ(out.v0, 11);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{busy, s60::post_actor_motion_address, s60::start_event_timer_address}));
    EXPECT_EQ(mem.f32(x_step), 0.5f) << "(36 - 6) / 60";
    EXPECT_EQ(mem.f32(z_step), 0.5f) << "(35.5 - 5.5) / 60";
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3, stack_word(1, 0)}),
              (std::vector<uint32_t>{4, 0x1680003, 0, 4352, bits(1.0f)}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 4}));
    EXPECT_EQ(mem.u32(phase), 2u);

    // Phase 2: both steps on every call, the last one (at 2.0 s) too.
    is20 = 0, is40 = 1;
    world->set_clock_us(2'000'000);
    out = run_handler(handler, 32, writes, 0x1C);
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ((std::vector<float>{mem.f32(record(5) + 4), mem.f32(record(5) + 0xC)}), (std::vector<float>{6.5f, 6.0f}));
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, motion_is, motion_is,
                                                                s285::play_positional_sound_address}));
    EXPECT_EQ(out.calls[0].a2, bits(2.0f));
    EXPECT_EQ(out.calls[3].a3, 1654u);
    EXPECT_EQ(stack_word(3, 0), bits(mem.f32(0x80208C34)));
    is20 = 0, is40 = 0;
    world->set_clock_us(3'000'000);
    out = run_handler(handler, 32, writes, 0x1C);
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ((std::vector<float>{mem.f32(record(5) + 4), mem.f32(record(5) + 0xC)}), (std::vector<float>{7.0f, 6.5f}));
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address,
                                     s60::post_actor_timed_motion_address, motion_is, motion_is}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 0x3480000}));
    EXPECT_EQ(mem.u32(phase), 3u);

    for (const int32_t b : {1, 0}) {
        world->set_answer(busy, b);
        out = run_handler(handler, 32, writes, 0x1C);
        EXPECT_EQ(out.v0, b ? 11 : 12);
    }
    mem.write_u32(phase, 4);
    out = run_handler(handler, 32, writes, 0x1C);
    EXPECT_EQ(out.v0, 11);
    EXPECT_TRUE(out.calls.empty());
}

// Actor 11's state 22: the waits asked only from track 7's state 49 on; when
// both hold its walk phase is zeroed, its timed motion posted, its target set.
TEST_F(WalkMachines69, ActorElevensClosingStepWaitsForTrackSevenAndTheWaits) {
    constexpr uint32_t handler = 0x801F8714, phase = 0x802073A4;
    mem.write_u32(phase, 2);
    world->set_state(7, 0, 48);
    world->arm({{7, 0, 60}});
    HandlerOutcome out = run_handler(handler, 32, below(32), 0x1C);
    EXPECT_EQ(out.v0, 22);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    world->set_state(7, 0, 49);
    out = run_handler(handler, 32, below(32), 0x1C);
    EXPECT_EQ(out.v0, 22);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::get_event_track_address, s60::event_waits_satisfied_address}));
    EXPECT_EQ(mem.u32(phase), 2u);
    world->arm({{7, 0, 49}});
    out = run_handler(handler, 32, {below(32)[0], {phase, 4}}, 0x1C);
    EXPECT_EQ(out.v0, 23);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, s60::event_waits_satisfied_address,
                                     s60::post_actor_timed_motion_address, s60::event_actor11_set_target_address}));
    EXPECT_EQ(mem.u32(phase), 0u);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, stack_word(2, 0)}),
              (std::vector<uint32_t>{3, 0x3200012, bits(15.0f)}));
    EXPECT_EQ(out.calls[3].a0, 1u);
}

// The placements after the clock at 3 799 999 µs store into the record when
// it exists and go on without it (they do not test the object).
TEST_F(WalkMachines69, ThePlacementsAtThreePointEightSecondsDoNotTestTheirObject) {
    const struct {
        uint32_t handler, k;
        float x, z;
        uint32_t yaw;
        size_t calls;
    } places[] = {{0x801F7EFC, 4, -1.0f, 49.0f, 4096, 2}, {0x801F8CA0, 5, mem.f32(0x80208C28), mem.f32(0x80208C2C), 4710, 1}};
    world->record(60, s60::post_actor_motion_address);
    for (const auto& p : places) {
        SCOPED_TRACE(::testing::Message() << std::hex << p.handler);
        world->set_clock_us(3'799'999);
        mem.write_u32(0x802073A4, 7);
        HandlerOutcome out = run_handler(p.handler, 32, {below(32)[0], {record(p.k) + 4, 0x10}, {0x802073A4, 4}}, 0x1C);
        EXPECT_EQ(out.v0, 5);
        EXPECT_EQ((std::vector<float>{mem.f32(record(p.k) + 4), mem.f32(record(p.k) + 8), mem.f32(record(p.k) + 0xC)}),
                  (std::vector<float>{p.x, 0.0f, p.z}));
        EXPECT_EQ(mem.u16(record(p.k) + 0x12), p.yaw);
        EXPECT_EQ(out.calls.size(), p.calls);
        if (p.k == 4) {
            EXPECT_EQ(mem.u32(0x802073A4), 0u);
        }
        mem.write_u32(task(p.k) + 0x24, 0);
        mem.write_u32(0x802073A4, 7);
        out = run_handler(p.handler, 32, {below(32)[0], {0x802073A4, 4}}, 0x1C);
        EXPECT_EQ(out.v0, 5) << "no object: the stores skipped, the state moves on";
        EXPECT_EQ(out.calls.size(), p.calls);
        mem.write_u32(task(p.k) + 0x24, object(p.k));
    }
}

// The machines of actors 11 and 5 from state 0 to their idle ends (35 and
// 14), 0.1 s a step, with track 4 passed, track 7 far on, the waits met and
// the actors ready and not busy: every state in order, the walks included.
TEST_F(WalkMachines69, TheMachinesOfActorsElevenAndFivePlayToTheirIdleEnds) {
    const std::vector<uint32_t> tables[] = {
        {0x801F7DA0, 0x801F7DE4, 0x801F7EDC, 0x801F7EEC, 0x801F7EFC, 0x801F8008, 0x801F8278, 0x801F8288, 0x801F82D8,
         0x801F8318, 0x801F836C, 0x801F83C0, 0x801F8410, 0x801F8450, 0x801F84A4, 0x801F84F8, 0x801F8548, 0x801F8588,
         0x801F85DC, 0x801F8630, 0x801F8680, 0x801F86C0, 0x801F8714, 0x801F8798, 0x801F87F0, 0x801F8830, 0x801F8884,
         0x801F88D8, 0x801F8928, 0x801F8968, 0x801F89BC, 0x801F8A10, 0x801F8A60, 0x801F8AA0, 0x801F8AF4, 0x801F8B04},
        {0x801F8B14, 0x801F8B58, 0x801F8C60, 0x801F8C90, 0x801F8CA0, 0x801F8D90, 0x801F8DA0, 0x801F8DF4, 0x801F8E38,
         0x801F8E68, 0x801F8EBC, 0x801F8F14, 0x801F9240, 0x801F9294, 0x801F92A4},
    };
    const int32_t ends[] = {35, 14};
    ASSERT_EQ(tables[0].size(), 36u);
    ASSERT_EQ(tables[1].size(), 15u);
    for (size_t m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        testbench::MachineStepper stepper(*world, rdram(), &ctx, 100'000);
        stepper.add({2, 0, tables[m]});
        world->set_state(2, 0, 0);
        world->set_state(4, 0, 2);
        world->set_state(7, 0, 90);
        world->arm({{7, 0, 90}});
        world->set_clock_us(0);
        for (uint32_t a : {s60::event_actor11_is_ready_address, s60::event_actor05_is_ready_address})
            world->set_answer(a, 1);
        for (uint32_t a : {s60::event_actor11_busy_address, s60::event_actor05_busy_address}) world->set_answer(a, 0);
        mem.write_u32(0x802073A4, 9);
        mem.write_u32(0x80207438, 9);
        mem.write_f32(0x80208C20, 0.5f);  // 15 steps
        std::vector<int32_t> visited = {0};
        while (world->state(2, 0) != ends[m]) {
            ASSERT_TRUE(stepper.frame());
            ASSERT_LT(stepper.frames(), 400);
            if (world->state(2, 0) != visited.back()) visited.push_back(world->state(2, 0));
        }
        std::vector<int32_t> expected;
        for (int32_t s = 0; s <= ends[m]; ++s) expected.push_back(s);
        EXPECT_EQ(visited, expected);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(stepper.frame());
        EXPECT_EQ(world->state(2, 0), ends[m]);
    }
}

}  // namespace
}  // namespace section69
