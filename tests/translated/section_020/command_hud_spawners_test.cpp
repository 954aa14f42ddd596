// The command panels' elements on the kernel's real pool: bars of both
// variants and tags centred on screen x 160 + x with their palette colours,
// the side icons' centring, the rows of the record list and of a technique
// page with their invisible markers, and a pool that runs out.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "command_task_fixture.h"
#include "testbench/fakes.h"
#include "velquora/game_globals.h"
#include "velquora/section_156.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

// The first five addresses are called directly as routines under test. The two palette routines
// and level_choice are only patched with recording fakes, so the tests can see the arguments that
// reach them.
constexpr uint32_t spawn_bar = 0x8023448C, spawn_tag = 0x802345B0, centre_icons = 0x802348C8;
constexpr uint32_t record_rows = 0x80234934, table_rows = 0x80234AFC;
constexpr uint32_t colors_from_palette = 0x80145310, color1_from_palette = 0x801451C0;
constexpr uint32_t level_choice = 0x8013C8F0;
constexpr uint32_t rows = 0x802407E8;
// A row entry takes 12 bytes: signed x at +0, signed y at +2, the label's address at +4 and the
// enabled byte at +8. Entry 2 therefore starts 24 bytes past the base.
constexpr uint32_t row(uint32_t i) { return rows + 12 * i; }
// The sequences' glyph texts: six bytes per side sequence from 0x801BEB20,
// built from side A's sequence table (7-byte records {count, entries}) with
// the first byte of the text 0x8018E2FC (entries below 14) or 0x8018E300.
constexpr uint32_t glyph_buffer = 0x801BEB20, side_a_sequences = 0x8017DF14;
constexpr uint32_t glyph_low = 0x8018E2FC, glyph_high = 0x8018E300;

// Synthetic texts for the record list's fixed rows.
constexpr const char* first_label = "Qz#1";
constexpr const char* second_label = "Wv#22";

class HudSpawners : public CommandTaskTest {
protected:
    void SetUp() override {
        CommandTaskTest::SetUp();
        start_object_pool(24);
    }
    // Compares memory with the snapshot and returns an empty string when nothing outside the
    // listed ranges changed. The list is taken by value, so the ranges added here do not leak back
    // to the caller. Each test passes only what its own routine may write, and a spawner that
    // starts to write elsewhere fails here.
    std::string changes_but_pool(const testbench::MemorySnapshot& before, std::vector<testbench::GuestRange> allowed) const {
        allowed.push_back({hud_heap, hud_heap_size});
        allowed.push_back({0x800892B0, 0x200});  // the task system's state words
        allowed.push_back({task_object_array, 400});
        // The fixture fills the template's fields below +0x0C and no more, so this one word is the
        // only part of the template a spawner may alter.
        allowed.push_back({screen_template + 0x0C, 4});
        // Arguments from the fifth on are passed on the stack from +0x10. A bar spawn has seven
        // arguments, so its last three land in this range.
        allowed.push_back({static_cast<uint32_t>(ctx.r29) + 0x10, 0x10});  // the call's own stack arguments
        return changes(before, allowed);
    }
    // Reads up to the zero byte or 16 characters, whichever comes first, so a text without its
    // terminator gives a failed comparison and not an endless read.
    std::string text_at(uint32_t address) const {
        std::string out;
        for (uint8_t c = mem.u8(address); c != 0 && out.size() < 16; c = mem.u8(++address)) out.push_back(static_cast<char>(c));
        return out;
    }
    // Side A's sequences 0..2 as the glyph texts "LH", "H" and "LHL".
    void write_side_sequences() {
        mem.write_u8(glyph_low, 'L');
        mem.write_u8(glyph_high, 'H');
        // The values 13 and 14 stand on both sides of the limit: 13 gives L and 14 gives H, so the
        // first text is "LH". 40 gives H, and 0, 14, 2 give "LHL".
        const std::vector<std::vector<uint8_t>> entries = {{13, 14}, {40}, {0, 14, 2}};
        for (uint32_t m = 0; m < entries.size(); ++m) {
            // The count goes into the first byte of each 7-byte record and the entries follow it.
            // Sequence 2 has its count at +14 and its entries at +15 to +17.
            mem.write_u8(side_a_sequences + 7 * m, static_cast<uint8_t>(entries[m].size()));
            for (uint32_t i = 0; i < entries[m].size(); ++i) mem.write_u8(side_a_sequences + 7 * m + 1 + i, entries[m][i]);
        }
        // Fills all three 6-byte text slots with a marker letter, so a test can tell a slot that
        // was never written from one holding a text.
        for (uint32_t i = 0; i < 18; ++i) mem.write_u8(glyph_buffer + i, 'X');
    }
    int16_t row_x(uint32_t i) const { return s16(row(i)); }
    int16_t row_y(uint32_t i) const { return s16(row(i) + 2); }
};

