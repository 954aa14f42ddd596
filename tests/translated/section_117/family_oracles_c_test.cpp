// Section 117's family oracles (group c): the machine-slot gate, the
// family's one member, as its handler's description gives it. The family
// harness takes what it expects from the row; these literals do not, so a
// wrong cell in this row fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/section_117_rows.h"

namespace section117 {
namespace {

namespace rows = velquora::event_overlay::section_117;
namespace eo = velquora::event_overlay;

// func_801E2080_794D50, a track-state gate without waits: track 4, machine
// 2, threshold 38, no action; 14, then 15.
TEST(FamilyOraclesC117, MachineSlotGate) {
    const eo::TrackGateRow* row = testbench::row_at(rows::machine_slot_gate, 0x801E2080);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->track, 4u);
    EXPECT_EQ(row->machine, 2u);
    EXPECT_EQ(row->threshold, 38);
    EXPECT_EQ(row->n, 14);
}

}  // namespace
}  // namespace section117
