// Stat growth: the amount by the own class, the stats the other combatant's
// list or action names, the points' ceiling, one level per call under the
// cap, the tally of rises; the element rates' wear; the stat accessors.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

constexpr uint32_t grow = 0x80378020, adapt = 0x80379054, level_number = 0x80378D84, current_value = 0x80378E3C;
constexpr uint32_t level_cap = 0x80376D10;
// Stats lie 198 bytes apart, two for each of the levels 1 to 99, so stat k's first entry in use is
// at +2.
constexpr uint32_t thresholds = 0x803891FA;  // + 198 k + 2 L: what stat k needs to leave level L
constexpr uint32_t tally = 0x80240730;
constexpr uint32_t actions = 0x801842A0;

// The formula gives a different number for each stat and level, for example 302 for stat 2 at
// level 3. Reading a neighbouring table entry would therefore move a rise to other points.
uint16_t threshold(uint32_t k, uint32_t level) { return static_cast<uint16_t>(100 * level + k); }

class Growth : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        // The cap is faked so that these tests depend on the selector at game state +0x1E and on
        // nothing else the real routine may read.
        cap = std::make_unique<testbench::PatchedEntryFake>(level_cap, velquora::section_156::level_cap);
        // The cap by its contract: 79, 89 or 99 for game_state+0x1E = 0, 1 or another value.
        cap->on_call([](uint8_t* rdram, zephr_context* c) {
            const uint8_t b = zephr::load_u8(rdram, gs + 0x1E);
            c->r2 = b == 0 ? 79 : b == 1 ? 89 : 99;
        });
        for (uint32_t k = 0; k < 6; ++k)
            for (uint32_t level = 1; level <= 99; ++level) mem.write_u16(thresholds + 198 * k + 2 * level, threshold(k, level));
        for (uint32_t i = 0; i < 0x24; ++i) mem.write_u8(tally + i, 0);
        for (uint32_t record : {record_a, record_b})
            for (uint32_t k = 0; k < 6; ++k) mem.write_u16(record + 0x8E + 2 * k, 1);
        mem.write_u8(gs + 0x1030, 1);  // record A grows, B is the other
        // Class 14 grows by one point per call, the amount used wherever a test does not set
        // another class.
        mem.write_u8(record_a + 0x2D8, 14);
    }
    void TearDown() override {
        cap.reset();
        Section156Test::TearDown();
    }
    uint32_t run() { return testbench::call_guest(rdram(), &ctx, grow, {}).v0_u32(); }
    // Class 0 makes the growth read the list of part bytes at +0x2E0. The count is given
    // separately, so a test can place bytes beyond it.
    void other_list(uint32_t record, std::vector<uint8_t> bytes, uint8_t count) {
        mem.write_u8(record + 0x2D8, 0);
        mem.write_u8(record + 0x2DF, count);
        for (uint32_t i = 0; i < bytes.size(); ++i) mem.write_u8(record + 0x2E0 + i, bytes[i]);
    }
    std::vector<uint16_t> points(uint32_t record) const {
        std::vector<uint16_t> p;
        for (uint32_t k = 0; k < 6; ++k) p.push_back(mem.u16(record + 0x76 + 2 * k));
        return p;
    }
    std::vector<uint16_t> levels(uint32_t record) const {
        std::vector<uint16_t> p;
        for (uint32_t k = 0; k < 6; ++k) p.push_back(mem.u16(record + 0x8E + 2 * k));
        return p;
    }
    std::unique_ptr<testbench::RecordingFake> cap;
};

