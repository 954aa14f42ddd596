// Literal oracles of the actor motion sequences whose pinned members lie in
// several event overlays: the sequences that exit with states and the
// sub-state sequences on a module word. Each family is one table of cases; a
// case names its section's rows, the member's address and the steps its
// handler's description gives, so that a wrong cell in one of these rows
// fails here.
#include <gtest/gtest.h>

#include <span>
#include <variant>
#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/motion_sequence_exit_states.h"
#include "velquora/event_overlay/section_066_rows.h"
#include "velquora/event_overlay/section_078_rows.h"
#include "velquora/event_overlay/section_099_rows.h"
#include "velquora/event_overlay/section_102_rows.h"
#include "velquora/event_overlay/sub_state_sequence.h"

namespace family_oracles {
namespace {

namespace eo = velquora::event_overlay;
using Act = eo::EventAction::Kind;
using Call = eo::ActorCall::Kind;
using Cond = eo::GateCondition::Kind;
using StepTest = eo::SequenceStep::Test;
using testbench::LiteralAction;
using testbench::LiteralStep;
using testbench::row_at;

constexpr uint32_t post_motion = 0x801CC470, post_timed_motion = 0x801CC4D8;

TEST(FamilyOraclesMotionSequenceExitStates, MembersOfSections99And102) {
    constexpr uint32_t actor1_busy = 0x801CE274, actor1_ready = 0x801CE284;
    constexpr uint32_t busy = 0x801D5194, ready = 0x801D51A4, set_target = 0x801D51F0;
    const LiteralAction target_off{Act::call, set_target, {0}};
    const struct {
        std::span<const eo::MotionSequenceExitStatesRow> rows;
        uint32_t handler;
        uint16_t section;
        uint32_t word;
        std::vector<LiteralStep> steps;
        int32_t own;
    } cases[] = {
        // Actor 1's motion sequence of state 25 (0x801E4EEC, the first) on
        // s99_actor1_step (+0x4F68), idle = event_actor01_busy (0x801CE274)
        // answers 0, ready = event_actor01_is_ready (0x801CE284) answers
        // non-zero:
        //   0 idle:  motion (0, 0x03480061, 0, 0, 5.0), counter 1
        //   1 ready: timed motion (0, 0x03480062, 0, 0, 3.0), counter 2
        //   2 idle:  motion (0, 0x03480062, 0, 0, 6.0), counter 3
        //   3 ready: timed motion (0, 0x0348005E, 0, 0, 3.0), counter 4
        //   4 idle:  motion (0, 0x0348005E, 0, 256, 10.0), exit to state 26
        // and 25 otherwise.
        {eo::section_99::motion_sequence_exit_states,
         0x801E4EEC,
         99,
         0x801E6B48,
         {{{Cond::test_zero, actor1_busy}, {{Act::post, post_motion, {0, 0x03480061, 0, 0}, 5.0f}}, false, 1},
          {{Cond::test_nonzero, actor1_ready}, {{Act::post, post_timed_motion, {0, 0x03480062, 0, 0}, 3.0f}}, false, 2},
          {{Cond::test_zero, actor1_busy}, {{Act::post, post_motion, {0, 0x03480062, 0, 0}, 6.0f}}, false, 3},
          {{Cond::test_nonzero, actor1_ready}, {{Act::post, post_timed_motion, {0, 0x0348005E, 0, 0}, 3.0f}}, false, 4},
          {{Cond::test_zero, actor1_busy}, {{Act::post, post_motion, {0, 0x0348005E, 0, 256}, 10.0f}}, true, 26}},
         25},
        // Actor 17's phased handler 0x801E5854 (N = 4) on the phase word
        // +0x5054: phase 0 when event_actor17_is_ready (0x801D51A4):
        // play_sound_id(574) (0x8038D28C), post_actor_timed_motion(2,
        // 0x02A80034, 0, 0, 3.0), phase 1; phase 1 when event_actor17_busy
        // (0x801D5194) answers 0: post_actor_motion(2, 0x02A80034, 0, 0x100,
        // 10.0), phase 2; phase 2 with no guard returns 5.
        {eo::section_99::motion_sequence_exit_states,
         0x801E5854,
         99,
         0x801E6C34,
         {{{Cond::test_nonzero, 0x801D51A4},
           {{Act::call, 0x8038D28C, {574}}, {Act::post, post_timed_motion, {2, 0x02A80034, 0, 0}, 3.0f}},
           false,
           1},
          {{Cond::test_zero, 0x801D5194}, {{Act::post, post_motion, {2, 0x02A80034, 0, 0x100}, 10.0f}}, false, 2},
          {{Cond::none}, {}, true, 5}},
         4},
        // State 14 (0x801E7120) on s102_actor17_motion_step (0x801EA7AC), slot
        // 1; idle = event_actor17_busy (0x801D5194) answers 0, ready =
        // event_actor17_is_ready (0x801D51A4) answers non-zero, target off =
        // event_actor17_set_target(0) (0x801D51F0):
        //   0 idle:  motion (1, 0x3480069, 0, 0, 4.0), counter 1
        //   1 ready: timed motion (1, 0x3480069, 0, 0, 10.0), counter 2
        //   2 idle:  motion (1, 0x3480069, 0, 0, 4.0), counter 3
        //   3 ready: target off; timed motion (1, 0x348007D, 0, 0, 2.0), counter 6
        //   4 idle:  motion (1, 0x3480069, 0, 0, 4.0), counter 5
        //   5 ready: target off; timed motion (1, 0x348007D, 0, 0, 3.0), counter 6
        //   6 idle:  motion (1, 0x348007D, 0, 256, 10.0), state 15
        // and 14 otherwise.
        {eo::section_102::motion_sequence_exit_states,
         0x801E7120,
         102,
         0x801EA7ACu,
         {
             {{Cond::test_zero, busy}, {{Act::post, post_motion, {1, 0x3480069, 0, 0}, 4.0f}}, false, 1},
             {{Cond::test_nonzero, ready}, {{Act::post, post_timed_motion, {1, 0x3480069, 0, 0}, 10.0f}}, false, 2},
             {{Cond::test_zero, busy}, {{Act::post, post_motion, {1, 0x3480069, 0, 0}, 4.0f}}, false, 3},
             {{Cond::test_nonzero, ready}, {target_off, {Act::post, post_timed_motion, {1, 0x348007D, 0, 0}, 2.0f}}, false, 6},
             {{Cond::test_zero, busy}, {{Act::post, post_motion, {1, 0x3480069, 0, 0}, 4.0f}}, false, 5},
             {{Cond::test_nonzero, ready}, {target_off, {Act::post, post_timed_motion, {1, 0x348007D, 0, 0}, 3.0f}}, false, 6},
             {{Cond::test_zero, busy}, {{Act::post, post_motion, {1, 0x348007D, 0, 256}, 10.0f}}, true, 15},
         },
         14},
    };
    for (const auto& c : cases) {
        const eo::MotionSequenceExitStatesRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, c.section) << std::hex << c.handler;
        EXPECT_EQ(row->word, c.word) << std::hex << c.handler;
        EXPECT_EQ(row->own, c.own) << std::hex << c.handler;
        testbench::expect_sequence_steps(row->steps, row->step_count, c.steps, c.handler);
    }
}

// An actor call of a sub-state step: the routine at `operation` with a value,
// or a motion post.
struct ValueCall {
    uint32_t operation, value;
};
using StepCall = std::variant<ValueCall, testbench::LiteralMotion>;
// A step: its test and the routine it calls (none for a step without a
// test), its calls, and whether it finishes or the value it stores in the
// word.
struct SubStep {
    StepTest kind;
    uint32_t test;
    std::vector<StepCall> calls;
    bool finishes;
    uint32_t then;
};

TEST(FamilyOraclesSubStateSequence, MembersOfSections66And78) {
    // Actor 11's test and its target: event_actor11_is_ready,
    // event_actor11_set_target; actor 12's tests: event_actor12_busy,
    // event_actor12_is_ready.
    constexpr uint32_t actor11_is_ready = 0x801D278C, actor11_set_target = 0x801D271C;
    constexpr uint32_t actor12_busy = 0x801D2C00, actor12_is_ready = 0x801D2C10;
    const struct {
        std::span<const eo::SubStateSequenceRow> rows;
        uint32_t handler;
        uint16_t section;
        uint32_t word;
        std::vector<SubStep> steps;
        int32_t own, next;
    } cases[] = {
        // Actor 11's latch handler 0x801ED7B0 (the family's first member) on
        // the step counter 0x801F488C: W = 0: event_actor11_set_target(1),
        // post_actor_motion(2, 0x03200006, 0, 0, 5.0), W = 1, 16; W = 1: once
        // event_actor11_is_ready answers non-zero, event_actor11_set_target(0)
        // and 17; any other W: 16.
        {eo::section_66::sub_state_sequence,
         0x801ED7B0,
         66,
         0x801F488Cu,
         {{StepTest::none, 0, {ValueCall{actor11_set_target, 1}, testbench::LiteralMotion{Call::motion, 2, 0x03200006, 0, 0, 5.0f}},
           false, 1u},
          {StepTest::ready, actor11_is_ready, {ValueCall{actor11_set_target, 0}}, true, 0}},
         16,
         17},
        // 0x801E25A0, actor 12's motion loop on the module word at offset
        // 0x1020: W = 0: once event_actor12_busy answers 0, post_actor_motion(2,
        // 0x03200021, 0, 0, 9.0), W = 1; W = 1: once event_actor12_is_ready
        // answers non-zero, post_actor_timed_motion(2, 0x0320001A, 0, 0, 15.0),
        // W = 2; W = 2: once not busy, post_actor_motion(2, 0x0320001A, 0, 256,
        // 10.0) and 6; otherwise 5.
        {eo::section_78::sub_state_sequence,
         0x801E25A0,
         78,
         0x801E1BE0u + 0x1020u,
         {{StepTest::free, actor12_busy, {testbench::LiteralMotion{Call::motion, 2, 0x03200021, 0, 0, 9.0f}}, false, 1},
          {StepTest::ready, actor12_is_ready, {testbench::LiteralMotion{Call::timed_motion, 2, 0x0320001A, 0, 0, 15.0f}}, false, 2},
          {StepTest::free, actor12_busy, {testbench::LiteralMotion{Call::motion, 2, 0x0320001A, 0, 256, 10.0f}}, true, 0}},
         5,
         6},
    };
    for (const auto& c : cases) {
        const eo::SubStateSequenceRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, c.section) << std::hex << c.handler;
        EXPECT_EQ(row->word, c.word) << std::hex << c.handler;
        ASSERT_LE(c.steps.size(), std::size(row->steps));
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const eo::SequenceStep& step = row->steps[i];
            const SubStep& e = c.steps[i];
            EXPECT_EQ(step.kind, e.kind) << std::hex << c.handler << " step " << i;
            if (e.kind != StepTest::none) {
                EXPECT_EQ(step.test, e.test) << std::hex << c.handler << " step " << i;
            }
            ASSERT_EQ(step.call_count, e.calls.size()) << std::hex << c.handler << " step " << i;
            for (size_t k = 0; k < e.calls.size(); ++k) {
                if (const auto* value = std::get_if<ValueCall>(&e.calls[k]))
                    testbench::expect_value_call(step.calls[k], value->operation, value->value, c.handler);
                else
                    testbench::expect_motion(step.calls[k], std::get<testbench::LiteralMotion>(e.calls[k]), c.handler);
            }
            EXPECT_EQ(step.finishes, e.finishes) << std::hex << c.handler << " step " << i;
            if (!e.finishes) {
                EXPECT_EQ(step.then, e.then) << std::hex << c.handler << " step " << i;
            }
        }
        // The steps the description does not name are absent.
        for (size_t i = c.steps.size(); i < std::size(row->steps); ++i)
            EXPECT_EQ(row->steps[i].kind, StepTest::absent) << std::hex << c.handler << " step " << i;
        EXPECT_EQ(row->own, c.own) << std::hex << c.handler;
        EXPECT_EQ(row->next, c.next) << std::hex << c.handler;
    }
}

}  // namespace
}  // namespace family_oracles
