// Action learning: the refusals, the gain per meeting, the 255 ceiling, the
// learned pair and single actions with their tally; the use-counter spread
// check; the mastery of the followed side's action.
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"

namespace {

using namespace section156_rig;

constexpr uint32_t learn = 0x80378764, within_average = 0x803789B0, mastery = 0x80378CF0;
constexpr uint32_t tally = 0x80240730;
constexpr uint32_t actions = 0x801842A0;
constexpr uint32_t progress = 0x801840E8, mastery_slots = 0x80183CE0;
constexpr uint32_t model_record = 0x80303C00;

uint32_t entry(uint32_t n) { return actions + 28 * n; }
// Six bytes per action: the state at +0, where 1 is owned and 2 learned, and the use counter as a
// halfword at +2.
uint32_t slot(uint32_t record, uint32_t t) { return record + 0xA8 + 6 * t; }

// The first record learns from the action the second one is using. The defaults describe a meeting
// in which nothing is refused, so a test changes just the fields it is about; in mode 5 a call
// adds one use.
class Learning : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        for (uint32_t i = 0; i < 0x24; ++i) mem.write_u8(tally + i, 0);
        mem.write_u8(gs + 0x1030, 1);
        mem.write_u32(gs + 0x448, model_record);
        mem.write_u8(model_record + 0x74, 3);
        mem.write_u16(gs + 0x2C, 5);  // one use a meeting
        teach(2, 12, 3);
    }
    // B's current action n teaches t after `needed` uses.
    void teach(uint32_t n, uint8_t t, uint8_t needed) {
        // The lesson sits in the action's table entry, and record B merely points at it; an entry
        // taught earlier keeps its values.
        mem.write_u32(record_b + 0x2D4, entry(n));
        mem.write_u8(entry(n) + 0x0A, t);
        mem.write_u8(entry(n) + 0x0E, needed);
    }
    // The routine takes no arguments and finds the meeting through global state and the two
    // records. It returns 1 when an action is learned.
    uint32_t run() { return testbench::call_guest(rdram(), &ctx, learn, {}).v0_u32(); }
    int16_t uses(uint32_t t) const { return static_cast<int16_t>(mem.u16(slot(record_a, t) + 2)); }
    std::vector<uint8_t> tally_list() const {
        std::vector<uint8_t> list;
        for (uint32_t i = 0; i < mem.u8(tally + 0x20); ++i) list.push_back(mem.u8(tally + i));
        return list;
    }
};

