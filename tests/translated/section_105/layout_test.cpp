// Section 105's section record: its place in the ROM and the event slot, its
// 163 functions end to end over the code up to 0x801E7518 with the data to
// +0x6D30 after them, each registered under the name its address and ROM
// offset give, none of them a trap; and the section-address table, which holds the link address
// of every section the code reaches through another section's address.
#include <gtest/gtest.h>

#include <set>

#include "section105_fixture.h"
#include "testbench/code_section_layout.h"
#include "testbench/fakes.h"
#include "zephr/func.h"
#include "zephr/sections.h"

namespace section105 {
namespace {

using Layout105 = Section105Test;

TEST_F(Layout105, RecordPlacesTheSectionAndItsFunctionsEndToEnd) {
    const ::CodeSection& record = code_section(section);
    EXPECT_EQ(record.rom, 0x77B300u);
    EXPECT_EQ(record.ram, 0x801E1BE0u);
    EXPECT_EQ(record.size, 0x6D30u);
    ASSERT_EQ(record.num_functions, 163u);
    const uint32_t next = testbench::expect_functions_end_to_end(record);
    EXPECT_EQ(record.ram + next, 0x801E7518u);  // the code end, where the data begins (+0x5938)
    EXPECT_EQ(next, 0x5938u);
}

TEST_F(Layout105, LookupFindsTheFunctionNamedByAddressAndRomOffset) {
    const struct {
        uint32_t address;
        zephr_func_t* function;
    } cases[] = {
        {0x801E1BE0, func_801E1BE0_77B300},  // the first
        {0x801E2DC4, func_801E2DC4_77C4E4},  // the light sweep step
        {0x801E3F3C, func_801E3F3C_77D65C},  // the pulse step
        {0x801E41BC, func_801E41BC_77D8DC},  // the effect machine's predicate
        {0x801E7508, func_801E7508_780C28},  // the last
    };
    for (const auto& c : cases)
        EXPECT_EQ(zephr::get_function(static_cast<int32_t>(c.address)), c.function) << std::hex << c.address;
}

// A trap runs the stand-in mapped at its own address; a written function runs its own code.
TEST_F(Layout105, NoFunctionOfTheSectionIsATrap) {
    load_section(11);
    stand_in_event_services(*world);
    const ::CodeSection& record = code_section(section);
    std::set<uint32_t> written;
    for (uint64_t i = 0; i < record.num_functions; ++i) {
        const uint32_t address = base + record.functions[i].offset;
        world->clear_log();
        testbench::RecordingFake stand_in(address);
        ctx.r4 = 0;
        ctx.r5 = 0;
        record.functions[i].func(rdram(), &ctx);
        if (stand_in.calls().empty()) written.insert(address);
    }
    EXPECT_EQ(written.size(), 163u);
}

// The code reaches section 60's track-1 words through section 14's address
// and section 285's words through those of the object-type overlays, none of
// them loaded: the table holds their link addresses.
TEST_F(Layout105, UnloadedSectionsKeepTheirLinkAddresses) {
    const struct {
        uint32_t section, link;
    } cases[] = {{14, 0x801BF1A0}, {159, 0x8038CFC0}, {177, 0x8038CFC0}, {246, 0x8038CFC0}, {264, 0x8038CFC0}};
    for (const auto& c : cases) EXPECT_EQ(zephr::game_section_addresses()[c.section], c.link) << c.section;
}

}  // namespace
}  // namespace section105
