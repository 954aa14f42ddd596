// The command panels' colours and labels: bar pairs, rows on show by cursor
// and row flags, the drawn rows with their pulse and printed labels, the
// highlighted run, the scroll arrows and side icons, and the dimmed options
// and disabled rows.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "command_task_fixture.h"
#include "testbench/fakes.h"
#include "velquora/game_globals.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;
namespace s11 = velquora::section_11;

// These are the entry points of the routines under test; a test passes one to call() or
// call_task() and judges it by the colour calls it leaves in the fakes.
constexpr uint32_t bar_selected = 0x80235AD4, bar_normal = 0x80235AF8, bar_disabled = 0x80235B1C;
constexpr uint32_t panel_rows = 0x80235B40, panel_rows_flagged = 0x80235C1C, draw_rows = 0x802358A0;
constexpr uint32_t highlight = 0x8023466C, scroll_arrows = 0x80234724, side_icons = 0x80234828;
constexpr uint32_t dim_bars = 0x80234D70, dim_tags = 0x80234DD4, dim_rows = 0x80234E30;
constexpr uint32_t array = 0x80308000;  // an object array: bars at 0..4, tags at 5..9
// Objects lie 0x40 apart and begin 0x100 past the pointer array, whose ten words take just 0x28
// bytes, so the two do not overlap.
constexpr uint32_t object(uint32_t i) { return 0x80308100 + 0x40 * i; }
// A row record is 12 bytes: a signed x at +0, y at +2, the label pointer at +4 and the enabled
// byte at +8. These tests fill the fields they need.
constexpr uint32_t row(uint32_t i) { return 0x802407E8 + 12 * i; }

class HudColouring : public CommandTaskTest {
protected:
    void SetUp() override {
        CommandTaskTest::SetUp();
        // The ten objects can be reached both ways the routines use: through the pointer array and
        // through the link at +0x10, which runs from bar4 on into tag0 and ends in 0 at tag4. The
        // visibility byte at +0x22 starts at 7, a value distinct from hidden 0 and shown 1, so an
        // untouched byte can be told from a written one.
        for (uint32_t i = 0; i < 10; ++i) {
            mem.write_u32(array + 4 * i, object(i));
            mem.write_u32(object(i) + 0x10, i + 1 < 10 ? object(i + 1) : 0);
            mem.write_u8(object(i) + 0x22, 7);
        }
        mem.write_u32(g::shown_panel_bars, array);
        // The tags begin five words into the same array, hence 20 bytes.
        mem.write_u32(g::shown_panel_tags, array + 20);
        // The colour and print routines are replaced by fakes that record their arguments, so the
        // tests compare palette numbers and printed text arguments instead of finished colours.
        pair_ = std::make_unique<testbench::PatchedEntryFake>(0x80145310, s11::set_object_colors_from_palette);
        one_ = std::make_unique<testbench::PatchedEntryFake>(0x801451C0, s11::set_object_color1_from_palette);
        blend_ = std::make_unique<testbench::PatchedEntryFake>(0x801453CC, s11::blend_object_colors);
        print_ = std::make_unique<testbench::PatchedEntryFake>(0x8001B204, velquora::section_6::print_text);
    }
    // The fakes were installed after the base SetUp, so they are released before the base
    // TearDown.
    void TearDown() override {
        pair_.reset();
        one_.reset();
        blend_.reset();
        print_.reset();
        CommandTaskTest::TearDown();
    }
    // Turns an object pointer back into a readable name: object(7) gives "tag2". A pointer outside
    // the ten objects gives "?", which makes a stray call show up in the comparison.
    static std::string name(uint32_t o) {
        for (uint32_t i = 0; i < 10; ++i)
            if (o == object(i)) return (i < 5 ? "bar" : "tag") + std::to_string(i % 5);
        return "?";
    }
    // The colour calls in order, e.g. "bar0 1/3", "tag0 2", "bar1 pulse 512 4 11 1 4 3".
    std::vector<std::string> log() const {
        // Calls are grouped by fake: pairs first, then single colours, then pulses. Order holds
        // within a group, but nothing here tells whether a pulse came before or after a pair.
        // Entries pile up until clear_calls(), so a test that calls several routines has to clear
        // between them to see them apart.
        std::vector<std::string> out;
        for (const auto& c : pair_->calls()) out.push_back(name(c.a0) + " " + std::to_string(c.a1) + "/" + std::to_string(c.a2));
        for (const auto& c : one_->calls()) out.push_back(name(c.a0) + " " + std::to_string(c.a1));
        for (const auto& c : blend_->calls())
            out.push_back(name(c.a0) + " pulse " + std::to_string(c.a1) + " " + std::to_string(c.a2) + " " +
                          std::to_string(c.a3) + " " + std::to_string(c.stack[0]) + " " + std::to_string(c.stack[1]) +
                          " " + std::to_string(c.stack[2]));
        return out;
    }
    // Writes the number of rows on show at +0xA4 and the cursor at +0xA5, both signed bytes.
    void set_rows(int8_t shown, int8_t cursor) {
        mem.write_u8(command_task + 0xA4, static_cast<uint8_t>(shown));
        mem.write_u8(command_task + 0xA5, static_cast<uint8_t>(cursor));
    }
    std::unique_ptr<testbench::PatchedEntryFake> pair_, one_, blend_, print_;
};

