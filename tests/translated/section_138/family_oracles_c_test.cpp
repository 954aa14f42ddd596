// Section 138's family oracles (group c): the two blinker steps, as their
// handlers' descriptions give them. The family harness takes what it
// expects from the rows; these literals do not, so a wrong cell in one of
// these rows fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/byte_ramp_pulse_step.h"
#include "velquora/event_overlay/section_138_rows.h"

namespace section138 {
namespace {

namespace rows = velquora::event_overlay::section_138;
namespace eo = velquora::event_overlay;

// ev138_blink_a_step 0x801E3AC4 (the family's first member): counter
// 0x801E72DC, flag 0x801E72E0, set object 6; ev138_blink_b_step 0x801E3CA8:
// counter 0x801E72E4, flag 0x801E72E8, set object 7. Both: x = c / 30.0,
// the alpha byte +0x4B = x * 255.0 rising (x * -255.0 + 255.0 falling), the
// flag toggled and the counter restarted once it reaches 31.
TEST(FamilyOraclesC138, BlinkerSteps) {
    const struct {
        uint32_t handler, counter, flag, element;
    } members[] = {{0x801E3AC4, 0x801E72DC, 0x801E72E0, 6}, {0x801E3CA8, 0x801E72E4, 0x801E72E8, 7}};
    for (const auto& e : members) {
        const eo::ByteRampPulseStepRow* row = testbench::row_at(rows::byte_ramp_pulse_step, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 138) << std::hex << e.handler;
        EXPECT_EQ(row->step_word, e.counter) << std::hex << e.handler;
        EXPECT_EQ(row->direction_word, e.flag) << std::hex << e.handler;
        EXPECT_EQ(row->period, 31) << std::hex << e.handler;
        EXPECT_EQ(row->divisor, 30.0f) << std::hex << e.handler;
        EXPECT_EQ(row->scale, 255.0f) << std::hex << e.handler;
        EXPECT_EQ(row->element, e.element) << std::hex << e.handler;
        EXPECT_EQ(row->offset, 0x4Bu) << std::hex << e.handler;
    }
}

}  // namespace
}  // namespace section138
