// LevelTables and growth: the cap by game_state+0x1D, the level of an experience
// total, the growth counters from the threshold tables, the action use count
// and its accumulator, the overall level, the stat growth after a charged
// action and the fight's experience award on the stored player record.
#include <array>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

// grow and award return a bit mask of what rose, level_cap, level_from_experience and
// overall_level return a number, and load_thresholds and count_use are checked by what they write.
constexpr uint32_t level_cap = 0x80376D10, level_from_experience = 0x80378EBC, load_thresholds = 0x80378F64;
constexpr uint32_t count_use = 0x80378B48, overall_level = 0x8037865C, grow = 0x8037797C, award = 0x80376D48;
// steps lies at tables + 0x3DE, which is also where the last row of the track layout further down
// has its gains, so filling one fills the other.
constexpr uint32_t tables = 0x80388410, steps = 0x803887EE;
// The tables stand 0xC6 bytes apart, exactly 99 halfwords, with no gap: entry 99 of one table is
// entry 0 of the next.
constexpr uint32_t stat_tables[6] = {0x80388D54, 0x80388E1A, 0x80388EE0, 0x80388FA6, 0x8038906C, 0x80389132};
constexpr uint32_t accumulators = 0x801840E8, player = 0x8017DC40;
constexpr uint32_t tally = 0x80240730;
constexpr uint32_t type_data = 0x80309000, base_record = 0x80309100;

// Base of the level, growth and award tests. It replaces the group's average check with a fake and
// starts from a zeroed player record, a zeroed tally and the lowest cap, so a test writes just the
// fields its case turns on.
class LevelTables : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        // Made after the base SetUp and dropped before the base TearDown, so the fake lives wholly
        // inside the rig's lifetime. It answers 1 unless a test scripts 0, so by default no use is
        // refused.
        within = std::make_unique<testbench::PatchedEntryFake>(velquora::section_156::action_use_within_average_address,
                                                               velquora::section_156::action_use_within_average);
        within->script_returns({}, 1);
        // Byte 0 stands for a cap of 79. The tests that need 89 or 99 write this byte themselves.
        mem.write_u8(gs + 0x1D, 0);
        for (uint32_t i = 0; i < 0x100; i += 4) mem.write_u32(player + i, 0);
        for (uint32_t i = 0; i < 0x24; i += 4) mem.write_u32(tally + i, 0);
    }
    void TearDown() override {
        within.reset();
        Section156Test::TearDown();
    }
    uint32_t call(uint32_t f, const std::vector<testbench::GuestArg>& args = {}) { return testbench::call_guest(rdram(), &ctx, f, args).v0_u32(); }
    std::unique_ptr<testbench::PatchedEntryFake> within;
};

TEST_F(LevelTables, TheCapByTheByteAtGameState1D) {
    mem.write_u8(gs + 0x1E, 1);  // the neighbouring byte plays no part
    // Values above 2 share the last cap: 255 gives 99 just as 2 does.
    for (const auto& [b, cap] : std::vector<std::pair<uint8_t, uint32_t>>{{0, 79}, {1, 89}, {2, 99}, {255, 99}}) {
        mem.write_u8(gs + 0x1D, b);
        EXPECT_EQ(call(level_cap), cap) << int{b};
    }
}

TEST_F(LevelTables, TheLevelOfAnExperienceTotal) {
    // With a step of 10 throughout, level 1 needs more than 100 experience and every further level
    // 10 more: 101 to 110 is level 1, 111 begins level 2. The 120 entries are more than the 99
    // levels of the highest cap need.
    for (uint32_t i = 0; i < 120; ++i) mem.write_u16(steps + 2 * i, 10);
    // {cap byte, experience, level}
    const std::tuple<uint8_t, uint16_t, uint32_t> rows[] = {
        {0, 0, 0}, {0, 100, 0}, {0, 101, 1}, {0, 110, 1}, {0, 111, 2}, {0, 890, 79}, {0, 891, 79}, {0, 65535, 79},
        {1, 65535, 89}, {2, 65535, 99}, {2, 990, 89}};
    // 890 is level 79 by count, being above 100 + 78 x 10 = 880. 891 would be level 80 but is held
    // at 79 by cap byte 0. With cap byte 2, 990 is level 89, since level 90 begins at 991.
    for (const auto& [cap_byte, experience, level] : rows) {
        mem.write_u8(gs + 0x1D, cap_byte);
        mem.write_u16(record_a + 0x52, experience);
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call(level_from_experience, {record_a}), level) << int{cap_byte} << " " << experience;
        // The empty list allows no change: the level is returned and not stored in the record.
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}

