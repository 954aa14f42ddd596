// Section 129's family oracles (second group): the model steps, as their handlers' descriptions give them. The
// family harness takes what it expects from the rows; these literals do
// not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/model_step.h"
#include "velquora/event_overlay/section_129_rows.h"

namespace section129 {
namespace {

namespace rows = velquora::event_overlay::section_129;
namespace eo = velquora::event_overlay;
using testbench::row_at;

// +offset: section 129's module data at its load address 0x801E1BE0.
constexpr uint32_t m(uint32_t offset) { return 0x801E1BE0u + offset; }

// The first model step 0x801E560C: object 6, counter +0x828C (0 to 7),
// table +0x8840, bank 1133, forward. The backward one 0x801E685C: object 11,
// counter +0x8338, table +0x8860, bank 1132.
TEST(FamilyOraclesB129, ModelSteps) {
    const struct {
        uint32_t handler, element, step_word, table, bank;
        bool forward;
    } members[] = {{0x801E560C, 6, m(0x828C), m(0x8840), 1133, true}, {0x801E685C, 11, m(0x8338), m(0x8860), 1132, false}};
    for (const auto& x : members) {
        const eo::ModelStepRow* row = row_at(rows::model_step, x.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 129) << std::hex << x.handler;
        EXPECT_EQ(row->element, x.element) << std::hex << x.handler;
        EXPECT_EQ(row->step_word, x.step_word) << std::hex << x.handler;
        EXPECT_EQ(row->table, x.table) << std::hex << x.handler;
        EXPECT_EQ(row->bank, x.bank) << std::hex << x.handler;
        EXPECT_EQ(row->length, 8) << std::hex << x.handler;
        EXPECT_EQ(row->forward, x.forward) << std::hex << x.handler;
    }
}

}  // namespace
}  // namespace section129
