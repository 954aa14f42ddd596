// Section 63's family oracles (group a): for the fade cues, the light-set
// resets that clear the tint bytes first, the clock shots that drift before
// their time and the ordered motion cues, the first row of each table and a
// member with an unusual value, as their handlers' descriptions give them.
// The family harness takes what it expects from the rows; these literals do
// not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_shot_drift.h"
#include "velquora/event_overlay/fade_cue.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/event_overlay/section_063_rows.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::module_float;
using testbench::row_at;

// The first fade cue: fade idle; clears the input block; black (0, 0, 0),
// duration 30, mode 2; 1 started, 0 waiting. The white one: T >= 77.033333
// s; clears the input block; (255, 255, 255), duration 15, mode 1; 3 / 2.
TEST(FamilyOraclesA063, FadeCues) {
    using C = eo::FadeCondition;
    const struct {
        uint32_t handler;
        std::vector<C> conditions;
        uint32_t clock_us;
        bool unblocks;
        std::vector<uint32_t> color;
        uint32_t duration, mode;
        int32_t n;
    } members[] = {{0x801E1EE4, {C::fade_idle}, 0, true, {0, 0, 0}, 30, 2, 0},
                   {0x801F98F0, {C::clock}, 77'033'333, true, {255, 255, 255}, 15, 1, 2}};
    for (const auto& m : members) {
        const eo::FadeCueRow* row = row_at(rows::fade_cue, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(std::vector<C>(row->conditions, row->conditions + row->condition_count), m.conditions) << std::hex << m.handler;
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        EXPECT_EQ(row->unblocks_input, m.unblocks) << std::hex << m.handler;
        EXPECT_EQ(std::vector<uint32_t>(row->color, row->color + 3), m.color) << std::hex << m.handler;
        EXPECT_EQ(row->duration, m.duration) << std::hex << m.handler;
        EXPECT_EQ(row->mode, m.mode) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// The three resets that clear the scene's tint bytes before resetting the
// light set each return 1.
TEST(FamilyOraclesA063, LightSetResetsThatClearTheTint) {
    for (uint32_t handler : {0x801E34B4u, 0x801E9B60u, 0x801F3A4Cu}) {
        const eo::PlainRow* row = row_at(rows::light_set_prelude, handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->n, 1) << std::hex << handler;
    }
}

// The module data starts at 0x801E1BE0 (D). 0x801E7200: at T >= 23.5 s the
// shot eye (D+0x1A4DC, 17.0, -16.0), target (74.0, 15.5, -11.4), 4; before
// it eye += (D+0x1A4E0, D+0x1A4E4, D+0x1A4E8), target += (D+0x1A4EC,
// D+0x1A4F0, D+0x1A4F4), 3. 0x801F2C5C: at T >= 63.599999 s eye (D+0x1B45C,
// D+0x1B460, -10.0), target (-3.0, D+0x1B464, 2.1), 15; before it eye +=
// (D+0x1B468, D+0x1B46C, D+0x1B470), target += (D+0x1B474, unchanged,
// unchanged), 14.
TEST(FamilyOraclesA063, ClockShotsThatDrift) {
    const struct {
        uint32_t handler, clock_us;
        std::vector<F> eye, target;
        std::vector<uint32_t> eye_steps, target_steps;
        int32_t n;
    } members[] = {
        {0x801E7200, 23'500'000, {module_float(0x801FC0BC), F{17.0f}, F{-16.0f}}, {F{74.0f}, F{15.5f}, F{-11.4f}},
         {0x801FC0C0, 0x801FC0C4, 0x801FC0C8}, {0x801FC0CC, 0x801FC0D0, 0x801FC0D4}, 3},
        {0x801F2C5C, 63'599'999, {module_float(0x801FD03C), module_float(0x801FD040), F{-10.0f}},
         {F{-3.0f}, module_float(0x801FD044), F{2.1f}}, {0x801FD048, 0x801FD04C, 0x801FD050},
         {0x801FD054, eo::drift_unchanged, eo::drift_unchanged}, 14},
    };
    for (const auto& m : members) {
        const eo::ClockShotDriftRow* row = row_at(rows::clock_shot_drift, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 63) << std::hex << m.handler;
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        testbench::expect_float_sources(row->eye, 3, m.eye, m.handler, "eye");
        testbench::expect_float_sources(row->target, 3, m.target, m.handler, "target");
        EXPECT_TRUE(row->drifts_eye) << std::hex << m.handler;
        EXPECT_EQ(std::vector<uint32_t>(row->eye_steps, row->eye_steps + 3), m.eye_steps) << std::hex << m.handler;
        EXPECT_TRUE(row->drifts_target) << std::hex << m.handler;
        EXPECT_EQ(std::vector<uint32_t>(row->target_steps, row->target_steps + 3), m.target_steps) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// The first motion cue: chain actor 1 has an object, then T >= 3.5 s;
// M(0, 0x01B80001, 0, 256, 1.0); 3, else 2. 0x801F8820: T >= 82.633333 s;
// M(0, 0x02A80012, 23, 4096, 1.0), TM(0, 0x02A80014, 0, 0, 150.0), then
// chain actor 1's y copied into D+0x19DEC (0x801FB9CC); 24, else 23.
TEST(FamilyOraclesA063, OrderedMotionCues) {
    using G = eo::CueGate::Kind;
    using A = eo::CueAction::Kind;
    struct Action {
        A kind;
        uint32_t slot, motion, p1, p2;
        float value;
        uint32_t k, word;
    };
    const struct {
        uint32_t handler;
        std::vector<std::pair<G, uint32_t>> gates;
        std::vector<Action> actions;
        int32_t n;
    } members[] = {
        {0x801E4A38, {{G::object, 1}, {G::clock, 3'500'000}}, {{A::motion, 0, 0x01B80001, 0, 256, 1.0f, 0, 0}}, 2},
        {0x801F8820,
         {{G::clock, 82'633'333}},
         {{A::motion, 0, 0x02A80012, 23, 4096, 1.0f, 0, 0},
          {A::timed_motion, 0, 0x02A80014, 0, 0, 150.0f, 0, 0},
          {A::copy_height, 0, 0, 0, 0, 0.0f, 1, 0x801FB9CC}},
         23},
    };
    for (const auto& m : members) {
        const eo::OrderedGateMotionRow* row = row_at(rows::ordered_gate_motion, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 63) << std::hex << m.handler;
        ASSERT_EQ(row->gate_count, m.gates.size()) << std::hex << m.handler;
        for (size_t i = 0; i < m.gates.size(); ++i) {
            EXPECT_EQ(row->gates[i].kind, m.gates[i].first) << std::hex << m.handler << " gate " << i;
            EXPECT_EQ(row->gates[i].value, m.gates[i].second) << std::hex << m.handler << " gate " << i;
        }
        ASSERT_EQ(row->action_count, m.actions.size()) << std::hex << m.handler;
        for (size_t i = 0; i < m.actions.size(); ++i) {
            const eo::CueAction& a = row->actions[i];
            const Action& e = m.actions[i];
            EXPECT_EQ(a.kind, e.kind) << std::hex << m.handler << " action " << i;
            if (e.kind == A::motion || e.kind == A::timed_motion) {
                EXPECT_EQ(a.slot, e.slot) << std::hex << m.handler << " action " << i;
                EXPECT_EQ(a.motion, e.motion) << std::hex << m.handler << " action " << i;
                EXPECT_EQ(a.p1, e.p1) << std::hex << m.handler << " action " << i;
                EXPECT_EQ(a.p2, e.p2) << std::hex << m.handler << " action " << i;
                testbench::expect_float_source(a.value, F{e.value}, m.handler, "action value", i);
            } else {
                EXPECT_EQ(a.k, e.k) << std::hex << m.handler << " action " << i;
                EXPECT_EQ(a.word, e.word) << std::hex << m.handler << " action " << i;
            }
        }
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section63