TEST_F(LevelTables, TheGrowthCountersComeFromTheTablesAtTheStatsLevel) {
    // An entry names its own place, 1000 k + level, so a wrong table or a wrong index shows in the
    // loaded value.
    for (uint32_t k = 0; k < 6; ++k)
        for (uint32_t level = 0; level < 99; ++level) mem.write_u16(stat_tables[k] + 2 * level, static_cast<uint16_t>(1000 * k + level));
    // Stats 0 and 3 stand at level 1, the exception. Level 0 is not one: stat 5 reads entry 0 of
    // its table, 5000.
    const uint16_t levels[6] = {1, 2, 5, 1, 99, 0};
    for (uint32_t k = 0; k < 6; ++k) {
        mem.write_u16(record_a + 0x82 + 2 * k, levels[k]);
        // The counters start as 0xEEEE, so a 0 in the result must have been written by the call.
        mem.write_u16(record_a + 0x6A + 2 * k, 0xEEEE);
    }
    testbench::MemorySnapshot before(rdram());
    call(load_thresholds, {record_a});
    std::vector<uint32_t> counters;
    for (uint32_t k = 0; k < 6; ++k) counters.push_back(mem.u16(record_a + 0x6A + 2 * k));
    // Level 1 gives 0; level 99 of stat 4 reads the next table's first entry.
    EXPECT_EQ(counters, (std::vector<uint32_t>{0, 1002, 2005, 0, 5000, 5000}));
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x6A, 12}}), "");
}

