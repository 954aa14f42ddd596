// Combatant action sequences on synthetic tables: the basic length by the
// gauge (500 five, 510 four), the usable test (510 counts five, the first
// negative lock only, gauges without a table), side sequences and their
// named ids, repeat mode, advancing, the entry words, the glyph string and
// the link bonus.
#include "state_fixture.h"

namespace state_test {
namespace {

constexpr uint32_t usable = 0x8013C8F0, find_named = 0x8013CC10, setup = 0x8013CD04, advance = 0x8013D09C;
constexpr uint32_t end_here = 0x8013D134, glyph_text = 0x8013D140, build_glyphs = 0x8013D16C;
constexpr uint32_t entry_word = 0x8013D268, link_bonus = 0x8013D3F8, setting = 0x8013C8E0;

constexpr uint32_t side_a = 0x801BC03C, side_b = 0x801BC3D8;
constexpr uint32_t actions = 0x801842A0, words = 0x80184140;
// A basic record takes k + 2 bytes, a count, k entries and one more, and each table has two
// records: basic_2 ends at 0x8017DEEC, where basic_3 begins. The 44 named records of 7 bytes end
// exactly at basic_2.
constexpr uint32_t basic_2 = 0x8017DEE4, basic_3 = 0x8017DEEC, basic_4 = 0x8017DEF8, basic_5 = 0x8017DF04;
constexpr uint32_t side_table_a = 0x8017DF14, side_table_b = 0x8017DF2C, named = 0x8017DDB0;
constexpr uint32_t glyph_low = 0x8018E2FC, glyph_high = 0x8018E300, glyph_buffer = 0x801BEB20;

// Entries chosen so that lengths 2..4 hold categories 1 and 2 only, and length 5's last entry is of category 3.
uint8_t basic_entry_of(uint32_t k, uint32_t n, uint32_t i) {
    // Gives 103 and 107. Both lie past the 88 action words, so the entry word cases use only lower
    // entries.
    if (k == 5 && i == 4) return static_cast<uint8_t>(100 + 3 + 4 * n);
    // For k = 3, n = 1, i = 2 this is 4 * 12 + 1 = 49, of category 1; odd i give category 2.
    return static_cast<uint8_t>(4 * (k * 3 + n + i) + 1 + (i % 2));
}

uint32_t basic(uint32_t k, uint32_t n) {
    const uint32_t tables[] = {basic_2, basic_3, basic_4, basic_5};
    // k must be 2 to 5, as it indexes the array. basic(5, 1) is 0x8017DF04 + 7 = 0x8017DF0B.
    return tables[k - 2] + (k + 2) * n;
}

class ActionSequences : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // Action a: category a % 4, family a / 4, action word 0xA0000000 + a.
        for (uint32_t a = 0; a < 120; ++a) {
            // 120 records reach past the highest basic entry, 107.
            mem.write_u8(actions + 28 * a + 9, static_cast<uint8_t>(a % 4));
            mem.write_u8(actions + 28 * a + 26, static_cast<uint8_t>(a / 4));
        }
        for (uint32_t a = 0; a < 88; ++a) mem.write_u32(words + 4 * a, 0xA0000000 + a);  // 88 words end at the records
        for (uint32_t k = 2; k <= 5; ++k)
            for (uint32_t n = 0; n < 2; ++n) {
                mem.write_u8(basic(k, n), static_cast<uint8_t>(k));
                for (uint32_t i = 0; i < k; ++i) mem.write_u8(basic(k, n) + 1 + i, basic_entry(k, n, i));
            }
    }
    // The instantiation lists stand outside the class and cannot use this protected member, so the
    // rule itself is in the free function.
    static uint8_t basic_entry(uint32_t k, uint32_t n, uint32_t i) { return basic_entry_of(k, n, i); }
    // Seven bytes: the count, five entries padded with 0, and the id. The usable test and the
    // set-up know record m as sequence m + 2, since 0 and 1 are the basic ones.
    void side_sequence(uint32_t table, uint32_t m, std::vector<uint8_t> entries, uint8_t id = 0) {
        mem.write_u8(table + 7 * m, static_cast<uint8_t>(entries.size()));
        for (size_t i = 0; i < 5; ++i) mem.write_u8(table + 7 * m + 1 + i, i < entries.size() ? entries[i] : 0);
        mem.write_u8(table + 7 * m + 6, id);
    }
    // Here the id comes first and there is no count. Five entries are read, so the vector must
    // hold at least five.
    void named_sequence(uint32_t i, uint8_t id, std::vector<uint8_t> entries) {
        mem.write_u8(named + 7 * i, id);
        for (size_t e = 0; e < 5; ++e) mem.write_u8(named + 7 * i + 1 + e, entries[e]);
    }
    void gauge(uint32_t record, int16_t value) { mem.write_u16(record + 0x06, static_cast<uint16_t>(value)); }
    // One signed halfword for each category; the category counts as locked when it is negative.
    void lock(uint32_t record, uint32_t category, int16_t value) {
        mem.write_u16(record + 0x2BC + 2 * category, static_cast<uint16_t>(value));
    }
    uint32_t u32(uint32_t address, std::vector<testbench::GuestArg> args) { return call_u32(address, args); }
};

