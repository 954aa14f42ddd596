// Section 108's family oracles (group a): the timed-message start of state
// 24 with a sound after it, the family's member in this section, as its
// handler's description gives it. The family harness takes what it expects
// from the rows; these literals do not, so a wrong cell in this row fails
// here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/message_start_sound.h"
#include "velquora/event_overlay/section_108_rows.h"

namespace section108 {
namespace {

namespace rows = velquora::event_overlay::section_108;
namespace eo = velquora::event_overlay;

// 0x801E790C: start_timed_message with delay 0.0 s and the message at module
// offset 0x6290 (0x801E7E70 with the module at 0x801E1BE0), then sound 8;
// returns 25.
TEST(FamilyOraclesA108, MessageStartWithASound) {
    const eo::MessageStartSoundRow* row = testbench::row_at(rows::message_start_sound, 0x801E790C);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 108);
    EXPECT_EQ(row->delay, 0.0f);
    EXPECT_EQ(row->record, 0x801E7E70u);
    EXPECT_EQ(row->sound, 8u);
    EXPECT_EQ(row->n, 25);
}

}  // namespace
}  // namespace section108
