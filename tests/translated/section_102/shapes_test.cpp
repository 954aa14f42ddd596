// The handler shapes of the event overlays that section 102 brings, on the
// section's own handlers and with the values of their machine tables: the
// clock wait whose pre-action runs on every call before the test (state 0 of
// the camera machine), the shot-timer start on the second shot timer, and the
// effect entry as an on-reach action; and the motion sequence whose steps
// each end in a counter value or an exit state of their own, with the clock
// among its step conditions, run on sequences of the event overlays' tables.
#include <gtest/gtest.h>

#include <vector>

#include "section102_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/event_overlay/motion_sequence_exit_states.h"

namespace section102 {
namespace {

namespace eo = velquora::event_overlay;
using testbench::ServiceCall;

constexpr uint32_t frame = eo::gated_actions_frame_size, frame_ra = eo::gated_actions_frame_ra;

class HandlerShapes : public Section102Actions {
protected:
    void SetUp() override {
        Section102Actions::SetUp();
        for (uint32_t a : {s285::set_shot_global_float_address, s285::start_shot_timer_b_address,
                           s285::push_effect_entry_address})
            world->record(285, a);
    }
};

// State 0: set_shot_global_float(5.0) on every call, then the clock test of
// 0 us; only on the call it passes the second shot timer and sounds 107, 597.
TEST_F(HandlerShapes, ClockWaitRunsItsPreActionOnEveryCallBeforeTheTest) {
    world->record(60, s60::event_clock_reached_us_address);
    for (const int reached : {0, 1}) {
        world->set_answer(s60::event_clock_reached_us_address, reached);
        const HandlerOutcome out = run_framed(0x801E1BE0, frame, frame_ra);
        EXPECT_EQ(out.v0, reached);
        std::vector<uint32_t> expected = {s285::set_shot_global_float_address, s60::event_clock_reached_us_address};
        if (reached)
            expected.insert(expected.end(), {s285::start_shot_timer_b_address, s285::play_event_sound_address,
                                             s285::play_event_sound_address});
        ASSERT_EQ(call_addresses(out.calls), expected) << reached;
        EXPECT_EQ(out.calls[0].f12, 5.0f);
        EXPECT_EQ(out.calls[1].a0, 0u);
        EXPECT_EQ(out.calls[1].a1, 0u);
        if (reached) {
            EXPECT_EQ(out.calls[3].a0, 107u);
            EXPECT_EQ(out.calls[4].a0, 597u);
        }
    }
}

// With the event clock itself: 0 us is reached on the first call.
TEST_F(HandlerShapes, ClockWaitOfZeroPassesOnItsFirstCall) {
    world->set_clock_us(0);
    const HandlerOutcome out = run_framed(0x801E1BE0, frame, frame_ra);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(world->sounds(), (std::vector<uint32_t>{107, 597}));
}

// The shot-timer starts of the camera machine: start_shot_timer_2 and no
// other call, then own + 1.
TEST_F(HandlerShapes, ShotTimerStartsCallTheSecondShotTimerOnly) {
    const struct {
        uint32_t address;
        int32_t next;
    } starts[] = {{0x801E1EF0, 8}, {0x801E207C, 12}, {0x801E23FC, 23}, {0x801E307C, 50},
                  {0x801E3214, 54}, {0x801E33B8, 58}, {0x801E3878, 71}};
    for (const auto& s : starts) {
        const HandlerOutcome out = run_framed(s.address, frame, frame_ra);
        EXPECT_EQ(out.v0, s.next) << std::hex << s.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_shot_timer_b_address}) << std::hex << s.address;
    }
}

// Through section 285's own routine the step starts the keyed timer (0, 8000).
class ShotTimerStart : public Section102Actions {};

TEST_F(ShotTimerStart, StartsTheKeyedShotTimer) {
    ASSERT_EQ(world->timer_slot(0, 8000), 0u);
    const HandlerOutcome out = run_framed(0x801E1EF0, frame, frame_ra,
                                          {{testbench::event_world::timer_count, 4},
                                           {testbench::event_world::timer_slots,
                                            testbench::event_world::timer_slot_count * testbench::event_world::timer_slot_size}});
    EXPECT_EQ(out.v0, 8);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::start_event_timer_address});
    EXPECT_EQ(out.calls[0].a0, 0u);
    EXPECT_EQ(out.calls[0].a1, 8000u);
    EXPECT_NE(world->timer_slot(0, 8000), 0u);
}

