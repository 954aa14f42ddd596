// Section 141's family oracles (group c): the object-6 and object-7 alpha
// pulse steps, as their handlers' descriptions give them. The family
// harness takes what it expects from the rows; these literals do not, so a
// wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/counter_flag_byte_ramp.h"
#include "velquora/event_overlay/section_141_rows.h"

namespace section141 {
namespace {

namespace rows = velquora::event_overlay::section_141;
namespace eo = velquora::event_overlay;

// The module's load address: its words are named by their offsets.
constexpr uint32_t m = 0x801E1BE0;

// func_801E33A4_7CB3C4, the object-6 pulse (the family's first member):
// counter +0x3C1C, flag +0x3C20, the alpha byte +0x4B of element 6;
// func_801E3588_7CB5A8, the object-7 pulse: counter +0x3C24, flag +0x3C28,
// element 7.
TEST(FamilyOraclesC141, AlphaPulseSteps) {
    const struct {
        uint32_t handler, counter, flag, element;
    } members[] = {{0x801E33A4, m + 0x3C1C, m + 0x3C20, 6}, {0x801E3588, m + 0x3C24, m + 0x3C28, 7}};
    for (const auto& e : members) {
        const eo::CounterFlagByteRampRow* row = testbench::row_at(rows::counter_flag_byte_ramp, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 141) << std::hex << e.handler;
        EXPECT_EQ(row->counter, e.counter) << std::hex << e.handler;
        EXPECT_EQ(row->flag, e.flag) << std::hex << e.handler;
        EXPECT_EQ(row->element, e.element) << std::hex << e.handler;
        EXPECT_EQ(row->offset, 0x4Bu) << std::hex << e.handler;
    }
}

}  // namespace
}  // namespace section141