// {variant, x, y, left, top, width, bank entry}
struct BarCase { uint32_t variant; int16_t x, y; int16_t left, top, width; };
std::ostream& operator<<(std::ostream& os, const BarCase& c) { return os << "variant " << c.variant << " x " << c.x; }
class PanelBar : public HudSpawners, public testing::WithParamInterface<BarCase> {};
TEST_P(PanelBar, CentredOnTheScreenCentrePlusXInTwoColours) {
    const BarCase c = GetParam();
    testbench::PatchedEntryFake colours(colors_from_palette, velquora::section_11::set_object_colors_from_palette);
    // The tag takes entry 0 of the object array, so the bar has to be filed by the task's current
    // object count. With an empty list, a spawner that always wrote entry 0 would pass unnoticed.
    call(spawn_tag, {command_task, task_object_array, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{1}});  // one object before
    const testbench::MemorySnapshot before(rdram());
    // Negative offsets are sign-extended to the full word here. Both colour arguments carry a set
    // bit above the low byte, and the palette routine must receive only the low bytes: 0x107
    // arrives as 7 and 0x209 as 9.
    const uint32_t bar = call(spawn_bar, {command_task, task_object_array, c.variant, static_cast<uint32_t>(c.x),
                                          static_cast<uint32_t>(c.y), uint32_t{0x107}, uint32_t{0x209}}).v0_u32();
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(bar, objects[1]);
    // A caller finds a spawned object again through this array, so its entry must match the
    // object's position in the task's list.
    EXPECT_EQ(mem.u32(task_object_array + 4), bar) << "entry 1: the count before the spawn";
    EXPECT_EQ(geometry(bar), (std::vector<int16_t>{c.left, c.top, c.width, 16}));
    EXPECT_EQ(c.left + c.width / 2, 160 + c.x);
    ASSERT_EQ(colours.calls().size(), 1u);
    EXPECT_EQ(colours.calls()[0].a0, bar);
    EXPECT_EQ(colours.calls()[0].a1, 7u);
    EXPECT_EQ(colours.calls()[0].a2, 9u);
    EXPECT_EQ(changes_but_pool(before, {}), "");
}
INSTANTIATE_TEST_SUITE_P(Cases, PanelBar, testing::Values(
    BarCase{2, 0, 0, 32, 122, 256}, BarCase{1, 0, 0, 96, 122, 128}, BarCase{1, 70, -36, 166, 86, 128},
    BarCase{2, -280, 18, -248, 140, 256}));