// {what is changed from a learnable meeting, learned}
struct RefusalCase { const char* name; uint32_t address; uint32_t value; int width; uint32_t result; };
class LearningRefusal : public Learning, public testing::WithParamInterface<RefusalCase> {};
TEST_P(LearningRefusal, RefusalsChangeNothing) {
    const RefusalCase c = GetParam();
    // With 0 uses needed the first meeting already teaches, so a result of 0 comes from the one
    // field a row changes. The change must follow this call, since two rows overwrite the taught
    // action it stores.
    teach(2, 12, 0);
    if (c.width == 1) mem.write_u8(c.address, static_cast<uint8_t>(c.value));
    if (c.width == 2) mem.write_u16(c.address, static_cast<uint16_t>(c.value));
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(run(), c.result);
    if (c.result == 0) {
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}
// The first row writes nothing and proves that the unchanged meeting does teach.
INSTANTIATE_TEST_SUITE_P(Cases, LearningRefusal, testing::Values(
    RefusalCase{"learnable", 0, 0, 0, 1}, RefusalCase{"mode 10", gs + 0x2C, 10, 2, 0}, RefusalCase{"mode 11", gs + 0x2C, 11, 2, 0},
    RefusalCase{"action 35", entry(2) + 0x0A, 35, 1, 0}, RefusalCase{"action 36", entry(2) + 0x0A, 36, 1, 0},
    RefusalCase{"side selector 0", gs + 0x1030, 0, 1, 0}, RefusalCase{"model kind 2", model_record + 0x74, 2, 1, 0},
    RefusalCase{"owned", record_a + 0xA8 + 6 * 12, 1, 1, 0}, RefusalCase{"learned", record_a + 0xA8 + 6 * 12, 2, 1, 0}),
    [](const testing::TestParamInfo<RefusalCase>& row) {
        // GoogleTest accepts no spaces in a test name.
        std::string name = row.param.name;
        for (char& ch : name) if (ch == ' ') ch = '_';
        return name;
    });

// {taught t, partner, count byte}
struct PairCase { uint8_t t, partner; uint32_t count_byte; };
class LearningPair : public Learning, public testing::WithParamInterface<PairCase> {};
// The partner is the other half of an even and odd pair, 12 with 13 or 33 with 32. Learning either
// sets both states, but the partner's counter stays 0. The count byte rises by two and depends on
// the group: +0x385 for the rows up to 13, +0x388 for 20 and 33.
TEST_P(LearningPair, ATaughtPairIsLearnedTogetherAndTallied) {
    const PairCase c = GetParam();
    teach(2, c.t, 2);
    mem.write_u8(record_a + c.count_byte, 4);
    mem.write_u8(tally + 0x20, 1);
    // A list already holding 77 shows that the pair is appended, the taught action ahead of its
    // partner.
    mem.write_u8(tally, 77);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(run(), 0u) << "one use, two needed";
    EXPECT_EQ(uses(c.t), 1);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(uses(c.t), 2);
    EXPECT_EQ(mem.u8(slot(record_a, c.t)), 2);
    EXPECT_EQ(mem.u8(slot(record_a, c.partner)), 2);
    EXPECT_EQ(uses(c.partner), 0);
    EXPECT_EQ(tally_list(), (std::vector<uint8_t>{77, c.t, c.partner}));
    EXPECT_EQ(mem.u8(record_a + c.count_byte), 6);
    EXPECT_EQ(unexpected_changes(before, {{slot(record_a, c.t), 4}, {slot(record_a, c.partner), 1}, {record_a + c.count_byte, 1},
                                          {tally + 1, 2}, {tally + 0x20, 1}}), "");
}
INSTANTIATE_TEST_SUITE_P(Pairs, LearningPair, testing::Values(
    PairCase{12, 13, 0x385}, PairCase{13, 12, 0x385}, PairCase{0, 1, 0x385}, PairCase{20, 21, 0x388}, PairCase{33, 32, 0x388}));

class LearningSingle : public Learning, public testing::WithParamInterface<uint8_t> {};
// These actions have no partner and count in a third byte, +0x38B, which rises by one.
TEST_P(LearningSingle, LaterActionsAreLearnedAlone) {
    const uint8_t t = GetParam();
    teach(2, t, 1);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.u8(slot(record_a, t)), 2);
    EXPECT_EQ(tally_list(), (std::vector<uint8_t>{t}));
    EXPECT_EQ(mem.u8(record_a + 0x38B), 1);
    EXPECT_EQ(unexpected_changes(before, {{slot(record_a, t), 4}, {record_a + 0x38B, 1}, {tally, 1}, {tally + 0x20, 1}}), "");
}
INSTANTIATE_TEST_SUITE_P(Actions, LearningSingle, testing::Values(34, 37, 81));

TEST_F(Learning, ActionsFrom82AreNotLearnedButTheUseCounts) {
    teach(2, 82, 1);
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(uses(82), 1);
    EXPECT_EQ(mem.u8(slot(record_a, 82)), 0);
    EXPECT_TRUE(tally_list().empty());
}

// {game halfword +0x04, level byte of the entry t after E, gain}
struct GainCase { uint16_t learning_level; uint8_t level_byte; int16_t gain; };
class LearningGain : public Learning, public testing::WithParamInterface<GainCase> {};
TEST_P(LearningGain, OutsideMode5TheGainIsTheLevelsExcessPlusOne) {
    const GainCase c = GetParam();
    mem.write_u16(gs + 0x2C, 0);
    mem.write_u16(gs + 0x04, c.learning_level);
    teach(2, 12, 255);
    // The level comes from the entry t places after the action in use: 2 + 12 = 14.
    mem.write_u8(entry(2 + 12) + 0x14, c.level_byte);
    mem.write_u8(entry(12) + 0x14, 99);  // the taught action's own entry is not the one read
    mem.write_u16(slot(record_a, 12) + 2, 10);
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(uses(12), 10 + c.gain);
}
// The gain is the halfword / 10, truncated, less the level byte, plus 1, with 1 as the floor when
// the level byte is higher: 60 and 5 give 6 - 5 + 1 = 2, and 50 and 7 give 1. For 2550 and 0 the
// sum is 256, which is 0 in a byte.
INSTANTIATE_TEST_SUITE_P(Levels, LearningGain, testing::Values(
    GainCase{0, 0, 1}, GainCase{59, 5, 1}, GainCase{60, 5, 2}, GainCase{69, 5, 2}, GainCase{70, 5, 3},
    GainCase{200, 0, 21}, GainCase{50, 7, 1}, GainCase{2550, 0, 0}));

