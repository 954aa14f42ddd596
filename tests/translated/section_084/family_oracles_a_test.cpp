// Section 84's family oracles (group a): for the clock-timed effects of the
// runtime's second effect family, the first handler of the table, one with
// two effects, the one with three effects and the one with a coloured effect,
// as their handlers' descriptions give them. The family harness takes what
// it expects from the rows; these literals do not, so a wrong cell in one
// of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_effect_b.h"
#include "velquora/event_overlay/section_084_rows.h"

namespace section84 {
namespace {

namespace rows = velquora::event_overlay::section_84;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::module_float;

struct LiteralEffect {
    uint32_t kind;
    std::vector<F> position;
    std::vector<uint32_t> rotation;
    std::vector<F> scales;
    std::vector<uint32_t> colors;  // colour A, then colour B
    uint32_t parameter, cycles;
};

// The module is loaded at 0x801E1BE0; [+X] is the float at 0x801E1BE0 + X.
// The table's first, 0x801E4148 at 12,133,333 us: kind 0 at (-10.0, 5.0,
// -39.0) turned (0, 326, 27), scales ([+0x12BC0], [+0x12BC4]), white on
// white, parameter 3, 1 cycle; 10 / 9.
// 0x801E4018 at 12.0 s: kind 0 at (-8.0, 12.0, -40.0) turned (0, 335, 31),
// scales ([+0x12BBC], [+0x12BBC]); kind 1 at (-1.0, 12.0, -39.0) turned (0,
// 346, 17), scales (0.5, 0.5); both white on white, parameter 3, 2 cycles;
// 9 / 8. 0x801E48E4 at 13.399999 s: kind 1 at (1.0, 6.0, -39.0) turned (0,
// 23, 0), ([+0x12BF4], [+0x12BF4]); kind 0 at (-4.0, 13.0, -40.0) turned (0,
// 31, 19), ([+0x12BF8], 0.5); kind 0 at (-4.0, 8.0, -40.0) turned (0, 7,
// 37), ([+0x12BFC], 0.5); white, 3, 2; 20 / 19. 0x801E4D64 at 12.8 s: kind
// 2 at (-6.0, 8.0, -39.0) turned (0, 0, 33), ([+0x12C14], [+0x12C18]),
// colour A (200, 100, 40), colour B white, 3, 1 cycle; 10 / 9.
TEST(FamilyOraclesA084, ClockTimedEffects) {
    const std::vector<uint32_t> white = {255, 255, 255, 255, 255, 255};
    const struct {
        uint32_t handler, clock_us;
        std::vector<LiteralEffect> effects;
        int32_t own, next;
    } members[] = {
        {0x801E4148,
         12'133'333,
         {{0, {F{-10.0f}, F{5.0f}, F{-39.0f}}, {0, 326, 27}, {module_float(0x801F47A0), module_float(0x801F47A4)}, white, 3, 1}},
         9, 10},
        {0x801E4018,
         12'000'000,
         {{0, {F{-8.0f}, F{12.0f}, F{-40.0f}}, {0, 335, 31}, {module_float(0x801F479C), module_float(0x801F479C)}, white, 3, 2},
          {1, {F{-1.0f}, F{12.0f}, F{-39.0f}}, {0, 346, 17}, {F{0.5f}, F{0.5f}}, white, 3, 2}},
         8, 9},
        {0x801E48E4,
         13'399'999,
         {{1, {F{1.0f}, F{6.0f}, F{-39.0f}}, {0, 23, 0}, {module_float(0x801F47D4), module_float(0x801F47D4)}, white, 3, 2},
          {0, {F{-4.0f}, F{13.0f}, F{-40.0f}}, {0, 31, 19}, {module_float(0x801F47D8), F{0.5f}}, white, 3, 2},
          {0, {F{-4.0f}, F{8.0f}, F{-40.0f}}, {0, 7, 37}, {module_float(0x801F47DC), F{0.5f}}, white, 3, 2}},
         19, 20},
        {0x801E4D64,
         12'800'000,
         {{2, {F{-6.0f}, F{8.0f}, F{-39.0f}}, {0, 0, 33}, {module_float(0x801F47F4), module_float(0x801F47F8)},
           {200, 100, 40, 255, 255, 255}, 3, 1}},
         9, 10},
    };
    for (const auto& m : members) {
        const eo::ClockEffectBRow* row = testbench::row_at(rows::clock_effect_b, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 84) << std::hex << m.handler;
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        ASSERT_EQ(row->effect_count, m.effects.size()) << std::hex << m.handler;
        for (size_t i = 0; i < m.effects.size(); ++i) {
            const eo::EffectB& e = row->effects[i];
            const LiteralEffect& x = m.effects[i];
            EXPECT_EQ(e.kind, x.kind) << std::hex << m.handler << " effect " << i;
            testbench::expect_float_sources(e.position, 3, x.position, m.handler, "position");
            EXPECT_EQ(std::vector<uint32_t>(e.rotation, e.rotation + 3), x.rotation) << std::hex << m.handler << " effect " << i;
            testbench::expect_float_sources(e.scale, 2, x.scales, m.handler, "scale");
            EXPECT_EQ(std::vector<uint32_t>(e.color, e.color + 6), x.colors) << std::hex << m.handler << " effect " << i;
            EXPECT_EQ(e.parameter, x.parameter) << std::hex << m.handler << " effect " << i;
            EXPECT_EQ(e.cycles, x.cycles) << std::hex << m.handler << " effect " << i;
        }
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section84