TEST_F(HudSpawners, TagOverTheBarInOneColour) {
    testbench::PatchedEntryFake colour(color1_from_palette, velquora::section_11::set_object_color1_from_palette);
    const testbench::MemorySnapshot before(rdram());
    // 0xFFD8 is -40 when read as a signed halfword, and it is passed without sign extension, so
    // the routine has to narrow it itself. The tag is 104 wide: 160 - 40 - 52 gives the left edge
    // 68, and 122 + 10 gives the top 132.
    const uint32_t tag = call(spawn_tag, {command_task, task_object_array, uint32_t{0x302}, uint32_t{0xFFD8},
                                          uint32_t{10}, uint32_t{0x10C}}).v0_u32();
    ASSERT_EQ(task_objects(), std::vector<uint32_t>{tag});
    EXPECT_EQ(geometry(tag), (std::vector<int16_t>{68, 132, 104, 16}));  // centred on 160 - 40
    ASSERT_EQ(colour.calls().size(), 1u);
    EXPECT_EQ(colour.calls()[0].a0, tag);
    EXPECT_EQ(colour.calls()[0].a1, 12u);
    EXPECT_EQ(changes_but_pool(before, {}), "");
}

TEST_F(HudSpawners, SideIconsCentredOnTheirOffsets) {
    const uint32_t pair = 0x80306A00, icons[2] = {0x80306A10, 0x80306A50};
    const uint32_t kinds[2] = {0x80306A90, 0x80306AB0};
    // Builds the chain the routine follows without using the pool: the pair array names two icons,
    // and each icon's word +0x30 names its kind record. The words set left 0, top 7, width 32 and
    // height 32.
    for (uint32_t i = 0; i < 2; ++i) {
        mem.write_u32(pair + 4 * i, icons[i]);
        mem.write_u32(icons[i] + 0x30, kinds[i]);
        mem.write_words(kinds[i], {0x00000007, 0x00200020});
    }
    mem.write_u16(kinds[1] + 4, 33);  // odd: halved toward zero
    const testbench::MemorySnapshot before(rdram());
    call(centre_icons, {pair, uint32_t{0xFFF5}, uint32_t{12}});
    // 0xFFF5 is -11, so the first icon gets 160 - 11 - 16 = 133. The second is 33 wide, its half
    // is 16, and 160 + 12 - 16 gives 156.
    EXPECT_EQ(s16(kinds[0]), 133);
    EXPECT_EQ(s16(kinds[1]), 156);
    // The second call starts from the moved icons and still gives 160 - 80 - 16 = 64 and 160 + 80
    // - 16 = 224, so x is set from the centre and not added to the old value.
    call(centre_icons, {pair, uint32_t{0xFFB0}, uint32_t{80}});
    EXPECT_EQ(s16(kinds[0]), 64);
    EXPECT_EQ(s16(kinds[1]), 224);
    // Only the x halfword of each kind record may differ; top, width and height stay as they were.
    EXPECT_EQ(changes(before, {{kinds[0], 2}, {kinds[1], 2}}), "");
}

