// Section 114's family oracles (group a): the timed-message start with a
// sound after it, the family's member in this section, as its handler's
// description gives it. The family harness takes what it expects from the
// rows; these literals do not, so a wrong cell in this row fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/message_start_sound.h"
#include "velquora/event_overlay/section_114_rows.h"

namespace section114 {
namespace {

namespace rows = velquora::event_overlay::section_114;
namespace eo = velquora::event_overlay;

// 0x801E78C0: start_timed_message with delay 0.0 s and the message at module
// offset 0x72E0 (0x801E8EC0 with the module at 0x801E1BE0), then sound 123;
// returns 9.
TEST(FamilyOraclesA114, MessageStartWithASound) {
    const eo::MessageStartSoundRow* row = testbench::row_at(rows::message_start_sound, 0x801E78C0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 114);
    EXPECT_EQ(row->delay, 0.0f);
    EXPECT_EQ(row->record, 0x801E8EC0u);
    EXPECT_EQ(row->sound, 123u);
    EXPECT_EQ(row->n, 9);
}

}  // namespace
}  // namespace section114
