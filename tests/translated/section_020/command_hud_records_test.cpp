// The command HUD's state tests: the records' gauge, stance and state bits,
// the main choice's flags and blink, rows by page, the once-latch, the load
// step and ready flag, and where the HUD's records lie in section 20.
#include <ostream>

#include "command_task_fixture.h"
#include "velquora/game_globals.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

// Calls small state routines one at a time, after writing the record, task or global bytes they
// read, and compares the returned values. The pure readers run between a memory snapshot and an
// empty change list, so they must write nothing; the latch, load step and ready flag tests allow
// just those bytes. record_a stands for the task's own combatant and record_b for the other. One
// test also ties the HUD's globals to fixed offsets from a common base.
constexpr uint32_t noop_a = 0x80234664, noop_b = 0x80234ECC, choice_flags = 0x80234CE8, blink = 0x80234D2C;
constexpr uint32_t items_on_page = 0x802362B8, gauge_200 = 0x80236320, own_stance = 0x80236348;
constexpr uint32_t own_negative = 0x80236374, other_stance = 0x8023639C, once_latch = 0x802363D8;
constexpr uint32_t reset_load_step = 0x80236A3C, ready_set = 0x80236BA4, set_ready = 0x80236BC8, state_1a = 0x80236C9C;

class HudRecords : public CommandTaskTest {};

TEST_F(HudRecords, RecordsLieAtTheirSectionOffsets) {
    constexpr uint32_t base = 0x8021B150;
    // A global must equal base plus its offset: for the first, 0x8021B150 + 0x25698 = 0x802407E8.
    const std::pair<uint32_t, uint32_t> rows[] = {
        {g::command_menu_items, 0x25698}, {g::previous_menu_items, 0x256D8}, {g::new_panel_bars, 0x25714},
        {g::new_panel_tags, 0x25718},     {g::shown_panel_bars, 0x2571C},    {g::shown_panel_tags, 0x25720},
        {g::chosen_bar_object, 0x25724},  {g::chosen_tag_object, 0x25728},   {g::trail_anchor_object, 0x2572C},
        {g::menu_once_latch, 0x23250},    {g::menu_branch_byte, 0x23254},    {g::menu_fourth_flag, 0x23258},
        {g::menu_fourth_count_byte, 0x2325C}, {g::resource_load_step, 0x23260}, {g::overlay20_flag_23264, 0x23264},
        {g::overlay20_main_task, 0x23268}, {g::overlay20_aux_task, 0x2326C}, {g::dim_task, 0x23270}};
    for (const auto& [address, offset] : rows) EXPECT_EQ(address, base + offset) << std::hex << offset;
}

// {item count, page, rows}
struct PageCase { uint8_t items; int8_t page; int32_t rows; };
std::ostream& operator<<(std::ostream& os, const PageCase& c) { return os << int{c.items} << " items page " << int{c.page}; }
class RowsOnPage : public HudRecords, public testing::WithParamInterface<PageCase> {};
TEST_P(RowsOnPage, FiveToAPage) {
    const PageCase c = GetParam();
    mem.write_u8(command_task + 0xA7, c.items);
    mem.write_u8(command_task + 0xA1, static_cast<uint8_t>(c.page));
    const testbench::MemorySnapshot before(rdram());
    // Rows are the items less 5 for each earlier page, held between 0 and 5: 12 items on page 3
    // leave 12 - 10 = 2, and on page 4 the -3 becomes 0.
    EXPECT_EQ(call_task(items_on_page).v0_s32(), c.rows);
    EXPECT_EQ(changes(before, {}), "");
}
INSTANTIATE_TEST_SUITE_P(Cases, RowsOnPage, testing::Values(
    PageCase{12, 1, 5}, PageCase{12, 2, 5}, PageCase{12, 3, 2}, PageCase{12, 4, 0},
    PageCase{0, 1, 0}, PageCase{0, 9, 0}, PageCase{5, 1, 5}, PageCase{5, 2, 0},
    PageCase{45, 9, 5}, PageCase{7, 2, 2}));

