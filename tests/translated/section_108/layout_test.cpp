// Section 108's section record: its place in the ROM and the event slot, its
// 258 functions end to end over the code up to 0x801E7C64 with the data to
// +0x6D80 after them, each registered under the name its address and ROM
// offset give; and the slot handed to section 102, after which the lookup
// finds 102's function at the slot's start and none at an address only 108 has.
#include <gtest/gtest.h>

#include "section108_fixture.h"
#include "testbench/code_section_layout.h"
#include "velquora/section_102.h"
#include "zephr/func.h"

namespace section108 {
namespace {

using Layout108 = Section108Test;

TEST_F(Layout108, RecordPlacesTheSectionAndItsFunctionsEndToEnd) {
    const ::CodeSection& record = code_section(section);
    EXPECT_EQ(record.rom, 0x782030u);
    EXPECT_EQ(record.ram, 0x801E1BE0u);
    EXPECT_EQ(record.size, 0x6D80u);
    ASSERT_EQ(record.num_functions, 258u);
    const uint32_t next = testbench::expect_functions_end_to_end(record);
    EXPECT_EQ(record.ram + next, 0x801E7C64u);  // the code end, where the data begins
    EXPECT_EQ(next, 0x6084u);
}

TEST_F(Layout108, LookupFindsTheFunctionNamedByAddressAndRomOffset) {
    const struct {
        uint32_t address;
        zephr_func_t* function;
    } cases[] = {
        {0x801E1BE0, func_801E1BE0_782030},  // the first
        {0x801E2BE0, func_801E2BE0_783030},  // the light sweep routine
        {0x801E3B04, func_801E3B04_783F54},  // the column step routine
        {0x801E4950, func_801E4950_784DA0},  // the three-model machine's state 1
        {0x801E5910, func_801E5910_785D60},  // actor 1's first state
        {0x801E5F40, func_801E5F40_786390},  // actor 2's first state
        {0x801E71C0, func_801E71C0_787610},  // the screen-fade machine's first state
        {0x801E7C54, func_801E7C54_7880A4},  // the last
    };
    for (const auto& c : cases)
        EXPECT_EQ(zephr::get_function(static_cast<int32_t>(c.address)), c.function) << std::hex << c.address;
}

TEST_F(Layout108, AfterTheSlotGoesToSection102ItsOwnFunctionAnswers) {
    load_section(102);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x801E1BE0u)), func_801E1BE0_771B10);
    // 0x801E1C3C is 108's second function; section 102 has none there.
    EXPECT_EXIT(zephr::get_function(static_cast<int32_t>(0x801E1C3Cu)), ::testing::ExitedWithCode(1),
                "Failed to find function at 0x801E1C3C");
}

}  // namespace
}  // namespace section108
