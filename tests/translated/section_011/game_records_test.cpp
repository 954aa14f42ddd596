// The progress records: the defaults of a new game and the stocked set, copied
// from synthetic templates; the item counts they set; the roster bit count;
// the roster-table searches and their last-entry answers; and the small
// accessors of the roster record.
#include "records_fixture.h"

namespace records_test {
namespace {

// Checks the routines that fill and read the progress records. Each copy test writes patterned
// templates, fills the targets with 0xEE, runs the loader and compares the bytes; the ranges given
// to call limit what may change, so a stray write fails too. The two side records, the roster
// record and the counters lie back to back, which lets one fill cover them all. The later tests
// set roster fields or table entries directly and check counts, searches, caps and setters. Where
// a routine takes a side, only the low byte counts, and any nonzero value means side 1.
constexpr uint32_t side_0 = 0x8017DC40, side_1 = 0x8017DCDE, roster = 0x8017DD7C, counters = 0x8017DDA4;
// Tables A and B hold 21 bytes each but start 24 apart, so three bytes between them must stay
// untouched. Tables C and D and the entry flags follow one another without a gap.
constexpr uint32_t table_a = 0x8017DF14, table_b = 0x8017DF2C, table_c = 0x80183CE0, table_d = 0x80183EE4;
constexpr uint32_t entry_flags = 0x801840E8, items = 0x8017DFFC, roster_table = 0x80183AD0;

struct Templates {
    uint32_t side, entry7, entry6, roster, counters;
};
constexpr Templates defaults{0x801834F8, 0x80183598, 0x801835B0, 0x801837B4, 0x801837DC};
// The 0 stands for no counters template: the stocked set leaves the running counters as they are.
constexpr Templates stocked{0x801837E4, 0x80183884, 0x8018389C, 0x80183AA0, 0};

// An item takes 8 bytes: a pointer word first, then the count byte at offset 4.
uint32_t item_count(uint32_t id) { return items + 8 * id + 4; }

class GameRecords : public RecordsTest {
protected:
    // Template bytes that no literal of the code equals: byte i of a template = 3 + 7i + seed.
    void fill_template(uint32_t address, uint32_t length, uint8_t seed) {
        // The sum wraps at 256. Since 7 is odd, 256 bytes in a row all differ, so a copy shifted
        // by a few bytes fails; the separate seeds expose a copy from the wrong template.
        for (uint32_t i = 0; i < length; ++i) mem.write_u8(address + i, static_cast<uint8_t>(3 + 7 * i + seed));
    }
    void expect_copy(uint32_t record, uint32_t from, uint32_t length, const char* what) {
        EXPECT_EQ(mem.bytes(record, length), mem.bytes(from, length)) << what;
    }
    void fill(uint32_t address, uint32_t length, uint8_t value) {
        for (uint32_t i = 0; i < length; ++i) mem.write_u8(address + i, value);
    }
    // Items 0..50: pointers and counts all 0xEE.
    void fill_items() { fill(items, 8 * 51, 0xEE); }
    // Both ends are included. Each range is one byte wide, so a write to an item's pointer or to
    // the bytes after its count is reported.
    std::vector<GuestRange> count_bytes(uint32_t first, uint32_t last) {
        std::vector<GuestRange> r;
        for (uint32_t id = first; id <= last; ++id) r.push_back({item_count(id), 1});
        return r;
    }
};

TEST_F(GameRecords, ANewGameCopiesEveryTemplateIntoBothSides) {
    fill_template(defaults.side, 158, 0);
    fill_template(defaults.entry7, 21, 40);
    fill_template(defaults.entry6, 516, 80);
    fill_template(defaults.roster, 40, 120);
    fill_template(defaults.counters, 6, 160);
    // Covers both sides, the roster record and the counters in one run: 2 * 158 + 40 + 6 = 362
    // bytes from side 0.
    fill(side_0, 0x9E * 2 + 40 + 6, 0xEE);
    // 0x2D is 24 + 21, from the start of table A to the end of table B, gap included.
    fill(table_a, 0x2D, 0xEE);
    fill(table_c, 516 * 2 + 86, 0xEE);
    fill_items();

    std::vector<GuestRange> allowed{{side_0, 316}, {roster, 40}, {counters, 6}, {table_a, 21}, {table_b, 21},
                                    {table_c, 516}, {table_d, 516}, {entry_flags, 86}};
    for (const GuestRange& r : count_bytes(1, 45)) allowed.push_back(r);
    call(0x80152240, {}, allowed);

    expect_copy(side_0, defaults.side, 158, "side record 0");
    expect_copy(side_1, defaults.side, 158, "side record 1");
    expect_copy(table_a, defaults.entry7, 21, "table A");
    expect_copy(table_b, defaults.entry7, 21, "table B");
    expect_copy(table_c, defaults.entry6, 516, "table C");
    expect_copy(table_d, defaults.entry6, 516, "table D");
    expect_copy(roster, defaults.roster, 40, "roster record");
    expect_copy(counters, defaults.counters, 6, "running counters");
    for (uint32_t i = 0; i < 86; ++i) ASSERT_EQ(mem.u8(entry_flags + i), 0) << i;
    // A new game zeroes the counts of items 1 to 45 except 40 and 41, which start at 1.
    for (uint32_t id = 1; id <= 45; ++id) EXPECT_EQ(mem.u8(item_count(id)), id == 40 || id == 41 ? 1 : 0) << id;
    EXPECT_EQ(mem.u8(item_count(0)), 0xEE) << "item 0 is not written";
    EXPECT_EQ(mem.u8(item_count(46)), 0xEE) << "items above 45 are not written";
    EXPECT_EQ(mem.u32(items + 8 * 40), 0xEEEEEEEEu) << "the item pointers stay";
}

TEST_F(GameRecords, TheStockedSetLoadsSideZeroAndLeavesSideOneAndTheCounters) {
    fill_template(stocked.side, 158, 9);
    fill_template(stocked.entry7, 21, 49);
    fill_template(stocked.entry6, 516, 89);
    fill_template(stocked.roster, 40, 129);
    fill(entry_flags, 86, 0xEE);
    fill_items();

    std::vector<GuestRange> allowed{{side_0, 158}, {roster, 40}, {table_a, 21}, {table_c, 516}, {entry_flags, 86}};
    for (const GuestRange& r : count_bytes(1, 37)) allowed.push_back(r);
    call(0x80152608, {}, allowed);  // side 1, tables B and D, the counters and items 38..45 stay

    expect_copy(side_0, stocked.side, 158, "side record 0");
    expect_copy(table_a, stocked.entry7, 21, "table A");
    expect_copy(table_c, stocked.entry6, 516, "table C");
    expect_copy(roster, stocked.roster, 40, "roster record");
    for (uint32_t i = 0; i < 86; ++i) ASSERT_EQ(mem.u8(entry_flags + i), 0) << i;
    // The counts cycle through 1 to 4. Item 37 fits the same cycle, as 36 is a multiple of 4, and
    // gets 1.
    const uint8_t expected[] = {1, 2, 3, 4, 1, 2, 3, 4, 1};
    for (uint32_t id = 1; id <= 9; ++id) EXPECT_EQ(mem.u8(item_count(id)), expected[id - 1]) << id;
    EXPECT_EQ(mem.u8(item_count(37)), 1);
    EXPECT_EQ(mem.u8(item_count(38)), 0xEE);
}

// The expected count is the set bits of the first five bytes, plus flag bit 0, plus flag bit 1 in
// mode 0 only, plus 2. For bits_of_every_byte that is 1 + 1 + 2 + 1 + 4 + 2 = 11; for
// side_1_in_mode_0 it is 40 + 2 + 2 = 44.
struct BitCase {
    const char* name;
    uint32_t side;
    std::vector<uint8_t> bits;  // five bytes and the flag byte
    uint8_t mode;
    uint32_t expected;
};
std::ostream& operator<<(std::ostream& os, const BitCase& c) { return os << c.name; }

class CountRecordBits : public GameRecords, public ::testing::WithParamInterface<BitCase> {};

TEST_P(CountRecordBits, CountsTheSidesBitsPlusTheTwoFixedSlots) {
    const BitCase& c = GetParam();
    const bool second = (c.side & 0xFF) != 0;
    mem.write_bytes(roster + (second ? 0x08 : 0x02), c.bits);
    // Filled with ones, so that reading even one byte of the wrong side would raise the count.
    mem.write_bytes(roster + (second ? 0x02 : 0x08), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // the other side
    mem.write_u8(roster + 0x16, c.mode);
    EXPECT_EQ(call(0x80152890, {c.side}, {}).v0, c.expected);
}

const BitCase kBitCases[] = {
    {"nothing_set", 0, {0, 0, 0, 0, 0, 0}, 0, 2},
    {"flag_bit_0", 0, {0, 0, 0, 0, 0, 0x01}, 1, 3},
    {"flag_bit_1_in_mode_0", 0, {0, 0, 0, 0, 0, 0x02}, 0, 3},
    {"flag_bit_1_outside_mode_0", 0, {0, 0, 0, 0, 0, 0x02}, 2, 2},
    {"higher_flag_bits_do_not_count", 0, {0, 0, 0, 0, 0, 0xFC}, 0, 2},
    {"bits_of_every_byte", 0, {0x01, 0x80, 0x03, 0x10, 0xF0, 0}, 0, 11},
    {"side_1_in_mode_0", 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03}, 0, 44},
    {"side_1_outside_mode_0", 7, {0xFF, 0, 0, 0, 0, 0x03}, 1, 11},
    {"only_the_low_byte_picks_the_side", 0x100, {0x01, 0, 0, 0, 0, 0}, 0, 3},
};
INSTANTIATE_TEST_SUITE_P(Cases, CountRecordBits, ::testing::ValuesIn(kBitCases));

TEST_F(GameRecords, TheRosterCountersWrapAtEightBits) {
    mem.write_u8(roster + 0x0E, 0x7F);
    mem.write_u8(roster + 0x0F, 0x02);
    call(0x80152BC8, {uint32_t{0x100}, uint32_t{1}}, {{roster + 0x0E, 1}});  // low byte 0: side 0
    EXPECT_EQ(mem.u8(roster + 0x0E), 0x80);
    // Side 5 picks the second counter, and 2 - 3 wraps to 0xFF instead of stopping at 0.
    call(0x80152BC8, {uint32_t{5}, int32_t{-3}}, {{roster + 0x0F, 1}});
    EXPECT_EQ(mem.u8(roster + 0x0F), 0xFF);
}

class RosterTable : public GameRecords {
protected:
    // Entry h: type id 1000 + 3h, word 0xA0000000 + 0x111 h, value 0x5000 + h.
    void SetUp() override {
        GameRecords::SetUp();
        // 48 entries reach past both search limits, 45 and 42, so an id just beyond a limit is
        // really present and must still be treated as absent. Entries 44 to 47 lie over the first
        // 48 bytes of table C, because 0x80183AD0 + 12 * 44 is table_c.
        for (uint32_t h = 0; h < 48; ++h) {
            mem.write_u16(roster_table + 12 * h, static_cast<uint16_t>(1000 + 3 * h));
            mem.write_u32(roster_table + 12 * h + 4, 0xA0000000u + 0x111u * h);
            mem.write_u16(roster_table + 12 * h + 8, static_cast<uint16_t>(0x5000 + h));
        }
    }
    uint32_t word_of(uint32_t id) { return call(0x80152C04, {id}, {}).v0_u32(); }
    // This search takes no argument: it reads the id from roster offset 0x12, which must be
    // written before the call.
    uint32_t value_for_type_b(uint16_t id) {
        mem.write_u16(roster + 0x12, id);
        return call(0x80153008, {}, {}).v0_u32();
    }
};

TEST_F(RosterTable, TheEntryWordSearchesFortyFiveEntriesAndFallsBackToEntry44) {
    EXPECT_EQ(word_of(1000), 0xA0000000u);
    EXPECT_EQ(word_of(1000 + 3 * 44), 0xA0000000u + 0x111u * 44);
    EXPECT_EQ(word_of(1000 + 3 * 45), 0xA0000000u + 0x111u * 44) << "entry 45 is not searched";
    EXPECT_EQ(word_of(7), 0xA0000000u + 0x111u * 44) << "absent";
    EXPECT_EQ(word_of(0xFFFF0000u + 1000 + 3 * 6), 0xA0000000u + 0x111u * 6) << "the low half-word is the id";
    // Gives entry 9 the id 1015 that entry 5 already has. The answer must stay 0xA0000555, the
    // word of the lower entry.
    mem.write_u16(roster_table + 12 * 9, 1000 + 3 * 5);
    EXPECT_EQ(word_of(1000 + 3 * 5), 0xA0000000u + 0x111u * 5) << "the first match wins";
}

TEST_F(RosterTable, TypeIdBsValueSearchesFortyTwoEntriesAndFallsBackToEntry41) {
    EXPECT_EQ(value_for_type_b(1000 + 3 * 3), 0x5003u);
    EXPECT_EQ(value_for_type_b(1000 + 3 * 41), 0x5000u + 41);
    // Entry 43 holds id 1129, but the search has ended by then, so the answer is entry 41's value
    // 0x5029.
    EXPECT_EQ(value_for_type_b(1000 + 3 * 43), 0x5000u + 41) << "entry 43 is not searched";
    EXPECT_EQ(value_for_type_b(9), 0x5000u + 41) << "absent";
}

TEST_F(GameRecords, SideByte49AndTheCappedRosterCounts) {
    mem.write_u8(side_0 + 0x49, 0x81);
    mem.write_u8(side_1 + 0x49, 0x17);
    // The whole 64-bit v0 is compared, so a sign-extended 0x81 would fail.
    EXPECT_EQ(call(0x80152C68, {uint32_t{0}}, {}).v0, 0x81u) << "zero-extended";
    EXPECT_EQ(call(0x80152C68, {uint32_t{2}}, {}).v0, 0x17u);

    // One count above the cap of 99 and one exactly on it; the cap applies to the answer and not
    // to the stored byte.
    mem.write_u8(roster + 0x00, 150);
    mem.write_u8(roster + 0x01, 99);
    EXPECT_EQ(call(0x80152C90, {uint32_t{0}}, {}).v0, 99u);
    EXPECT_EQ(mem.u8(roster + 0x00), 150) << "the stored count stays";
    EXPECT_EQ(call(0x80152C90, {uint32_t{1}}, {}).v0, 99u);
    mem.write_u8(roster + 0x01, 7);
    EXPECT_EQ(call(0x80152C90, {uint32_t{1}}, {}).v0, 7u);
}

TEST_F(GameRecords, TheRosterSettersWriteTheirFieldsOnly) {
    // Side 0 writes offset 0x10 and any other side writes 0x12, the id that the value search
    // reads. The value is cut to 16 bits, so 0x12345 is stored as 0x2345.
    call(0x80152CC8, {uint32_t{0}, uint32_t{0x12345}}, {{roster + 0x10, 2}});
    EXPECT_EQ(mem.u16(roster + 0x10), 0x2345);
    call(0x80152CC8, {uint32_t{3}, uint32_t{0xBEEF}}, {{roster + 0x12, 2}});
    EXPECT_EQ(mem.u16(roster + 0x12), 0xBEEF);

    call(0x80152CF8, {uint32_t{4}}, {{roster + 0x16, 1}});
    EXPECT_EQ(mem.u8(roster + 0x16), 5) << "stored as the mode plus 1";
    // 0xFF + 1 does not fit the byte and is stored as 0.
    call(0x80152CF8, {uint32_t{0xFF}}, {{roster + 0x16, 1}});
    EXPECT_EQ(mem.u8(roster + 0x16), 0);

    // Choice 1 stores 41 and choice 0 stores 284, both in the half-word at 0x10 that the side 0
    // setter writes.
    call(0x80152D0C, {uint32_t{1}}, {{roster + 0x10, 2}});
    EXPECT_EQ(mem.u16(roster + 0x10), 41);
    call(0x80152D0C, {uint32_t{0x100}}, {{roster + 0x10, 2}});
    EXPECT_EQ(mem.u16(roster + 0x10), 284) << "only the low byte is the choice";

    call(0x80152D3C, {uint32_t{0x1A5}}, {{roster + 0x17, 1}});
    EXPECT_EQ(mem.u8(roster + 0x17), 0xA5);
}

TEST_F(GameRecords, TheTwoEmptyFunctionsTouchNothing) {
    // r2 is the MIPS return register v0; the marker must survive both calls, which shows that
    // neither one returns a value.
    ctx.r2 = 0x1234;
    call(0x80152230, {uint32_t{1}}, {});
    call(0x80152238, {uint32_t{2}}, {});
    EXPECT_EQ(ctx.r2, 0x1234u);
}

}  // namespace
}  // namespace records_test