TEST_F(HudColouring, BarPairs) {
    // The snapshot is taken once the inputs are in place; changes() with an empty list then
    // demands that the routine wrote nothing to memory itself.
    const testbench::MemorySnapshot before(rdram());
    call(bar_selected, {object(0)});
    call(bar_normal, {object(1)});
    call(bar_disabled, {object(2)});
    EXPECT_EQ(log(), (std::vector<std::string>{"bar0 1/3", "bar1 2/4", "bar2 2/14"}));
    EXPECT_EQ(changes(before, {}), "");
}

// {rows, cursor, flags of rows 0..2, flagged routine, calls}
struct RowsCase { int8_t shown, cursor; uint8_t flags[3]; bool flagged; std::vector<std::string> calls; };
std::ostream& operator<<(std::ostream& os, const RowsCase& c) { return os << int{c.shown} << " rows cursor " << int{c.cursor}; }
class PanelRows : public HudColouring, public testing::WithParamInterface<RowsCase> {};
// The same rows go through either the plain or the flagged routine. The plain one ignores the flag
// bytes: with all three set, the rows off the cursor still get the normal pair 2/4.
TEST_P(PanelRows, CursorRowSelectedOthersNormalOrFlaggedDisabled) {
    const RowsCase c = GetParam();
    set_rows(c.shown, c.cursor);
    // The row flags are single bytes just ahead of the row records, separate from the enabled byte
    // inside each record.
    for (uint32_t i = 0; i < 3; ++i) mem.write_u8(0x802407E0 + i, c.flags[i]);
    const testbench::MemorySnapshot before(rdram());
    call_task(c.flagged ? panel_rows_flagged : panel_rows);
    EXPECT_EQ(log(), c.calls);
    EXPECT_EQ(changes(before, {}), "");
}
// In the second case the cursor is on row 1 and rows 0 and 1 are flagged. Row 0 takes the disabled
// pair 2/14, row 1 keeps the selected pair 1/3 because the cursor outranks the flag, and row 2 is
// normal. The tags follow the cursor alone: tag0 stays at 2 although its row is flagged.
INSTANTIATE_TEST_SUITE_P(Cases, PanelRows, testing::Values(
    RowsCase{3, 1, {1, 1, 1}, false, {"bar0 2/4", "bar1 1/3", "bar2 2/4", "tag0 2", "tag1 1", "tag2 2"}},
    RowsCase{3, 1, {1, 1, 0}, true, {"bar0 2/14", "bar1 1/3", "bar2 2/4", "tag0 2", "tag1 1", "tag2 2"}},
    RowsCase{2, 2, {0, 0, 0}, false, {"bar0 2/4", "bar1 2/4", "tag0 2", "tag1 2"}},  // cursor = count: none selected
    RowsCase{0, 0, {0, 0, 0}, false, {}}));

class DrawRows : public HudColouring {
protected:
    void SetUp() override {
        HudColouring::SetUp();
        // Rows 0 and 1 have x 160 and row 2 has 160 - 280 = -120, stored as a 16-bit pattern, so a
        // routine reading x as unsigned would print far off. Row 1 is the disabled one; y runs
        // 115, 133, 151.
        for (uint32_t i = 0; i < 3; ++i) {
            mem.write_u16(row(i), static_cast<uint16_t>(160 - 280 * static_cast<int>(i == 2)));
            mem.write_u16(row(i) + 2, static_cast<uint16_t>(115 + 18 * i));
            mem.write_u32(row(i) + 4, 0x80309000 + 0x10 * i);
            mem.write_u8(row(i) + 8, i == 1 ? 0 : 1);
        }
        set_rows(3, 0);
        // Gauge full, right option on: the blink test holds.
        mem.write_u16(record_a + 0x04, 300);
        mem.write_u16(record_a + 0x06, 300);
        mem.write_u8(command_task + 0xA9, 1);
        mem.write_u8(gs + 0x1030, 1);
    }
};