// State 42: at 14,699,999 us the effect entry (2, 1), then sound 601.
TEST_F(HandlerShapes, EffectEntryIsPushedOnReachBeforeTheSound) {
    world->set_clock_us(14'699'998);
    HandlerOutcome out = run_framed(0x801E2DC0, frame, frame_ra);
    EXPECT_EQ(out.v0, 42);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a1, 14'699'999u);
    world->set_clock_us(14'699'999);
    out = run_framed(0x801E2DC0, frame, frame_ra);
    EXPECT_EQ(out.v0, 43);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                s285::push_effect_entry_address,
                                                                s285::play_event_sound_address}));
    EXPECT_EQ(out.calls[1].a0, 2u);
    EXPECT_EQ(out.calls[1].a1, 1u);
    EXPECT_EQ(out.calls[2].a0, 601u);
}

// ---- the motion sequence with exit states ----------------------------------------------

constexpr uint32_t counter_offset = 0x8A00;  // a data word of the image
constexpr uint32_t busy1 = 0x801CE274, ready1 = 0x801CE284;      // event_actor01_busy, _is_ready
constexpr uint32_t busy17 = 0x801D5194, ready17 = 0x801D51A4;    // event_actor17_busy, _is_ready
constexpr uint32_t target17 = 0x801D51F0;                        // event_actor17_set_target
using Kind = eo::GateCondition::Kind;
using ActionKind = eo::EventAction::Kind;

constexpr eo::EventAction motion(uint32_t slot, uint32_t id, uint32_t p2, float value) {
    return {ActionKind::post, s60::post_actor_motion_address, 4, {slot, id, 0, p2}, {}, value, 0};
}
constexpr eo::EventAction timed(uint32_t slot, uint32_t id, float value) {
    return {ActionKind::post, s60::post_actor_timed_motion_address, 4, {slot, id, 0, 0}, {}, value, 0};
}
constexpr eo::EventAction call1(uint32_t address, uint32_t a0) { return {ActionKind::call, address, 1, {a0}, {}, 0.0f, 0}; }

// Actor 1's sequence of an overlay state 9: idle, ready, idle to state 11,
// then a clock step at 8,500,000 us and an idle step to state 10.
constexpr eo::MotionSequenceExitStatesRow two_exits{
    0x801E62A0, section, base + counter_offset,
    {{{Kind::test_zero, busy1, 0}, {motion(0, 0x3480049, 0, 4.0f)}, 1, false, 1},
     {{Kind::test_nonzero, ready1, 0}, {timed(0, 0x348004A, 5.0f)}, 1, false, 2},
     {{Kind::test_zero, busy1, 0}, {motion(0, 0x348004A, 256, 4.0f)}, 1, true, 11},
     {{Kind::clock, 0, 8'500'000}, {timed(0, 0x3480048, 5.0f)}, 1, false, 4},
     {{Kind::test_zero, busy1, 0}, {motion(0, 0x3480048, 256, 7.0f)}, 1, true, 10}},
    5, 9};
// Actor 17's steps with two actions: when ready, target off, then the timed motion.
constexpr eo::MotionSequenceExitStatesRow two_actions{
    0x801E62A0, section, base + counter_offset,
    {{{Kind::test_zero, busy17, 0}, {motion(1, 0x348001D, 0, 4.0f)}, 1, false, 1},
     {{Kind::test_nonzero, ready17, 0}, {call1(target17, 0), timed(1, 0x348007D, 3.0f)}, 2, false, 2},
     {{Kind::test_zero, busy17, 0}, {motion(1, 0x348007D, 256, 10.0f)}, 1, true, 10}},
    3, 9};

class MotionSequenceShape : public Section102Actions {
protected:
    void SetUp() override {
        Section102Actions::SetUp();
        for (uint32_t a : {busy1, ready1, busy17, ready17, target17, s60::post_actor_motion_address,
                           s60::post_actor_timed_motion_address})
            world->record(60, a);
    }
    struct Outcome {
        int32_t v0;
        std::vector<ServiceCall> calls;
        uint32_t counter;
    };
    // The routine as its member runs it, with its frame and memory checked.
    Outcome run(const eo::MotionSequenceExitStatesRow& row, uint32_t counter) {
        mem.write_u32(at(counter_offset), counter);
        const uint32_t entry_sp = sp();
        const testbench::MemorySnapshot before(rdram());
        world->clear_log();
        ctx.r4 = 0xBEEF;
        ctx.r5 = 0xCAFE0001;
        ctx.r31 = 0xFFFFFFFF8000ABC0ull;
        eo::motion_sequence_exit_states(rdram(), &ctx, row);
        EXPECT_EQ(sp(), entry_sp);
        EXPECT_EQ(mem.u32(entry_sp - eo::motion_sequence_exit_states_frame_size + eo::motion_sequence_exit_states_frame_ra),
                  0x8000ABC0u);
        EXPECT_EQ(before.describe_unexpected({{at(counter_offset), 4}, {entry_sp, 8},
                                              {entry_sp - 32 - testbench::event_family::service_frames,
                                               testbench::event_family::service_frames}},
                                             entry_sp, eo::motion_sequence_exit_states_frame_size),
                  "");
        return {static_cast<int32_t>(ctx.r2), world->calls(), mem.u32(at(counter_offset))};
    }
    void expect_post(const ServiceCall& c, uint32_t index, uint32_t service, uint32_t slot, uint32_t id, uint32_t p2,
                     float value) {
        EXPECT_EQ(c.address, service);
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{slot, id, 0, p2}));
        EXPECT_EQ(world->recorded(index).stack[0], bits(value));
    }
};