// Two counts run side by side. The use count can be refused, put off by the accumulator or stopped
// at 255; the counter byte goes up by 1 even then, unless the class is 9 or 10 or it already
// stands at 255.
TEST_F(LevelTables, TheUseCountOfTheActionJustCarriedOut) {
    // {side byte, action, use count, accumulator, gauge, class, counter byte, may grow,
    //  use count after, accumulator after, counter after}
    struct Row {
        uint8_t side, action;
        int16_t uses;
        uint8_t accumulator;
        uint16_t gauge;
        uint8_t klass, counter;
        // The answer of the faked average check; 0 refuses the use.
        int32_t may_grow;
        int16_t uses_after;
        uint8_t accumulator_after, counter_after;
    };
    // Gathering keeps the remainder: 90 + 40 = 130 counts one use and leaves 30, 60 + 40 = 100
    // leaves 0. In the rows that count at once the gauge is not gathered, so the accumulator stays
    // 0.
    const Row rows[] = {
        {0, 20, 5, 0, 150, 3, 4, 1, 6, 0, 5},      // a full gauge counts at once
        {0, 20, 5, 50, 40, 3, 4, 1, 5, 90, 5},     // the accumulator gathers the gauge
        {0, 20, 5, 90, 40, 3, 4, 1, 6, 30, 5},     // and counts once past 99
        {0, 20, 5, 60, 40, 3, 4, 1, 6, 0, 5},      // 100 is above 99 as well
        {0, 82, 5, 0, 10, 3, 4, 1, 6, 0, 5},       // actions above 81 count at once
        {1, 20, 5, 0, 10, 3, 4, 1, 6, 0, 5},       // the second record counts at once
        {0, 20, 5, 0, 150, 3, 4, 0, 5, 0, 5},      // refused by the group's average
        {0, 20, 255, 0, 150, 3, 4, 1, 255, 0, 5},  // at 255 the count stays, the counter still counts
        {0, 20, 5, 0, 150, 9, 4, 1, 6, 0, 4},      // classes 9 and 10 leave the counter
        {0, 20, 5, 0, 150, 10, 4, 1, 6, 0, 4},
        {0, 20, 5, 0, 150, 3, 255, 1, 6, 0, 255},  // the counter stops at 255
    };
    for (const Row& r : rows) {
        const uint32_t record = r.side == 0 ? record_a : record_b;
        mem.write_u8(gs + 0x1030, r.side);
        mem.write_u8(record + 0x2D9, r.action);
        // An action has 6 bytes from record + 0xA8, with the use count at +2 and the counter at
        // +4. Action 20 begins at 0xA8 + 120 = 0x120, so its fields are at 0x122 and 0x124.
        mem.write_u16(record + 0xA8 + 6 * r.action + 2, static_cast<uint16_t>(r.uses));
        mem.write_u8(record + 0xA8 + 6 * r.action + 4, r.counter);
        // The accumulators are one byte per action and lie outside the fight records.
        mem.write_u8(accumulators + r.action, r.accumulator);
        mem.write_u16(record + 0x300, r.gauge);
        mem.write_u8(record + 0x2D8, r.klass);
        // One fake serves all rows, so its calls are cleared and its answer set again before the
        // call count is checked.
        within->clear_calls();
        within->script_returns({}, r.may_grow);
        call(count_use);
        const std::string row = std::to_string(r.action) + " uses " + std::to_string(r.uses) + " acc " + std::to_string(r.accumulator);
        EXPECT_EQ(mem.u16(record + 0xA8 + 6 * r.action + 2), static_cast<uint16_t>(r.uses_after)) << row;
        EXPECT_EQ(mem.u8(accumulators + r.action), r.accumulator_after) << row;
        EXPECT_EQ(mem.u8(record + 0xA8 + 6 * r.action + 4), r.counter_after) << row;
        // Below 255 the average is asked exactly once, even in the row where the gauge is merely
        // gathered and no use counted. At 255 it is not asked at all.
        if (r.uses < 255) {
            ASSERT_EQ(within->calls().size(), 1u) << row;
            EXPECT_EQ(within->calls()[0].a0, record);
            EXPECT_EQ(within->calls()[0].a1, r.action);
        } else {
            EXPECT_TRUE(within->calls().empty());
        }
    }
}

TEST_F(LevelTables, NoUseIsCountedInGameModes10_11And15) {
    mem.write_u8(record_a + 0x2D9, 20);
    // A gauge of 150 would count a use at once, so it is the mode that keeps memory unchanged
    // here.
    mem.write_u16(record_a + 0x300, 150);
    for (uint16_t mode : {10, 11, 15}) {
        mem.write_u16(gs + 0x2C, mode);
        testbench::MemorySnapshot before(rdram());
        call(count_use);
        EXPECT_EQ(unexpected_changes(before, {}), "") << mode;
    }
}

TEST_F(LevelTables, TheOverallLevelFromTheSixTrackLevelsNeverFalls) {
    const uint32_t bytes[6] = {0x04, 0x0A, 0x52, 0x53, 0x54, 0x55};
    // {six levels, stored before, candidate, stored after}
    const std::tuple<std::array<uint8_t, 6>, uint16_t, uint32_t, uint16_t> rows[] = {
        {{1, 1, 1, 1, 1, 1}, 0, 2, 2},        // (12 / 6.0) + 0.5
        {{0, 0, 0, 0, 0, 0}, 0, 1, 1},        // 1.5 truncates to 1
        {{10, 10, 10, 10, 10, 13}, 5, 12, 12},  // 69 / 6 = 11.5, + 0.5
        {{10, 10, 10, 10, 10, 12}, 5, 11, 11},  // 68 / 6 = 11.33
        {{10, 10, 10, 10, 10, 13}, 20, 12, 20},
        {{255, 255, 255, 255, 255, 255}, 7, 0, 7}};  // 256: its low 8 bits
    // A level enters the sum as level + 1, so six levels of 1 make 12. Adding 0.5 and truncating
    // rounds the mean: 68 / 6 = 11.33 becomes 11, 69 / 6 = 11.5 becomes 12.
    for (const auto& [levels, stored, candidate, after] : rows) {
        for (uint32_t i = 0; i < 6; ++i) mem.write_u8(player + bytes[i], levels[i]);
        mem.write_u16(player + 0x48, stored);
        testbench::MemorySnapshot before(rdram());
        // The return value is the new candidate even where the stored level is higher: 12 comes
        // back while 20 stays in the record.
        EXPECT_EQ(call(overall_level), candidate) << int{levels[5]} << " " << stored;
        EXPECT_EQ(unexpected_changes(before, {{player + 0x48, 2}}), "");
        EXPECT_EQ(mem.u16(player + 0x48), after);
    }
}

