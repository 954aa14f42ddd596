// Section 75's family oracles (second group): the turns keyed to an event
// timer, the rises on a seconds timer and the step scripts, the first member
// of each table and one with an unusual value, as their handlers'
// descriptions give them. The family harness takes what it expects from the
// rows; these literals do not, so a wrong cell in one of these rows fails
// here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_keyed_timer_turn.h"
#include "velquora/event_overlay/seconds_timer_object_ramp.h"
#include "velquora/event_overlay/section_075_rows.h"
#include "velquora/event_overlay/step_word_script.h"

namespace section75 {
namespace {

namespace rows = velquora::event_overlay::section_75;
namespace eo = velquora::event_overlay;
using testbench::row_at;

// A module offset of section 75 at its load address 0x801E1BE0.
constexpr uint32_t m(uint32_t offset) { return 0x801E1BE0u + offset; }

// The slowing turn 0x801E4274: object 0 on timer (3, 0); at 9.5 s angle
// 7782, the word at 0x9B98 = 0, 11; before, d = 24.0 + (t / 7.0) * -18.0
// with t the elapsed time over the double at 0xAAF0, added; 10. The growing
// reverse turn 0x801E442C: timer (3, 0); at 20.5 s 14 (nothing set); before,
// d = (t / 4.0) * 24.0 over the double at 0xAAF8, subtracted; 13.
TEST(FamilyOraclesB75, TimerKeyedTurns) {
    const struct {
        uint32_t handler, end_us, divisor;
        bool has_base;
        double base, span, slope;
        bool reverse, sets_end_angle;
        uint32_t end_angle, end_clear;
        int32_t own, next;
    } members[] = {
        {0x801E4274, 9'500'000, m(0xAAF0), true, 24.0, 7.0, -18.0, false, true, 7782, m(0x9B98), 10, 11},
        {0x801E442C, 20'500'000, m(0xAAF8), false, 0.0, 4.0, 24.0, true, false, 0, 0, 13, 14},
    };
    for (const auto& x : members) {
        const eo::ClockKeyedTimerTurnRow* row = row_at(rows::clock_keyed_timer_turn, x.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 75) << std::hex << x.handler;
        EXPECT_EQ(row->element, 0u) << std::hex << x.handler;
        EXPECT_EQ(row->key_a, 3u) << std::hex << x.handler;
        EXPECT_EQ(row->key_b, 0u) << std::hex << x.handler;
        EXPECT_EQ(row->end_us, x.end_us) << std::hex << x.handler;
        EXPECT_EQ(row->divisor, x.divisor) << std::hex << x.handler;
        EXPECT_EQ(row->has_base, x.has_base) << std::hex << x.handler;
        if (x.has_base) {
            EXPECT_EQ(row->base, x.base) << std::hex << x.handler;
        }
        EXPECT_EQ(row->span, x.span) << std::hex << x.handler;
        EXPECT_EQ(row->slope, x.slope) << std::hex << x.handler;
        EXPECT_EQ(row->reverse, x.reverse) << std::hex << x.handler;
        EXPECT_EQ(row->sets_end_angle, x.sets_end_angle) << std::hex << x.handler;
        if (x.sets_end_angle) {
            EXPECT_EQ(row->end_angle, x.end_angle) << std::hex << x.handler;
        }
        EXPECT_EQ(row->end_clear, x.end_clear) << std::hex << x.handler;
        EXPECT_EQ(row->own, x.own) << std::hex << x.handler;
        EXPECT_EQ(row->next, x.next) << std::hex << x.handler;
    }
}

// The two rises: 0x801E4E68 lifts object 2 on timer (3, 2), 0x801E5060
// object 3 on timer (3, 3): until 5.0 s the float +0x08 = (t / 5.0) * 31.0
// with t over the double at 0xAB20 (0xAB28 for the second), 13; then 14.
TEST(FamilyOraclesB75, SecondsTimerRises) {
    const struct {
        uint32_t handler, element, key_b, divisor;
    } members[] = {{0x801E4E68, 2, 2, m(0xAB20)}, {0x801E5060, 3, 3, m(0xAB28)}};
    for (const auto& x : members) {
        const eo::SecondsTimerObjectRampRow* row = row_at(rows::seconds_timer_object_ramp, x.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 75) << std::hex << x.handler;
        EXPECT_EQ(row->element, x.element) << std::hex << x.handler;
        EXPECT_EQ(row->key_a, 3u) << std::hex << x.handler;
        EXPECT_EQ(row->key_b, x.key_b) << std::hex << x.handler;
        EXPECT_EQ(row->seconds, 5.0f) << std::hex << x.handler;
        EXPECT_EQ(row->divisor, x.divisor) << std::hex << x.handler;
        EXPECT_EQ(row->span, 5.0) << std::hex << x.handler;
        EXPECT_EQ(row->scale, 31.0) << std::hex << x.handler;
        EXPECT_EQ(row->field, 0x8u) << std::hex << x.handler;
        EXPECT_EQ(row->own, 13) << std::hex << x.handler;
        EXPECT_EQ(row->next, 14) << std::hex << x.handler;
    }
}

// A step of a script: its guard, its sound (id 0: none), its one call (kind
// none: no call), and whether it ends or the step it stores (and falls on).
struct LiteralStep {
    eo::GateCondition::Kind guard;
    uint32_t test;
    uint32_t sound, sound_slot, loudness;
    testbench::LiteralMotion call;
    bool ends;
    uint32_t next_step;
    bool falls_through;
};

constexpr uint32_t actor01_busy = 0x801CE274, actor01_is_ready = 0x801CE284, actor12_is_ready = 0x801D2C10;

// The first step script 0x801E580C (word at 0x9D44, SELF 7, NEXT 8): p 0
// when event_actor01_busy() is zero, positional sound 1658 at actor 0 with
// the loudness at 0xAB3C and post_actor_motion(0, 0x03480019, 0, 0, 2.0),
// p = 1; p 1 when event_actor01_is_ready(), post_actor_timed_motion(0,
// 0x04100026, 0, 0, 15.0), p = 2; p 2 when busy is zero,
// post_actor_motion(0, 0x04100026, 0, 0, 3.0), p = 3; p 3 when ready, NEXT.
// The script that falls through, 0x801E6B30 (word at 0x9E1C, SELF 27, NEXT
// 28): p 0 post_actor_motion(2, 0x03200034, 0, 0, 4.0), stores 1 and goes
// on in the same call; p 1 when event_actor12_is_ready(),
// post_actor_motion(2, 0x03200035, 0, 0, 4.0), p = 2; p 2 when ready, NEXT.
TEST(FamilyOraclesB75, StepScripts) {
    using G = eo::GateCondition::Kind;
    using Call = eo::ActorCall::Kind;
    const testbench::LiteralMotion no_call{Call::none};
    const struct {
        uint32_t handler, word;
        std::vector<LiteralStep> steps;
        int32_t own, next;
    } members[] = {
        {0x801E580C,
         m(0x9D44),
         {{G::test_zero, actor01_busy, 1658, 0, m(0xAB3C), {Call::motion, 0, 0x03480019, 0, 0, 2.0f}, false, 1, false},
          {G::test_nonzero, actor01_is_ready, 0, 0, 0, {Call::timed_motion, 0, 0x04100026, 0, 0, 15.0f}, false, 2, false},
          {G::test_zero, actor01_busy, 0, 0, 0, {Call::motion, 0, 0x04100026, 0, 0, 3.0f}, false, 3, false},
          {G::test_nonzero, actor01_is_ready, 0, 0, 0, no_call, true, 0, false}},
         7,
         8},
        {0x801E6B30,
         m(0x9E1C),
         {{G::none, 0, 0, 0, 0, {Call::motion, 2, 0x03200034, 0, 0, 4.0f}, false, 1, true},
          {G::test_nonzero, actor12_is_ready, 0, 0, 0, {Call::motion, 2, 0x03200035, 0, 0, 4.0f}, false, 2, false},
          {G::test_nonzero, actor12_is_ready, 0, 0, 0, no_call, true, 0, false}},
         27,
         28},
    };
    for (const auto& x : members) {
        const eo::StepWordScriptRow* row = row_at(rows::step_word_script, x.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 75) << std::hex << x.handler;
        EXPECT_EQ(row->word, x.word) << std::hex << x.handler;
        ASSERT_EQ(row->step_count, x.steps.size()) << std::hex << x.handler;
        for (size_t i = 0; i < x.steps.size(); ++i) {
            const eo::ScriptStep& s = row->steps[i];
            const LiteralStep& e = x.steps[i];
            EXPECT_FALSE(s.hole) << std::hex << x.handler << " step " << i;
            EXPECT_EQ(s.guard.kind, e.guard) << std::hex << x.handler << " step " << i;
            EXPECT_EQ(s.guard.address, e.test) << std::hex << x.handler << " step " << i;
            EXPECT_EQ(s.sound.id, e.sound) << std::hex << x.handler << " step " << i;
            if (e.sound) {
                EXPECT_EQ(s.sound.slot, e.sound_slot) << std::hex << x.handler << " step " << i;
                testbench::expect_float_source(s.sound.loudness, testbench::module_float(e.loudness), x.handler, "loudness", i);
            }
            ASSERT_EQ(s.call_count, e.call.kind == Call::none ? 0u : 1u) << std::hex << x.handler << " step " << i;
            if (s.call_count) testbench::expect_motion(s.calls[0], e.call, x.handler);
            EXPECT_EQ(s.ends, e.ends) << std::hex << x.handler << " step " << i;
            if (!e.ends) {
                EXPECT_EQ(s.next_step, e.next_step) << std::hex << x.handler << " step " << i;
            }
            EXPECT_EQ(s.falls_through, e.falls_through) << std::hex << x.handler << " step " << i;
        }
        EXPECT_EQ(row->own, x.own) << std::hex << x.handler;
        EXPECT_EQ(row->next, x.next) << std::hex << x.handler;
    }
}

}  // namespace
}  // namespace section75
