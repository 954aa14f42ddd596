// Section 75's family oracles (group a): for the angle steps ahead of a clock
// gate, the plain object angle steps and the keyed-timer gates with actions,
// the first row of each table and a member with an unusual value, as their
// handlers' descriptions give them. The family harness takes what it expects
// from the rows; these literals do not, so a wrong cell in one of these rows
// fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/angle_step_clock_gate.h"
#include "velquora/event_overlay/object_angle_step.h"
#include "velquora/event_overlay/section_075_rows.h"
#include "velquora/event_overlay/seconds_timer_gated_actions.h"

namespace section75 {
namespace {

namespace rows = velquora::event_overlay::section_75;
namespace eo = velquora::event_overlay;
using Act = eo::EventAction::Kind;
using testbench::LiteralAction;
using testbench::row_at;

constexpr uint32_t start_event_timer = 0x801C0D04, stop_event_timer = 0x801C0EB0, play_event_sound = 0x8038D28C,
                   start_shot_timer = 0x8038BED4;

// 0x801E4200: object 0's angle += 546 on every call; at 2.5 s
// play_event_sound(1618), start_event_timer(3, 0), 10; before it 9.
// 0x801E4758: object 1's angle += 546; at 2.5 s start_event_timer(3, 1), 9;
// before it 8.
TEST(FamilyOraclesA075, AngleStepsAheadOfAClockGate) {
    const struct {
        uint32_t handler, element, step, clock_us;
        std::vector<LiteralAction> actions;
        int32_t own, next;
    } members[] = {
        {0x801E4200, 0, 546, 2'500'000, {{Act::call, play_event_sound, {1618}}, {Act::call, start_event_timer, {3, 0}}}, 9, 10},
        {0x801E4758, 1, 546, 2'500'000, {{Act::call, start_event_timer, {3, 1}}}, 8, 9},
    };
    for (const auto& m : members) {
        const eo::AngleStepClockGateRow* row = row_at(rows::angle_step_clock_gate, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 75) << std::hex << m.handler;
        EXPECT_EQ(row->element, m.element) << std::hex << m.handler;
        EXPECT_EQ(row->step, m.step) << std::hex << m.handler;
        EXPECT_EQ(row->time_us, m.clock_us) << std::hex << m.handler;
        testbench::expect_actions(row->actions, row->action_count, m.actions, m.handler);
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

// The first angle step: object 0, +546, 3. The one that returns its own
// state after stepping back: object 0, -546 (the u16 64990), 17.
TEST(FamilyOraclesA075, ObjectAngleSteps) {
    const struct {
        uint32_t handler, element, step;
        int32_t n;
    } members[] = {{0x801E40CC, 0, 546, 3}, {0x801E4584, 0, 65536 - 546, 17}};
    for (const auto& m : members) {
        const eo::ObjectAngleStepRow* row = row_at(rows::object_angle_step, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->element, m.element) << std::hex << m.handler;
        EXPECT_EQ(row->step, m.step) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// 0x801E794C: keyed timer (0, 0) at 1.0 s: stop_event_timer(0, 0), the input
// block cleared, start_shot_timer(); 2, before it 1. 0x801E8CEC: timer (6, 0)
// at 1.0 s: the input block cleared, the black fade of 30 with mode 2,
// stop_event_timer(6, 0), play_event_sound(113); 2, before it 1.
TEST(FamilyOraclesA075, KeyedTimerGatesWithActions) {
    const struct {
        uint32_t handler, key_a, key_b;
        float seconds;
        std::vector<LiteralAction> actions;
        int32_t own, next;
    } members[] = {
        {0x801E794C, 0, 0, 1.0f,
         {{Act::call, stop_event_timer, {0, 0}}, {Act::unblock_input}, {Act::call, start_shot_timer}}, 1, 2},
        {0x801E8CEC, 6, 0, 1.0f,
         {{Act::unblock_input},
          {Act::fade, 0, {0, 0, 0, 30, 2}},
          {Act::call, stop_event_timer, {6, 0}},
          {Act::call, play_event_sound, {113}}},
         1, 2},
    };
    for (const auto& m : members) {
        const eo::SecondsTimerGatedActionsRow* row = row_at(rows::seconds_timer_gated_actions, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 75) << std::hex << m.handler;
        EXPECT_EQ(row->key_a, m.key_a) << std::hex << m.handler;
        EXPECT_EQ(row->key_b, m.key_b) << std::hex << m.handler;
        EXPECT_EQ(row->seconds, m.seconds) << std::hex << m.handler;
        testbench::expect_actions(row->actions, row->action_count, m.actions, m.handler);
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section75
