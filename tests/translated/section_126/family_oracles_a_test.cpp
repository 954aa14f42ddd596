// Section 126's family oracles (group a): the flag-setting handler that
// starts the alpha pulse of element 0 and returns 3, as its handler's
// description gives it. The family harness takes what it expects from the
// rows; these literals do not, so a wrong cell in this row fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/module_flag_pair.h"
#include "velquora/event_overlay/section_126_rows.h"

namespace section126 {
namespace {

namespace rows = velquora::event_overlay::section_126;
namespace eo = velquora::event_overlay;

// 0x801E2E8C: the pulse's direction flag +0x2104 = 1, its step counter
// +0x2108 = 0 (module at 0x801E1BE0); returns 3.
TEST(FamilyOraclesA126, FlagPairThatStartsThePulse) {
    const eo::ModuleFlagPairRow* row = testbench::row_at(rows::module_flag_pair, 0x801E2E8C);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 126);
    EXPECT_EQ(std::vector<uint32_t>(row->words, row->words + 2), (std::vector<uint32_t>{0x801E3CE4, 0x801E3CE8}));
    EXPECT_EQ(std::vector<uint32_t>(row->values, row->values + 2), (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(row->n, 3);
}

}  // namespace
}  // namespace section126
