// Section 96's family oracles (group a): the model object made from section
// 285's object descriptor, the timed moves of objects 0 and 1 (the first of
// their family) and the light sweep and colour pulse steps, as their
// handlers' descriptions give them. The family harness takes what it expects
// from the rows; these literals do not, so a wrong cell in one of these rows
// fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/call_step.h"
#include "velquora/event_overlay/section_096_rows.h"
#include "velquora/event_overlay/spawn_bank_object_by_descriptor.h"
#include "velquora/event_overlay/timer_lerp_gate.h"

namespace section96 {
namespace {

namespace rows = velquora::event_overlay::section_96;
namespace eo = velquora::event_overlay;

// 0x801E2EE0: create_object from the descriptor 0x8038D840; object 0 gets
// bank 1091, entry 0; the kind record's word +0x30 = 0x8017AE98; returns 2.
TEST(FamilyOraclesA096, ModelObjectFromItsDescriptor) {
    const eo::SpawnBankObjectByDescriptorRow* row =
        testbench::row_at(rows::spawn_bank_object_by_descriptor, 0x801E2EE0, [](const auto& r) { return r.spawn.address; });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->descriptor, 0x8038D840u);
    EXPECT_EQ(row->spawn.object, 0u);
    EXPECT_EQ(row->spawn.bank, 1091u);
    EXPECT_EQ(row->spawn.entry, 0u);
    EXPECT_EQ(row->spawn.render, 0x8017AE98u);
    EXPECT_EQ(row->spawn.n, 2);
}

// The module is loaded at 0x801E1BE0. The timed move of state 3
// (0x801E3678): timer (3, 0), T = 7.5, object 0's x (+4) = s / 7.5 * 20 +
// (-25) with s = microseconds / the double at +0x5190; 4 when reached, else
// 3. Object 1's (0x801E37C0): timer (3, 1), T = 7.5, x = s / 7.5 * (-20) +
// 40, the double at +0x5198; 4 when reached, else 2.
TEST(FamilyOraclesA096, TimedMovesOfObjects0And1) {
    const struct {
        uint32_t handler, key_b, divisor, object;
        float scale, offset;
        int32_t own, next;
    } members[] = {{0x801E3678, 0, 0x801E6D70, 0, 20.0f, -25.0f, 3, 4}, {0x801E37C0, 1, 0x801E6D78, 1, -20.0f, 40.0f, 2, 4}};
    for (const auto& m : members) {
        const eo::TimerLerpGateRow* row = testbench::row_at(rows::timer_lerp_gate, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 96) << std::hex << m.handler;
        EXPECT_EQ(row->key_a, 3u) << std::hex << m.handler;
        EXPECT_EQ(row->key_b, m.key_b) << std::hex << m.handler;
        EXPECT_EQ(row->seconds, 7.5f) << std::hex << m.handler;
        EXPECT_EQ(row->divisor, m.divisor) << std::hex << m.handler;
        testbench::expect_float_source(row->span, testbench::LiteralFloat{7.5f}, m.handler, "span", 0);
        EXPECT_EQ(row->scale, m.scale) << std::hex << m.handler;
        testbench::expect_float_source(row->offset, testbench::LiteralFloat{m.offset}, m.handler, "offset", 0);
        EXPECT_FALSE(row->actor) << std::hex << m.handler;
        EXPECT_EQ(row->index, m.object) << std::hex << m.handler;
        EXPECT_EQ(row->field, 0x4u) << std::hex << m.handler;
        EXPECT_EQ(row->sound, 0u) << std::hex << m.handler;
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

// The light sweep 0x801E2E84 calls step_light_sweep (0x801E2CF8) and returns
// 5; the pulse reset 0x801E3ED8 calls reset_colour_pulse (0x801E3CA4) and
// returns 2.
TEST(FamilyOraclesA096, LightSweepAndPulseResetSteps) {
    const struct {
        uint32_t handler, function;
        int32_t n;
    } members[] = {{0x801E2E84, 0x801E2CF8, 5}, {0x801E3ED8, 0x801E3CA4, 2}};
    for (const auto& m : members) {
        const eo::CallStepRow* row = testbench::row_at(rows::call_step, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->function, m.function) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section96