// ---- stat growth ------------------------------------------------------------------------------------

class GrowthByList : public LevelTables {
protected:
    void SetUp() override {
        LevelTables::SetUp();
        // Stat k leaves level L at a counter of 100 L + k.
        for (uint32_t k = 0; k < 6; ++k)
            for (uint32_t level = 0; level < 99; ++level) mem.write_u16(stat_tables[k] + 2 * level, static_cast<uint16_t>(100 * level + k));
        // Both records point to the same type data. Its byte 11 is the mask of the stats that an
        // ordinary action trains: 0x05 means stats 0 and 2.
        mem.write_u32(record_a + 0x2D4, type_data);
        mem.write_u32(record_b + 0x2D4, type_data);
        mem.write_u8(type_data + 11, 0x05);
        mem.write_u8(record_a + 0x2D9, 20);
        mem.write_u8(record_b + 0x2D9, 20);
        // 80 is the least gauge at which stats grow for a class other than 10.
        mem.write_u16(record_a + 0x300, 80);
        mem.write_u16(record_b + 0x300, 80);
        // From level 5 the next threshold is entry 6, 600 + k. A step of 2 or 4 from a counter of
        // 0 stays far below it, so the counter tests see no level rise.
        for (uint32_t record : {record_a, record_b})
            for (uint32_t k = 0; k < 6; ++k) mem.write_u16(record + 0x82 + 2 * k, 5);
    }
    std::vector<uint32_t> counters(uint32_t record) const {
        std::vector<uint32_t> c;
        for (uint32_t k = 0; k < 6; ++k) c.push_back(mem.u16(record + 0x6A + 2 * k));
        return c;
    }
    std::vector<uint32_t> levels(uint32_t record) const {
        std::vector<uint32_t> c;
        for (uint32_t k = 0; k < 6; ++k) c.push_back(mem.u16(record + 0x82 + 2 * k));
        return c;
    }
};

TEST_F(GrowthByList, NothingGrowsBelowAGaugeOf80UnlessTheClassIs10AndNotInModes10_11_15) {
    // {game mode, gauge, class, grows}
    const std::tuple<uint16_t, uint16_t, uint8_t, bool> rows[] = {
        {5, 79, 3, false}, {5, 80, 3, true}, {5, 79, 10, true}, {5, 0, 10, true},
        {10, 200, 3, false}, {11, 200, 3, false}, {15, 200, 10, false}, {0, 500, 3, true}};
    // The mode outranks the class, and the class outranks the gauge: mode 15 blocks even class 10,
    // while class 10 in mode 5 grows at a gauge of 0.
    for (const auto& [mode, gauge, klass, grows] : rows) {
        for (uint32_t k = 0; k < 6; ++k) mem.write_u16(record_a + 0x6A + 2 * k, 0);
        mem.write_u16(gs + 0x2C, mode);
        mem.write_u16(record_a + 0x300, gauge);
        mem.write_u8(record_a + 0x2D8, klass);
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call(grow, {record_a}), 0u);
        if (grows) {
            EXPECT_EQ(counters(record_a), (std::vector<uint32_t>{2, 0, 2, 0, 0, 0})) << mode << " " << gauge << " " << int{klass};
        } else {
            EXPECT_EQ(unexpected_changes(before, {}), "") << mode << " " << gauge << " " << int{klass};
        }
    }
}

