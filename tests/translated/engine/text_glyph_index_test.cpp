// The glyph index of a code by font: the row tables (seeded so that every
// row gives values of its own), font 1's kanji, font 4's two fixed glyphs,
// font 5's run of row 3, and font 3's presence bitmaps with the game's mask
// and count tables.
#include <bit>
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "text_fixture.h"

namespace text_test {
namespace {

// Row r (1..5), position p: a value no other row gives at the positions used.
uint8_t row_seed(uint32_t row, uint32_t position) { return static_cast<uint8_t>(position + 1 + 0x30 * (row - 1)); }

constexpr uint32_t row_pointers = 0x80044360;
constexpr uint32_t nibble_counts = 0x800447A0;
constexpr uint32_t bit_masks = 0x800447B0;
constexpr uint32_t rank_masks = 0x800447D0;
// A record is a 16-bit base and six 16-bit bitmaps, 14 bytes in all, so records 0x20 apart do not
// overlap.
constexpr uint32_t row16_record = 0x80400000;
constexpr uint32_t row0_record = 0x80400020;
constexpr uint32_t row6_record = 0x80400040;

// Seeds the tables that the index code reads, with values that reveal which row and position was
// used. No cartridge is needed, because finding an index fetches no glyph.
class GlyphIndex : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        // Seeds are bytes and wrap in row 5: position 83 gives 84 + 0xC0 = 276, stored as 20.
        // Position 63 would wrap to 0, the value that also means no glyph, so a new case should
        // not use it.
        for (uint32_t row = 1; row <= 5; ++row)
            for (uint32_t p = 0; p < row_entries[row - 1]; ++p) mem.write_u8(row_tables[row - 1] + p, row_seed(row, p));
        // The masks in the game's order are data: here the bit of cell
        // position n is 0x8000 >> n, so code that shifted by n itself fails.
        for (uint32_t n = 0; n < 16; ++n) {
            mem.write_u8(nibble_counts + n, static_cast<uint8_t>(std::popcount(n)));
            mem.write_u16(bit_masks + 2 * n, static_cast<uint16_t>(0x8000u >> n));
            // Keeps the top n + 1 bits, so cell n counts itself: n = 0 gives 0x8000, n = 2 gives
            // 0xE000 and n = 15 gives 0xFFFF. The rank is therefore the count less one.
            mem.write_u16(rank_masks + 2 * n, static_cast<uint16_t>(0xFFFF0000u >> (n + 1)));
        }
        // A zero pointer marks a row without glyphs. This must run before the three records are
        // linked below, or it would clear their pointers.
        for (uint32_t row = 0; row < 48; ++row) mem.write_u32(row_pointers + 4 * row, 0);
        // Row 16: cells 0, 2, 13, 15 of bitmap 0, none of bitmap 1, all of
        // bitmap 2, cell 48 of bitmap 3.
        write_record(row16_record, 100, {0xA005, 0x0000, 0xFFFF, 0x8000, 0x0000, 0x0000});
        // Only cell 1 is present, so 0xA0A1 gives the base, 7, and cell 2 gives 0.
        write_record(row0_record, 7, {0x4000, 0, 0, 0, 0, 0});
        // Cells 0 to 5 are present, one for each of the six substituted codes, which therefore
        // give 200 to 205 in turn.
        write_record(row6_record, 200, {0xFC00, 0, 0, 0, 0, 0});
        mem.write_u32(row_pointers + 4 * 16, row16_record);
        mem.write_u32(row_pointers + 4 * 0, row0_record);
        mem.write_u32(row_pointers + 4 * 6, row6_record);
    }
    // Stores the base first and the bitmaps from offset 2. Six bitmaps of 16 cells cover 96 cells,
    // trail bytes 0xA0 to 0xFF.
    void write_record(uint32_t at, uint16_t base, std::vector<uint16_t> bitmaps) {
        mem.write_u16(at, base);
        for (uint32_t k = 0; k < bitmaps.size(); ++k) mem.write_u16(at + 2 + 2 * k, bitmaps[k]);
    }
    uint32_t glyph_index(uint32_t font, uint32_t code) {
        return testbench::call_guest(rdram(), &ctx, s6::glyph_index_address, {font, code}).v0_u32();
    }
};

struct IndexCase {
    const char* name;
    uint32_t font, code, expected;
};
std::ostream& operator<<(std::ostream& os, const IndexCase& c) { return os << c.name; }

class GlyphIndexByFont : public GlyphIndex, public ::testing::WithParamInterface<IndexCase> {};

