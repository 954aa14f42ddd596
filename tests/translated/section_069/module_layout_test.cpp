// Section 69's module layout beside its section record: the empty routine
// and the 28-byte hole after it, the handlers tiling the rest of the code,
// the pointer runs of the table areas with the data the handlers name in the
// gaps between them, the word recorded against section 117, and the work
// words past the image that loading leaves alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "closing_machines_handlers.h"
#include "closing_run_handlers.h"
#include "message_script_handlers.h"
#include "module_layout.h"
#include "section69_fixture.h"
#include "testbench/code_section_layout.h"
#include "velquora/event_overlay/section_069_rows.h"
#include "zephr/func.h"

namespace section69 {
namespace {

namespace rows = velquora::event_overlay::section_69;

using ModuleLayout69 = Section69Test;

bool in_a_run(uint32_t address) {
    for (const layout::PointerRun& run : layout::pointer_runs)
        if (address >= run.start && address < run.start + 4 * run.words) return true;
    return false;
}

TEST_F(ModuleLayout69, AFourByteEmptyRoutineThenAHoleThenHandlersEndToEndOverTheCode) {
    const ::CodeSection& record = code_section(section);
    ASSERT_EQ(record.num_functions, function_count);
    EXPECT_EQ(record.functions[0].offset, 0u);
    EXPECT_EQ(record.functions[0].rom_size, layout::empty_routine_end - layout::code_start);
    EXPECT_EQ(record.functions[1].offset, layout::first_handler - layout::code_start);
    const uint32_t next = testbench::expect_functions_end_to_end(record, 1, record.functions[1].offset);
    EXPECT_EQ(layout::code_start + next, layout::data_start);
    EXPECT_EQ(section_at(layout::image_end - 4), section);
    EXPECT_NE(section_at(layout::image_end), section);
}

TEST_F(ModuleLayout69, ALookupInTheHoleAfterTheEmptyRoutineFindsNoFunction) {
    for (const uint32_t address : {0x801E1BE4u, 0x801E1BF0u, 0x801E1BFCu}) {
        const std::string message = "Failed to find function at 0x" + [&] {
            char text[9];
            std::snprintf(text, sizeof text, "%08X", address);
            return std::string(text);
        }();
        EXPECT_EXIT(zephr::get_function(static_cast<int32_t>(address)), ::testing::ExitedWithCode(1), message);
    }
}

TEST_F(ModuleLayout69, NinetySevenPointerRunsOfTableWordsAndOneWordOfSectionOneSeventeen) {
    ASSERT_EQ(std::size(layout::pointer_runs), 97u);
    uint32_t words = 0, previous_end = layout::pointer_runs[0].start;
    for (const layout::PointerRun& run : layout::pointer_runs) {
        EXPECT_GE(run.start, previous_end) << std::hex << run.start;  // in order, none overlapping
        EXPECT_EQ(run.start % 4, 0u);
        previous_end = run.start + 4 * run.words;
        words += run.words;
    }
    EXPECT_EQ(words, 1947u);
    EXPECT_EQ(layout::pointer_runs[0].start, 0x80205568u);
    EXPECT_EQ(previous_end, 0x802086D8u);
    // The word of section 117 is the fourth of its jump table, behind every run and inside the image.
    EXPECT_FALSE(in_a_run(layout::section117_word));
    EXPECT_EQ(layout::section117_word - layout::jump_table, 12u);
    EXPECT_GT(layout::section117_word, previous_end);
    EXPECT_LT(layout::section117_word, layout::image_end);
}

TEST_F(ModuleLayout69, TheNamedDataLiesOutsideTheRunsWhereItsHandlersReadIt) {
    // Messages before the first run; every wait list of the tables in the gap
    // between the run that ends at 0x80205984 and the one at 0x80205DA8.
    for (uint32_t m : layout::message_records) {
        EXPECT_GE(m, layout::data_start);
        EXPECT_LT(m, layout::pointer_runs[0].start);
    }
    for (const auto& row : rows::timed_message_start) EXPECT_LT(row.record, layout::pointer_runs[0].start) << std::hex << row.address;
    bool gap_found = false;
    for (size_t i = 0; i + 1 < std::size(layout::pointer_runs); ++i)
        gap_found |= layout::pointer_runs[i].start + 4 * layout::pointer_runs[i].words == 0x80205984u &&
                     layout::pointer_runs[i + 1].start == 0x80205DA8u;
    EXPECT_TRUE(gap_found);
    EXPECT_GE(layout::wait_lists_first, 0x80205984u);
    EXPECT_LT(layout::wait_lists_last, 0x80205DA8u);
    const auto in_gap = [](uint32_t first, uint32_t bytes) { return first >= 0x80205984u && first + bytes <= 0x80205DA8u; };
    // The closing run's lists lie in the later gap, between the run that ends
    // at 0x80206540 and the one at 0x802069B8.
    const auto in_closing_gap = [](uint32_t first, uint32_t bytes) {
        return first >= 0x80206540u && first + bytes <= 0x802069B8u;
    };
    // So do the lists of the message script's other states.
    std::set<uint32_t> closing(std::begin(closing_run_handlers), std::end(closing_run_handlers));
    closing.insert(std::begin(script_share_handlers), std::end(script_share_handlers));
    closing.insert(std::begin(later_machines_handlers), std::end(later_machines_handlers));
    // The 82-state script's lists fill the gap between the runs that end at
    // 0x80207538 and start at 0x80207710; the two-message machine's the one
    // between 0x80207CE8 and 0x80207D1C.
    const auto within = [](uint32_t first, uint32_t bytes, uint32_t from, uint32_t to) {
        return first >= from && first + bytes <= to;
    };
    const std::set<uint32_t> script(std::begin(message_script), std::end(message_script));
    const std::set<uint32_t> two_messages(std::begin(two_message_machine), std::end(two_message_machine));
    for (const auto& row : rows::arm_waits) {
        if (closing.count(row.address) != 0)
            EXPECT_TRUE(in_closing_gap(row.list, 12 * row.count)) << std::hex << row.address;
        else if (script.count(row.address) != 0)
            EXPECT_TRUE(within(row.list, 12 * row.count, 0x80207538u, 0x80207710u)) << std::hex << row.address;
        else if (two_messages.count(row.address) != 0)
            EXPECT_TRUE(within(row.list, 12 * row.count, 0x80207CE8u, 0x80207D1Cu)) << std::hex << row.address;
        else
            EXPECT_TRUE(in_gap(row.list, 12 * row.count)) << std::hex << row.address;
    }
    for (const auto& row : rows::arm_waits_long) EXPECT_TRUE(in_gap(row.list, 12 * row.count)) << std::hex << row.address;
    // The floats of the camera runs and the actors behind the last run, inside the image.
    for (const layout::Span& span : layout::float_spans) {
        EXPECT_GE(span.first, 0x802086D8u);
        EXPECT_LT(span.last, layout::image_end);
    }
    // The work words in the data each sit just before the run of their machine's tables.
    for (uint32_t word : layout::work_words) {
        EXPECT_FALSE(in_a_run(word)) << std::hex << word;
        if (word >= layout::image_end) continue;
        EXPECT_TRUE(in_a_run(word + 4)) << std::hex << word;
    }
}

TEST_F(ModuleLayout69, LoadingLeavesTheWorkWordsPastTheImage) {
    for (uint32_t a = layout::image_end; a < 0x80208E30; a += 4) mem.write_u32(a, 0xAB000000u | (a & 0xFFFF));
    load_section(60);
    load_section(section);
    for (uint32_t a = layout::image_end; a < 0x80208E30; a += 4) EXPECT_EQ(mem.u32(a), 0xAB000000u | (a & 0xFFFF)) << std::hex << a;
    EXPECT_EQ(section_at(base), section);
}

}  // namespace
}  // namespace section69