struct LengthCase {
    int16_t gauge;
    uint32_t length;
};
class BasicLength : public ActionSequences, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(BasicLength, TheGaugeChoosesTheBasicRecord) {
    const LengthCase& c = GetParam();
    for (uint32_t n : {0u, 1u}) {
        gauge(side_a, c.gauge);
        EXPECT_EQ(u32(setup, {side_a, n, 0u}), 1u);
        // 0x376 holds the index of the last entry, not the count: gauge 500 gives 4.
        EXPECT_EQ(mem.u8(side_a + 0x376), c.length - 1) << c.gauge;
        // The pointer is to the current entry inside the table, one byte past the record's count.
        EXPECT_EQ(mem.u32(side_a + 0x380), basic(c.length, n) + 1);
        for (uint32_t i = 0; i < c.length; ++i) EXPECT_EQ(mem.u8(side_a + 0x378 + i), basic_entry(c.length, n, i)) << i;
        const uint8_t first = basic_entry(c.length, n, 0);
        EXPECT_EQ(mem.u8(side_a + 0x2D9), first);
        EXPECT_EQ(mem.u32(side_a + 0x2D4), actions + 28u * first);
        // 0x375 is the position in the sequence and 0x377 the repeat flag.
        EXPECT_EQ(mem.u8(side_a + 0x375), 0);
        EXPECT_EQ(mem.u8(side_a + 0x377), 0);
    }
}
// Both sides of 400, 300 and 200 are covered. 199 has a test of its own, because no basic record
// belongs to it.
INSTANTIATE_TEST_SUITE_P(Gauges, BasicLength,
                         ::testing::Values(LengthCase{500, 5}, LengthCase{510, 4}, LengthCase{499, 4}, LengthCase{400, 4},
                                           LengthCase{600, 4}, LengthCase{399, 3}, LengthCase{300, 3}, LengthCase{299, 2},
                                           LengthCase{200, 2}));

// The gauge of 199 selects no table, so length and pointer remain from the set-up at 300 with
// sequence 1. The action is still taken through that old pointer, which replaces 77 by 4 * 10 + 1
// = 41. Side B has a null pointer, so its 77 stays.
TEST_F(ActionSequences, BelowTwoHundredABasicSetUpKeepsTheEarlierEntries) {
    gauge(side_a, 300);
    u32(setup, {side_a, 1u, 0u});
    gauge(side_a, 199);
    mem.write_u8(side_a + 0x2D9, 77);
    EXPECT_EQ(u32(setup, {side_a, 0u, 0u}), 1u);
    EXPECT_EQ(mem.u8(side_a + 0x376), 2);
    EXPECT_EQ(mem.u32(side_a + 0x380), basic(3, 1) + 1);
    EXPECT_EQ(mem.u8(side_a + 0x2D9), basic_entry(3, 1, 0));
    mem.write_u32(side_b + 0x380, 0);
    mem.write_u8(side_b + 0x2D9, 77);
    gauge(side_b, 50);
    EXPECT_EQ(u32(setup, {side_b, 0u, 0u}), 1u) << "never set up: no current entry to take";
    EXPECT_EQ(mem.u8(side_b + 0x2D9), 77);
}

// With five steps counted, entry 103 is reached and its category 3 is locked. At 499 only four
// entries count, of categories 1 and 2, so the same lock does not matter.
TEST_F(ActionSequences, UsableCounts510AsFiveStepsWhileTheSetUpTakesFour) {
    gauge(side_a, 510);
    lock(side_a, 3, -1);
    EXPECT_EQ(u32(usable, {side_a, 0u}), 0u) << "the fifth entry is of the locked category 3";
    u32(setup, {side_a, 0u, 0u});
    EXPECT_EQ(mem.u8(side_a + 0x376), 3) << "four entries";
    gauge(side_a, 499);
    EXPECT_EQ(u32(usable, {side_a, 0u}), 1u);
    lock(side_a, 3, 0);
    gauge(side_a, 510);
    EXPECT_EQ(u32(usable, {side_a, 1u}), 1u);
}

