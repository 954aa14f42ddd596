// Section 120's family oracles (group a): the twin object set-up made from
// section 285's object descriptor and the module's ambient pulse step, as
// their handlers' descriptions give them. The family harness takes what it
// expects from the rows; these literals do not, so a wrong cell in one of
// these rows fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/section_120_rows.h"
#include "velquora/event_overlay/spawn_bank_object_by_descriptor.h"
#include "velquora/event_overlay/triangle_ambient_pulse.h"

namespace section120 {
namespace {

namespace rows = velquora::event_overlay::section_120;
namespace eo = velquora::event_overlay;

// 0x801E47A4, the twin of 0x801E26A4: create_object from 0x8038D840; object
// 0 gets bank 1123, entry 0; word +0x30 = 0x8017AE98; returns 2.
TEST(FamilyOraclesA120, TwinObjectSetUp) {
    const eo::SpawnBankObjectByDescriptorRow* row =
        testbench::row_at(rows::spawn_bank_object_by_descriptor, 0x801E47A4, [](const auto& r) { return r.spawn.address; });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->descriptor, 0x8038D840u);
    EXPECT_EQ(row->spawn.object, 0u);
    EXPECT_EQ(row->spawn.bank, 1123u);
    EXPECT_EQ(row->spawn.entry, 0u);
    EXPECT_EQ(row->spawn.render, 0x8017AE98u);
    EXPECT_EQ(row->spawn.n, 2);
}

// The ambient pulse step 0x801E2290 keeps its direction in +0x64A4 and its
// step count in +0x64A8 of the module loaded at 0x801E1BE0.
TEST(FamilyOraclesA120, AmbientPulseStep) {
    const eo::TriangleAmbientPulseRow* row = testbench::row_at(rows::triangle_ambient_pulse, 0x801E2290);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 120);
    EXPECT_EQ(row->direction_word, 0x801E8084u);
    EXPECT_EQ(row->step_word, 0x801E8088u);
}

}  // namespace
}  // namespace section120
