// Section 120's module layout: its table record at the event overlay slot
// with both halves' 331 functions, the 54 pointer runs (430 words) inside the
// data, the descriptors, wait lists, messages, module words and floats in
// the data between them, and the four words past the image that loading
// leaves alone.
#include <gtest/gtest.h>

#include "module_layout.h"
#include "section120_fixture.h"
#include "zephr/sections.h"

namespace section120 {
namespace {

class ModuleLayout : public Section120Test {};

bool in_pointer_run(uint32_t offset) {
    for (const layout::PointerRun& run : layout::pointer_runs)
        if (offset >= run.offset && offset < run.offset + 4 * run.words) return true;
    return false;
}

TEST_F(ModuleLayout, SectionRecordSpansCodeAndDataAtTheEventOverlaySlot) {
    const ::CodeSection& record = code_section(section);
    EXPECT_EQ(record.ram, 0x801E1BE0u);
    EXPECT_EQ(record.rom, 0x7A0BC0u);
    EXPECT_EQ(record.size, 0x7130u);
    EXPECT_EQ(record.num_functions, 331u);
    EXPECT_EQ(section_at(at(0x712C)), section);
    EXPECT_NE(section_at(at(0x7130)), section);
}

TEST_F(ModuleLayout, PointerRunsLieInTheDataWithoutOverlapping) {
    uint32_t words = 0, end = layout::code_end;
    EXPECT_EQ(std::size(layout::pointer_runs), 54u);
    for (const layout::PointerRun& run : layout::pointer_runs) {
        EXPECT_GE(run.offset, end) << std::hex << run.offset;
        EXPECT_EQ(run.offset % 4, 0u);
        end = run.offset + 4 * run.words;
        words += run.words;
    }
    EXPECT_LE(end, layout::image_size);
    EXPECT_EQ(words, 430u);
}

TEST_F(ModuleLayout, DataOfTheHandlersFallsBetweenTheRuns) {
    for (uint32_t w : layout::module_words) {
        EXPECT_FALSE(in_pointer_run(w)) << std::hex << w;
        EXPECT_GE(w, layout::code_end);
    }
    uint32_t list_end = 0;
    for (const layout::WaitList& list : layout::wait_lists) {
        EXPECT_GE(list.offset, list_end) << std::hex << list.offset << " overlaps the list before";
        list_end = list.offset + 12 * list.count;
        for (uint32_t i = 0; i < 12 * list.count; i += 4) EXPECT_FALSE(in_pointer_run(list.offset + i)) << std::hex << list.offset;
    }
    for (uint32_t m : layout::messages) {
        EXPECT_GE(m, layout::code_end);
        EXPECT_LT(m, layout::pointer_runs[0].offset);
    }
    // A descriptor's words +0x4 and +0xC are pointer words (into sections 3 and 11), +0x0 and +0x8 are not.
    for (uint32_t d : {0x6508u, 0x6528u, 0x67C0u, 0x67E0u}) {
        EXPECT_TRUE(in_pointer_run(d + 0xC)) << std::hex << d;
        EXPECT_FALSE(in_pointer_run(d)) << std::hex << d;
    }
    for (uint32_t d : {0x6518u, 0x67D0u}) {
        EXPECT_TRUE(in_pointer_run(d + 0x4)) << std::hex << d;
        EXPECT_TRUE(in_pointer_run(d + 0xC)) << std::hex << d;
    }
    EXPECT_GT(layout::floats_start, layout::pointer_runs[std::size(layout::pointer_runs) - 1].offset);
    EXPECT_LE(layout::floats_end, layout::image_size);
}

TEST_F(ModuleLayout, LoadingLeavesTheWordsPastTheImage) {
    for (uint32_t a = at(layout::image_size); a < at(layout::past_image_end); a += 4) mem.write_u32(a, 0xAB000000u | a);
    load_section(section);
    for (uint32_t a = at(layout::image_size); a < at(layout::past_image_end); a += 4) EXPECT_EQ(mem.u32(a), 0xAB000000u | a);
    EXPECT_EQ(section_at(0x801E1BE0), section);
}

TEST_F(ModuleLayout, SyntheticImageIsTypedByTheLayout) {
    EXPECT_EQ(mem.u32(at(0x5BA4)), sentinel(at(0x5BA4)));
    EXPECT_EQ(mem.u32(at(0x6478)), base);
    EXPECT_EQ(mem.u32(at(0x7044)), base + 0x10 * 429);
    EXPECT_EQ(mem.f32(at(0x7054)), 1000.25f);
    EXPECT_EQ(mem.u32(at(0x713C)), sentinel(at(0x713C)));
}

}  // namespace
}  // namespace section120