// Entries 2, 6 and 10 pass although category 2 is locked, because the search stops at category 1.
// Entry 5 is of category 1 and fails. Once category 0 is locked it comes first, and none of 2, 5
// and 10 belongs to it.
TEST_F(ActionSequences, OnlyTheFirstNegativeLockIsTested) {
    gauge(side_a, 300);
    lock(side_a, 1, -5);
    lock(side_a, 2, -1);
    side_sequence(side_table_a, 0, {2, 6, 10});  // categories 2
    gauge(side_a, 300);
    EXPECT_EQ(u32(usable, {side_a, 2u}), 1u) << "category 1 is tested, not 2";
    side_sequence(side_table_a, 0, {2, 5, 10});
    EXPECT_EQ(u32(usable, {side_a, 2u}), 0u);
    lock(side_a, 0, -1);
    EXPECT_EQ(u32(usable, {side_a, 2u}), 1u) << "now category 0 is the first";
}

TEST_F(ActionSequences, SideSequencesNeedTheirLengthInTheGaugeAndBasicOnesATable) {
    // Four entries in record 2, which is sequence 4, need a gauge of 400; 399 is one short.
    side_sequence(side_table_b, 2, {8, 12, 16, 20});
    gauge(side_b, 399);
    EXPECT_EQ(u32(usable, {side_b, 4u}), 0u);
    gauge(side_b, 400);
    EXPECT_EQ(u32(usable, {side_b, 4u}), 1u);
    for (int16_t g : {int16_t{0}, int16_t{99}, int16_t{199}, int16_t{600}, int16_t{-300}}) {
        gauge(side_a, g);
        EXPECT_EQ(u32(usable, {side_a, 0u}), 0u) << g;
    }
}

TEST_F(ActionSequences, ANamedMatchWritesItsIdIntoTheRecordAndTheTable) {
    // Differs from the side sequence only in its last entry, so all five must be compared. Records
    // 7 and 8 hold equal entries, and the id of the first one found, 0x2A, is taken.
    named_sequence(0, 0x11, {1, 2, 3, 4, 6});
    named_sequence(7, 0x2A, {1, 2, 3, 4, 5});
    named_sequence(8, 0x2B, {1, 2, 3, 4, 5});
    side_sequence(side_table_a, 1, {1, 2, 3, 4, 5});
    side_sequence(side_table_b, 1, {1, 2, 3, 4, 5});
    EXPECT_EQ(u32(setup, {side_a, 3u, 0u}), 1u);
    EXPECT_EQ(mem.u8(side_a + 0x37D), 0x2A);
    // With the named match this is 5, one more than the last entry's index; the unnamed
    // three-entry sequence below leaves 2.
    EXPECT_EQ(mem.u8(side_a + 0x376), 5);
    EXPECT_EQ(mem.u8(side_table_a + 7 + 6), 0x2A);
    EXPECT_EQ(mem.u32(side_a + 0x380), side_table_a + 7 + 1);
    EXPECT_EQ(mem.u8(side_a + 0x2D9), 1);
    EXPECT_EQ(mem.u8(side_table_b + 7 + 6), 0) << "side B's table is only side B's";
    side_sequence(side_table_b, 0, {9, 8, 7});
    u32(setup, {side_b, 2u, 0u});
    EXPECT_EQ(mem.u8(side_b + 0x376), 2);
    EXPECT_EQ(mem.u8(side_b + 0x2D9), 9);
    EXPECT_EQ(mem.u32(side_b + 0x2D4), actions + 28 * 9);
}

TEST_F(ActionSequences, FindNamedNeedsFiveEntries) {
    named_sequence(3, 0x21, {1, 2, 3, 4, 5});
    side_sequence(side_table_a, 2, {1, 2, 3, 4, 5});
    // The table is the same for this call and the next; only the second argument drops from 4 to
    // 3, and the match is lost. The third is the side record's own index, without the offset of 2.
    EXPECT_EQ(u32(find_named, {side_a, 4u, 2u}), 0x21u);
    EXPECT_EQ(u32(find_named, {side_a, 3u, 2u}), 0u);
    // Index 43 is the last record, ending just before basic_2, so a search that stops one short
    // misses it.
    named_sequence(43, 0x2C, {7, 7, 7, 7, 7});
    side_sequence(side_table_a, 2, {7, 7, 7, 7, 7});
    EXPECT_EQ(u32(find_named, {side_a, 4u, 2u}), 0x2Cu) << "all 44 records are searched";
}