TEST_F(GrowthByList, TheStepByTheOpponentsMarksDoubledForTheSecondRecord) {
    // {record, opponent +0x2DB, opponent +0x2F8, step}
    const std::tuple<uint32_t, uint8_t, uint8_t, uint32_t> rows[] = {
        {record_a, 0, 0, 2}, {record_a, 1, 0, 1}, {record_a, 0, 1, 1}, {record_a, 0, 2, 2},
        {record_b, 0, 0, 4}, {record_b, 3, 0, 2}, {record_b, 0, 1, 2}};
    // The step is 2, halved to 1 when the opponent's +0x2DB is not 0 or its +0x2F8 is 1; a +0x2F8
    // of 2 does not halve it. The second record doubles the outcome to 4 or 2. The marks are read
    // from the other record, not from the one that grows.
    for (const auto& [record, target, hit, step] : rows) {
        const uint32_t other = record == record_a ? record_b : record_a;
        for (uint32_t k = 0; k < 6; ++k) mem.write_u16(record + 0x6A + 2 * k, 0);
        mem.write_u8(other + 0x2DB, target);
        mem.write_u8(other + 0x2F8, hit);
        call(grow, {record});
        EXPECT_EQ(counters(record), (std::vector<uint32_t>{step, 0, step, 0, 0, 0}));
    }
}

TEST_F(GrowthByList, TheMaskByActionAndMirrorBits) {
    // Bit 7 of 0x81 names no stat, so for action 20 the mask comes down to 0x01 and stat 0 grows
    // alone.
    mem.write_u8(type_data + 11, 0x81);
    // {action, mirror bits, stats that grow}
    const std::tuple<uint8_t, uint8_t, uint8_t> rows[] = {
        {20, 0, 0x81 & 0x3F}, {83, 2, 0x20}, {83, 3, 0x10}, {83, 0, 0}, {83, 1, 0},
        {62, 2, 0x01}, {63, 3, 0x02}, {82, 0, 0}, {84, 1, 0}, {85, 2, 0x01}, {61, 3, 0x01}};
    // Action 83 takes its stat from the mirror bits: 2 grows stat 5, 3 grows stat 4, 0 and 1 grow
    // nothing. Actions 61 and 85 grow stat 0, as the type's mask says, although their mirror bits
    // are set.
    for (const auto& [action, mirror, grown] : rows) {
        for (uint32_t k = 0; k < 6; ++k) mem.write_u16(record_a + 0x6A + 2 * k, 0);
        mem.write_u8(record_a + 0x2D9, action);
        // The mirror bits are bits 5 and 6 of the byte, so 3 is stored as 0x60.
        mem.write_u8(record_a + 0x31, static_cast<uint8_t>(mirror << 5));
        call(grow, {record_a});
        std::vector<uint32_t> want;
        for (uint32_t k = 0; k < 6; ++k) want.push_back(((grown >> k) & 1) != 0 ? 2 : 0);
        EXPECT_EQ(counters(record_a), want) << int{action} << " " << int{mirror};
    }
}

TEST_F(GrowthByList, CountersAt65533OrMoreAndStoppedStatsDoNotGrow) {
    mem.write_u8(type_data + 11, 0x3F);
    // The limit is tested before the step of 2 is added: 65532 still grows to 65534, while 65533
    // stays although 65535 would fit in 16 bits.
    const uint16_t start[6] = {65531, 65532, 65533, 65535, 0, 0};
    for (uint32_t k = 0; k < 6; ++k) mem.write_u16(record_a + 0x6A + 2 * k, start[k]);
    for (uint32_t k = 0; k < 6; ++k) mem.write_u16(record_a + 0x82 + 2 * k, 1000);  // thresholds far away
    // Bit k stops the counter of stat k. 0x20 is stat 5, which stays at 0 while stat 4 goes from 0
    // to 2.
    mem.write_u8(record_a + 0x397, 0x20);
    call(grow, {record_a});
    EXPECT_EQ(counters(record_a), (std::vector<uint32_t>{65533, 65534, 65533, 65535, 2, 0}));
}