TEST_F(MotionSequenceShape, CounterNamingNoStepDoesNothing) {
    for (const uint32_t counter : {5u, 6u, 0xFFFFFFFFu, 0x80000000u}) {
        const Outcome out = run(two_exits, counter);
        EXPECT_EQ(out.v0, 9) << counter;
        EXPECT_TRUE(out.calls.empty()) << counter;
        EXPECT_EQ(out.counter, counter);
    }
}

TEST_F(MotionSequenceShape, FailingConditionKeepsTheStateAndTheCounter) {
    const struct {
        uint32_t counter, test;
        int32_t answer;
    } cases[] = {{0, busy1, 1}, {1, ready1, 0}, {2, busy1, 7}, {4, busy1, 1}};
    for (const auto& c : cases) {
        world->set_answer(c.test, c.answer);
        const Outcome out = run(two_exits, c.counter);
        EXPECT_EQ(out.v0, 9) << c.counter;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{c.test}) << c.counter;
        EXPECT_EQ(out.counter, c.counter);
    }
}

TEST_F(MotionSequenceShape, ClockStepWaitsForItsTimeThenPostsAndCounts) {
    world->set_clock_us(8'499'999);
    Outcome out = run(two_exits, 3);
    EXPECT_EQ(out.v0, 9);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a0, 0u);
    EXPECT_EQ(out.calls[0].a1, 8'500'000u);
    EXPECT_EQ(out.counter, 3u);
    world->set_clock_us(8'500'000);
    out = run(two_exits, 3);
    EXPECT_EQ(out.v0, 9);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::post_actor_timed_motion_address}));
    expect_post(out.calls[1], 1, s60::post_actor_timed_motion_address, 0, 0x3480048, 0, 5.0f);
    EXPECT_EQ(out.counter, 4u);
}

// Each passing step: its posts, then the counter's next value and the own
// state, or its own exit state with the counter kept.
TEST_F(MotionSequenceShape, PassingStepsCountOnOrLeaveToTheirOwnExitState) {
    world->set_answer(busy1, 0);
    world->set_answer(ready1, 1);
    const struct {
        uint32_t counter;
        uint32_t test, service, id, p2;
        float value;
        int32_t v0;
        uint32_t counter_after;
    } cases[] = {
        {0, busy1, s60::post_actor_motion_address, 0x3480049, 0, 4.0f, 9, 1},
        {1, ready1, s60::post_actor_timed_motion_address, 0x348004A, 0, 5.0f, 9, 2},
        {2, busy1, s60::post_actor_motion_address, 0x348004A, 256, 4.0f, 11, 2},
        {4, busy1, s60::post_actor_motion_address, 0x3480048, 256, 7.0f, 10, 4},
    };
    for (const auto& c : cases) {
        const Outcome out = run(two_exits, c.counter);
        EXPECT_EQ(out.v0, c.v0) << c.counter;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{c.test, c.service})) << c.counter;
        expect_post(out.calls[1], 1, c.service, 0, c.id, c.p2, c.value);
        EXPECT_EQ(out.counter, c.counter_after) << c.counter;
    }
}

TEST_F(MotionSequenceShape, StepActionsRunInTheirOrder) {
    world->set_answer(ready17, 3);
    const Outcome out = run(two_actions, 1);
    EXPECT_EQ(out.v0, 9);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{ready17, target17, s60::post_actor_timed_motion_address}));
    EXPECT_EQ(out.calls[1].a0, 0u);
    expect_post(out.calls[2], 2, s60::post_actor_timed_motion_address, 1, 0x348007D, 0, 3.0f);
    EXPECT_EQ(out.counter, 2u);
}

// One step per call: the three steps from counter 0 take three calls.
TEST_F(MotionSequenceShape, OneStepPerCall) {
    world->set_answer(busy17, 0);
    world->set_answer(ready17, 1);
    mem.write_u32(at(counter_offset), 0);
    std::vector<int32_t> states;
    for (int call = 0; call < 3; ++call) {
        const uint32_t counter = mem.u32(at(counter_offset));
        states.push_back(run(two_actions, counter).v0);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{9, 9, 10}));
    EXPECT_EQ(mem.u32(at(counter_offset)), 2u);
}

}  // namespace
}  // namespace section102
