// The list cursor: one row up or down from the pad's repeat bits, the moves
// over rows that cannot be chosen, the cursor sound only on a change, and the
// redraw that ends every call.
#include <memory>
#include <ostream>

#include "command_task_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_020.h"

namespace {

using namespace fight_test;

// The first routine steps over any row, the second over enabled rows alone; the last two look for
// an enabled row from a given one downwards or upwards in index.
constexpr uint32_t step = 0x80235D48, step_enabled = 0x80235EB4, at_or_below = 0x80235E00, at_or_above = 0x80235E54;
constexpr uint32_t row(uint32_t i) { return 0x802407E8 + 12 * i; }
constexpr uint16_t up = 0x0800, down = 0x0400;

class Cursor : public CommandTaskTest {
protected:
    void SetUp() override {
        CommandTaskTest::SetUp();
        // With the sound and the redraw replaced by recording fakes, the tests can count both and
        // the redraw leaves no colour changes behind.
        sound_ = std::make_unique<testbench::PatchedEntryFake>(0x80020744, velquora::section_6::play_sound_alt);
        draw_ = std::make_unique<testbench::PatchedEntryFake>(0x802358A0, velquora::section_20::draw_panel_rows);
    }
    void TearDown() override {
        sound_.reset();
        draw_.reset();
        CommandTaskTest::TearDown();
    }
    // Bit i of the mask enables row i: 0b101 enables rows 0 and 2. Six rows are written, more than
    // any case shows, so rows past the count have known values too.
    void set_up(uint8_t enabled_mask, int8_t rows, int8_t cursor, uint16_t buttons) {
        for (uint32_t i = 0; i < 6; ++i) mem.write_u8(row(i) + 8, (enabled_mask >> i & 1) != 0 ? 1 : 0);
        mem.write_u8(command_task + 0xA4, static_cast<uint8_t>(rows));
        mem.write_u8(command_task + 0xA5, static_cast<uint8_t>(cursor));
        mem.write_u16(command_pad + 0x0C, buttons);
        mem.write_u16(command_pad + 0x04, static_cast<uint16_t>(~buttons));  // the pressed bits are not read
    }
    int8_t cursor() const { return static_cast<int8_t>(mem.u8(command_task + 0xA5)); }
    // The counts are asserted before the calls are indexed. A failed ASSERT leaves this helper but
    // not the test that called it. One redraw is expected whether or not the cursor moved.
    void expect_sound_and_redraw(bool sound) const {
        ASSERT_EQ(sound_->calls().size(), sound ? 1u : 0u);
        if (sound) {
            EXPECT_EQ(sound_->calls()[0].a0, 768u);
        }
        ASSERT_EQ(draw_->calls().size(), 1u);
        EXPECT_EQ(draw_->calls()[0].a0, command_task);
    }
    std::unique_ptr<testbench::PatchedEntryFake> sound_, draw_;
};

// {enabled rows, rows, cursor, buttons, result, cursor after, sound}
struct StepCase { uint8_t enabled; int8_t rows, from; uint16_t buttons; int32_t result; int8_t to; bool sound; };
std::ostream& operator<<(std::ostream& os, const StepCase& c) {
    return os << "enabled " << int{c.enabled} << " from " << int{c.from} << " buttons " << c.buttons;
}

class StepCursor : public Cursor, public testing::WithParamInterface<StepCase> {};
TEST_P(StepCursor, OneRowWithinTheRowsOnShow) {
    const StepCase c = GetParam();
    set_up(c.enabled, c.rows, c.from, c.buttons);
    const testbench::MemorySnapshot before(rdram());
    // The result tells that an up or down bit was set, not that the cursor moved: up at row 0
    // answers 1 with the cursor still at 0 and no sound.
    EXPECT_EQ(call_task(step).v0_s32(), c.result);
    EXPECT_EQ(cursor(), c.to);
    expect_sound_and_redraw(c.sound);
    EXPECT_EQ(changes(before, {{command_task + 0xA5, 1}}), "");
}
// With three rows the cursor stays in 0..2 and does not wrap: down from 2 remains at 2. The
// enabled mask is 0 throughout, which shows that this routine does not look at it.
INSTANTIATE_TEST_SUITE_P(Cases, StepCursor, testing::Values(
    StepCase{0, 3, 0, up, 1, 0, false}, StepCase{0, 3, 2, up, 1, 1, true}, StepCase{0, 3, 1, down, 1, 2, true},
    StepCase{0, 3, 2, down, 1, 2, false}, StepCase{0, 3, 1, 0x0300, 0, 1, false},
    StepCase{0, 3, 1, up | down, 1, 0, true}));  // up wins

class StepCursorEnabled : public Cursor, public testing::WithParamInterface<StepCase> {};
// The cursor is first brought onto an enabled row, and the step is taken from there. The sound
// depends on the step alone, not on that first correction.
TEST_P(StepCursorEnabled, OverTheRowsThatCannotBeChosen) {
    const StepCase c = GetParam();
    set_up(c.enabled, c.rows, c.from, c.buttons);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_task(step_enabled).v0_s32(), c.result);
    EXPECT_EQ(cursor(), c.to);
    expect_sound_and_redraw(c.sound);
    EXPECT_EQ(changes(before, {{command_task + 0xA5, 1}}), "");
}
// With 0b110 and the cursor on 0, the correction moves it to 1 and down takes it to 2, with sound.
// With 0b001, down from 0 finds no further enabled row and stays. With no row enabled the cursor
// becomes the count, 3, which points at no row; a pressed bit still answers 1.
INSTANTIATE_TEST_SUITE_P(Cases, StepCursorEnabled, testing::Values(
    StepCase{0b101, 3, 0, down, 1, 2, true}, StepCase{0b101, 3, 2, up, 1, 0, true},
    StepCase{0b001, 3, 0, down, 1, 0, false}, StepCase{0b000, 3, 1, down, 1, 3, false},
    StepCase{0b000, 3, 0, 0, 0, 3, false},           // no row enabled: cursor = count
    StepCase{0b110, 3, 0, 0, 0, 1, false},            // off an unenabled row: the first enabled, no sound
    StepCase{0b110, 3, 0, down, 1, 2, true},          // moved from the first enabled row
    StepCase{0b11111, 5, 0, up, 1, 0, false}));