// {rows, slide, x, row y values}
struct RowsCase { int8_t count, slide; int16_t x; std::vector<int16_t> ys; };
std::ostream& operator<<(std::ostream& os, const RowsCase& c) { return os << int{c.count} << " rows slide " << int{c.slide}; }
class RecordRows : public HudSpawners, public testing::WithParamInterface<RowsCase> {};
TEST_P(RecordRows, FixedLabelsThenSequencesWithInvisibleMarkers) {
    const RowsCase c = GetParam();
    mem.write_string(g::record_row_label_first, first_label);
    mem.write_string(g::record_row_label_second, second_label);
    mem.write_u8(command_task + 0xA3, static_cast<uint8_t>(c.count));
    mem.write_u8(command_task + 0xA2, static_cast<uint8_t>(c.slide));
    testbench::PatchedEntryFake refresh(0x8037F58C, velquora::section_156::set_chain_count_from_gauge);
    testbench::PatchedEntryFake usable(level_choice, velquora::section_11::action_sequence_usable);
    // The alternating answers must reappear in the rows' enabled bytes, which shows that each row
    // keeps the answer for its own index.
    usable.script_returns({1, 0, 1, 0, 1});
    write_side_sequences();
    const testbench::MemorySnapshot before(rdram());
    call(record_rows, {command_task, task_object_array});
    ASSERT_EQ(refresh.calls().size(), 1u);
    EXPECT_EQ(refresh.calls()[0].a0, record_a);
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), c.ys.size());
    ASSERT_EQ(usable.calls().size(), c.ys.size());
    for (uint32_t i = 0; i < c.ys.size(); ++i) {
        EXPECT_EQ(usable.calls()[i].a0, record_a);
        EXPECT_EQ(usable.calls()[i].a1, i);
        EXPECT_EQ(row_x(i), c.x) << i;
        EXPECT_EQ(row_y(i), c.ys[i]) << i;
        EXPECT_EQ(mem.u8(row(i) + 8), i % 2 == 0 ? 1 : 0) << i;
        // A marker's left edge is the row's x itself, unlike bars and tags, which are centred on
        // theirs. Its size is 16 by 16 whatever the label's length.
        EXPECT_EQ(geometry(objects[i]), (std::vector<int16_t>{c.x, c.ys[i], 16, 16})) << i;
        EXPECT_EQ(mem.u8(objects[i] + 0x22), 0) << "invisible " << i;
    }
    // Rows 2.. show side sequences 0.. of the own record, each the text its glyph routine built.
    const uint32_t labels[5] = {g::record_row_label_first, g::record_row_label_second, 0x801BEB20, 0x801BEB26, 0x801BEB2C};
    const std::string texts[5] = {first_label, second_label, "LH", "H", "LHL"};
    for (uint32_t i = 0; i < c.ys.size(); ++i) {
        EXPECT_EQ(mem.u32(row(i) + 4), labels[i]) << i;
        EXPECT_EQ(text_at(mem.u32(row(i) + 4)), texts[i]) << i;
    }
    // The check for more than two rows keeps the unsigned subtraction from wrapping when only one
    // fixed row is shown.
    const uint32_t sequences = c.ys.size() > 2 ? static_cast<uint32_t>(c.ys.size() - 2) : 0;
    // Slots are 6 bytes apart and up to 4 bytes are allowed in the last one, three glyphs and the
    // terminator. Three sequences give 6 * 2 + 4 = 16, so byte 16 must still hold the marker
    // letter.
    const uint32_t built = sequences == 0 ? 0 : 6 * (sequences - 1) + 4;
    EXPECT_EQ(mem.u8(glyph_buffer + built), 'X') << "no text past the last sequence shown";
    EXPECT_EQ(changes_but_pool(before, {{rows, 12 * static_cast<uint32_t>(c.ys.size())}, {glyph_buffer, built}}), "");
}
INSTANTIATE_TEST_SUITE_P(Cases, RecordRows, testing::Values(
    RowsCase{5, 0, 160, {88, 106, 124, 142, 160}}, RowsCase{3, 0, 160, {106, 124, 142}},
    RowsCase{2, 1, -120, {115, 133}}, RowsCase{1, -1, 440, {124}}));

class TableRows : public HudSpawners {
protected:
    // A technique table of `labels.size()` items, item k enabled when k is odd.
    void write_table(const std::vector<std::string>& labels) {
        const uint32_t table = 0x80307000, cells = 0x80307200, texts = 0x80307400;
        mem.write_u8(table, static_cast<uint8_t>(labels.size()));
        for (uint32_t k = 0; k < labels.size(); ++k) {
            // Each item has a 16-byte cell holding the two pointers on the way to its text, the
            // second at +8. Texts are 32 bytes apart, so a label may have at most 31 characters.
            const uint32_t word = cells + 16 * k, record = word + 8, text = texts + 32 * k;
            mem.write_u8(table + 4 + 8 * k, static_cast<uint8_t>(k & 1));
            mem.write_u32(table + 8 + 8 * k, word);
            mem.write_u32(word, record);
            mem.write_u32(record, text);
            mem.write_string(text, labels[k].c_str());
            // Addresses are appended in item order, so text_of[k] is item k's label as long as a
            // test writes its table once.
            text_of.push_back(text);
        }
        mem.write_u32(command_task + 0xB0, table);
        mem.write_u8(command_task + 0xA7, static_cast<uint8_t>(labels.size()));
    }
    std::vector<uint32_t> text_of;
};