// {own class, flag +0x2DA, flag +0x2DB, amount}
struct AmountCase { uint8_t own_class, flag_2da, flag_2db; uint16_t d; };
// Classes 13 and 18 read the two flags in opposite ways: +0x2DB doubles the amount for 13, +0x2DA
// for 18. Class 16 gives 2, but 1 when +0x2DA is set. Classes 14, 15 and 17 give 1, and the others
// listed give nothing.
class GrowthAmount : public Growth, public testing::WithParamInterface<AmountCase> {};
TEST_P(GrowthAmount, TheOwnClassSetsTheAmount) {
    const AmountCase c = GetParam();
    mem.write_u8(record_a + 0x2D8, c.own_class);
    mem.write_u8(record_a + 0x2DA, c.flag_2da);
    mem.write_u8(record_a + 0x2DB, c.flag_2db);
    other_list(record_b, {6}, 1);  // stat 0
    testbench::MemorySnapshot before(rdram());
    // Stat 0 needs 100 points to leave level 1, so the two points at most added here cannot cause
    // a rise.
    EXPECT_EQ(run(), 0u) << "no threshold reached";
    EXPECT_EQ(points(record_a), (std::vector<uint16_t>{c.d, 0, 0, 0, 0, 0}));
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x76, 2}}), "");
}
INSTANTIATE_TEST_SUITE_P(Classes, GrowthAmount, testing::Values(
    AmountCase{13, 0, 1, 2}, AmountCase{13, 1, 0, 1}, AmountCase{18, 1, 0, 2}, AmountCase{18, 0, 1, 1},
    AmountCase{16, 1, 0, 1}, AmountCase{16, 0, 0, 2}, AmountCase{14, 0, 0, 1}, AmountCase{15, 1, 1, 1},
    AmountCase{17, 0, 0, 1}, AmountCase{12, 1, 1, 0}, AmountCase{19, 0, 0, 0}, AmountCase{0, 0, 0, 0}));

// {list bytes, count, points of stats 0..5 after}
struct ListCase { std::vector<uint8_t> bytes; uint8_t count; std::vector<uint16_t> after; };
// The bytes fall into ranges: 0 to 5 name stat 1, 6 names stat 0, 7 to 9 stat 3, 10 to 12 stat 2,
// 13 to 15 stat 5, and from 16 up stat 4.
class GrowthList : public Growth, public testing::WithParamInterface<ListCase> {};
TEST_P(GrowthList, ListBytesPickTheStatsByPartRange) {
    const ListCase c = GetParam();
    mem.write_u8(record_a + 0x2D8, 16);  // d = 2
    other_list(record_b, c.bytes, c.count);
    run();
    EXPECT_EQ(points(record_a), c.after);
}
INSTANTIATE_TEST_SUITE_P(Bytes, GrowthList, testing::Values(
    ListCase{{0}, 1, {0, 2, 0, 0, 0, 0}}, ListCase{{5}, 1, {0, 2, 0, 0, 0, 0}}, ListCase{{6}, 1, {2, 0, 0, 0, 0, 0}},
    ListCase{{7}, 1, {0, 0, 0, 2, 0, 0}}, ListCase{{9}, 1, {0, 0, 0, 2, 0, 0}}, ListCase{{10}, 1, {0, 0, 2, 0, 0, 0}},
    ListCase{{12}, 1, {0, 0, 2, 0, 0, 0}}, ListCase{{13}, 1, {0, 0, 0, 0, 0, 2}}, ListCase{{15}, 1, {0, 0, 0, 0, 0, 2}},
    ListCase{{16}, 1, {0, 0, 0, 0, 2, 0}}, ListCase{{255}, 1, {0, 0, 0, 0, 2, 0}},
    // a stat named twice grows once; bytes past the count are not read
    ListCase{{1, 2, 16, 6}, 3, {0, 2, 0, 0, 2, 0}}, ListCase{{6, 7}, 0, {0, 0, 0, 0, 0, 0}}));

TEST_F(Growth, OtherClassesNameTheStatsByTheirActionsGrowthBits) {
    // The list and the action are both filled in for every class, with different stats, so the
    // points reveal which one was read. Classes 1 and 10 use the list and get stat 0, while class
    // 2 follows the pointer at +0x2D4.
    for (const uint8_t other_class : {1, 10, 2}) {
        SCOPED_TRACE(other_class);
        for (uint32_t k = 0; k < 6; ++k) mem.write_u16(record_a + 0x76 + 2 * k, 0);
        mem.write_u8(record_b + 0x2D8, other_class);
        mem.write_u8(record_b + 0x2DF, 1);
        mem.write_u8(record_b + 0x2E0, 6);
        mem.write_u32(record_b + 0x2D4, actions + 28 * 5);
        // The growth bits are at +0x0C of an action record of 28 bytes. 0x29 is binary 101001, one
        // bit per stat from the lowest.
        mem.write_u8(actions + 28 * 5 + 0x0C, 0x29);  // stats 0, 3, 5
        run();
        EXPECT_EQ(points(record_a), other_class == 2 ? (std::vector<uint16_t>{1, 0, 0, 1, 0, 1}) : (std::vector<uint16_t>{1, 0, 0, 0, 0, 0}));
    }
}