TEST_F(GrowthByList, OneLevelPerStatAndCallUpToTheCap) {
    mem.write_u8(type_data + 11, 0x00);  // no counter grows: the levels alone
    // stat k: {level, counter}; the threshold of the next level is 100 (L + 1) + k
    const uint16_t level[6] = {5, 5, 78, 79, 80, 5};
    // Reaching the threshold is enough: 600 lifts stat 0 from level 5, 7902 lifts stat 2 from 78.
    // The 60000 of stat 5 lies beyond many thresholds and still brings one level in this call.
    const uint16_t counter[6] = {600, 599, 7902, 8003, 9999, 60000};
    for (uint32_t k = 0; k < 6; ++k) {
        mem.write_u16(record_a + 0x82 + 2 * k, level[k]);
        mem.write_u16(record_a + 0x6A + 2 * k, counter[k]);
    }
    // Bit k of the result is set for a stat whose level rose.
    EXPECT_EQ(call(grow, {record_a}), 0x01u | 0x04u | 0x08u | 0x20u);
    // stat 1 misses 601 by one; stat 3 at the cap rises once to 80; stat 4 above it does not.
    EXPECT_EQ(levels(record_a), (std::vector<uint32_t>{6, 5, 79, 80, 80, 6}));
    // The tally has one byte per stat from +0x14 and the total of the rises at +0x21.
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(mem.u8(tally + 0x14 + k), (k == 0 || k == 2 || k == 3 || k == 5) ? 1 : 0) << k;
    EXPECT_EQ(mem.u8(tally + 0x21), 4);
}

TEST_F(GrowthByList, TheStopBitsHoldEveryLevelButTheFirstAndTheSecondRecordIsNotTallied) {
    mem.write_u8(type_data + 11, 0x00);
    // A counter of 1000 is past the thresholds of 600 + k for all six stats, so a stat of the
    // first record that does not rise is held by its stop bit. Stat 0 rises although its bit is
    // set too.
    for (uint32_t record : {record_a, record_b}) {
        for (uint32_t k = 0; k < 6; ++k) mem.write_u16(record + 0x6A + 2 * k, 1000);
        mem.write_u8(record + 0x397, 0x3F);
    }
    EXPECT_EQ(call(grow, {record_a}), 0x01u);
    EXPECT_EQ(levels(record_a), (std::vector<uint32_t>{6, 5, 5, 5, 5, 5}));
    // The snapshot comes before the stop byte is cleared, so that byte has to be listed beside the
    // twelve bytes of levels.
    testbench::MemorySnapshot before(rdram());
    mem.write_u8(record_b + 0x397, 0);
    EXPECT_EQ(call(grow, {record_b}), 0x3Fu);
    EXPECT_EQ(unexpected_changes(before, {{record_b + 0x82, 12}, {record_b + 0x397, 1}}), "") << "no tally for the second record";
}

// ---- the fight's experience award -------------------------------------------------------------------

// One track as the award reads it: the offsets of its values and tables.
struct TrackLayout {
    // opponent is an offset into the second fight record, base into the base record, the next
    // three into the player record and the last two into the tables.
    uint32_t opponent, base, stat, experience, level, thresholds, gains;
};
// A row's index is the track's bit in the award's result. The gains follow the thresholds after 99
// halfwords: 0x630 + 0xC6 = 0x6F6. The last two rows run against the order of their fields: row 4
// has its level at 0x55, row 5 at 0x54.
constexpr TrackLayout layout[6] = {
    {0x00, 0x08, 0x00, 0x06, 0x04, 0x630, 0x6F6}, {0x08, 0x0A, 0x08, 0x0C, 0x0A, 0x7BC, 0x882},
    {0x58, 0x00, 0x40, 0x4A, 0x52, 0x000, 0x0C6}, {0x5A, 0x02, 0x42, 0x4C, 0x53, 0x18C, 0x252},
    {0x5C, 0x06, 0x46, 0x50, 0x55, 0x4A4, 0x56A}, {0x52, 0x04, 0x44, 0x4E, 0x54, 0x318, 0x3DE}};

