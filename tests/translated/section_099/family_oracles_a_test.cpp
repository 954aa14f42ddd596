// Section 99's family oracles (group a): for the height ramps on a keyed
// timer, actor 1's motion sequence (the family's first member), actor 17's
// phased motion handler and the light sweep and scroll steps, members with
// their own values as their handlers' descriptions give them. The family
// harness takes what it expects from the rows; these literals do not, so a
// wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/call_step.h"
#include "velquora/event_overlay/motion_sequence_exit_states.h"
#include "velquora/event_overlay/section_099_rows.h"
#include "velquora/event_overlay/timer_lerp_gate.h"

namespace section99 {
namespace {

namespace rows = velquora::event_overlay::section_99;
namespace eo = velquora::event_overlay;
using Act = eo::EventAction::Kind;
using Cond = eo::GateCondition::Kind;
using F = testbench::LiteralFloat;
using testbench::LiteralAction;
using testbench::module_float;
using testbench::row_at;

// The module is loaded at 0x801E1BE0. The ramp of object 2 on timer (3, 2):
// L = 0.7666664 s (0x3F444440), divisor [+0x5680], length [+0x5688], y =
// f * -102.0 + -116.0 into +8; 14 / 13. The ramp of object 3 on timer (3,
// 3): L = 2.5 s, divisor [+0x5690], length 2.5, y = f * -212.0 + 158.0; 8 / 7.
TEST(FamilyOraclesA099, HeightRampsOnAKeyedTimer) {
    const struct {
        uint32_t handler, key_b, seconds_bits, divisor;
        F span;
        float scale, offset;
        uint32_t object;
        int32_t own, next;
    } members[] = {{0x801E3D60, 2, 0x3F444440, 0x801E7260, module_float(0x801E7268), -102.0f, -116.0f, 2, 13, 14},
                   {0x801E3F9C, 3, 0x40200000, 0x801E7270, F{2.5f}, -212.0f, 158.0f, 3, 7, 8}};
    for (const auto& m : members) {
        const eo::TimerLerpGateRow* row = row_at(rows::timer_lerp_gate, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 99) << std::hex << m.handler;
        EXPECT_EQ(row->key_a, 3u) << std::hex << m.handler;
        EXPECT_EQ(row->key_b, m.key_b) << std::hex << m.handler;
        EXPECT_EQ(std::bit_cast<uint32_t>(row->seconds), m.seconds_bits) << std::hex << m.handler;
        EXPECT_EQ(row->divisor, m.divisor) << std::hex << m.handler;
        testbench::expect_float_source(row->span, m.span, m.handler, "span", 0);
        EXPECT_EQ(row->scale, m.scale) << std::hex << m.handler;
        testbench::expect_float_source(row->offset, F{m.offset}, m.handler, "offset", 0);
        EXPECT_FALSE(row->actor) << std::hex << m.handler;
        EXPECT_EQ(row->index, m.object) << std::hex << m.handler;
        EXPECT_EQ(row->field, 0x8u) << std::hex << m.handler;
        EXPECT_EQ(row->sound, 0u) << std::hex << m.handler;
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

// Actor 1's motion sequence of state 25 (0x801E4EEC, the first) on
// s99_actor1_step (+0x4F68), idle = event_actor01_busy (0x801CE274)
// answers 0, ready = event_actor01_is_ready (0x801CE284) answers non-zero:
//   0 idle:  motion (0, 0x03480061, 0, 0, 5.0), counter 1
//   1 ready: timed motion (0, 0x03480062, 0, 0, 3.0), counter 2
//   2 idle:  motion (0, 0x03480062, 0, 0, 6.0), counter 3
//   3 ready: timed motion (0, 0x0348005E, 0, 0, 3.0), counter 4
//   4 idle:  motion (0, 0x0348005E, 0, 256, 10.0), exit to state 26
// and 25 otherwise. Actor 17's phased handler 0x801E5854 (N = 4) on the
// phase word +0x5054: phase 0 when event_actor17_is_ready (0x801D51A4):
// play_sound_id(574) (0x8038D28C), post_actor_timed_motion(2, 0x02A80034,
// 0, 0, 3.0), phase 1; phase 1 when event_actor17_busy (0x801D5194) answers
// 0: post_actor_motion(2, 0x02A80034, 0, 0x100, 10.0), phase 2; phase 2 with
// no guard returns 5.
TEST(FamilyOraclesA099, ActorMotionSequences) {
    constexpr uint32_t post_motion = 0x801CC470, post_timed_motion = 0x801CC4D8;
    constexpr uint32_t actor1_busy = 0x801CE274, actor1_ready = 0x801CE284;
    const struct {
        uint32_t handler, word;
        std::vector<testbench::LiteralStep> steps;
        int32_t own;
    } members[] = {
        {0x801E4EEC,
         0x801E6B48,
         {{{Cond::test_zero, actor1_busy}, {{Act::post, post_motion, {0, 0x03480061, 0, 0}, 5.0f}}, false, 1},
          {{Cond::test_nonzero, actor1_ready}, {{Act::post, post_timed_motion, {0, 0x03480062, 0, 0}, 3.0f}}, false, 2},
          {{Cond::test_zero, actor1_busy}, {{Act::post, post_motion, {0, 0x03480062, 0, 0}, 6.0f}}, false, 3},
          {{Cond::test_nonzero, actor1_ready}, {{Act::post, post_timed_motion, {0, 0x0348005E, 0, 0}, 3.0f}}, false, 4},
          {{Cond::test_zero, actor1_busy}, {{Act::post, post_motion, {0, 0x0348005E, 0, 256}, 10.0f}}, true, 26}},
         25},
        {0x801E5854,
         0x801E6C34,
         {{{Cond::test_nonzero, 0x801D51A4},
           {{Act::call, 0x8038D28C, {574}}, {Act::post, post_timed_motion, {2, 0x02A80034, 0, 0}, 3.0f}},
           false,
           1},
          {{Cond::test_zero, 0x801D5194}, {{Act::post, post_motion, {2, 0x02A80034, 0, 0x100}, 10.0f}}, false, 2},
          {{Cond::none}, {}, true, 5}},
         4},
    };
    for (const auto& m : members) {
        const eo::MotionSequenceExitStatesRow* row = row_at(rows::motion_sequence_exit_states, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 99) << std::hex << m.handler;
        EXPECT_EQ(row->word, m.word) << std::hex << m.handler;
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        testbench::expect_sequence_steps(row->steps, row->step_count, m.steps, m.handler);
    }
}

// The first light sweep calls sweep_event_light_direction (0x801E2FA0) and
// returns 3; the last scroll handler calls scroll_event_objects_down
// (0x801E4558) and returns 5.
TEST(FamilyOraclesA099, LightSweepAndScrollSteps) {
    const struct {
        uint32_t handler, function;
        int32_t n;
    } members[] = {{0x801E30B4, 0x801E2FA0, 3}, {0x801E46A0, 0x801E4558, 5}};
    for (const auto& m : members) {
        const eo::CallStepRow* row = row_at(rows::call_step, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->function, m.function) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section99