TEST_F(Learning, TheGainIsOneInMode5AndNothingPastTheTablesEnd) {
    mem.write_u16(gs + 0x04, 500);
    teach(60, 20, 255);  // entry 60 + 20 is past the 78 entries
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(uses(20), 1) << "mode 5 reads no level byte";
    mem.write_u16(gs + 0x2C, 0);
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(uses(20), 1) << "no level to compare: no gain";
    // 57 + 20 = 77 is still inside the table, and 500 / 10 - 48 + 1 = 3 is added to the 1 already
    // stored.
    teach(57, 20, 255);  // entry 77, the last
    mem.write_u8(entry(77) + 0x14, 48);
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(uses(20), 1 + 3);
}

TEST_F(Learning, TheUseCounterStopsAt255) {
    mem.write_u16(gs + 0x2C, 0);
    mem.write_u16(gs + 0x04, 100);  // gain 10 - 0 + 1 = 11
    teach(2, 12, 255);
    mem.write_u8(entry(14) + 0x14, 0);
    mem.write_u16(slot(record_a, 12) + 2, 244);
    EXPECT_EQ(run(), 1u) << "244 + 11 = 255 reaches the needed 255";
    EXPECT_EQ(uses(12), 255);
    // A second action is needed, as 12 is learned by now and would be refused.
    teach(2, 40, 255);
    mem.write_u8(entry(42) + 0x14, 0);
    mem.write_u16(slot(record_a, 40) + 2, 250);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(uses(40), 255) << "261 saturates";
}

TEST_F(Learning, TheTallyListEndsWhereTheCountsBegin) {
    // The list has room for 20 numbers, +0x00 to +0x13. With 19 used, the taught action takes the
    // last place and the length stops at 20; one more would overwrite the byte at +0x14.
    mem.write_u8(tally + 0x20, 19);
    mem.write_u8(tally + 0x14, 0xA5);
    teach(2, 12, 1);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.u8(tally + 0x13), 12);
    EXPECT_EQ(mem.u8(tally + 0x14), 0xA5) << "the partner does not fit";
    EXPECT_EQ(mem.u8(tally + 0x20), 20);
    EXPECT_EQ(mem.u8(slot(record_a, 13)), 2) << "but is learned";
}

// ---- action_use_within_average ------------------------------------------------------------------

