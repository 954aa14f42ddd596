// The result report: its first line by record A's state (or the fallback),
// the label pieces and texts of each step, the waits of 21 and 65 frames cut
// by A or Z on controller 1, the percentage and the grade mark's colour, and
// the end with the texts cleared and the follow-up task under the parent.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

// Entry addresses of the report's states in the order it passes through them; the tests tell where
// the task stands by comparing its handler with these.
constexpr uint32_t start = 0x803823D8, scores = 0x803825CC, ratio = 0x80382744, grade = 0x803828F0, final_wait = 0x80382A24,
                   end_report = 0x80382A78;
// The report is created from a descriptor the fixture writes itself, while the follow-up's
// descriptor sits at the address that the report's end state uses.
constexpr uint32_t descriptor = 0x80388020, follow_up = 0x80389B14, pad_one = 0x80089474;
constexpr uint32_t type_data = 0x80310800;

// Runs the real report states on a guest task while everything they draw, print or grade through
// is recorded. A test either calls a handler directly for one step or runs whole frames to measure
// the waits.
class ResultReport : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        print = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::print_text_address, velquora::section_6::print_text);
        panel = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::spawn_object_two_colors_address,
                                                              velquora::section_11::spawn_object_two_colors);
        item = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::get_item_data_word_address, velquora::section_11::get_item_data_word);
        // This word comes back as the text argument in the rows for states 11 and 12, which shows
        // that the item lookup supplied it.
        item->script_returns({}, static_cast<int32_t>(0x80780042u));
        grader = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::grade_fight_performance_address,
                                                               velquora::section_20::grade_fight_performance);
        // Grade 2 is the value later expected at record A +0x2FF, and it is also the index into
        // the three colour tables below.
        grader->script_returns({}, 2);
        uses = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::count_move_use_address, velquora::section_20::count_move_use);
        labels = std::make_unique<testbench::PatchedEntryFake>(0x803821B0, s156::spawn_small_label_image);
        mark = std::make_unique<testbench::PatchedEntryFake>(0x803822F0, s156::spawn_strip_cell_image);
        mem.write_words(descriptor, {0x00157601, 0x40, 0, start, 0});
        mem.write_words(follow_up, {0x00157602, 0x40, 0, 0, 0});
        // Three colour tables of eight grades, with a different tens digit in each, so a wrong
        // table or a wrong index shows in the result. Grade 2 gives 12, 22 and 32.
        for (uint32_t g = 0; g < 8; ++g) {
            mem.write_u8(0x80389BC4 + g, static_cast<uint8_t>(10 + g));
            mem.write_u8(0x80389BCC + g, static_cast<uint8_t>(20 + g));
            mem.write_u8(0x80389BD4 + g, static_cast<uint8_t>(30 + g));
        }
        // The name is reached through two pointers: record A +0x2D4 leads to type_data, its first
        // word leads to type_data + 0x10, and the word there is the 0x80650000 that is printed.
        mem.write_u32(record_a + 0x2D4, type_data);
        mem.write_u32(type_data, type_data + 0x10);
        mem.write_u32(type_data + 0x10, 0x80650000);
        // A button left pressed here would cut the waits short and spoil the frame counts.
        mem.write_u16(pad_one + 4, 0);
        // The report stays in its first state while this byte of the parent is 0; each test raises
        // it when the report may go on.
        mem.write_u8(task_a + 0xAE, 0);
    }
    // The fakes go in the reverse order of their creation, and before the base rig that they were
    // installed on.
    void TearDown() override {
        mark.reset();
        labels.reset();
        uses.reset();
        grader.reset();
        item.reset();
        panel.reset();
        print.reset();
        Section156Test::TearDown();
    }
    uint32_t report() { return testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_a, descriptor}).v0_u32(); }
    // Frames until the report leaves the state it is in.
    int frames_in_state(uint32_t t) {
        // The returned count includes the frame on which the handler changes, so a wait of 21
        // frames gives 22. The limit of 200 ends the loop if the state is never left.
        const uint32_t state = handler_of(t);
        int n = 0;
        while (handler_of(t) == state && n < 200) frame(), ++n;
        return n;
    }
    std::vector<uint32_t> first_print() const {
        // Needs at least one recorded print, so callers check the number of calls first.
        const testbench::RecordedCall& c = print->calls()[0];
        return {c.a0, c.a1, c.a2, c.a3, c.stack[0], c.stack[1]};
    }
    std::unique_ptr<testbench::PatchedEntryFake> print, panel, item, grader, uses;
    std::unique_ptr<testbench::RecordingFake> labels, mark;
};