TEST_F(Growth, TheSideSelectorPicksTheGrowingRecord) {
    // The selector swaps the roles completely: record B's class 17 sets the amount, and record A's
    // list byte 13 names stat 5.
    mem.write_u8(gs + 0x1030, 0);
    mem.write_u8(record_b + 0x2D8, 17);
    other_list(record_a, {13}, 1);
    run();
    EXPECT_EQ(points(record_b), (std::vector<uint16_t>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(points(record_a), (std::vector<uint16_t>{0, 0, 0, 0, 0, 0}));
}

TEST_F(Growth, NothingGrowsInModes10And11) {
    other_list(record_b, {6}, 1);
    // 5000 points are far above the 100 needed at level 1, so a level would rise as well if the
    // mode did not stop the whole routine.
    mem.write_u16(record_a + 0x76, 5000);
    for (const uint16_t mode : {10, 11}) {
        mem.write_u16(gs + 0x2C, mode);
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(run(), 0u);
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
    // Mode 15 blocks the wear of the element rates but not stat growth.
    mem.write_u16(gs + 0x2C, 15);
    EXPECT_EQ(run(), 1u) << "mode 15 grows";
}

TEST_F(Growth, PointsStopAtTheirCeiling) {
    other_list(record_b, {6, 0, 10, 7}, 4);
    mem.write_u8(record_a + 0x2D8, 16);  // d = 2
    // An addition that would reach 0xFFFF is dropped whole instead of being cut to fit. With an
    // amount of 2, 0xFFFC becomes 0xFFFE, but 0xFFFD stays because the sum would be 0xFFFF. The
    // second run therefore changes nothing.
    const uint16_t start[6] = {0xFFFC, 0xFFFD, 0xFFFF, 0xFFFB, 0, 0};
    for (uint32_t k = 0; k < 6; ++k) mem.write_u16(record_a + 0x76 + 2 * k, start[k]);
    run();
    EXPECT_EQ(points(record_a), (std::vector<uint16_t>{0xFFFE, 0xFFFD, 0xFFFF, 0xFFFD, 0, 0}));
    run();
    EXPECT_EQ(points(record_a), (std::vector<uint16_t>{0xFFFE, 0xFFFD, 0xFFFF, 0xFFFD, 0, 0}));
}

TEST_F(Growth, OneLevelPerCallAndEveryRiseTallied) {
    other_list(record_b, {}, 0);  // nothing grows, but reached thresholds still count
    // Stat 2 needs 102, 202, 302 and 402 for levels 1 to 4, and 502 for level 5. Its 450 points
    // are worth four rises, which have to be spread over four calls.
    mem.write_u16(record_a + 0x76 + 2 * 2, 450);  // past the thresholds of levels 1..4 of stat 2
    mem.write_u16(record_a + 0x76 + 2 * 4, threshold(4, 1));  // exactly at level 1's
    // One point short of 105 must not raise the stat, while stat 4 with exactly its threshold does
    // rise.
    mem.write_u16(record_a + 0x76 + 2 * 5, threshold(5, 1) - 1);
    testbench::MemorySnapshot before(rdram());
    // The result has one bit for each stat that rose: 0x14 is bits 2 and 4.
    EXPECT_EQ(run(), 0x14u);
    EXPECT_EQ(levels(record_a), (std::vector<uint16_t>{1, 1, 2, 1, 2, 1}));
    EXPECT_EQ(mem.u8(tally + 0x1A + 2), 1);
    EXPECT_EQ(mem.u8(tally + 0x1A + 4), 1);
    // The tally has a counter per stat from +0x1A, and the byte at +0x22 counts the rises of all
    // stats together.
    EXPECT_EQ(mem.u8(tally + 0x22), 2);
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x8E, 12}, {tally + 0x1A, 9}}), "");
    // {result, stat 2's level}: levels 3, 4, 5, then 450 is below level 5's threshold
    const std::pair<uint32_t, uint16_t> calls[] = {{4, 3}, {4, 4}, {4, 5}, {0, 5}};
    for (const auto& [result, level] : calls) {
        EXPECT_EQ(run(), result);
        EXPECT_EQ(mem.u16(record_a + 0x8E + 4), level);
    }
    EXPECT_EQ(mem.u8(tally + 0x1A + 2), 4);
    // Four rises of stat 2 and the one of stat 4 make 5.
    EXPECT_EQ(mem.u8(tally + 0x22), 5);
}