TEST_F(ActionSequences, RepeatModeKeepsTheCurrentActionAndTheGaugeClass) {
    gauge(side_a, 510);
    mem.write_u8(side_a + 0x2D9, 17);
    EXPECT_EQ(u32(setup, {side_a, 0u, 1u}), 1u);
    EXPECT_EQ(mem.u8(side_a + 0x376), 3);
    EXPECT_EQ(mem.u8(side_a + 0x377), 1);
    // In repeat mode the pointer is into the record's own entries at 0x378, not into a table.
    EXPECT_EQ(mem.u32(side_a + 0x380), side_a + 0x378);
    EXPECT_EQ(mem.u32(side_a + 0x2D4), actions + 28 * 17);
    // Each step copies action 17 into the next entry and moves the pointer onto it. The address
    // and length pairs cover what changes: position, new entry, entry pointer and action pointer.
    call(advance, {side_a}, {{side_a + 0x375, 1}, {side_a + 0x379, 1}, {side_a + 0x380, 4}, {side_a + 0x2D4, 4}});
    call(advance, {side_a}, {{side_a + 0x375, 1}, {side_a + 0x37A, 1}, {side_a + 0x380, 4}, {side_a + 0x2D4, 4}});
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(side_a + 0x378 + i), 17) << i;
    EXPECT_EQ(mem.u8(side_a + 0x375), 2);
    EXPECT_EQ(mem.u32(side_a + 0x380), side_a + 0x37A);
    // Below 200 repeat mode still writes a last index, 0, where a basic set-up leaves the old one.
    for (auto [g, cls] : {std::pair{500, 4}, {400, 3}, {300, 2}, {299, 1}, {199, 0}}) {
        gauge(side_a, static_cast<int16_t>(g));
        u32(setup, {side_a, 3u, 1u});
        EXPECT_EQ(mem.u8(side_a + 0x376), cls) << g;
    }
}

TEST_F(ActionSequences, AdvanceTakesTheNextEntryAndEndHereCutsTheSequence) {
    side_sequence(side_table_a, 0, {21, 22, 23});
    u32(setup, {side_a, 2u, 0u});
    // The pointer moves from the first entry at side_table_a + 1 to the second, and the action
    // number and action pointer follow it to 22.
    call(advance, {side_a}, {{side_a + 0x375, 1}, {side_a + 0x380, 4}, {side_a + 0x2D4, 4}, {side_a + 0x2D9, 1}});
    EXPECT_EQ(mem.u8(side_a + 0x375), 1);
    EXPECT_EQ(mem.u8(side_a + 0x2D9), 22);
    EXPECT_EQ(mem.u32(side_a + 0x2D4), actions + 28 * 22);
    EXPECT_EQ(mem.u32(side_a + 0x380), side_table_a + 2);
    // Makes the current position, 1, the last index, so entry 23 is dropped from the sequence.
    call(end_here, {side_a}, {{side_a + 0x376, 1}});
    EXPECT_EQ(mem.u8(side_a + 0x376), 1);
}

struct WordCase {
    uint32_t k, n, i, word;
};
class EntryWords : public ActionSequences, public ::testing::WithParamInterface<WordCase> {};

// The routine is given no side record. With k = 4, n = 3 it reads record 1 of side A's table, so
// side B gets four entries to show a read from the wrong table.
TEST_P(EntryWords, AnswerTheActionWordOrZeroOutOfRange) {
    side_sequence(side_table_a, 1, {30, 31});
    side_sequence(side_table_b, 1, {60, 61, 62, 63});
    const WordCase& c = GetParam();
    EXPECT_EQ(u32(entry_word, {c.k, c.n, c.i}), c.word);
}
// The basic cases work out to 0xA0000000 + 49 and 0xA0000000 + 74. Lengths 1 and 6 have no table,
// and entry 3 is past a sequence of three, so these give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryWords,
    ::testing::Values(WordCase{6, 0, 0, 0}, WordCase{3, 0, 3, 0}, WordCase{1, 0, 0, 0},
                      WordCase{3, 1, 2, 0xA0000000u + basic_entry_of(3, 1, 2)}, WordCase{5, 0, 3, 0xA0000000u + basic_entry_of(5, 0, 3)},
                      WordCase{4, 3, 1, 0xA0000000u + 31}, WordCase{4, 3, 2, 0} /* past side A's count of 2 */));