// {counter fills: (first, last, value), action, result}
struct Fill { uint32_t first, last; int16_t value; };
struct AverageCase { std::vector<Fill> fills; uint8_t t; uint32_t result; };
class UseAverage : public Learning, public testing::WithParamInterface<AverageCase> {};
TEST_P(UseAverage, WithinTwentyOfTheGroupAndFiftyOfAll) {
    const AverageCase c = GetParam();
    // Fills are inclusive and applied in order, so a later one overrides an earlier one at the
    // same action. The 0x300 added to the action below must be ignored, as its low byte alone
    // counts.
    for (const Fill& f : c.fills)
        for (uint32_t n = f.first; n <= f.last; ++n) mem.write_u16(slot(record_b, n) + 2, static_cast<uint16_t>(f.value));
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, within_average, {record_b, uint32_t{c.t} | 0x300u}).v0_u32(), c.result);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}
// The limits are inclusive and the averages truncate: 13 x 10 + 31 = 161, over 14 is 11, and 31 is
// exactly 20 above it. The overall average divides by the 14 + 20 + 40 = 74 grouped actions,
// without 34 to 36. In the wrapped row 2000 exceeds 361 + 20, so it fails although the group's
// counters are equal.
INSTANTIATE_TEST_SUITE_P(Counters, UseAverage, testing::Values(
    // group 0..13: ten each, the action 21 more (average 11) or 22 more (average 11)
    AverageCase{{{0, 13, 10}, {13, 13, 31}}, 13, 1}, AverageCase{{{0, 13, 10}, {13, 13, 32}}, 13, 0},
    AverageCase{{{0, 13, 10}, {0, 0, 32}}, 0, 0},
    // group 14..33: five each, the action 5 + 21 (average 6) or 5 + 22 (average 6)
    AverageCase{{{14, 33, 5}, {20, 20, 26}}, 20, 1}, AverageCase{{{14, 33, 5}, {20, 20, 27}}, 20, 0},
    // group 37..76: the action alone at 20 or 21
    AverageCase{{{50, 50, 20}}, 50, 1}, AverageCase{{{50, 50, 21}}, 50, 0},
    // the group sum wraps as a u16: 40 x 2000 = 80000 -> 14464, average 361
    AverageCase{{{37, 76, 2000}}, 50, 0},
    // actions 34..36 have only the overall check: 50 and 51 above an average of 0, or of 518 / 74 = 7
    AverageCase{{{34, 34, 50}}, 34, 1}, AverageCase{{{34, 34, 51}}, 34, 0},
    AverageCase{{{0, 13, 37}, {35, 35, 57}}, 35, 1}, AverageCase{{{0, 13, 37}, {35, 35, 58}}, 35, 0},
    // the overall check also binds a group action: 8010 / 40 = 200 in its group, 8010 / 74 = 108 overall
    AverageCase{{{37, 76, 200}, {60, 60, 210}}, 60, 0},
    // 10370 / 74 = 140 overall: 190 is 50 above it
    AverageCase{{{0, 13, 70}, {14, 33, 70}, {37, 76, 200}, {60, 60, 190}}, 60, 1},
    AverageCase{{{0, 13, 0}, {37, 76, 0}, {36, 36, 60}}, 36, 0}));

// ---- raise_action_mastery -------------------------------------------------------------------------

// {side selector, progress before, count before, progress after, count after}
struct MasteryCase { uint8_t selector, progress_before; int16_t count_before; uint8_t progress_after; int16_t count_after; };
class Mastery : public Learning, public testing::WithParamInterface<MasteryCase> {};
// Selector 0 follows record A and its action 9, selector 1 record B and its action 40. The two
// actions differ, so following the wrong side changes the wrong slot.
TEST_P(Mastery, TwoUsesRaiseTheCountUpTo255) {
    const MasteryCase c = GetParam();
    mem.write_u8(gs + 0x1030, c.selector);
    mem.write_u8(record_a + 0x2D9, 9);
    mem.write_u8(record_b + 0x2D9, 40);
    const uint32_t t = c.selector != 0 ? 40 : 9;
    mem.write_u8(progress + t, c.progress_before);
    mem.write_u16(mastery_slots + 6 * t + 2, static_cast<uint16_t>(c.count_before));
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, mastery, {});
    EXPECT_EQ(mem.u8(progress + t), c.progress_after);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(mastery_slots + 6 * t + 2)), c.count_after);
    EXPECT_EQ(unexpected_changes(before, {{progress + t, 1}, {mastery_slots + 6 * t + 2, 2}}), "");
}
// A use adds 50; at 100 or more, 100 is taken off and the count goes up: 80 + 50 = 130 leaves 30.
// At a count of 255 the progress still drops but the count stays. The sum is held in a byte: 250 +
// 50 = 300 becomes 44, which raises nothing.
INSTANTIATE_TEST_SUITE_P(Uses, Mastery, testing::Values(
    MasteryCase{1, 0, 3, 50, 3}, MasteryCase{1, 50, 3, 0, 4}, MasteryCase{0, 80, 3, 30, 4},
    MasteryCase{0, 49, 10, 99, 10}, MasteryCase{1, 50, 254, 0, 255}, MasteryCase{1, 50, 255, 0, 255},
    MasteryCase{1, 250, 7, 44, 7}));

}  // namespace