// Finding an index must leave memory as it was, so no range is allowed to change.
TEST_P(GlyphIndexByFont, GivesTheGlyphOfTheCodeInTheFontFile) {
    const IndexCase& c = GetParam();
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(glyph_index(c.font, c.code), c.expected);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// Rows 1, 2, 4 and 5 count positions from trail byte 0xA1, row 3 from 0xB0: 0xA3FA is position 74,
// while 0xA3A1 gives -15, which is 241 as a byte and so past the table. Font 5 subtracts 0xA3C0
// from the code in 16 bits, so 0xA3B0 gives 0xFFF0. For font 3, the row is the lead byte less 0xA0
// and the cell the trail byte less 0xA0: 0xB0A2 is row 16, cell 2, and 0xA005 & 0xE000 has two
// bits set, giving 100 + 2 - 1 = 101.
const IndexCase kIndexCases[] = {
    // The narrow space draws as the full-width one in fonts 0 to 2 only.
    {"font0_narrow_space_as_full_width", 0, 0xA1B8, row_seed(1, 0)},
    {"font1_narrow_space_as_full_width", 1, 0xA1B8, row_seed(1, 0)},
    {"font2_narrow_space_as_full_width", 2, 0xA1B8, row_seed(1, 0)},
    {"font4_narrow_space_own_cell", 4, 0xA1B8, row_seed(1, 23)},
    {"font0_full_width_space", 0, 0xA1A1, row_seed(1, 0)},
    {"font0_row1_last", 0, 0xA1FC, row_seed(1, 91)},
    {"font0_row1_past_its_table", 0, 0xA1FD, 0},
    {"font0_row2_last", 0, 0xA2A8, row_seed(2, 7)},
    {"font0_row2_past_its_table", 0, 0xA2A9, 0},
    {"font0_row3_from_A3B0", 0, 0xA3B0, row_seed(3, 0)},
    {"font0_row3_last", 0, 0xA3FA, row_seed(3, 74)},
    {"font0_row3_trail_A1_wraps", 0, 0xA3A1, 0},
    {"font0_row3_trail_AF_wraps", 0, 0xA3AF, 0},
    {"font0_row3_past_its_table", 0, 0xA3FB, 0},
    {"font0_hiragana", 0, 0xA4A2, row_seed(4, 1)},
    {"font0_row4_last", 0, 0xA4F3, row_seed(4, 82)},
    {"font0_katakana_last", 0, 0xA5F4, row_seed(5, 83)},
    {"font0_row5_past_its_table", 0, 0xA5F5, 0},
    {"font0_no_row6", 0, 0xA6A1, 0},
    {"font0_no_kanji", 0, 0xBCF3, 0},
    {"font1_katakana", 1, 0xA5A1, row_seed(5, 0)},
    {"font1_first_kanji", 1, 0xBCF3, 253},
    {"font1_second_kanji", 1, 0xC5EA, 254},
    {"font1_kanji_E7A7", 1, 0xE7A7, 302},
    {"font1_last_kanji", 1, 0xB5D3, 318},
    {"font1_other_kanji", 1, 0xB0A1, 0},
    {"font1_lead_below_B0", 1, 0xAFF3, 0},
    {"font2_no_hiragana", 2, 0xA4A2, 0},
    {"font2_no_katakana", 2, 0xA5A1, 0},
    {"font2_digit", 2, 0xA3B5, row_seed(3, 5)},
    {"font4_A2A7_fixed", 4, 0xA2A7, 85},
    {"font4_A1FC_fixed", 4, 0xA1FC, 86},
    {"font4_row2_other", 4, 0xA2A6, row_seed(2, 5)},
    {"font4_no_hiragana", 4, 0xA4A1, 0},
    {"font5_space", 5, 0xA1A1, 0},
    {"font5_capital_A", 5, 0xA3C1, 1},
    {"font5_small_a", 5, 0xA3E1, 33},
    {"font5_row6_substitute", 5, 0xE7A7, 0xA6A1 - 0xA3C0},
    {"font5_below_the_run_wraps", 5, 0xA3B0, 0xFFF0},
    {"font6_none", 6, 0xA1A1, 0},
    {"font_low_byte_only", 0x100, 0xA1A1, row_seed(1, 0)},
    {"code_low_half_only", 0, 0x1A1A1, row_seed(1, 0)},
    // Font 3: the rank among the present cells of the row, from its base.
    {"font3_first_cell", 3, 0xB0A0, 100},
    {"font3_absent_cell", 3, 0xB0A1, 0},
    {"font3_third_cell", 3, 0xB0A2, 101},
    {"font3_cell_13", 3, 0xB0AD, 102},
    {"font3_cell_15", 3, 0xB0AF, 103},
    {"font3_empty_bitmap", 3, 0xB0B0, 0},
    {"font3_after_two_bitmaps", 3, 0xB0C0, 104},
    {"font3_end_of_full_bitmap", 3, 0xB0CF, 119},
    {"font3_bitmap_3", 3, 0xB0D0, 120},
    {"font3_row_without_glyphs", 3, 0xB1A1, 0},
    {"font3_row_48_and_up_as_row_0", 3, 0xD4A1, 7},
    {"font3_row_0", 3, 0xA0A1, 7},
    {"font3_row6_D4A2", 3, 0xD4A2, 200},
    {"font3_row6_E7A7", 3, 0xE7A7, 201},
    {"font3_row6_D1DB", 3, 0xD1DB, 202},
    {"font3_row6_D9C7", 3, 0xD9C7, 203},
    {"font3_row6_E6AB", 3, 0xE6AB, 204},
    {"font3_row6_E0FA", 3, 0xE0FA, 205},
    {"font3_row6_direct", 3, 0xA6A3, 203},
};
INSTANTIATE_TEST_SUITE_P(Codes, GlyphIndexByFont, ::testing::ValuesIn(kIndexCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The position is handed straight to the row's routine, with no code to convert, so the table
// limits can be tried directly.
struct RowCase {
    uint32_t row, address, position, expected;
};
std::ostream& operator<<(std::ostream& os, const RowCase& c) { return os << "row" << c.row << "@" << c.position; }

class RowRoutine : public GlyphIndex, public ::testing::WithParamInterface<RowCase> {};

// The routine must stop at its table's size: the bytes after a table may hold other data, and 0 is
// the answer for no glyph.
TEST_P(RowRoutine, GivesTheTableByteAndZeroFromTheTablesSizeOn) {
    const RowCase& c = GetParam();
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, c.address, {c.position}).v0_u32(), c.expected);
}

// Each row is tried at its last entry and one past it. Position 0x100 gives entry 0, since only
// the low byte counts, and 255 stands for a trail byte just below the start of row 3.
INSTANTIATE_TEST_SUITE_P(
    Tables, RowRoutine,
    ::testing::Values(RowCase{1, 0x8001C670, 0, row_seed(1, 0)}, RowCase{1, 0x8001C670, 91, row_seed(1, 91)},
                      RowCase{1, 0x8001C670, 92, 0}, RowCase{1, 0x8001C670, 0x100, row_seed(1, 0)},
                      RowCase{2, 0x8001C6E8, 7, row_seed(2, 7)}, RowCase{2, 0x8001C6E8, 8, 0},
                      RowCase{3, 0x8001C734, 74, row_seed(3, 74)}, RowCase{3, 0x8001C734, 75, 0},
                      RowCase{3, 0x8001C734, 255, 0}, RowCase{4, 0x8001C7A4, 82, row_seed(4, 82)},
                      RowCase{4, 0x8001C7A4, 83, 0}, RowCase{5, 0x8001C824, 83, row_seed(5, 83)},
                      RowCase{5, 0x8001C824, 84, 0}));

// Here the code goes to one font's routine by address, past the steps that glyph_index takes
// first.
struct FontRoutineCase {
    const char* name;
    uint32_t address, code, expected;
};
std::ostream& operator<<(std::ostream& os, const FontRoutineCase& c) { return os << c.name; }

class FontRoutine : public GlyphIndex, public ::testing::WithParamInterface<FontRoutineCase> {};

TEST_P(FontRoutine, IndexesItsOwnRowsOnly) {
    const FontRoutineCase& c = GetParam();
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, c.address, {c.code}).v0_u32(), c.expected);
}