TEST_F(ActionSequences, GlyphStringHasOneGlyphPerEntryAndATerminator) {
    mem.write_u8(glyph_low, 'L');
    mem.write_u8(glyph_high, 'H');
    EXPECT_EQ(u32(glyph_text, {13u}), glyph_low);
    EXPECT_EQ(u32(glyph_text, {14u}), glyph_high);
    side_sequence(side_table_b, 2, {13, 14, 2});
    // Each number has six bytes, five glyphs and a terminator, so number 2 starts at offset 12.
    // The filler shows that the terminator is really written. Here the number is the side record's
    // index, not a sequence number offset by 2.
    mem.write_u32(glyph_buffer + 12, 0x58585858);
    // (a0 sequence number, a1 record) -> v0 the number's six-byte text
    EXPECT_EQ(call(build_glyphs, {2u, side_b}, {{glyph_buffer + 12, 4}}).v0_u32(), glyph_buffer + 12);
    EXPECT_EQ(mem.u8(glyph_buffer + 12), 'L');
    EXPECT_EQ(mem.u8(glyph_buffer + 13), 'H');
    EXPECT_EQ(mem.u8(glyph_buffer + 14), 'L');
    EXPECT_EQ(mem.u8(glyph_buffer + 15), 0);
    side_sequence(side_table_a, 0, {20, 1});
    side_sequence(side_table_b, 0, {1, 1, 1, 1});
    // 0x100 cut to a byte is 0, so the text goes to the start of the buffer. Entry 20 gives the
    // high glyph and 1 the low one; side B's four entries would give a longer text.
    EXPECT_EQ(call(build_glyphs, {0x100u, side_a}, {{glyph_buffer, 3}}).v0_u32(), glyph_buffer)
        << "the number is a byte; side A's table for side A's record";
    EXPECT_EQ(mem.u8(glyph_buffer), 'H');
    EXPECT_EQ(mem.u8(glyph_buffer + 1), 'L');
    EXPECT_EQ(mem.u8(glyph_buffer + 2), 0);
}

TEST_F(ActionSequences, LinkBonusScoresFamilyAndCategoryForLinkingClasses) {
    // Actions 40 and 41: family 10 both, categories 0 and 1; 40 and 44: category 0 both, families 10 and 11.
    mem.write_words(side_a + 0x378, {0x28282900, 0x2C000000});  // entries 40, 40, 41, 0, 44
    mem.write_u8(side_a + 0x37C, 44);
    struct Case {
        uint8_t cls, position;
        uint32_t bonus;
    };
    // The entry at the position is compared with the one before it, 5 for an equal family and 5
    // for an equal category. Position 1 is 40 after 40, which gives 10; position 2 is 41 after 40,
    // the family only. Position 0 has no entry before it, and classes 8 and 11 lie just outside
    // the linking ones, 9 and 10.
    for (const Case& c : {Case{9, 1, 10}, Case{10, 2, 5}, Case{9, 0, 0}, Case{8, 1, 0}, Case{11, 2, 0}}) {
        mem.write_u8(side_a + 0x2D8, c.cls);
        mem.write_u8(side_a + 0x375, c.position);
        EXPECT_EQ(u32(link_bonus, {side_a}), c.bonus) << int{c.cls} << " " << int{c.position};
    }
    mem.write_u8(side_a + 0x2D8, 9);
    mem.write_u8(side_a + 0x375, 4);
    // Entry 3 becomes 40, so position 4 compares 40 with 44: families 10 and 11 differ, and
    // category 0 matches.
    mem.write_u8(side_a + 0x37B, 40);
    EXPECT_EQ(u32(link_bonus, {side_a}), 5u) << "40 then 44: the same category";
}

TEST_F(ActionSequences, SettingHalfwordIsTheDataHalfword) {
    // The top bit is set, so a sign-extending load would answer 0xFFFFBEEF instead.
    mem.write_u16(0x8017DCDC, 0xBEEF);
    EXPECT_EQ(u32(setting, {}), 0xBEEFu);
}

}  // namespace
}  // namespace state_test
