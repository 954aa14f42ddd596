// Section 144's family oracle (second group): the ambient pulse routine, a
// second member of its family, as its description gives it. The family
// harness takes what it expects from the rows; this literal does not, so a
// wrong cell in this row fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/counter_flag_ambient_pulse.h"
#include "velquora/event_overlay/section_144_rows.h"

namespace section144 {
namespace {

namespace rows = velquora::event_overlay::section_144;
namespace eo = velquora::event_overlay;

// ev144_pulse_ambient (0x801E3A10): the pulse on the counter 0x801E9248,
// the rising flag 0x801E924C and the colour floats from 0x801E9250.
TEST(FamilyOraclesB144, AmbientPulse) {
    const eo::CounterFlagAmbientPulseRow* row = testbench::row_at(rows::counter_flag_ambient_pulse, 0x801E3A10);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 144);
    EXPECT_EQ(row->counter, 0x801E9248u);
    EXPECT_EQ(row->flag, 0x801E924Cu);
    EXPECT_EQ(row->colours, 0x801E9250u);
}

}  // namespace
}  // namespace section144