// {enabled rows, rows on show, start cursor, row, cursor after}
struct SelectCase { uint8_t enabled; int8_t rows, from, at, below, above; };
std::ostream& operator<<(std::ostream& os, const SelectCase& c) { return os << "enabled " << int{c.enabled} << " at " << int{c.at}; }
class SelectEnabled : public Cursor, public testing::WithParamInterface<SelectCase> {};
// Both searches run from the same start cursor. The value 7 lies beyond the rows on show, so a
// cursor left unchanged cannot be mistaken for a row that was found.
TEST_P(SelectEnabled, NearestEnabledRowOrUnchanged) {
    const SelectCase c = GetParam();
    set_up(c.enabled, c.rows, c.from, 0);
    const testbench::MemorySnapshot before(rdram());
    call(at_or_below, {command_task, uint32_t{static_cast<uint8_t>(c.at)}});
    EXPECT_EQ(cursor(), c.below);
    // The first search may have moved the cursor, so the start value is put back before the
    // second.
    mem.write_u8(command_task + 0xA5, static_cast<uint8_t>(c.from));
    call(at_or_above, {command_task, uint32_t{static_cast<uint8_t>(c.at)}});
    EXPECT_EQ(cursor(), c.above);
    EXPECT_TRUE(sound_->calls().empty());
    EXPECT_EQ(changes(before, {{command_task + 0xA5, 1}}), "");
}
// 0b10010 enables rows 1 and 4: from row 3 the search down the indices finds 1 and the search up
// finds 4. From row 1 both find row 1 itself, as the start row counts.
INSTANTIATE_TEST_SUITE_P(Cases, SelectEnabled, testing::Values(
    SelectCase{0b10010, 5, 7, 3, 1, 4}, SelectCase{0b10010, 5, 7, 1, 1, 1}, SelectCase{0b00100, 5, 7, 1, 7, 2},
    SelectCase{0b10000, 4, 7, 2, 7, 7},   // row 4 lies past the rows on show
    SelectCase{0b00000, 5, 7, 4, 7, 7}));

}  // namespace
