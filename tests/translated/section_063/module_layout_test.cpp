// Section 63's module: its table record (code and stored data at the event
// overlay slot), the 608 handlers laid end to end over the code, the names
// its jump-table handlers carry, the synthetic image typed by the layout,
// and the words past the image that loading leaves alone.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"

namespace section63 {
namespace {

class ModuleLayout : public Section63Test {};

TEST_F(ModuleLayout, SectionRecordSpansCodeAndStoredDataAtTheEventOverlaySlot) {
    const ::CodeSection& record = code_section(63);
    EXPECT_EQ(record.rom, 0x6D0BE0u);
    EXPECT_EQ(record.ram, 0x801E1BE0u);
    EXPECT_EQ(record.size, 0x1B840u);
    EXPECT_EQ(record.index, 63u);
    // The range is half-open: 0x1B83C is the image's last word and still maps to section 63, while
    // 0x1B840, the first offset past it, must not.
    EXPECT_EQ(section_at(0x801E1BE0 + 0x1B83C), 63);
    EXPECT_NE(section_at(0x801E1BE0 + 0x1B840), 63);
}

TEST_F(ModuleLayout, SixHundredEightHandlersTileTheCode) {
    const ::CodeSection& record = code_section(63);
    ASSERT_EQ(record.num_functions, 608u);
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    for (uint64_t i = 0; i < record.num_functions; ++i)
        entries.emplace_back(record.functions[i].offset, record.functions[i].rom_size);
    // Sorting by offset makes the walk independent of the record's own order. An entry must then
    // start exactly where the one before it ended, which rules out gaps and overlaps alike.
    std::sort(entries.begin(), entries.end());
    uint32_t next = 0;
    for (const auto& [offset, size] : entries) {
        EXPECT_EQ(offset, next) << std::hex << offset;
        EXPECT_NE(size, 0u) << std::hex << offset;
        next = offset + size;
    }
    EXPECT_EQ(next, 0x18604u);
    EXPECT_EQ(entries.back(), (std::pair<uint32_t, uint32_t>{0x185F4, 16}));
    EXPECT_EQ(entries.front().first, 0u);  // the first handler sits at the base itself
    // The three handlers that typewriters and a message cue run.
    for (const uint32_t handler : {0x801E2074u, 0x801EF8A4u, 0x801E8910u})
        EXPECT_TRUE(std::binary_search(entries.begin(), entries.end(), std::pair<uint32_t, uint32_t>{handler - 0x801E1BE0, 0},
                                       [](const auto& a, const auto& b) { return a.first < b.first; }))
            << std::hex << handler;
}

TEST_F(ModuleLayout, HandlerNamesCarryTheGuestAddressAndTheRomOffset) {
    // The names the jump-table handlers pass to switch_error.
    const struct {
        uint32_t address;
        const char* name;
        zephr_func_t* declared;
    } names[] = {
        {0x801E53C0, "func_801E53C0_6D43C0", func_801E53C0_6D43C0}, {0x801E6950, "func_801E6950_6D5950", func_801E6950_6D5950},
        {0x801E6C80, "func_801E6C80_6D5C80", func_801E6C80_6D5C80}, {0x801E8324, "func_801E8324_6D7324", func_801E8324_6D7324},
        {0x801F26C0, "func_801F26C0_6E16C0", func_801F26C0_6E16C0},
    };
    for (const auto& n : names) {
        char formed[32];
        // The constant is the record's ram minus its rom, 0x801E1BE0 - 0x6D0BE0 = 0x7FB11000, so
        // address 0x801E53C0 gives 0x6D43C0. The text needs 20 characters and a terminator, which
        // fits the 32 bytes.
        std::snprintf(formed, sizeof formed, "func_%08X_%06X", n.address, n.address - 0x7FB11000u);
        EXPECT_EQ(std::string(formed), n.name);
        EXPECT_EQ(zephr::get_function(static_cast<int32_t>(n.address)), n.declared) << n.name;
    }
}

TEST_F(ModuleLayout, SyntheticImageIsTypedByTheLayout) {
    EXPECT_EQ(mem.u32(data(0x18604)), 0x63018604u);
    EXPECT_EQ(mem.u32(data(0x1B83C)), 0x6301B83Cu);
    EXPECT_EQ(mem.u32(data(0x18638)), 0x801E1BE0u);
    // Pointer words are numbered from 0: two lone words, then 34 rows, so the last row is number
    // 35 and points 0x10 * 35 bytes into the code. Counting on through the five jump tables makes
    // 0x1B378 number 40.
    EXPECT_EQ(mem.u32(data(0x187E8)), 0x801E1BE0u + 0x10 * 35);
    EXPECT_EQ(mem.u32(data(0x1B378)), 0x801E1BE0u + 0x10 * 40);
    std::vector<float> floats;
    for (uint32_t offset : layout::f32_words) floats.push_back(mem.f32(data(offset)));
    // After the sort equal values are neighbours, so adjacent_find sees any duplicate. With
    // duplicates, a handler reading the wrong word could still give the expected result.
    std::sort(floats.begin(), floats.end());
    EXPECT_EQ(std::adjacent_find(floats.begin(), floats.end()), floats.end()) << "f32 words not distinct";
    for (uint32_t offset : layout::f64_words) {
        const double value = mem.f64(data(offset));
        // The round trip through float has to change the value, so that narrowing one of these
        // words loses something.
        EXPECT_NE(static_cast<double>(static_cast<float>(value)), value) << std::hex << offset;
    }
    for (uint32_t o = layout::image_end; o < layout::variables_end; ++o) ASSERT_EQ(mem.u8(data(o)), 0xCDu) << std::hex << o;
}

TEST_F(ModuleLayout, LoadingLeavesTheWordsPastTheImage) {
    // Every word gets a value of its own, 0xAB01B840 for the first, so a clear or a misplaced copy
    // shows. Section 63 has to be loaded last, because the final check expects it at the base.
    for (uint32_t o = layout::image_end; o < layout::variables_end; o += 4) mem.write_u32(data(o), 0xAB000000u | o);
    load_section(60);
    load_section(63);
    for (uint32_t o = layout::image_end; o < layout::variables_end; o += 4) EXPECT_EQ(mem.u32(data(o)), 0xAB000000u | o);
    EXPECT_EQ(section_at(0x801E1BE0), 63);
}

}  // namespace
}  // namespace section63
