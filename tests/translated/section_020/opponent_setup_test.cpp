// The opponent's record from the opponent table: the entry of its object
// type, the player's values scaled, offset and capped by it, the speed
// factors by the agility lead, and the move set from the entry's slots.
#include <ostream>

#include "fight_setup_fixture.h"

namespace {

using namespace fight_test;
// Runs the routine at `opponent` on guest memory and reads back the record it builds at `r`. SetUp
// lays down a table of neutral entries, a zeroed saved record and known constants. A test then
// overwrites entry 5 and whichever saved stats it needs, calls the routine with task_b, and
// compares fields, sometimes against a snapshot of memory. The type halfword at task_b+0x36 ties
// these together, because it selects the entry, so it must match the type written in entry 5
// unless the fallback entry is wanted. Everything has to be in place before the call.
constexpr uint32_t opponent = 0x8022CAFC;
constexpr uint32_t r = record_b, p = record_a;  // the opponent's record, the player's copy
constexpr uint32_t speed_constants = 0x8023F988;

// The bytes of an entry the set-up reads (offsets in the entry).
struct Entry {
    // The defaults are neutral: 100 percent, offset 0 and caps above the stats the tests save. A
    // test therefore sets only the fields whose effect it wants to see.
    uint16_t attack_cap = 999, defence_cap = 999, agility_cap = 999, contest_cap = 999, health_cap = 9999, second_cap = 9999;
    uint8_t attack_percent = 100, defence_percent = 100, level_cap = 5, level_offset = 0, low_move_value = 0;
    int16_t agility_offset = 0, contest_offset = 0, health_percent = 100, second_offset = 0;
    uint8_t part_caps[6] = {99, 99, 99, 99, 99, 99}, part_offsets[6] = {}, weight_caps[6] = {99, 99, 99, 99, 99, 99},
            weight_offsets[6] = {};
    int16_t counters[6] = {};
    uint16_t type = 0;
    int8_t rates[2] = {};
    int16_t arc = 0;
    uint8_t stance = 0, byte_384 = 0, copied[4] = {};
    // The constructor fills slot_moves because an initializer of {} would put move 0 in all 29
    // slots. With 87 everywhere the first test finds all eleven counts 0, so 87 serves as an empty
    // slot.
    uint8_t slot_moves[29], slot_values[29] = {};
    Entry() {
        for (uint8_t& z : slot_moves) z = 87;
    }
};

class OpponentSetup : public FightSetupTest {
protected:
    void SetUp() override {
        FightSetupTest::SetUp();
        // Zeroing makes a stat that a test never saves read as 0, so the averages in the first
        // test rest only on the values it writes.
        for (uint32_t i = 0; i < saved_record_size; ++i) mem.write_u8(saved_record + i, 0);
        // The loop stops one short and leaves the last entry unwritten, since its bytes overlap
        // the data that follows the table.
        for (uint32_t i = 0; i + 1 < opponent_entries; ++i) {
            Entry e;
            // Types run up from 1000 without duplicates, so 1005 can match only entry 5.
            e.type = static_cast<uint16_t>(1000 + i);
            write_entry(i, e);
        }
        // The default move entry and the speed constants of the section's data.
        const uint8_t fallback[6] = {0, 0x11, 0x22, 0x33, 0x44, 0x55};
        // The nonzero bytes all differ, so a misplaced copy shows: bytes 2 and 3 must read back
        // together as the halfword 0x2233.
        for (uint32_t i = 0; i < 6; ++i) mem.write_u8(default_move + i, fallback[i]);
        // Apart from 0.8, these are exact binary fractions, which lets the speed tests compare
        // with plain equality. Singles and doubles are kept in separate lists because the width
        // written must match the width the routine loads.
        const std::pair<uint32_t, float> singles[] = {{0x00, 0.9375f}, {0x04, 1.75f}, {0x08, 0.4375f}, {0x0C, 0.25f},
                                                      {0x20, 0.375f},  {0x30, 0.625f}, {0x48, 0.8125f}, {0x60, 0.6875f},
                                                      {0x64, 2.5f},    {0x78, 3.25f},  {0x90, 0.8f}};
        for (const auto& [at, v] : singles) mem.write_f32(speed_constants + at, v);
        const std::pair<uint32_t, double> doubles[] = {{0x10, 0.125}, {0x18, 0.75}, {0x28, 0.0625}, {0x38, 0.25},
                                                       {0x40, 1.5},   {0x50, 0.25}, {0x58, 1.25},   {0x68, 1.5},
                                                       {0x70, 1.0},   {0x80, 0.5},  {0x88, 0.75},   {0x98, 2.0}};
        for (const auto& [at, v] : doubles) mem.write_f64(speed_constants + at, v);
        mem.write_u16(task_b + 0x36, 1005);
    }
    // Rewrites each field that Entry models and leaves the entry's other bytes alone, so a second
    // call on the same index fully replaces the first. Signed fields pass through uint16_t or
    // uint8_t casts that keep their bit pattern: -10 is stored as 0xFFF6.
    void write_entry(uint32_t i, const Entry& e) {
        const uint32_t at = opponent_entry(i);
        const std::pair<uint32_t, uint16_t> halves[] = {
            {0x0C, e.attack_cap}, {0x10, e.defence_cap}, {0x14, e.agility_cap}, {0x16, static_cast<uint16_t>(e.agility_offset)},
            {0x18, e.contest_cap}, {0x1A, static_cast<uint16_t>(e.contest_offset)}, {0x1C, e.health_cap},
            {0x1E, static_cast<uint16_t>(e.health_percent)}, {0x20, e.second_cap}, {0x22, static_cast<uint16_t>(e.second_offset)},
            {0x4E, e.type}, {0x52, static_cast<uint16_t>(e.arc)}};
        for (const auto& [o, v] : halves) mem.write_u16(at + o, v);
        const std::pair<uint32_t, uint8_t> bytes[] = {{0x0E, e.attack_percent}, {0x12, e.defence_percent}, {0x24, e.level_cap},
                                                      {0x25, e.level_offset},   {0x26, e.low_move_value},   {0x50, static_cast<uint8_t>(e.rates[0])},
                                                      {0x51, static_cast<uint8_t>(e.rates[1])}, {0x54, e.stance}, {0x55, e.byte_384}};
        for (const auto& [o, v] : bytes) mem.write_u8(at + o, v);
        // The four byte arrays lie back to back, six bytes apart, from +0x27 to +0x3E. The
        // counters are halfwords, hence the step of 2 from +0x40.
        for (uint32_t k = 0; k < 6; ++k) {
            mem.write_u8(at + 0x27 + k, e.part_caps[k]);
            mem.write_u8(at + 0x2D + k, e.part_offsets[k]);
            mem.write_u8(at + 0x33 + k, e.weight_caps[k]);
            mem.write_u8(at + 0x39 + k, e.weight_offsets[k]);
            mem.write_u16(at + 0x40 + 2 * k, static_cast<uint16_t>(e.counters[k]));
        }
        for (uint32_t k = 0; k < 4; ++k) mem.write_u8(at + 0x57 + k, e.copied[k]);
        // The 29 moves end at +0x82 and their values start at +0x83, so slot y of one array pairs
        // with slot y of the other.
        for (uint32_t y = 0; y < 29; ++y) {
            mem.write_u8(at + 0x66 + y, e.slot_moves[y]);
            mem.write_u8(at + 0x83 + y, e.slot_values[y]);
        }
    }
    void saved(uint32_t offset, int16_t value) { mem.write_u16(saved_record + offset, static_cast<uint16_t>(value)); }
};

TEST_F(OpponentSetup, BuildsTheOpponentFromItsEntryAndThePlayersSavedRecord) {
    Entry e;
    e.type = 1005;
    // Each pair of values is chosen to show either the scaling or the cap. Health is scaled past
    // its cap, while the second gauge, 700 + 100 = 800, stays below its 900.
    e.health_percent = 150, e.health_cap = 500;
    e.second_offset = 100, e.second_cap = 900;
    e.level_offset = 2, e.level_cap = 4;
    // The percentages apply crosswise: attack_percent scales the saved +0x42 (80 x 150 % = 120)
    // and defence_percent the saved +0x40 (120 x 60 % = 72).
    e.attack_percent = 150, e.attack_cap = 500, e.defence_percent = 60, e.defence_cap = 60;
    // Agility is 50 - 10 = 40 and contest is 30 + 25 = 55, capped at 40. The player's copy also
    // gets 40 at +0x54, which makes the agility lead 0.
    e.agility_offset = -10, e.contest_offset = 25, e.contest_cap = 40;
    // The first part and the first weight add their offset to their own saved value, 2 + 5 = 7 and
    // 20 + 1 = 21. The other five start from an average: weight 1 is 12 + 2 = 14, and weight 5 is
    // 12 + 6 = 18, cut to its cap of 5.
    const uint8_t part_offsets[6] = {5, 0, 1, 2, 3, 4}, weight_offsets[6] = {1, 2, 3, 4, 5, 6};
    for (uint32_t k = 0; k < 6; ++k) {
        e.part_offsets[k] = part_offsets[k];
        e.weight_offsets[k] = weight_offsets[k];
    }
    e.part_caps[5] = 3;
    e.weight_caps[5] = 5;
    // A counter also sets the slot's starting build-up, as a percentage of the final health: 10 %
    // of 500 is 50, 20 % is 100 and 30 % is 150.
    const int16_t counters[6] = {10, 0, 20, 0, 30, 0};
    for (uint32_t k = 0; k < 6; ++k) e.counters[k] = counters[k];
    e.low_move_value = 33;
    e.rates[0] = -3, e.rates[1] = 12;
    e.arc = 3001;
    e.stance = 7, e.byte_384 = 0x66;
    for (uint8_t k = 0; k < 4; ++k) e.copied[k] = static_cast<uint8_t>(k + 1);
    write_entry(5, e);
    saved(0x00, 400);
    saved(0x08, 700);
    saved(0x0E, 3);
    saved(0x40, 120);
    saved(0x42, 80);
    saved(0x44, 30);
    saved(0x46, 50);
    saved(0x10, 20);
    for (uint32_t k = 0; k < 5; ++k) saved(0x12 + 2 * k, static_cast<int16_t>(10 + k));  // average 12
    saved(0x1C, 2);
    saved(0x26, 4);  // average of +0x1E..+0x26: 4 / 5 = 0
    mem.write_u16(p + 0x54, 40);
    // 7.0 is a marker that no speed row yields, so reading 1.0 afterwards proves the routine wrote
    // the player's factor.
    mem.write_f32(p + 0x14, 7.0f);
    const testbench::MemorySnapshot before(rdram());
    call(opponent, {task_b});

    EXPECT_EQ(mem.u32(r + 0x334), opponent_entry(5));
    EXPECT_EQ(mem.u8(r + 0x395), 5);
    const std::pair<uint32_t, int16_t> halves[] = {
        {0x00, 500}, {0x02, 500}, {0x46, 500},  // 400 x 150 % = 600, capped at 500
        {0x08, 800}, {0x0A, 800}, {0x4A, 800}, {0x04, 400},
        {0x58, 120}, {0x4E, 120},               // 150 % of the player's defence stat
        {0x5A, 60}, {0x50, 60},                 // 60 % of the attack stat is 72, capped
        {0x5C, 40}, {0x54, 40}, {0x52, 40},
        {0x82, 7}, {0x84, 1}, {0x86, 1}, {0x88, 2}, {0x8A, 3}, {0x8C, 3},  // +0x84 came out 0: at least 1
        {0x8E, 21}, {0x90, 14}, {0x92, 15}, {0x94, 16}, {0x96, 17}, {0x98, 5},
        {0x2C4, 10}, {0x2C8, 20}, {0x2CC, 30}, {0x2B8, 50}, {0x2BC, 100}, {0x2C0, 150},
        {0x62, -3}, {0x64, 12}, {0x310, 750}};  // trunc(3001 / 2.0) / 2
    for (const auto& [offset, value] : halves) EXPECT_EQ(s16(r + offset), value) << std::hex << "+0x" << offset;
    EXPECT_EQ(mem.f32(r + 0x10), 1.0f);  // equal agility
    EXPECT_EQ(mem.f32(r + 0x14), 1.0f);
    EXPECT_EQ(mem.f32(p + 0x14), 1.0f);
    EXPECT_EQ(mem.u8(r + 0x332), 7);
    EXPECT_EQ(mem.u8(r + 0x384), 0x66);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(mem.u8(r + 0xA2 + k), k + 1);
    // Moves 33 and 34 straddle the limit for low_move_value: below 34 the entry's 33 replaces the
    // default halfword, from 34 on 0x2233 stays. 0 and 85 are the ends of the list.
    for (uint32_t c : {0u, 33u, 34u, 85u}) {
        const uint32_t at = r + 0xA8 + 6 * c;
        EXPECT_EQ(mem.u8(at + 1), 0x11);
        EXPECT_EQ(mem.u16(at + 2), c < 34 ? 33 : 0x2233) << "move " << c;
        EXPECT_EQ(mem.u8(at + 5), 0x55);
    }
    for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(mem.u8(r + 0x385 + i), 0) << "count " << i;
    ASSERT_EQ(level_table->calls().size(), 1u);
    EXPECT_EQ(level_table->calls()[0].a0, r);
    // Outside the opponent's record only the player's four-byte factor may change, so the saved
    // record and the table must come through untouched.
    EXPECT_EQ(changes(before, {{r, record_size}, {p + 0x14, 4}}), "");
}

TEST_F(OpponentSetup, AnUnnamedTypeTakesTheLastEntryWhoseBytesAreTheSectionsDataAfterTheTable) {
    // Entry 41 reads its second-gauge cap and offset from the timers at
    // 0x8023E300, read in place as the game does.
    const uint8_t timers[12] = {0x7F, 0xFF, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t i = 0; i < 12; ++i) mem.write_u8(initial_timers + i, timers[i]);
    // SetUp skipped this entry, so its health cap and percentage need neutral values here, or the
    // saved 250 would not come through as 250.
    mem.write_u16(opponent_entry(41) + 0x1C, 9999);
    mem.write_u16(opponent_entry(41) + 0x1E, 100);
    saved(0x00, 250);
    saved(0x08, 300);
    // No entry written by SetUp has type 0x7777, so the lookup ends on index 41.
    mem.write_u16(task_b + 0x36, 0x7777);
    call(opponent, {task_b});
    EXPECT_EQ(mem.u8(r + 0x395), 41);
    EXPECT_EQ(mem.u32(r + 0x334), 0x8023E2E0u);
    EXPECT_EQ(s16(r + 0x00), 250);
    // The timers' first halfword, 0x7FFF, acts as the cap and the second, 0x0010, as the offset:
    // 300 + 16 = 316. The same 0x7FFF is also copied to +0x2AC as the first timer.
    EXPECT_EQ(s16(r + 0x08), 316);
    EXPECT_EQ(mem.u16(r + 0x2AC), 0x7FFF);
}

TEST_F(OpponentSetup, TheMoveSlotsSetKindsValuesAndCounts) {
    Entry e;
    e.type = 1005;
    e.low_move_value = 1;
    // {slot, move, value}
    const uint8_t slots[][3] = {{0, 5, 30},  {0 + 1, 37, 31}, {5, 10, 210}, {6, 36, 32}, {17, 78, 33}, {22, 79, 34},
                                {23, 40, 50}, {24, 70, 60},   {25, 61, 35}, {26, 62, 36}, {28, 85, 37}, {16, 86, 38}};
    for (const auto& s : slots) {
        e.slot_moves[s[0]] = s[1];
        e.slot_values[s[0]] = s[2];
    }
    write_entry(5, e);
    call(opponent, {task_b});
    // {move, kind, value}
    const int16_t moves[][3] = {{5, 1, 30},  {37, 0, 31}, {10, 0, -10}, {36, 1, 32}, {78, 1, 33}, {79, 0, 34},
                                {40, 0, 50}, {70, 0, 60}, {61, 0, 35},  {62, 1, 36}, {85, 1, 37}, {4, 0, 1}};
    for (const auto& m : moves) {
        EXPECT_EQ(mem.u8(r + 0xA8 + 6 * m[0]), m[1]) << "move " << m[0];
        EXPECT_EQ(s16(r + 0xAA + 6 * m[0]), m[2]) << "move " << m[0];
    }
    // Slot 0 counts in +0x385, slot 6 in +0x387, slot 17 in +0x38B, slots 25..28 in +0x38F.
    const uint8_t counts[11] = {1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2};
    for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(mem.u8(r + 0x385 + i), counts[i]) << "count " << i;
    // Six-byte move records start at +0xA8, so number 86 would land at 0xA8 + 6 x 86 = 0x2AC, on
    // top of the first status timer.
    EXPECT_EQ(mem.u16(r + 0x2AC), mem.u16(initial_timers)) << "move 86 lies past the list and is not written";
}

// {agility lead, boost, entry type, +0x10, +0x14, player +0x14 (7: not written), +0x20, +0x18 and +0x1C}
struct SpeedCase { int16_t diff; uint8_t boost; uint16_t type; float speed, second, player, base, rest; };
// Names a failing case in the test output. The braces widen boost to int, since a uint8_t would
// print as a character.
std::ostream& operator<<(std::ostream& os, const SpeedCase& c) { return os << "lead " << c.diff << " boost " << int{c.boost} << " type " << c.type; }
class OpponentSpeed : public OpponentSetup, public testing::WithParamInterface<SpeedCase> {};
TEST_P(OpponentSpeed, TheRowOfTheAgilityLead) {
    const SpeedCase c = GetParam();
    Entry e;
    e.type = c.type;
    e.rates[0] = 12, e.rates[1] = 20;
    write_entry(5, e);
    mem.write_u16(task_b + 0x36, c.type);
    mem.write_u8(gs + 0x1D, c.boost);
    saved(0x46, 150);
    // The lead is the opponent's agility minus the player's, so with 150 saved a lead of -150
    // needs a player value of 300.
    mem.write_u16(p + 0x54, static_cast<uint16_t>(150 - c.diff));
    mem.write_f32(p + 0x14, 7.0f);
    call(opponent, {task_b});
    EXPECT_EQ(mem.f32(r + 0x10), c.speed);
    EXPECT_EQ(mem.f32(r + 0x14), c.second);
    EXPECT_EQ(mem.f32(p + 0x14), c.player);
    EXPECT_EQ(mem.f32(r + 0x20), c.base);
    EXPECT_EQ(mem.f32(r + 0x18), c.rest);
    EXPECT_EQ(mem.f32(r + 0x1C), c.rest);
    // The boost scales the two rates independently of the speed row: 12 and 20 become 18 and 30
    // for boost 1, and 24 and 40 for boost 2.
    const double rate_factor = c.boost == 1 ? 1.5 : c.boost == 2 ? 2.0 : 1.0;
    EXPECT_EQ(s16(r + 0x62), static_cast<int16_t>(12 * rate_factor));
    EXPECT_EQ(s16(r + 0x64), static_cast<int16_t>(20 * rate_factor));
}
// Computes in double and rounds to float once, at the end, so the expected value can be compared
// for exact equality.
constexpr float f(double v) { return static_cast<float>(v); }
// Leads come in pairs on either side of a row's edge. Between -100 and -61 the factor is 0.75 +
// 0.125 x (-60 - lead) / 40, so -61 gives 0.753125. Types 285 and 328 ignore the lead: at -150
// they get 1.0 and 1.75 instead of 0.25, and the player's 7.0 stays.
INSTANTIATE_TEST_SUITE_P(Rows, OpponentSpeed, testing::Values(
    SpeedCase{-150, 0, 1005, 0.25f, 1.0f, 0.5f, 0.25f, 0.25f},
    SpeedCase{-101, 0, 1005, 0.25f, 1.0f, 0.5f, 0.25f, 0.25f},
    SpeedCase{-100, 0, 1005, 0.875f, 1.0f, 0.375f, 0.875f, 0.875f},  // D(0x8023F9A0) + D(0x8023F998)
    SpeedCase{-61, 0, 1005, f(0.75 + 0.125 / 40), 1.0f, 0.375f, f(0.75 + 0.125 / 40), f(0.75 + 0.125 / 40)},
    SpeedCase{-60, 0, 1005, 1.0625f, 1.0f, 0.625f, 1.0625f, 1.0625f},
    SpeedCase{0, 0, 1005, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    SpeedCase{59, 0, 1005, f(1.5 + 59 * 0.25 / 60), 0.8125f, 1.0f, f(1.5 + 59 * 0.25 / 60), f(1.5 + 59 * 0.25 / 60)},
    SpeedCase{60, 0, 1005, 1.5f, 0.6875f, 1.0f, 1.5f, 1.5f},         // D(0x8023F9E0) + D(0x8023F9D8)
    SpeedCase{99, 0, 1005, f(1.25 + 0.25 / 40), 0.6875f, 1.0f, f(1.25 + 0.25 / 40), f(1.25 + 0.25 / 40)},
    SpeedCase{100, 0, 1005, 2.5f, 0.5f, 1.0f, 2.5f, 2.5f},
    SpeedCase{0, 1, 1005, 1.5f, 1.0f, 1.0f, 1.5f, 1.0f},             // x 1.5, above the floor 1.0
    SpeedCase{0, 2, 1005, 0.8f, 1.0f, 1.0f, 0.8f, 1.0f},             // x 0.5 falls below 0.75: 0.8
    SpeedCase{-150, 0, 285, 1.0f, 0.9375f, 7.0f, 1.0f, 1.0f},
    SpeedCase{-150, 1, 328, 1.75f, 0.4375f, 7.0f, 1.75f, 1.0f}));

}  // namespace