TEST_F(DrawRows, SelectedPulsesEnabledLitDisabledDimmedLabelsOnPages) {
    // A page of 1 lets the labels be printed; the next test shows that 0 and -1 do not.
    mem.write_u8(command_task + 0xA1, 1);
    const testbench::MemorySnapshot before(rdram());
    call_task(draw_rows);
    // Row 0 holds the cursor, so bar0 gets a pulse besides its pair. Row 1 is disabled: its bar is
    // dimmed and tag1 gets no call at all. Row 2 is enabled but not selected, hence 8/9.
    EXPECT_EQ(log(), (std::vector<std::string>{"bar0 1/7", "bar1 2/14", "bar2 8/9", "tag0 1", "tag2 2",
                                               "bar0 pulse 0 1 1 27 7 27"}));
    // Two labels for three rows, as the disabled row prints none. The count is asserted first
    // because the lines below index the calls.
    ASSERT_EQ(print_->calls().size(), 2u);
    const auto& selected = print_->calls()[0];
    // The printed x is the row's x plus 1000: 160 gives 1160 here, and -120 gives 880 for row 2.
    // The y is passed on unchanged.
    EXPECT_EQ((std::vector<uint32_t>{selected.a0, selected.a1, selected.a2, selected.a3}),
              (std::vector<uint32_t>{0, 1160, 115, g::row_label_format_selected}));
    EXPECT_EQ((std::vector<uint32_t>(selected.stack, selected.stack + 3)), (std::vector<uint32_t>{255, 4, 0x80309000}));
    const auto& other = print_->calls()[1];
    EXPECT_EQ((std::vector<uint32_t>{other.a0, other.a1, other.a2, other.a3}),
              (std::vector<uint32_t>{2, 880, 151, g::row_label_format}));
    EXPECT_EQ((std::vector<uint32_t>(other.stack, other.stack + 3)), (std::vector<uint32_t>{130, 4, 0x80309020}));
    EXPECT_EQ(changes(before, {}), "");
}

TEST_F(DrawRows, NoLabelsOffPagesAndNoPulseWithoutTheBlink) {
    for (int8_t page : {0, -1}) {
        mem.write_u8(command_task + 0xA1, static_cast<uint8_t>(page));
        // One below the 300 at +0x04, so the gauge is no longer full and the blink test fails.
        mem.write_u16(record_a + 0x06, 299);
        call_task(draw_rows);
        EXPECT_TRUE(print_->calls().empty()) << int{page};
        // The print and pulse fakes are not cleared, so the check after the loop covers the pulses
        // of both pages.
        pair_->clear_calls();
        one_->clear_calls();
    }
    EXPECT_TRUE(blend_->calls().empty());
}

TEST_F(HudColouring, HighlightPulsesTheCursorObject) {
    // +0xA3 is the number of objects in the run, here three, so tag3 and tag4 must stay out of the
    // log.
    mem.write_u8(command_task + 0xA3, 3);
    mem.write_u8(command_task + 0xA5, 2);
    const testbench::MemorySnapshot before(rdram());
    call(highlight, {command_task, array + 20});
    // The cursor object is pulsed instead of receiving the 13/13 pair of the others.
    EXPECT_EQ(log(), (std::vector<std::string>{"tag0 13/13", "tag1 13/13", "tag2 pulse 512 4 11 1 4 3"}));
    EXPECT_EQ(changes(before, {}), "");
}