class ExperienceAward : public LevelTables {
protected:
    void SetUp() override {
        LevelTables::SetUp();
        for (uint32_t i = 0; i < 0x20; i += 4) mem.write_u32(base_record + i, 0);
        // The award finds the base values through this pointer in the opponent's record.
        mem.write_u32(record_b + 0x334, base_record);
        // Every track: level L is left at 100 (L + 1) experience and brings 10 + L.
        for (const TrackLayout& t : layout)
            for (uint32_t level = 0; level < 99; ++level) {
                mem.write_u16(tables + t.thresholds + 2 * level, static_cast<uint16_t>(100 * (level + 1)));
                mem.write_u16(tables + t.gains + 2 * level, static_cast<uint16_t>(10 + level));
            }
        // Opponent and base values of 0 still bring the least gain of 1, so a track that a test
        // leaves alone ends with 1 experience and no level.
        for (uint32_t t = 0; t < 6; ++t) track(t, 0, 0, 100);
    }
    // Track t's opponent value, base value and the player's value.
    void track(uint32_t t, uint16_t opponent, uint16_t base, uint16_t stat) {
        mem.write_u16(record_b + layout[t].opponent, opponent);
        mem.write_u16(base_record + layout[t].base, base);
        mem.write_u16(player + layout[t].stat, stat);
    }
    uint16_t experience(uint32_t t) const { return mem.u16(player + layout[t].experience); }
    uint8_t level(uint32_t t) const { return mem.u8(player + layout[t].level); }
    uint16_t stat(uint32_t t) const { return mem.u16(player + layout[t].stat); }
};

TEST_F(ExperienceAward, TheGainIsRoundedAndAtLeast1) {
    // {opponent, base, player value, gain}
    const std::tuple<uint16_t, uint16_t, uint16_t, uint16_t> rows[] = {
        {50, 4, 100, 2}, {3, 1, 2, 2}, {5, 1, 4, 1}, {1, 1, 100, 1}, {0, 9, 100, 1}, {7, 7, 0, 1}, {300, 300, 1, 90000 & 0xFFFF}};
    // The gain is opponent x base / player value, rounded: 50 x 4 / 100 = 2, 3 / 2 = 1.5 gives 2,
    // 5 / 4 = 1.25 gives 1. A result of 0 and a player value of 0 both give 1. 300 x 300 = 90000
    // is cut to its low 16 bits, 24464, and not saturated.
    for (const auto& [opponent, base, stat_value, gain] : rows) {
        for (uint32_t t = 0; t < 6; ++t) mem.write_u16(player + layout[t].experience, 0);
        // This also restores the player value, the divisor, which levels won in an earlier row may
        // have raised. The levels carry over, as the gain does not depend on them.
        for (uint32_t t = 0; t < 6; ++t) track(t, opponent, base, stat_value);
        mem.write_u8(gs + 0x1D, 2);
        call(award);
        for (uint32_t t = 0; t < 6; ++t) EXPECT_EQ(experience(t), gain) << opponent << " " << base << " " << stat_value << " track " << t + 1;
    }
}

TEST_F(ExperienceAward, ExperienceSaturatesAt65535) {
    mem.write_u16(player + layout[2].experience, 65530);
    // The award stops at the cap itself, unlike the stat growth, which lifts a stat standing at
    // the cap once more.
    mem.write_u8(player + layout[2].level, 79);  // at the cap: no level
    // The gain is 10 x 1 / 1 = 10, and 65530 + 10 would be 65540, past 16 bits.
    track(2, 10, 1, 1);
    EXPECT_EQ(call(award) & 0x04u, 0u);
    EXPECT_EQ(experience(2), 65535);
    EXPECT_EQ(level(2), 79);
    EXPECT_EQ(stat(2), 1);
}