// {own +0x06, own +0x30, own +0x38, other +0x30, gauge>=200, own stance, own negative, other stance}
struct BitsCase { int16_t level; uint32_t status, state, other_status; int32_t at_200, stance, negative, other; };
std::ostream& operator<<(std::ostream& os, const BitsCase& c) {
    return os << "level " << c.level << " status " << std::hex << c.status << " state " << c.state;
}
class RecordBits : public HudRecords, public testing::WithParamInterface<BitsCase> {};
TEST_P(RecordBits, ReadOnlyTheirBits) {
    const BitsCase c = GetParam();
    mem.write_u16(record_a + 0x06, static_cast<uint16_t>(c.level));
    mem.write_u32(record_a + 0x30, c.status);
    mem.write_u32(record_a + 0x38, c.state);
    mem.write_u32(record_b + 0x30, c.other_status);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_task(gauge_200).v0_s32(), c.at_200);
    EXPECT_EQ(call_task(own_stance).v0_s32(), c.stance);
    EXPECT_EQ(call_task(own_negative).v0_s32(), c.negative);
    EXPECT_EQ(call_task(other_stance).v0_s32(), c.other);
    EXPECT_EQ(changes(before, {}), "");
}
// The levels 199 and 200 sit on either side of the limit. Level -1 must give 0, so it is read as
// signed; unsigned it would be 65535 and pass. In the last row 0xFFE7FFFF lacks both bit 19 and
// bit 20, so that row cannot tell which of the two a routine reads; the row above does, with a
// single bit in each word.
INSTANTIATE_TEST_SUITE_P(Cases, RecordBits, testing::Values(
    BitsCase{199, 0, 0, 0, 0, 0, 0, 0}, BitsCase{200, 0, 0, 0, 1, 0, 0, 0}, BitsCase{500, 0, 0, 0, 1, 0, 0, 0},
    BitsCase{-1, 0, 0, 0, 0, 0, 0, 0},
    BitsCase{0, 0x80000, 0x80000000u, 0x100000, 0, 1, 1, 1},       // bit 19 own, bit 20 other, bit 31 state
    BitsCase{0, 0x7FE7FFFF, 0x7FFFFFFF, 0xFFE7FFFFu, 0, 0, 0, 0}));  // every other bit

// {own +0x38, own +0x33, facing flag +0xA8, flags}
struct FlagsCase { uint32_t state; uint8_t low_byte, facing; int32_t flags; };
std::ostream& operator<<(std::ostream& os, const FlagsCase& c) { return os << "flags " << c.flags; }
class MainChoiceFlags : public HudRecords, public testing::WithParamInterface<FlagsCase> {};
TEST_P(MainChoiceFlags, LeftNeedsAStateWordNotNegativeRightTheFacingFlag) {
    const FlagsCase c = GetParam();
    mem.write_u32(record_a + 0x38, c.state);
    // Byte 0x33 is the low byte of the big-endian word at 0x30; with its top bit set the right
    // option is off whatever the facing flag says.
    mem.write_u8(record_a + 0x33, c.low_byte);
    mem.write_u8(command_task + 0xA8, c.facing);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_task(choice_flags).v0_s32(), c.flags);
    EXPECT_EQ(changes(before, {}), "");
}
// Bit 1 of the result is the left option and bit 0 the right. For {0, 0x80, 1} the state is not
// negative, which gives 2, and 0x80 keeps the right option out, so the result stays 2; 0x7F in its
// place gives 3.
INSTANTIATE_TEST_SUITE_P(Cases, MainChoiceFlags, testing::Values(
    FlagsCase{0, 0, 0, 2}, FlagsCase{0, 0, 1, 3}, FlagsCase{0, 0x7F, 1, 3}, FlagsCase{0, 0x80, 1, 2},
    FlagsCase{0x80000000u, 0, 1, 1}, FlagsCase{0x80000000u, 0x80, 1, 0}, FlagsCase{0x80000000u, 0, 0, 0}));

