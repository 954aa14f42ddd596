// The exchange's bookkeeping: the acting side's gauge limits and second-gauge
// deduction, the spent share of the hit side's second gauge, and the two rows
// of persistent hit statistics.
#include <ostream>

#include "fight_rules_fixture.h"

namespace {

using namespace fight_test;
constexpr uint32_t clamp = 0x8022C0A0, spent_share = 0x8022F558, statistics = 0x8022F424;
// Each row holds six 16-bit counters, inside the first saved record at +0x68 and +0x76. The rows
// start 14 bytes apart but use only 12, so the two bytes after row 0, at +0x74, are a separate
// value.
constexpr uint32_t row_0 = 0x8017DCA8, row_1 = 0x8017DCB6;

class GaugeBookkeeping : public FightRulesTest {};

// {acting side, mode, state, effect flag, first gauge, second gauge, cost, +0x44, deduction set}
struct ClampCase { int side; uint16_t mode; uint8_t state, effect; int16_t gauge, second; uint8_t cost; int16_t limited; bool deduction; };
// Names the case in googletest's output; the byte fields go through int because a uint8_t would
// print as a character.
std::ostream& operator<<(std::ostream& os, const ClampCase& c) {
    return os << "side " << c.side << " mode " << c.mode << " state " << int{c.state} << " effect " << int{c.effect} << " gauge " << c.gauge;
}
class Clamp : public GaugeBookkeeping, public testing::WithParamInterface<ClampCase> {};
TEST_P(Clamp, LimitsTheFirstGaugeAndSetsTheDeduction) {
    const ClampCase c = GetParam();
    const uint32_t r = record_of_side(c.side);
    set_acting_side(c.side);
    set_mode(c.mode);
    write_action(12, {.second_cost = c.cost});
    take_action(r, 12);
    mem.write_u8(r + 0x2D8, c.state);
    mem.write_u8(r + 0x2DA, c.effect);
    mem.write_u16(r + 0x06, static_cast<uint16_t>(c.gauge));
    mem.write_u16(r + 0x0A, static_cast<uint16_t>(c.second));
    // Marker values, so that a halfword the routine leaves alone can be told from one it stores.
    // Both are below 0x8000 and read the same through the signed s16.
    mem.write_u16(r + 0x302, 0x7777);
    mem.write_u16(r + 0x42, 0x6666);
    // Taken after the inputs are written, so only the routine's own writes count as changes.
    const testbench::MemorySnapshot before(rdram());
    call(clamp, {});
    EXPECT_EQ(s16(r + 0x44), c.limited);
    EXPECT_EQ(s16(r + 0x300), c.gauge);
    // In these three states the second gauge is not copied to +0x302, though the first still goes
    // to +0x300.
    const bool full_only = c.state >= 10 && c.state <= 12;
    EXPECT_EQ(s16(r + 0x302), full_only ? 0x7777 : c.second);
    // The cost is capped by what the gauge holds: 5 held against a cost of 20 gives 5. The
    // comparison is signed with no floor at zero, so -3 held gives -3.
    const int16_t deduction = c.second < c.cost ? c.second : c.cost;
    EXPECT_EQ(s16(r + 0x42), c.deduction ? deduction : 0x6666);
    // The 4-byte range covers both +0x300 and +0x302. The ranges are the same for every case; the
    // marker checks above catch a store that the case must not make.
    EXPECT_EQ(changes(before, {{r + 0x44, 2}, {r + 0x300, 4}, {r + 0x42, 2}}), "");
}
// In states 2, 4 and 5 a clear effect flag lowers the limit to 70. States 10 to 12 store 100 even
// for a gauge of 30 or 0; elsewhere the limit is only an upper bound, so state 6 keeps -5.
INSTANTIATE_TEST_SUITE_P(States, Clamp, testing::Values(
    ClampCase{0, 0, 4, 0, 85, 50, 20, 70, true},      // lost: limit 70
    ClampCase{0, 0, 4, 1, 85, 50, 20, 85, true}, ClampCase{0, 0, 2, 0, 150, 5, 20, 70, true},
    ClampCase{0, 0, 7, 1, 150, 50, 20, 100, true},
    ClampCase{0, 0, 8, 0, 150, 50, 20, 100, true},    // state 8: limit 100, still the deduction
    ClampCase{0, 0, 10, 0, 30, 50, 20, 100, false}, ClampCase{0, 0, 11, 0, 300, 50, 20, 100, false},
    ClampCase{0, 0, 12, 1, 0, 50, 20, 100, false},
    ClampCase{0, 0, 0, 0, 85, 50, 20, 85, false}, ClampCase{0, 0, 1, 0, 85, 50, 20, 85, false},
    ClampCase{0, 0, 3, 0, 85, 50, 20, 85, false}, ClampCase{0, 0, 9, 0, 150, 50, 20, 100, false},
    ClampCase{0, 0, 13, 0, 85, 50, 20, 85, false},
    ClampCase{1, 0, 4, 1, 85, 50, 20, 85, false},     // the other record: a deduction only in modes 10 and 11
    ClampCase{1, 10, 4, 1, 85, 50, 20, 85, true}, ClampCase{1, 11, 5, 0, 85, -3, 20, 70, true},
    ClampCase{0, 0, 6, 1, -5, 50, 20, -5, true}));

// {the other record's state, the hit record's response flag, severity, second maximum, second gauge, +0x312 (-1: unchanged)}
struct SpentCase { uint8_t other_state, response, severity; int16_t maximum, second, share; };
std::ostream& operator<<(std::ostream& os, const SpentCase& c) {
    return os << "state " << int{c.other_state} << " severity " << int{c.severity} << " max " << c.maximum << " gauge " << c.second;
}
class SpentShare : public GaugeBookkeeping, public testing::WithParamInterface<SpentCase> {};
TEST_P(SpentShare, TheSpentShareOfTheSecondGauge) {
    const SpentCase c = GetParam();
    mem.write_u8(record_a + 0x2D8, c.other_state);
    mem.write_u8(record_b + 0x2DB, c.response);
    mem.write_u8(record_b + 0x2F8, c.severity);
    mem.write_u16(record_b + 0x08, static_cast<uint16_t>(c.maximum));
    mem.write_u16(record_b + 0x0A, static_cast<uint16_t>(c.second));
    mem.write_u16(record_b + 0x312, 0x5555);
    const testbench::MemorySnapshot before(rdram());
    call(spent_share, {record_b});
    // A share of -1 means the marker must survive, so the table cannot express a computed share
    // below zero.
    EXPECT_EQ(s16(record_b + 0x312), c.share < 0 ? 0x5555 : c.share);
    EXPECT_EQ(changes(before, {{record_b + 0x312, 2}}), "");
}
// The share is (maximum - gauge) x 100 / maximum in whole numbers: 7 and 5 give 28. Division
// truncates towards zero, so 300 and 301 give 0. States 4 and 8 and a set response flag store 0 at
// severities that otherwise yield a share; severities 1 and 5 store nothing.
INSTANTIATE_TEST_SUITE_P(Cases, SpentShare, testing::Values(
    SpentCase{4, 0, 3, 200, 50, 0}, SpentCase{8, 0, 0, 200, 50, 0}, SpentCase{2, 1, 3, 200, 50, 0},
    SpentCase{2, 0, 0, 200, 50, 75}, SpentCase{0, 0, 3, 200, 50, 75}, SpentCase{9, 0, 4, 7, 5, 28},
    SpentCase{0, 0, 1, 200, 50, -1}, SpentCase{3, 0, 5, 200, 50, -1},
    SpentCase{2, 0, 3, 0, 0, -1},        // no second gauge: nothing to divide by, +0x312 stays
    SpentCase{2, 0, 3, 3, 0, 100}, SpentCase{2, 0, 3, 300, 301, 0}));

// {acting side, mode, stance field 3, action, effect bits, hit mask, counted slots}
struct StatsCase { int side; uint16_t mode; bool mirrored; uint8_t action, bits, mask, counted; };
std::ostream& operator<<(std::ostream& os, const StatsCase& c) {
    return os << "side " << c.side << " mode " << c.mode << " action " << int{c.action} << (c.mirrored ? " mirrored" : "");
}
class HitStatistics : public GaugeBookkeeping, public testing::WithParamInterface<StatsCase> {};
TEST_P(HitStatistics, CountsTheSlotsOfTheExchangeInTheActingSidesRow) {
    const StatsCase c = GetParam();
    set_acting_side(c.side);
    set_mode(c.mode);
    write_action(c.action, {.hit_mask = c.mask});
    take_action(record_a, c.action);
    // Both mask sources sit in record_a even when side 1 acts.
    mem.write_u8(record_a + 0x2F0, c.bits);
    // The stance field starts at bit 21. With 3 there, actions 62, 63, 82 and 84 move side 0's
    // mask up one bit, 0x05 to 0x0A; 83 and 85 move it down, 0x06 to 0x03.
    mem.write_u32(record_a + 0x30, c.mirrored ? 3u << 21 : 0u);
    const uint32_t row = c.side == 0 ? row_0 : row_1;
    for (uint32_t i = 0; i < 6; ++i) {
        mem.write_u16(row_0 + 2 * i, static_cast<uint16_t>(100 + i));
        mem.write_u16(row_1 + 2 * i, static_cast<uint16_t>(200 + i));
    }
    // Slot 5 starts at the cap in row 0 and one below it in row 1, to show both the hold and the
    // last step up.
    mem.write_u16(row_0 + 10, 9999);
    mem.write_u16(row_1 + 10, 9998);
    const testbench::MemorySnapshot before(rdram());
    call(statistics, {});
    for (uint32_t i = 0; i < 6; ++i) {
        const uint16_t start = i == 5 ? (c.side == 0 ? 9999 : 9998) : static_cast<uint16_t>((c.side == 0 ? 100 : 200) + i);
        const bool counted = (c.counted >> i & 1) != 0 && start < 9999;
        EXPECT_EQ(mem.u16(row + 2 * i), start + (counted ? 1 : 0)) << "slot " << i;
    }
    // Only the acting side's row is allowed, so a write to the other row fails the test.
    EXPECT_EQ(changes(before, {{row, 12}}), "");
}
// In modes 10 and 11 nothing is counted, even with all six bits set.
INSTANTIATE_TEST_SUITE_P(Cases, HitStatistics, testing::Values(
    StatsCase{0, 0, false, 5, 0x30, 0x05, 0x05},     // side 0: the action's hit mask
    StatsCase{1, 0, false, 5, 0x22, 0x05, 0x22},     // side 1: the current record's effect bits; 9998 becomes 9999
    StatsCase{0, 10, false, 5, 0, 0x3F, 0x00}, StatsCase{1, 11, false, 5, 0x3F, 0, 0x00},
    StatsCase{0, 0, true, 62, 0, 0x05, 0x0A}, StatsCase{0, 0, true, 63, 0, 0x10, 0x20},
    StatsCase{0, 0, true, 82, 0, 0x01, 0x02}, StatsCase{0, 0, true, 84, 0, 0x20, 0x00},  // to bit 6: not counted
    StatsCase{0, 0, true, 85, 0, 0x80, 0x00}, StatsCase{0, 0, true, 83, 0, 0x01, 0x00},  // down one: nothing
    StatsCase{0, 0, true, 83, 0, 0x06, 0x03}, StatsCase{0, 0, false, 62, 0, 0x05, 0x05},
    StatsCase{1, 0, true, 62, 0x05, 0, 0x05},        // only side 0 moves the mask
    StatsCase{0, 0, false, 5, 0, 0x3F, 0x3F}));      // the counter at 9999 stays

}  // namespace
