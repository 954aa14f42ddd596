// Section 81's family oracles (group c): the scene-flag gates of the
// screen-fade machine, as their handlers' descriptions give them. The
// family harness takes what it expects from the rows; these literals do
// not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/scene_flag_query_gate.h"
#include "velquora/event_overlay/section_081_rows.h"

namespace section81 {
namespace {

namespace rows = velquora::event_overlay::section_81;
namespace eo = velquora::event_overlay;

// 0x801E6A44 (the family's first member): clock 1,000,000 us, no
// colour-transition test, unblock, the fade (0, 0, 0) for 30 in mode 2,
// sound 116; 0 / 1. 0x801E6CC0: no clock, the colour-transition test,
// unblock, no fade, no sound; 9 / 10. 0x801E6B78: the white fade (255, 255,
// 255) in mode 1; 6 / 7.
TEST(FamilyOraclesC081, SceneFlagGates) {
    const struct {
        uint32_t handler;
        bool clocked;
        uint32_t microseconds;
        bool transition, unblocks, fades;
        uint32_t color[3], mode, sound;
        int32_t own, next;
    } members[] = {{0x801E6A44, true, 1000000, false, true, true, {0, 0, 0}, 2, 116, 0, 1},
                   {0x801E6CC0, false, 0, true, true, false, {0, 0, 0}, 0, 0, 9, 10},
                   {0x801E6B78, false, 0, false, true, true, {255, 255, 255}, 1, 0, 6, 7}};
    for (const auto& e : members) {
        const eo::SceneFlagQueryGateRow* row = testbench::row_at(rows::scene_flag_query_gate, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->clocked, e.clocked) << std::hex << e.handler;
        if (e.clocked) {
            EXPECT_EQ(row->microseconds, e.microseconds) << std::hex << e.handler;
        }
        EXPECT_EQ(row->tests_transition, e.transition) << std::hex << e.handler;
        EXPECT_EQ(row->unblocks_input, e.unblocks) << std::hex << e.handler;
        EXPECT_EQ(row->fades, e.fades) << std::hex << e.handler;
        if (e.fades) {
            for (size_t c = 0; c < 3; ++c) EXPECT_EQ(row->color[c], e.color[c]) << std::hex << e.handler;
            EXPECT_EQ(row->duration, 30u) << std::hex << e.handler;
            EXPECT_EQ(row->mode, e.mode) << std::hex << e.handler;
        }
        EXPECT_EQ(row->sound, e.sound) << std::hex << e.handler;
        EXPECT_EQ(row->own, e.own) << std::hex << e.handler;
        EXPECT_EQ(row->next, e.next) << std::hex << e.handler;
    }
}

}  // namespace
}  // namespace section81