// {cap selector, level before, level after}
struct CapCase { uint8_t selector; uint16_t before, after; };
class GrowthCap : public Growth, public testing::WithParamInterface<CapCase> {};
// A stat can rise while its level is not above the cap, so the last rise ends one past it: with a
// cap of 79, level 79 becomes 80 and 80 stays.
TEST_P(GrowthCap, LevelsStopOneAboveTheCap) {
    const CapCase c = GetParam();
    other_list(record_b, {}, 0);
    mem.write_u8(gs + 0x1E, c.selector);
    mem.write_u16(record_a + 0x8E + 2 * 3, c.before);
    // These points exceed the highest threshold, 100 x 99 + 3 = 9903, so a level that stays can
    // only be due to the cap.
    mem.write_u16(record_a + 0x76 + 2 * 3, 0xFFF0);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(run(), c.after != c.before ? 8u : 0u);
    EXPECT_EQ(mem.u16(record_a + 0x8E + 2 * 3), c.after);
    EXPECT_EQ(mem.u8(tally + 0x22), c.after != c.before ? 1 : 0);
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x8E + 6, 2}, {tally + 0x1A + 3, 1}, {tally + 0x22, 1}}), "");
}
INSTANTIATE_TEST_SUITE_P(Caps, GrowthCap, testing::Values(
    CapCase{0, 78, 79}, CapCase{0, 79, 80}, CapCase{0, 80, 80}, CapCase{1, 89, 90}, CapCase{1, 90, 90},
    CapCase{2, 99, 100}, CapCase{2, 100, 100}, CapCase{7, 100, 100}, CapCase{2, 250, 250},
    // a level of 0 counts as level 1 (its threshold is level 1's)
    CapCase{2, 0, 2}));

// ---- adapt_element_rates ------------------------------------------------------------------------

// {class, action, element worn (-1 none)}
struct ElementCase { uint8_t cls, action; int element; };
class ElementRates : public Growth, public testing::WithParamInterface<ElementCase> {};
// For class 12 the actions 20 to 27 go in pairs, two for each element. Class 19 has actions 0 to 3
// for the elements in order and 5 to 7 for the first three again; 4 and 8 wear nothing.
TEST_P(ElementRates, TheSecondRecordsElementAttacksWearTheFirstRecordsRates) {
    const ElementCase c = GetParam();
    mem.write_u8(record_b + 0x2D8, c.cls);
    mem.write_u8(record_b + 0x2D9, c.action);
    // Different starting rates make it visible if a rate is written to the wrong element.
    for (uint32_t e = 0; e < 4; ++e) mem.write_u8(record_a + 0xA2 + e, static_cast<uint8_t>(60 + e));
    testbench::MemorySnapshot before(rdram());
    // The routine is given one record and returns the other, whose rates it may have lowered. It
    // returns record A also when nothing was worn.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, adapt, {record_b}).v0_u32(), record_a);
    for (uint32_t e = 0; e < 4; ++e)
        EXPECT_EQ(mem.u8(record_a + 0xA2 + e), 60 + e - (static_cast<int>(e) == c.element ? 1 : 0)) << e;
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0xA2, 4}}), "");
}
INSTANTIATE_TEST_SUITE_P(Actions, ElementRates, testing::Values(
    ElementCase{12, 20, 0}, ElementCase{12, 21, 0}, ElementCase{12, 22, 1}, ElementCase{12, 23, 1},
    ElementCase{12, 24, 2}, ElementCase{12, 25, 2}, ElementCase{12, 26, 3}, ElementCase{12, 27, 3},
    ElementCase{12, 19, -1}, ElementCase{12, 28, -1}, ElementCase{19, 5, 0}, ElementCase{19, 0, 0},
    ElementCase{19, 6, 1}, ElementCase{19, 1, 1}, ElementCase{19, 7, 2}, ElementCase{19, 2, 2},
    ElementCase{19, 3, 3}, ElementCase{19, 4, -1}, ElementCase{19, 8, -1}, ElementCase{11, 20, -1}));

