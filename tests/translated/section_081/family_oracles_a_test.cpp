// Section 81's family oracles (group a): the three clock-gated white fades
// with a colour transition, as their handlers' descriptions give them. The
// family harness takes what it expects from the rows; these literals do
// not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_fade_color_transition.h"
#include "velquora/event_overlay/section_081_rows.h"

namespace section81 {
namespace {

namespace rows = velquora::event_overlay::section_81;
namespace eo = velquora::event_overlay;

// Each fades with (255, 255, 255) over 30. 0x801E6C10: at 3,000,000 us, mode
// 2, start_color_transition from (255, 255, 255, 0) to (255, 255, 255, 127)
// over 30; 8 / 9. 0x801E6D14: at 8,000,000 us, mode 1, set_color_transition
// from (255, 255, 255, 127) to (255, 255, 255, 0) over 30; 10 / 11.
// 0x801E6E10: at 10,000,000 us, mode 2, clear_color_transition; 12 / 13.
TEST(FamilyOraclesA081, ClockGatedFadesWithAColourTransition) {
    using T = eo::ClockFadeColorTransitionRow::Transition;
    const struct {
        uint32_t handler, clock_us, mode;
        T transition;
        std::vector<uint32_t> from, to;
        uint32_t length;
        int32_t own, next;
    } members[] = {
        {0x801E6C10, 3'000'000, 2, T::start, {255, 255, 255, 0}, {255, 255, 255, 127}, 30, 8, 9},
        {0x801E6D14, 8'000'000, 1, T::set, {255, 255, 255, 127}, {255, 255, 255, 0}, 30, 10, 11},
        {0x801E6E10, 10'000'000, 2, T::clear, {}, {}, 0, 12, 13},
    };
    for (const auto& m : members) {
        const eo::ClockFadeColorTransitionRow* row = testbench::row_at(rows::clock_fade_color_transition, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        EXPECT_EQ(std::vector<uint32_t>(row->color, row->color + 3), (std::vector<uint32_t>{255, 255, 255})) << std::hex << m.handler;
        EXPECT_EQ(row->duration, 30u) << std::hex << m.handler;
        EXPECT_EQ(row->mode, m.mode) << std::hex << m.handler;
        EXPECT_EQ(row->transition, m.transition) << std::hex << m.handler;
        if (m.transition != T::clear) {
            EXPECT_EQ(std::vector<uint32_t>(row->from, row->from + 4), m.from) << std::hex << m.handler;
            EXPECT_EQ(std::vector<uint32_t>(row->to, row->to + 4), m.to) << std::hex << m.handler;
            EXPECT_EQ(row->length, m.length) << std::hex << m.handler;
        }
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section81