// {+0x04, +0x06, page +0xA1, +0xA9, blink}
struct BlinkCase { uint16_t gauge, level; int8_t page; uint8_t flags; int32_t blink; };
std::ostream& operator<<(std::ostream& os, const BlinkCase& c) { return os << c.gauge << "/" << c.level; }
class MainChoiceBlink : public HudRecords, public testing::WithParamInterface<BlinkCase> {};
TEST_P(MainChoiceBlink, BlinksOnAFullGaugeWithTheRightOption) {
    const BlinkCase c = GetParam();
    mem.write_u16(record_a + 0x04, c.gauge);
    mem.write_u16(record_a + 0x06, c.level);
    mem.write_u8(command_task + 0xA1, static_cast<uint8_t>(c.page));
    mem.write_u8(command_task + 0xA9, c.flags);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_task(blink).v0_s32(), c.blink);
    EXPECT_EQ(changes(before, {}), "");
}
// The blink needs the level to have reached the gauge, a page that is not negative, and bit 0 of
// 0xA9. A level of 499 against 500 is not enough, and flags 2 means the left option only. A level
// of 0 against a gauge of 0 still counts as full.
INSTANTIATE_TEST_SUITE_P(Cases, MainChoiceBlink, testing::Values(
    BlinkCase{500, 500, 0, 1, 1}, BlinkCase{500, 500, 1, 3, 1}, BlinkCase{500, 499, 0, 1, 0},
    BlinkCase{500, 500, -1, 1, 0}, BlinkCase{500, 500, 0, 2, 0}, BlinkCase{0, 0, 0, 1, 1}));

TEST_F(HudRecords, OnceLatchAnswersOnceUntilCleared) {
    const uint32_t latch = g::menu_once_latch;
    mem.write_u8(latch, 0);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(once_latch, {}).v0_s32(), 1);
    EXPECT_EQ(mem.u8(latch), 1);
    // Later calls return 0 and leave the latch at 1, so no caller gets the 1 again until something
    // else writes 0 to it.
    EXPECT_EQ(call(once_latch, {}).v0_s32(), 0);
    EXPECT_EQ(call(once_latch, {}).v0_s32(), 0);
    EXPECT_EQ(mem.u8(latch), 1);
    EXPECT_EQ(changes(before, {{latch, 1}}), "");
    mem.write_u8(latch, 0);  // the command task's end states clear it
    EXPECT_EQ(call(once_latch, {}).v0_s32(), 1);
}

TEST_F(HudRecords, LoadStepAndReadyFlag) {
    mem.write_u8(g::resource_load_step, 255);
    mem.write_u8(g::overlay20_flag_23264, 0);
    const testbench::MemorySnapshot before(rdram());
    call(reset_load_step, {});
    EXPECT_EQ(mem.u8(g::resource_load_step), 0);
    EXPECT_EQ(call(ready_set, {}).v0_s32(), 0);
    call(set_ready, {uint32_t{0x1201}});  // only the low byte is kept
    EXPECT_EQ(mem.u8(g::overlay20_flag_23264), 1);
    EXPECT_EQ(call(ready_set, {}).v0_s32(), 1);
    // The word is not zero but its low byte is, so the flag ends at 0.
    call(set_ready, {uint32_t{0x100}});
    EXPECT_EQ(mem.u8(g::overlay20_flag_23264), 0);
    EXPECT_EQ(call(ready_set, {}).v0_s32(), 0);
    EXPECT_EQ(changes(before, {{g::resource_load_step, 1}, {g::overlay20_flag_23264, 1}}), "");
}

TEST_F(HudRecords, GameStateByte1AAndTheEmptyRoutines) {
    mem.write_u8(gs + 0x1A, 0);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(state_1a, {}).v0_s32(), 0);
    call(noop_a, {command_task});
    call(noop_b, {command_task});
    // Checked before the test itself writes 7, which would count as a change against the snapshot.
    EXPECT_EQ(changes(before, {}), "");
    mem.write_u8(gs + 0x1A, 7);
    // The byte 7 comes back as 1, so the result is a yes or no and not the byte itself.
    EXPECT_EQ(call(state_1a, {}).v0_s32(), 1);
}

}  // namespace