// {slide, mode, page, page count, left shown, right shown}
struct ArrowCase { int8_t slide; uint8_t mode; int8_t page, pages; uint8_t left, right; };
std::ostream& operator<<(std::ostream& os, const ArrowCase& c) { return os << "slide " << int{c.slide} << " mode " << int{c.mode}; }
class ScrollArrows : public HudColouring, public testing::WithParamInterface<ArrowCase> {};
// A slide in progress hides both arrows whatever the mode. Otherwise the mode decides, and both
// arrows are coloured in every case, even when hidden.
TEST_P(ScrollArrows, VisibilityByModeThenLit) {
    const ArrowCase c = GetParam();
    mem.write_u8(command_task + 0xA2, static_cast<uint8_t>(c.slide));
    mem.write_u8(command_task + 0xA1, static_cast<uint8_t>(c.page));
    mem.write_u8(command_task + 0xA0, static_cast<uint8_t>(c.pages));
    const testbench::MemorySnapshot before(rdram());
    call(scroll_arrows, {command_task, array, uint32_t{c.mode}});
    EXPECT_EQ(mem.u8(object(0) + 0x22), c.left);
    EXPECT_EQ(mem.u8(object(1) + 0x22), c.right);
    EXPECT_EQ(log(), (std::vector<std::string>{"bar0 1/3", "bar1 1/3"}));
    EXPECT_EQ(changes(before, {{object(0) + 0x22, 1}, {object(1) + 0x22, 1}}), "");
}
// With mode 1 the right arrow goes out on the last page: page 2 of 2 gives 1 and 0, page 1 of 2
// gives 1 and 1. Mode 255 hides the left arrow, and mode 0 shows both.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollArrows, testing::Values(
    ArrowCase{1, 0, 1, 2, 0, 0}, ArrowCase{-1, 255, 1, 2, 0, 0}, ArrowCase{0, 255, 1, 2, 0, 1},
    ArrowCase{0, 0, 1, 2, 1, 1}, ArrowCase{0, 1, 2, 2, 1, 0}, ArrowCase{0, 1, 1, 2, 1, 1},
    ArrowCase{0, 7, 1, 2, 7, 7}));  // another mode leaves the visibility

// {+0xA9, calls of the icons, the bars and the tags}
struct OptionCase { uint8_t flags; std::vector<std::string> icons, bars, tags; };
std::ostream& operator<<(std::ostream& os, const OptionCase& c) { return os << "flags " << int{c.flags}; }
class MainChoiceOptions : public HudColouring, public testing::WithParamInterface<OptionCase> {};
// Bit 0 of the flags stands for the object at index 1 and bit 1 for the one at index 0. The icons
// are coloured either way, while the bar and tag routines touch just the unavailable options.
TEST_P(MainChoiceOptions, UnavailableOptionsDimmed) {
    const OptionCase c = GetParam();
    mem.write_u8(command_task + 0xA9, c.flags);
    const testbench::MemorySnapshot before(rdram());
    call(side_icons, {command_task, array});
    EXPECT_EQ(log(), c.icons);
    pair_->clear_calls();
    // This routine gets the first object itself, not the pointer array, so the second bar has to
    // come from the link at +0x10.
    call(dim_bars, {command_task, object(0)});
    EXPECT_EQ(log(), c.bars);
    pair_->clear_calls();
    call(dim_tags, {command_task, object(5)});
    EXPECT_EQ(log(), c.tags);
    EXPECT_EQ(changes(before, {}), "");
}
// With flags 1 the option at index 1 is available: its icon is lit with 1/3 and its bar and tag
// are left alone, while index 0 gets 15/2, 8/9 and 2.
INSTANTIATE_TEST_SUITE_P(Cases, MainChoiceOptions, testing::Values(
    OptionCase{0, {"bar1 15/2", "bar0 15/2"}, {"bar1 8/9", "bar0 8/9"}, {"tag1 2", "tag0 2"}},
    OptionCase{1, {"bar1 1/3", "bar0 15/2"}, {"bar0 8/9"}, {"tag0 2"}},
    OptionCase{2, {"bar1 15/2", "bar0 1/3"}, {"bar1 8/9"}, {"tag1 2"}},
    OptionCase{3, {"bar1 1/3", "bar0 1/3"}, {}, {}}));

TEST_F(HudColouring, DisabledRowsDimmedAlongTheLinks) {
    mem.write_u8(command_task + 0xA3, 3);
    // Rows 1 and 3 are disabled, but the count at +0xA3 is 3, so the walk ends after row 2 and
    // bar3 must not be dimmed.
    for (uint32_t i = 0; i < 5; ++i) mem.write_u8(row(i) + 8, i == 1 || i == 3 ? 0 : 1);
    const testbench::MemorySnapshot before(rdram());
    call(dim_rows, {command_task, object(0)});
    EXPECT_EQ(log(), (std::vector<std::string>{"bar1 2/14"}));
    EXPECT_EQ(changes(before, {}), "");
}

}  // namespace