TEST_F(ResultReport, TheFirstLineByRecordAsStateOrTheFallback) {
    // {record B +0x9E, record A's state byte, format (0: nothing), argument, move use counted}
    const std::tuple<uint16_t, uint8_t, uint32_t, uint32_t, bool> rows[] = {
        {0xFFFF, 3, 0x8038CA3C, 0, false}, {0xFFFF, 11, 0x8038CA3C, 0, false}, {0, 3, 0x8038CA54, 0x80650000, true},
        {0, 10, 0x8038CA54, 0x80650000, true}, {0, 15, 0x8038CA54, 0x80650000, true}, {0, 11, 0x8038CA5C, 0x80780042, false},
        {0, 12, 0x8038CA5C, 0x80780042, false}, {0, 13, 0, 0, false}};
    // One fixture serves every row, so each pass clears the print and move-use records and ends by
    // removing its own task.
    for (const auto& [marker, state, format, argument, counted] : rows) {
        print->clear_calls();
        uses->clear_calls();
        // The marker 0xFFFF selects the fallback line whatever the state byte says, which is why
        // states 3 and 11 give the same format in the first two rows.
        mem.write_u16(record_b + 0x9E, marker);
        mem.write_u8(record_a + 0x2D8, state);
        // An arbitrary move number, expected again as the first argument of the move-use count.
        mem.write_u8(record_a + 0x2D9, 33);
        const uint32_t t = report();
        call_handler(start, t);
        EXPECT_EQ(handler_of(t), start) << "waits for the parent";
        mem.write_u8(task_a + 0xAE, 1);
        call_handler(start, t);
        EXPECT_EQ(handler_of(t), scores);
        EXPECT_EQ(mem.u8(record_a + 0x2FF), 2) << "the grade";
        if (format == 0) {
            EXPECT_TRUE(print->calls().empty()) << int{state};
        } else {
            ASSERT_EQ(print->calls().size(), 1u);
            EXPECT_EQ(first_print(), (std::vector<uint32_t>{2, 106, 100, format, 4, argument})) << int{state};
        }
        EXPECT_EQ(uses->calls().size(), counted ? 1u : 0u);
        if (counted) {
            EXPECT_EQ(uses->calls()[0].a0, 33u);
        }
        // Lowered again so that the next row's report also has to wait for the parent first.
        mem.write_u8(task_a + 0xAE, 0);
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {t});
    }
    // The panel's calls are not cleared between rows, so the first one belongs to the first row's
    // report.
    ASSERT_FALSE(panel->calls().empty());
    const testbench::RecordedCall& p = panel->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{p.a2, p.a3, p.stack[0], p.stack[1], p.stack[2], p.stack[3], p.stack[6], p.stack[7], p.stack[11]}),
              (std::vector<uint32_t>{36, 86, 240, 100, 11, 32, 128, 2, 64}));
}

TEST_F(ResultReport, EveryWaitLasts21FramesTheLast65AndAOrZCutsOne) {
    mem.write_u8(record_a + 0x2FC, 4);
    mem.write_u8(record_a + 0x2FD, 3);
    mem.write_u8(record_b + 0x2FC, 9);
    // The parent is ready beforehand, so the single frame after creation already carries the
    // report past its first state.
    mem.write_u8(task_a + 0xAE, 1);
    const uint32_t t = report();
    frame();
    ASSERT_EQ(handler_of(t), scores);
    EXPECT_EQ(frames_in_state(t), 22) << "21 frames of wait, the state acts on the next";
    EXPECT_EQ(handler_of(t), ratio);
    // Five frames are well inside the 21 of the wait, so the change on the sixth can come only
    // from the button.
    for (int i = 0; i < 5; ++i) frame();
    mem.write_u16(pad_one + 4, 0x2000);  // Z
    frame();
    EXPECT_EQ(handler_of(t), grade) << "Z ends this wait";
    // Without this release the next state's wait would be cut as well and its count of 22 would
    // fail.
    mem.write_u16(pad_one + 4, 0);
    // 3 of 4 gives 75 percent.
    EXPECT_EQ(mem.u8(record_a + 0x2FE), 75);
    EXPECT_EQ(frames_in_state(t), 22) << "the next state waits on its own";
    EXPECT_EQ(handler_of(t), final_wait);
    EXPECT_EQ(frames_in_state(t), 66);
    EXPECT_EQ(handler_of(t), end_report);
    // Drops the prints of the earlier states, so that the five counted next are those of the end
    // state alone.
    print->clear_calls();
    frame();
    EXPECT_EQ(print->calls().size(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        const testbench::RecordedCall& c = print->calls()[i];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{2 + i, 0, 0, 0x8038CA7C + 4 * i}));
    }
    // The report has removed itself by now, so the one remaining child must be the new task,
    // recognised by the first word of its descriptor at +0x10.
    const std::vector<uint32_t> left = children_of(task_a);
    ASSERT_EQ(left.size(), 1u) << "the follow-up task in the report's place";
    EXPECT_EQ(mem.u32(left[0] + 0x10), 0x00157602u);
    // The label pieces in order: kinds 0, 1, 4, 5, 2, 3 with their places and colours.
    std::vector<std::vector<uint32_t>> pieces;
    // The labels are recorded over the whole run, so this list also proves the order in which the
    // states place them.
    for (const testbench::RecordedCall& c : labels->calls()) pieces.push_back({c.a1, c.a2, c.a3, c.stack[0], c.stack[1], c.stack[2]});
    EXPECT_EQ(pieces, (std::vector<std::vector<uint32_t>>{{46, 96, 80, 80, 255, 0}, {46, 116, 80, 80, 255, 1}, {110, 116, 192, 192, 0, 4},
                                                          {170, 116, 192, 0, 0, 5}, {46, 136, 80, 80, 255, 2}, {46, 156, 80, 80, 255, 3}}));
    ASSERT_EQ(mark->calls().size(), 1u);
    const testbench::RecordedCall& m = mark->calls()[0];
    // The colours 12, 22 and 32 are entry 2 of each table, and the last argument is the grade
    // itself.
    EXPECT_EQ((std::vector<uint32_t>{m.a1, m.a2, m.a3, m.stack[0], m.stack[1], m.stack[2]}), (std::vector<uint32_t>{124, 158, 12, 22, 32, 2}));
}

