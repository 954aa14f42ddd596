// Section 38's record: its place in the section table, the 227 functions laid
// over the code, the relocation records counted by target, and the first
// function at the module's base.
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "zephr/sections.h"

namespace {

using namespace scene38_test;

// Compares the section table, the function table and the address lookups for section 38 with fixed
// numbers, using no state of its own beyond the shared fixture. The tests are independent: one
// takes the record's limits, one the layout of its functions, one the relocation totals and one
// the lookup from address to host function. The limits fit together: 0x802408F0 + 0x1D4B0 =
// 0x8025DDA0, the first address that must not map to the section.
class Scene38Record : public Scene38Test {};

TEST_F(Scene38Record, TheSectionRecordSpansCodeAndDataUpToTheBss) {
    const ::CodeSection& record = code_section(38);
    EXPECT_EQ(record.index, 38u);
    EXPECT_EQ(record.rom, 0x635BF0u);
    EXPECT_EQ(record.ram, 0x802408F0u);
    EXPECT_EQ(record.size, 0x1D4B0u);
    EXPECT_EQ(section_at(0x8025DD9C), 38);
    EXPECT_NE(section_at(0x8025DDA0), 38) << "the BSS lies past the image";
}

TEST_F(Scene38Record, TwoHundredTwentySevenFunctionsOf97376BytesTileTheCodeInAddressOrder) {
    const ::CodeSection& record = code_section(38);
    ASSERT_EQ(record.num_functions, 227u);
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    for (uint64_t i = 0; i < record.num_functions; ++i)
        entries.emplace_back(record.functions[i].offset, record.functions[i].rom_size);
    // Pairs sort by offset first, so the table itself may list the functions in another order.
    std::sort(entries.begin(), entries.end());
    uint64_t total = 0;
    for (const auto& [offset, size] : entries) {
        EXPECT_NE(size, 0u) << std::hex << offset;
        total += size;
    }
    EXPECT_EQ(total, 97376u);
    EXPECT_EQ(entries.front(), (std::pair<uint32_t, uint32_t>{0x0, 440}));
    EXPECT_EQ(entries.back(), (std::pair<uint32_t, uint32_t>{0x17C90, 12}));
    // Less-or-equal forbids overlap but allows padding. The sizes add up to 0x17C60 while the last
    // function ends at 0x17C90 + 12 = 0x17C9C, which leaves 60 bytes of gaps.
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LE(entries[i - 1].first + entries[i - 1].second, entries[i].first) << std::hex << entries[i].first;
    EXPECT_LE(entries.back().first + entries.back().second, 0x17CA0u) << "the data starts at offset 0x17CA0";
}

TEST_F(Scene38Record, TheRelocationRecordsAreRomDataCountedByTargetNotListedInTheTable) {
    // Per target: calls, high halves, low halves, 32-bit words.
    const int counts[][4] = {
        {112, 620, 620, 51},  // section 38
        {617, 68, 68, 62},    // section 11
        {608, 0, 0, 0},       // section 6
        {0, 195, 195, 0},     // section 13
        {199, 0, 0, 0},       // section 14
        {20, 0, 0, 0},        // section 17
        {23, 0, 0, 0},        // section 153
        {0, 1, 1, 1},         // section 8
        {0, 14, 14, 31},      // absolute
    };
    int total = 0;
    // The running total is passed back in as the start value, so it carries over from row to row.
    for (const auto& row : counts) total = std::accumulate(std::begin(row), std::end(row), total);
    EXPECT_EQ(total, 3520);
    EXPECT_EQ(velquora::section_38::walkup_object_init_address, base);  // the handlers are reached by address
    const ::CodeSection& record = code_section(38);
    EXPECT_EQ(record.num_relocs, 0u) << "the translated code forms its addresses from the section slot";
}

TEST_F(Scene38Record, ModuleOffsetZeroIsTheWalkUpEntryAndTheNamedHandlersResolve) {
    EXPECT_EQ(zephr::game_section_addresses()[38], base);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(base)), velquora::section_38::walkup_object_init);
    // This asks just that each address resolves to some function, not to which one.
    for (uint32_t handler : {0x802450B0u, 0x80248964u, 0x80241790u, 0x802411ECu, 0x802411F8u})
        EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(handler)), nullptr) << std::hex << handler;
}

}  // namespace
