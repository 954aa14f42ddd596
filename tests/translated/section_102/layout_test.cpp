// Section 102's section record: its place in the ROM and the event slot, its
// 429 functions end to end over the code up to 0x801E9DE8 with the data to
// +0x97F0 after them, each registered under the name its address and ROM
// offset give; and the slot handed to section 105, after which the lookup
// finds 105's function at the slot's start and none at an address only 102 has.
#include <gtest/gtest.h>

#include "section102_fixture.h"
#include "testbench/code_section_layout.h"
#include "velquora/section_105.h"
#include "zephr/func.h"

namespace section102 {
namespace {

using Layout102 = Section102Test;

TEST_F(Layout102, RecordPlacesTheSectionAndItsFunctionsEndToEnd) {
    const ::CodeSection& record = code_section(section);
    EXPECT_EQ(record.rom, 0x771B10u);
    EXPECT_EQ(record.ram, 0x801E1BE0u);
    EXPECT_EQ(record.size, 0x97F0u);
    ASSERT_EQ(record.num_functions, 429u);
    const uint32_t next = testbench::expect_functions_end_to_end(record);
    EXPECT_EQ(record.ram + next, 0x801E9DE8u);  // the code end, where the data begins (+0x8208)
    EXPECT_EQ(next, 0x8208u);
}

TEST_F(Layout102, LookupFindsTheFunctionNamedByAddressAndRomOffset) {
    const struct {
        uint32_t address;
        zephr_func_t* function;
    } cases[] = {
        {0x801E1BE0, func_801E1BE0_771B10},  // the first
        {0x801E3B2C, func_801E3B2C_773A5C},  // the camera machine's last
        {0x801E3B78, func_801E3B78_773AA8},  // the light sweep step
        {0x801E561C, func_801E561C_77554C},  // the burst schedule
        {0x801E5FA8, func_801E5FA8_775ED8},  // the glow machine's last
    };
    for (const auto& c : cases)
        EXPECT_EQ(zephr::get_function(static_cast<int32_t>(c.address)), c.function) << std::hex << c.address;
}

TEST_F(Layout102, AfterTheSlotGoesToSection105ItsOwnFunctionAnswers) {
    load_section(105);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x801E1BE0u)), func_801E1BE0_77B300);
    // 0x801E1C44 is 102's second function; section 105 has none there.
    EXPECT_EXIT(zephr::get_function(static_cast<int32_t>(0x801E1C44u)), ::testing::ExitedWithCode(1),
                "Failed to find function at 0x801E1C44");
}

}  // namespace
}  // namespace section102