TEST_F(ExperienceAward, ALargeGainRaisesSeveralLevelsEachWithItsOwnGain) {
    track(2, 350, 1, 1);  // track 3: 350 experience from level 0
    testbench::MemorySnapshot before(rdram());
    // 350 passes the thresholds 100, 200 and 300 but not 400. The bit says that the track rose,
    // not how often.
    EXPECT_EQ(call(award), 0x04u);
    // Track 3's experience, level and stat, and the one experience point of each other track.
    EXPECT_EQ(unexpected_changes(before, {{player + 0x06, 2}, {player + 0x0C, 2}, {player + 0x4A, 8}, {player + 0x52, 1}, {player + 0x40, 2}}), "");
    EXPECT_EQ(experience(2), 350);
    EXPECT_EQ(level(2), 3);
    EXPECT_EQ(stat(2), 1 + 10 + 11 + 12);
    for (uint32_t t : {0u, 1u, 3u, 4u, 5u}) EXPECT_EQ(level(t), 0) << t;
}

TEST_F(ExperienceAward, TheFirstTrackRaisesTheFightRecordByTheStatsIncrease) {
    // These two and the player's +0x02 must go up by what the stat really gained, 4, and not by
    // the 10 of the table.
    mem.write_u16(record_a + 0x00, 500);
    mem.write_u16(record_a + 0x02, 400);
    mem.write_u16(player + 0x02, 300);
    track(0, 100, 1, 9995);  // 100 / 9995 rounds to 0: 1 experience
    // With the 1 point gained this is exactly 100, and reaching the threshold is enough for the
    // level.
    mem.write_u16(player + 0x06, 99);
    EXPECT_EQ(call(award), 0x01u);
    EXPECT_EQ(stat(0), 9999) << "10 would pass 9999: the increase is 4";
    EXPECT_EQ(mem.u16(player + 0x02), 304);
    EXPECT_EQ(mem.u16(record_a + 0x00), 504);
    EXPECT_EQ(mem.u16(record_a + 0x02), 404);
    // At 9999 a further level brings nothing.
    mem.write_u16(player + 0x06, 199);
    // The level still rises and its bit is still reported, 200 being level 1's threshold; only the
    // increase passed on is 0.
    EXPECT_EQ(call(award), 0x01u);
    EXPECT_EQ(stat(0), 9999);
    EXPECT_EQ(mem.u16(record_a + 0x00), 504);
}

TEST_F(ExperienceAward, AZeroTableGainBecomes1AndTrack2LooksAtTheThreshold) {
    mem.write_u16(tables + layout[3].gains, 0);
    mem.write_u16(tables + layout[1].thresholds, 0);
    mem.write_u16(tables + layout[1].gains, 50);
    mem.write_u16(tables + layout[1].gains + 2, 0);
    // 1 x 1 / 100 rounds to 0 and so gives 1 experience, which takes 99 to 100 and 199 to 200,
    // each right at a threshold.
    for (uint32_t t : {1u, 3u}) track(t, 1, 1, 100);
    mem.write_u16(player + layout[3].experience, 99);
    // Track 2: level 0's threshold 0 is passed by any experience and gives 1, not 50; level 1's gain 0 stays 0.
    mem.write_u16(player + layout[1].experience, 199);
    EXPECT_EQ(call(award), 0x02u | 0x08u);
    EXPECT_EQ(level(1), 2);
    EXPECT_EQ(stat(1), 101);
    EXPECT_EQ(level(3), 1);
    EXPECT_EQ(stat(3), 101);
}

TEST_F(ExperienceAward, EachTracksOwnFields) {
    for (uint32_t t = 0; t < 6; ++t) {
        // Without this reset a track would keep the experience and level of earlier passes, and
        // the expected 120 and level 1 would not hold.
        for (uint32_t u = 0; u < 6; ++u) {
            track(u, 0, 0, 100);
            mem.write_u16(player + layout[u].experience, 0);
            mem.write_u8(player + layout[u].level, 0);
        }
        // 120 passes 100 but not 200, so there is one level, and its gain of 10 takes the stat
        // from 1 to 11.
        track(t, 120, 1, 1);
        EXPECT_EQ(call(award), 1u << t) << "track " << t + 1;
        EXPECT_EQ(level(t), 1);
        EXPECT_EQ(stat(t), 11);
        EXPECT_EQ(experience(t), 120);
    }
}

}  // namespace