TEST_F(Growth, ElementRatesStopAt30AndOnlyTheSecondRecordWearsThem) {
    mem.write_u8(record_b + 0x2D8, 19);
    mem.write_u8(record_b + 0x2D9, 3);
    // 0xA5 is the rate of element 3, the one that class 19's action 3 wears. From 31 the first
    // call reaches the floor of 30 and the second must leave it there.
    mem.write_u8(record_a + 0xA5, 31);
    testbench::call_guest(rdram(), &ctx, adapt, {record_b});
    EXPECT_EQ(mem.u8(record_a + 0xA5), 30);
    testbench::call_guest(rdram(), &ctx, adapt, {record_b});
    EXPECT_EQ(mem.u8(record_a + 0xA5), 30);
    // The rate is lifted well above the floor, so that in the three modes the floor cannot be the
    // reason why it stays unchanged.
    mem.write_u8(record_a + 0xA5, 50);
    for (const uint16_t mode : {10, 11, 15}) {
        mem.write_u16(gs + 0x2C, mode);
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, adapt, {record_b}).v0_u32(), record_a);
        EXPECT_EQ(unexpected_changes(before, {}), "") << mode;
    }
    mem.write_u16(gs + 0x2C, 0);
    // An address that is neither record is answered with record A, just like record B, but wears
    // nothing. Given record A, the routine returns B and leaves both alone.
    for (const auto& [given, other] : std::vector<std::pair<uint32_t, uint32_t>>{{record_a, record_b}, {0x80100000, record_a}}) {
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, adapt, {given}).v0_u32(), other);
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}

// ---- the stat accessors ----------------------------------------------------------------------------

TEST_F(Growth, TheAccessorsReadTheGameRecordsStats) {
    // Stats 4 and 5 are stored in swapped order in both tables, 0x95 before 0x94 and 0x86 before
    // 0x84.
    const uint32_t level_bytes[6] = {0x8017DC44, 0x8017DC4A, 0x8017DC92, 0x8017DC93, 0x8017DC95, 0x8017DC94};
    const uint32_t values[6] = {0x8017DC40, 0x8017DC48, 0x8017DC80, 0x8017DC82, 0x8017DC86, 0x8017DC84};
    for (uint32_t k = 0; k < 6; ++k) {
        mem.write_u16(values[k], static_cast<uint16_t>(0x1000 + k));
        mem.write_u8(level_bytes[k], static_cast<uint8_t>(20 + k));
    }
    testbench::MemorySnapshot before(rdram());
    for (uint32_t k = 0; k < 8; ++k) {
        // The indices 6 and 7 are outside the six stats and read as stat 0.
        const uint32_t as = k < 6 ? k : 0;
        // The stored byte is one less than the level shown: 20 + k reads as 21 + k.
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, level_number, {k}).v0_u32(), 21 + as) << k;
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, current_value, {k}).v0_u32(), 0x1000 + as) << k;
    }
    // 0x105 is cut to 5, so it reads stat 5 and gives 25 + 1, not the fallback to stat 0.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, level_number, {0x105u}).v0_u32(), 26u) << "the low byte";
    EXPECT_EQ(unexpected_changes(before, {}), "");
    mem.write_u8(level_bytes[1], 255);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, level_number, {1u}).v0_u32(), 0u) << "wraps as a byte";
}

}  // namespace