// 0xD4A2 shows the difference between the two levels: glyph_index turns it into row 6, cell 0 and
// gives 200, but the routine alone looks up cell 2 of row 0, which is absent, and gives 0.
// Likewise 0xA1B8 gives position 0xB8 - 0xA1 = 23 here instead of the full-width space.
INSTANTIATE_TEST_SUITE_P(
    Routines, FontRoutine,
    ::testing::Values(FontRoutineCase{"font0_katakana", 0x8001C88C, 0xA5A2, row_seed(5, 1)},
                      // The narrow space is mapped by glyph_index, not by the font routines.
                      FontRoutineCase{"font0_narrow_space_itself", 0x8001C88C, 0xA1B8, row_seed(1, 23)},
                      FontRoutineCase{"font1_kanji", 0x8001C96C, 0xB2BC, 253 + 28},
                      FontRoutineCase{"font2_digit", 0x8001CE9C, 0xA3B9, row_seed(3, 9)},
                      FontRoutineCase{"font2_hiragana", 0x8001CE9C, 0xA4A1, 0},
                      FontRoutineCase{"font3_cell", 0x8001CF40, 0xB0A2, 101},
                      // The row-6 substitution is glyph_index's: the routine reads row 0x34 as row 0.
                      FontRoutineCase{"font3_substitute_itself", 0x8001CF40, 0xD4A2, 0},
                      FontRoutineCase{"font4_fixed", 0x8001D2E0, 0xA1FC, 86},
                      FontRoutineCase{"font4_row3", 0x8001D2E0, 0xA3C1, row_seed(3, 17)}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace text_test
