// Section 108's family oracles (group c): the clock-timed effect-a spawns
// of the effect-spawn machine, as their handlers' descriptions give them.
// The family harness takes what it expects from the rows; these literals do
// not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_effects.h"
#include "velquora/event_overlay/section_108_rows.h"

namespace section108 {
namespace {

namespace rows = velquora::event_overlay::section_108;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::module_float;

// The section's load address: its floats are named by their offsets.
constexpr uint32_t m = 0x801E1BE0;

// State 4, 0x801E3CE8 (the family's first member): clock wait 1,000,000 us,
// effect (-46.0, -23.0, 35.0, 338.0, 122.0, 22.0, 3.0, 3.0; 20); 4, or 5.
// State 8, 0x801E3F18: the effect (-48.0, -28.0, 12.0, 338.0, 122.0, 0.0,
// 4.0, 4.0; 20) with no wait; 9.
// State 22, 0x801E45FC: clock wait 21,200,000 us, two effects ([+0x6C94],
// [+0x6C98], 544.0, 0.0, 158.0, 0.0, 3.0, 3.0; 20) and ([+0x6C9C], 804.0,
// 544.0, 0.0, 158.0, 0.0, 3.0, 3.0; 20); 22, or 23.
TEST(FamilyOraclesC108, ClockEffectA) {
    const struct {
        uint32_t handler;
        bool timed;
        uint32_t microseconds;
        std::vector<std::vector<F>> effects;
        int32_t own, next;
    } members[] = {
        {0x801E3CE8, true, 1000000,
         {{F{-46.0f}, F{-23.0f}, F{35.0f}, F{338.0f}, F{122.0f}, F{22.0f}, F{3.0f}, F{3.0f}}}, 4, 5},
        {0x801E3F18, false, 0, {{F{-48.0f}, F{-28.0f}, F{12.0f}, F{338.0f}, F{122.0f}, F{0.0f}, F{4.0f}, F{4.0f}}}, 8, 9},
        {0x801E45FC, true, 21200000,
         {{module_float(m + 0x6C94), module_float(m + 0x6C98), F{544.0f}, F{0.0f}, F{158.0f}, F{0.0f}, F{3.0f}, F{3.0f}},
          {module_float(m + 0x6C9C), F{804.0f}, F{544.0f}, F{0.0f}, F{158.0f}, F{0.0f}, F{3.0f}, F{3.0f}}},
         22, 23},
    };
    for (const auto& e : members) {
        const eo::ClockEffectARow* row = testbench::row_at(rows::clock_effect_a, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 108) << std::hex << e.handler;
        EXPECT_EQ(row->timed, e.timed) << std::hex << e.handler;
        if (e.timed) {
            EXPECT_EQ(row->microseconds, e.microseconds) << std::hex << e.handler;
        }
        ASSERT_EQ(row->effect_count, e.effects.size()) << std::hex << e.handler;
        for (size_t i = 0; i < e.effects.size(); ++i) {
            testbench::expect_float_sources(row->effects[i].floats, 8, e.effects[i], e.handler, "effect");
            EXPECT_EQ(row->effects[i].count, 20u) << std::hex << e.handler << " effect " << i;
        }
        EXPECT_EQ(row->own, e.own) << std::hex << e.handler;
        EXPECT_EQ(row->next, e.next) << std::hex << e.handler;
    }
}

}  // namespace
}  // namespace section108