TEST_F(ResultReport, TheScoresAndThePercentage) {
    // {record A +0x2FD, +0x2FC, percentage}
    const std::tuple<uint8_t, uint8_t, uint8_t> rows[] = {{3, 4, 75}, {1, 3, 33}, {2, 3, 67}, {0, 5, 0}, {5, 0, 0}, {9, 9, 100}};
    // The percentage is rounded to the nearest whole number: 1 of 3 gives 33 and 2 of 3 gives 67.
    // A whole of 0 gives 0 instead of a division, even with a part of 5.
    for (const auto& [part, whole, p] : rows) {
        print->clear_calls();
        mem.write_u8(record_a + 0x2FD, part);
        mem.write_u8(record_a + 0x2FC, whole);
        mem.write_u8(record_b + 0x2FC, 77);
        const uint32_t t = report();
        // With the wait counter at -1 the state acts on this one call, so no frames need to run.
        mem.write_u16(t + 0xB0, static_cast<uint16_t>(-1));
        call_handler(scores, t);
        ASSERT_EQ(print->calls().size(), 2u);
        EXPECT_EQ((std::vector<uint32_t>{print->calls()[0].a0, print->calls()[0].a1, print->calls()[0].a2, print->calls()[0].a3, print->calls()[0].stack[1]}),
                  (std::vector<uint32_t>{3, 140, 118, 0x8038CA64, whole}));
        EXPECT_EQ((std::vector<uint32_t>{print->calls()[1].a0, print->calls()[1].a1, print->calls()[1].a2, print->calls()[1].a3, print->calls()[1].stack[1]}),
                  (std::vector<uint32_t>{4, 208, 118, 0x8038CA6C, 77}));
        // Set again because each state starts a wait of its own when it takes over.
        mem.write_u16(t + 0xB0, static_cast<uint16_t>(-1));
        call_handler(ratio, t);
        EXPECT_EQ(mem.u8(record_a + 0x2FE), p) << int{part} << "/" << int{whole};
        // The list still holds the two score lines, so the percentage is the third print.
        const testbench::RecordedCall& r = print->calls()[2];
        EXPECT_EQ((std::vector<uint32_t>{r.a0, r.a1, r.a2, r.a3, r.stack[0], r.stack[1]}), (std::vector<uint32_t>{5, 116, 139, 0x8038CA74, 4, p}));
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {t});
    }
}

}  // namespace

namespace {

TEST_F(ResultReport, ARecordWithoutTypeDataPrintsNoName) {
    // Breaks the pointer chain that SetUp laid, at its first link. State 3 would otherwise print
    // the name, so the empty print list comes from the missing type data; the move is still
    // counted and the report still moves on.
    mem.write_u32(record_a + 0x2D4, 0);
    mem.write_u8(record_a + 0x2D8, 3);
    mem.write_u8(task_a + 0xAE, 1);
    const uint32_t t = report();
    call_handler(start, t);
    EXPECT_TRUE(print->calls().empty());
    EXPECT_EQ(uses->calls().size(), 1u);
    EXPECT_EQ(handler_of(t), scores);
}

}  // namespace