// Page 2 begins at item 5, so its two rows are items 5 and 6. A marker gets 8 pixels for every two
// label bytes: 10 bytes give 40 and 2 bytes give 8.
TEST_F(TableRows, PageTwoStartsAtItemFiveAndMarkersSpanTheLabels) {
    write_table({"a", "bb", "ccc", "dddd", "eeeee", "Kp0Kp0Kp0Z", "Tq"});
    mem.write_u8(command_task + 0xA1, 2);
    mem.write_u8(command_task + 0xA3, 2);
    const testbench::MemorySnapshot before(rdram());
    call(table_rows, {command_task, task_object_array});
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(geometry(objects[0]), (std::vector<int16_t>{160, 115, 40, 16})) << "item 5's 10 bytes: 40 pixels";
    EXPECT_EQ(geometry(objects[1]), (std::vector<int16_t>{160, 133, 8, 16})) << "item 6's 2 bytes: 8 pixels";
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(mem.u32(row(i) + 4), text_of[5 + i]);
        EXPECT_EQ(mem.u8(row(i) + 8), i == 0 ? 1 : 0);  // items 5 and 6
        EXPECT_EQ(mem.u8(objects[i] + 0x22), 0);
    }
    EXPECT_EQ(changes_but_pool(before, {{rows, 24}}), "");
}

TEST_F(TableRows, PageOneStartsAtItemZero) {
    write_table({"a", "bb", "ccc"});
    mem.write_u8(command_task + 0xA1, 1);
    mem.write_u8(command_task + 0xA3, 3);
    // 0xFF is the slide byte -1, which puts the rows at 160 + 280 = 440.
    mem.write_u8(command_task + 0xA2, 0xFF);
    call(table_rows, {command_task, task_object_array});
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mem.u32(row(i) + 4), text_of[i]);
        EXPECT_EQ(row_x(i), 440);
        EXPECT_EQ(row_y(i), static_cast<int16_t>(106 + 18 * i));
    }
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), 3u);
    // An odd last byte adds nothing to the width: one byte gives 0 and three bytes give 8.
    EXPECT_EQ(geometry(objects[0])[2], 0) << "one byte: no width";
    EXPECT_EQ(geometry(objects[2])[2], 8);
}

// A pool with room for two objects: the third row gets no marker, its entry is still written.
TEST_F(HudSpawners, AnEmptyPoolSkipsTheMarkerAndTheRowsGoOn) {
    // Starting the pool again also creates a new command task, so the task's bytes must be written
    // after this line and not before it.
    start_object_pool(2);
    mem.write_u8(command_task + 0xA3, 3);
    testbench::PatchedEntryFake refresh(0x8037F58C, velquora::section_156::set_chain_count_from_gauge);
    testbench::PatchedEntryFake usable(level_choice, velquora::section_11::action_sequence_usable);
    usable.script_returns({}, 1);
    write_side_sequences();
    call(record_rows, {command_task, task_object_array});
    EXPECT_EQ(task_objects().size(), 2u);
    // The third row is complete although its marker could not be made: y is 106 + 36 = 142, and
    // its flag and label are set. Code that walks the rows must not expect one object for each of
    // them.
    EXPECT_EQ(row_y(2), 142);
    EXPECT_EQ(mem.u8(row(2) + 8), 1);
    EXPECT_EQ(mem.u32(row(2) + 4), 0x801BEB20u);
    EXPECT_EQ(text_at(0x801BEB20), "LH");
    for (uint32_t object : task_objects()) EXPECT_EQ(mem.u8(object + 0x22), 0);
    // The pool is still full here, so the bar spawner returns 0, and its callers have to be ready
    // for that.
    const uint32_t bar = call(spawn_bar, {command_task, task_object_array, uint32_t{2}, uint32_t{0}, uint32_t{0},
                                          uint32_t{1}, uint32_t{2}}).v0_u32();
    EXPECT_EQ(bar, 0u);
}

}  // namespace
