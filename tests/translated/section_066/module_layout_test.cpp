// Section 66's module layout: its table record (code and data at the event
// overlay slot), the 919 handlers laid end to end over the code, the pointer
// runs and jump-table words inside the data where the table areas lie, and
// the words past the image that loading leaves alone.
#include <gtest/gtest.h>

#include "module_layout.h"
#include "section66_fixture.h"
#include "testbench/code_section_layout.h"
#include "zephr/sections.h"

namespace section66 {
namespace {

class ModuleLayout : public Section66Test {};

// The record's end works out as 0x801E1BE0 + 0x13E80 = 0x801F5A60, so the lookup must still give
// 66 for the last word at 0x801F5A5C and something else one word later.
TEST_F(ModuleLayout, SectionRecordSpansCodeAndDataAtTheEventOverlaySlot) {
    const ::CodeSection& record = code_section(66);
    EXPECT_EQ(record.ram, 0x801E1BE0u);
    EXPECT_EQ(record.rom, 0x6EC420u);
    EXPECT_EQ(record.size, 0x13E80u);
    EXPECT_EQ(section_at(0x801F5A5C), 66);
    EXPECT_NE(section_at(0x801F5A60), 66);
}

TEST_F(ModuleLayout, NineHundredNineteenHandlersTileTheCode) {
    const ::CodeSection& record = code_section(66);
    ASSERT_EQ(record.num_functions, 919u);
    const uint32_t next = testbench::expect_functions_end_to_end(record);
    // The value is an offset into the section: 0x801E1BE0 + 0x10360 = 0x801F1F40, the address
    // where the layout header starts the data.
    EXPECT_EQ(next, 0x10360u);
}

// Bounds and totals are written here as literals, so an edit to the layout header alone fails the
// test.
TEST_F(ModuleLayout, PointerRunsLieBetweenTheMessageRecordsAndTheFloats) {
    ASSERT_EQ(std::size(layout::pointer_runs), 78u);
    uint32_t words = 0, previous_end = 0x801F3A84;
    for (const layout::PointerRun& run : layout::pointer_runs) {
        EXPECT_GE(run.start, previous_end) << std::hex << run.start;  // in order, none overlapping
        // The end is exclusive. The first run gives 0x801F3A84 + 4 * 44 = 0x801F3B34, and the next
        // may start there or later; it starts at 0x801F3B38, one word on.
        previous_end = run.start + 4 * run.words;
        words += run.words;
    }
    EXPECT_EQ(words, 1104u);
    EXPECT_EQ(layout::pointer_runs[0].start, 0x801F3A84u);
    EXPECT_EQ(previous_end, 0x801F55B0u);  // the last word at 0x801F55AC
    EXPECT_EQ(words + std::size(layout::jump_table_words), 1109u);
    // These words lie within the bounds of the floats, so an address in that range does not by
    // itself tell a float from a code pointer.
    for (uint32_t word : layout::jump_table_words) {
        EXPECT_GE(word, 0x801F564Cu);
        EXPECT_LT(word, 0x801F5A48u);
    }
}

TEST_F(ModuleLayout, WaitListsAndWorkWordsFallBetweenTheRuns) {
    // Both ends are inclusive byte addresses, whereas a run's start plus its length is exclusive;
    // the comparison below mixes <= and > for that reason.
    struct Span {
        uint32_t first, last;
    };
    const Span not_pointers[] = {{0x801F1F40, 0x801F3A83}, {0x801F4134, 0x801F4367}, {0x801F4978, 0x801F4A7F},
                                 {0x801F4DEC, 0x801F4E3F}, {0x801F3DDC, 0x801F3DE3}, {0x801F3E38, 0x801F3E3B},
                                 {0x801F3F08, 0x801F3F0B}, {0x801F4000, 0x801F4003}, {0x801F45A4, 0x801F45A7},
                                 {0x801F4888, 0x801F488F}, {0x801F4D08, 0x801F4D0B}};
    for (const Span& span : not_pointers)
        for (const layout::PointerRun& run : layout::pointer_runs)
            EXPECT_TRUE(run.start + 4 * run.words <= span.first || run.start > span.last)
                << std::hex << "run 0x" << run.start << " over 0x" << span.first;
    // The work words just before the runs of their machines' handlers.
    const layout::PointerRun after_work_words[] = {{0x801F3DE4, 21}, {0x801F3E3C, 51}, {0x801F3F0C, 61}, {0x801F4004, 52}};
    for (const layout::PointerRun& expected : after_work_words) {
        bool found = false;
        // Start and length must both match, so a run stretched back over its work word or cut
        // short does not pass.
        for (const layout::PointerRun& run : layout::pointer_runs)
            found |= run.start == expected.start && run.words == expected.words;
        EXPECT_TRUE(found) << std::hex << expected.start;
    }
}

TEST_F(ModuleLayout, LoadingLeavesTheWordsPastTheImage) {
    // The pattern carries the address, so the five words differ and a word that was cleared or
    // copied from a neighbour would show.
    for (uint32_t a = layout::image_end; a < layout::past_image_end; a += 4) mem.write_u32(a, 0xAB000000u | a);
    load_section(60);
    load_section(66);
    for (uint32_t a = layout::image_end; a < layout::past_image_end; a += 4) EXPECT_EQ(mem.u32(a), 0xAB000000u | a);
    EXPECT_EQ(section_at(0x801E1BE0), 66);
}

TEST_F(ModuleLayout, SyntheticImageIsTypedByTheLayout) {
    EXPECT_EQ(mem.u32(0x801F1F40), sentinel(0x801F1F40));
    EXPECT_EQ(mem.u32(0x801F3A80), sentinel(0x801F3A80));
    EXPECT_EQ(mem.u32(0x801F3A84), 0x801E1BE0u);
    // The synthetic pointers are numbered across the runs in steps of 0x10: the last of the 1104
    // run words has index 1103, and the five jump-table words go on to index 1108.
    EXPECT_EQ(mem.u32(0x801F55AC), 0x801E1BE0u + 0x10 * 1103);
    EXPECT_EQ(mem.f32(0x801F5650), 1000.25f);
    EXPECT_EQ(mem.u32(0x801F59A8), 0x801E1BE0u + 0x10 * 1108);
}

}  // namespace
}  // namespace section66
