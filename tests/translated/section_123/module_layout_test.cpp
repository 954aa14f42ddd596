// Section 123's module layout: its table record at the event overlay slot
// with all 427 functions, the 40 pointer runs (496 words) inside the data, and
// the data of the handlers between them: the messages, the tile values, the
// module words, the wait lists and the floats, with the object descriptors
// in the data.
#include <gtest/gtest.h>

#include "module_layout.h"
#include "section123_fixture.h"
#include "zephr/sections.h"

namespace section123 {
namespace {

class ModuleLayout : public Section123Test {};

bool in_pointer_run(uint32_t offset) {
    for (const layout::Run& run : layout::pointer_runs)
        if (offset >= run.offset && offset < run.offset + 4 * run.words) return true;
    return false;
}

TEST_F(ModuleLayout, SectionRecordSpansCodeAndDataAtTheEventOverlaySlot) {
    const ::CodeSection& record = code_section(section);
    EXPECT_EQ(record.ram, 0x801E1BE0u);
    EXPECT_EQ(record.rom, 0x7A7CF0u);
    EXPECT_EQ(record.size, 0x97F0u);
    EXPECT_EQ(record.num_functions, 427u);
    EXPECT_EQ(section_at(at(0x97EC)), section);
    EXPECT_NE(section_at(at(0x97F0)), section);
}

TEST_F(ModuleLayout, PointerRunsLieInTheDataInOrderWithoutOverlapping) {
    uint32_t words = 0, end = layout::code_end;
    EXPECT_EQ(std::size(layout::pointer_runs), 40u);
    for (const layout::Run& run : layout::pointer_runs) {
        EXPECT_GE(run.offset, end) << std::hex << run.offset;
        EXPECT_EQ(run.offset % 4, 0u);
        end = run.offset + 4 * run.words;
        words += run.words;
    }
    EXPECT_LE(end, layout::floats_first);
    EXPECT_EQ(words, 496u);
}

TEST_F(ModuleLayout, DataOfTheHandlersFallsBetweenTheRuns) {
    for (uint32_t m : layout::messages) {
        EXPECT_GE(m, layout::code_end);
        EXPECT_LT(m, layout::pointer_runs[0].offset);
    }
    for (uint32_t i = 0; i < 16; i += 4) EXPECT_FALSE(in_pointer_run(layout::tile_values + i));
    for (uint32_t d : layout::descriptors) {
        EXPECT_GE(d, layout::code_end) << std::hex << d;
        EXPECT_LT(d + 16, layout::floats_first) << std::hex << d;
    }
    for (uint32_t w : layout::module_words) EXPECT_FALSE(in_pointer_run(w)) << std::hex << w;
    for (uint32_t o = layout::waits_first; o < layout::waits_end; o += 4) EXPECT_FALSE(in_pointer_run(o)) << std::hex << o;
    for (uint32_t o = layout::floats_first; o <= layout::floats_end; o += 4) EXPECT_FALSE(in_pointer_run(o)) << std::hex << o;
    EXPECT_LT(layout::floats_end, layout::image_size);
}

}  // namespace
}  // namespace section123
