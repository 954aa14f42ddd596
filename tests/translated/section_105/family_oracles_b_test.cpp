// Section 105's family oracle (second group): the grey pulse's reset, the
// member of the module word pair routines that stores 0 twice, as its
// description gives it. The family harness takes what it expects from the
// rows; these literals do not, so a wrong cell in this row fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/module_word_pair_routine.h"
#include "velquora/event_overlay/section_105_rows.h"

namespace section105 {
namespace {

namespace rows = velquora::event_overlay::section_105;
namespace eo = velquora::event_overlay;

// The pulse reset 0x801E3F28 sets s105_fade_step (section offset 0x66FC)
// and s105_fade_phase (0x6700) to 0; the section lies at 0x801E1BE0.
TEST(FamilyOraclesB105, GreyPulseReset) {
    const eo::ModuleFlagPairRow* row = testbench::row_at(rows::module_word_pair_routine, 0x801E3F28);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 105);
    EXPECT_EQ(std::vector<uint32_t>(row->words, row->words + 2), (std::vector<uint32_t>{0x801E1BE0u + 0x66FC, 0x801E1BE0u + 0x6700}));
    EXPECT_EQ(std::vector<uint32_t>(row->values, row->values + 2), (std::vector<uint32_t>{0, 0}));
}

}  // namespace
}  // namespace section105
