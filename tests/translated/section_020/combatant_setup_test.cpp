// A fight's set-up: a combatant from its saved record (fields, blocks,
// build-ups, multiplier, move list, item counts), the record copy, and the
// opponent built from its table entry and the player's saved record.
#include <ostream>

#include "fight_setup_fixture.h"
#include "velquora/game_globals.h"

namespace {

using namespace fight_test;
// The first four routines take the address of a combatant record as their only argument; copy_over
// takes none and works on the two fixed records.
constexpr uint32_t from_saved = 0x8022C7A4, buildups = 0x8022C5AC, multiplier = 0x8022C314, move_list = 0x8022C478,
                   copy_over = 0x8022CABC, opponent = 0x8022CAFC;
// This address holds a 64-bit double, while the multiplier it scales is stored as a 32-bit float
// at record +0x308.
constexpr uint32_t style_factor = 0x8023F980;

// Gives each test two saved records with different patterns, known timers and a known style
// factor. Tests then overwrite only the fields whose arithmetic they check, so anything else they
// compare comes from the pattern.
class CombatantSetup : public FightSetupTest {
protected:
    void SetUp() override {
        FightSetupTest::SetUp();
        // The seeds differ so that reading the wrong saved record shows up as a mismatch instead
        // of passing by chance.
        pattern_saved_record(saved_record, 0x11);
        pattern_saved_record(saved_record_other, 0x61);
        // The twelve bytes run from 0xA0 to 0xAB, all distinct, so a copy that is shifted or cut
        // short is caught when record +0x2AC is compared.
        for (uint32_t i = 0; i < 12; ++i) mem.write_u8(initial_timers + i, static_cast<uint8_t>(0xA0 + i));
        mem.write_f64(style_factor, 0.75);
    }
    uint16_t saved16(uint32_t s, uint32_t offset) const { return mem.u16(s + offset); }
};

// Checks addresses only and calls no game code. 41 entries of 160 bytes from 0x8023C940 end at
// 0x8023E2E0, so the timers and the default move both lie inside the 42nd stride.
TEST(FightSetupLayout, TheSavedRecordsTablesAndTheOpponentTableSitWhereTheGameKeepsThem) {
    namespace g = velquora::globals;
    EXPECT_EQ(g::saved_combatant_record, 0x8017DC40u);
    EXPECT_EQ(g::saved_combatant_record + 158, 0x8017DCDEu);  // the second saved record follows the first
    EXPECT_EQ(g::saved_move_table, 0x80183CE0u);
    EXPECT_EQ(g::saved_move_table + 86 * 6, 0x80183EE4u);
    EXPECT_EQ(g::reward_gate, 0x8017DD92u);
    EXPECT_EQ(g::saved_bonus_levels, 0x8017DDA4u);
    EXPECT_EQ(g::seen_opponent_bits, 0x8017DD7Eu);
    EXPECT_EQ(g::opponent_table, 0x8023C940u);
    EXPECT_EQ(g::opponent_table + 42 * 160, 0x8023E380u);  // past the timers, the default move and the percentages
    EXPECT_EQ(g::initial_slot_timers, 0x8023E300u);
    EXPECT_EQ(g::default_move_entry, 0x8023E314u);
}

// {record, game mode}
struct SavedCase { uint32_t record; uint16_t mode; };
std::ostream& operator<<(std::ostream& os, const SavedCase& c) { return os << std::hex << c.record << " mode " << std::dec << c.mode; }
class FromSaved : public CombatantSetup, public testing::WithParamInterface<SavedCase> {};
// Runs the load once for each record and mode, then compares the record with values worked out
// from the saved record. Health is the one expectation that depends on the mode.
TEST_P(FromSaved, CopiesEveryFieldOfItsSavedRecord) {
    const SavedCase c = GetParam();
    const uint32_t r = c.record, s = r == record_a ? saved_record : saved_record_other;
    set_mode(c.mode);
    // Filling the record with 0xEE first means that a field expected to be 0 passes only if the
    // routine really wrote it.
    for (uint32_t i = 0; i < record_size; i += 4) mem.write_u32(r + i, 0xEEEEEEEE);
    // The fill would leave bits set in this word, where the multiplier cases keep the stance, so
    // it is cleared before the call.
    mem.write_u32(r + 0x30, 0);
    mem.write_u16(s + 0x00, 300);  // maximum hit points
    mem.write_u16(s + 0x56, 50);   // slot 0's counter
    // With each saved move disabled, the group counts checked below at +0x385, +0x389 and +0x38D
    // must come out as 0.
    for (uint32_t k = 0; k < move_entries; ++k) write_saved_move(r == record_a ? saved_moves : saved_moves_other, k, 0, 0);
    // The snapshot has to follow all the input writes; otherwise changes() would report the test's
    // own set-up as writes by the routine.
    const testbench::MemorySnapshot before(rdram());
    call(from_saved, {r});

    // Modes 10 and 11 start at the maximum of 300 whatever the saved health is; modes 0 and 3 keep
    // the saved value at +0x02.
    const bool full = c.mode == 10 || c.mode == 11;
    const uint16_t health = full ? 300 : saved16(s, 0x02);
    // {record offset, expected halfword}
    const std::pair<uint32_t, uint16_t> halves[] = {
        {0x00, 300}, {0x02, health}, {0x46, health}, {0x04, static_cast<uint16_t>(saved16(s, 0x0E) * 100)},
        {0x06, 0}, {0x40, 0}, {0x42, 0}, {0x44, 0}, {0x48, 0}, {0x4C, 0}, {0x300, 0}, {0x302, 0},
        {0x08, saved16(s, 0x08)}, {0x0A, saved16(s, 0x08)}, {0x4A, saved16(s, 0x08)},
        {0x58, saved16(s, 0x40)}, {0x4E, saved16(s, 0x40)}, {0x5A, saved16(s, 0x42)}, {0x50, saved16(s, 0x42)},
        {0x5C, saved16(s, 0x46)}, {0x54, saved16(s, 0x46)}, {0x52, saved16(s, 0x44)},
        {0x5E, 0}, {0x60, 0}, {0x66, 0}, {0x68, 0}, {0x9E, 0}, {0xA0, 0}, {0x30E, 0}, {0x62, 10}, {0x64, 10},
        {0x310, 4096}};
    // The value at +0x04 is a saved halfword times 100, cut to 16 bits, so a large saved value
    // wraps in the expectation too.
    for (const auto& [offset, value] : halves) EXPECT_EQ(mem.u16(r + offset), value) << std::hex << "+0x" << offset;
    // The 12-byte blocks and the counters.
    const std::pair<uint32_t, uint32_t> blocks[] = {{0x6A, 0x28}, {0x76, 0x34}, {0x82, 0x10}, {0x8E, 0x1C}, {0x2C4, 0x56}};
    // The last pair copies the six 16-bit counters to +0x2C4, the place from which the refill
    // routine tested further down reads them.
    for (const auto& [to, from] : blocks)
        for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(mem.u8(r + to + i), mem.u8(s + from + i)) << std::hex << "+0x" << to + i;
    for (uint32_t offset : {0x10u, 0x14u, 0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(r + offset), 1.0f) << std::hex << offset;
    // The build-ups: counter x maximum / 100 (a counter of 50 gives 150); the timers from the section's table.
    EXPECT_EQ(s16(r + 0x2B8), 150);
    // The counter is read as signed and multiplied in int before the division, so the product
    // cannot overflow 16 bits midway; only the quotient is narrowed.
    for (uint32_t i = 1; i < 6; ++i)
        EXPECT_EQ(s16(r + 0x2B8 + 2 * i), static_cast<int16_t>(s16(s + 0x56 + 2 * i) * 300 / 100)) << "slot " << i;
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(mem.u8(r + 0x2AC + i), 0xA0 + i);
    const std::pair<uint32_t, uint8_t> bytes[] = {
        {0x2D0, 0}, {0x2D1, mem.u8(s + 0x49)}, {0x2F9, mem.u8(s + 0x8C)}, {0xA2, mem.u8(s + 0x62)}, {0xA3, mem.u8(s + 0x63)},
        {0xA4, mem.u8(s + 0x64)}, {0xA5, mem.u8(s + 0x65)}, {0x384, 100}, {0x399, 100}, {0xA6, 0}, {0x2F8, 0},
        {0x2FB, 0}, {0x2FC, 0}, {0x2FD, 0}, {0x2FE, 0}, {0x2FF, 0}, {0x30C, 0}, {0x385, 0}, {0x389, 0}, {0x38D, 0}};
    for (const auto& [offset, value] : bytes) EXPECT_EQ(mem.u8(r + offset), value) << std::hex << "+0x" << offset;
    // Item counts loaded while the gate byte is 0.
    ASSERT_EQ(item_counts->calls().size(), 1u);
    // Reading element 0 relies on the ASSERT above, which ends the test if no call was recorded.
    EXPECT_EQ(item_counts->calls()[0].a0, r);
    EXPECT_EQ(item_counts->calls()[0].a1, 1u);
    // An empty string means that nothing outside the listed range changed, so the saved records
    // and the other combatant are left as they were.
    EXPECT_EQ(changes(before, {{r, record_size}}), "");
}
// Each record gets one full-health mode and one mode that keeps the saved health, so both choices
// are checked against both saved records.
INSTANTIATE_TEST_SUITE_P(Records, FromSaved, testing::Values(SavedCase{record_a, 0}, SavedCase{record_a, 10},
                                                              SavedCase{record_b, 11}, SavedCase{record_b, 3}));

TEST_F(CombatantSetup, WithTheGateByteSetTheItemCountsAreNotLoaded) {
    mem.write_u8(reward_gate, 1);
    call(from_saved, {record_a});
    EXPECT_TRUE(item_counts->calls().empty());
}

// {weights of slots 1..3, stance 2, own L4 / L5, other's weights 1..3, other stance 2, other's L4 / L5, style, multiplier}
struct MultiplierCase { uint16_t w; bool stance; int16_t l4, l5; uint16_t ow[3]; bool other_stance; int16_t ol4, ol5; uint8_t style; float m; };
std::ostream& operator<<(std::ostream& os, const MultiplierCase& c) { return os << "w " << c.w << " l5 " << c.l5 << " ol4 " << c.ol4; }
class Multiplier : public CombatantSetup, public testing::WithParamInterface<MultiplierCase> {};
// A weight or the stance selects the record's own L5; without either, the level comes from the
// other record. The level is divided by ten as an integer, so 9 and -5 both give 0 and a
// multiplier of 1.
TEST_P(Multiplier, OneLevelTenthPlusOneCappedAtTwo) {
    const MultiplierCase c = GetParam();
    mem.write_u16(record_a + 0x92, c.w);
    mem.write_u32(record_a + 0x30, c.stance ? 2u << 21 : 0u);
    mem.write_u16(record_a + 0x8A, static_cast<uint16_t>(c.l4));
    mem.write_u16(record_a + 0x8C, static_cast<uint16_t>(c.l5));
    for (uint32_t i = 0; i < 3; ++i) mem.write_u16(record_b + 0x90 + 2 * i, c.ow[i]);
    mem.write_u32(record_b + 0x30, c.other_stance ? 2u << 21 : 0u);
    mem.write_u16(record_b + 0x8A, static_cast<uint16_t>(c.ol4));
    mem.write_u16(record_b + 0x8C, static_cast<uint16_t>(c.ol5));
    // The style byte is read from the fighter's model, not from the combatant record.
    mem.write_u8(fighter_model_a + 0x75, c.style);
    const testbench::MemorySnapshot before(rdram());
    call(multiplier, {record_a});
    // Exact comparison works because 1.0, 1.5 and 2.0 have exact binary forms.
    EXPECT_EQ(mem.f32(record_a + 0x308), c.m);
    EXPECT_EQ(changes(before, {{record_a + 0x308, 4}}), "");
}
// In the rows without weights, own L5 is 99, which would give 2.0 if it were used. The rows
// expecting 1.0 therefore also prove that it is ignored.
INSTANTIATE_TEST_SUITE_P(Cases, Multiplier, testing::Values(
    MultiplierCase{1, false, 0, 25, {}, false, 0, 0, 0, 2.0f},      // 25 / 10 + 1 = 3, capped
    MultiplierCase{1, false, 0, 9, {}, false, 0, 0, 0, 1.0f},       // 9 / 10 + 1
    MultiplierCase{1, false, 0, 0, {}, false, 0, 0, 0, 1.0f}, MultiplierCase{1, false, 0, -5, {}, false, 0, 0, 0, 1.0f},
    MultiplierCase{1, false, 0, 10, {}, false, 0, 0, 2, 1.5f},      // style 2 scales 2.0 by 0.75
    MultiplierCase{0, true, 0, 15, {}, false, 0, 0, 0, 2.0f},       // the stance alone counts as a weight
    // No weights: the other record's L4 when own L4 less its weights equals its stance bit, else its L5.
    MultiplierCase{0, false, 7, 99, {1, 2, 4}, false, 12, 0, 0, 2.0f},  // 7 - 2 - 4 - 1 = 0 = no stance
    MultiplierCase{0, false, 7, 99, {1, 2, 3}, false, 12, 0, 0, 1.0f},  // 1: the other's L5 of 0
    MultiplierCase{0, false, 7, 99, {1, 2, 3}, true, 15, 0, 0, 2.0f},   // 1 = its stance bit
    MultiplierCase{0, false, 7, 99, {1, 2, 2}, true, 15, 0, 0, 1.0f}));

TEST_F(CombatantSetup, TheMoveListIsCopiedAndCountedByGroup) {
    for (uint32_t k = 0; k < move_entries; ++k) write_saved_move(saved_moves_other, k, 0, static_cast<int16_t>(k * 3), 7, 0x40, 0x50);
    // Negating k wraps as an unsigned value, but the cut to 16 bits gives the intended negative
    // number: 40 becomes -40.
    for (uint32_t k : {0u, 14u, 40u, 60u, 70u, 80u}) write_saved_move(saved_moves_other, k, 1, static_cast<int16_t>(-k), 9, 0x41, 0x51);
    const uint32_t r = record_b;
    // Counts 0, 3 and 6 start at 4 and must end at 1, which shows that they are cleared before
    // counting. The two below go from 5 to 6 and from 7 to 8.
    mem.write_u8(r + 0x385, 4);
    mem.write_u8(r + 0x388, 4);
    mem.write_u8(r + 0x38B, 4);
    mem.write_u8(r + 0x38E, 5);  // the fourth and fifth counts keep what they held
    mem.write_u8(r + 0x38F, 7);
    const testbench::MemorySnapshot before(rdram());
    call(move_list, {r});
    const uint8_t counts[] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 6, 8};
    for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(mem.u8(r + 0x385 + i), counts[i]) << "count " << i;
    // Samples a disabled entry, an enabled one and the last of the 86. That last entry ends at
    // +0x2AC, exactly where the timers begin.
    for (uint32_t k : {3u, 40u, 85u}) {
        const uint32_t at = r + 0xA8 + 6 * k;
        EXPECT_EQ(mem.u8(at), k == 40 ? 1 : 0);
        EXPECT_EQ(mem.u8(at + 1), k == 40 ? 0x41 : 0x40);
        EXPECT_EQ(mem.u16(at + 2), static_cast<uint16_t>(k == 40 ? -40 : k * 3));
        EXPECT_EQ(mem.u8(at + 4), 0) << "the copy's use counter starts at 0";
        EXPECT_EQ(mem.u8(at + 5), k == 40 ? 0x51 : 0x50);
    }
    EXPECT_EQ(changes(before, {{r + 0xA8, 86 * 6}, {r + 0x385, 11}}), "");
}

TEST_F(CombatantSetup, TheCopyMakesTheOtherRecordTheCurrentOne) {
    // Since 7 is odd, the byte pattern repeats only after 256 bytes, so a copy that is off by a
    // few bytes cannot match.
    for (uint32_t i = 0; i < record_size; ++i) mem.write_u8(record_a + i, static_cast<uint8_t>(i * 7 + 1));
    const testbench::MemorySnapshot before(rdram());
    call(copy_over, {});
    for (uint32_t i = 0; i < record_size; ++i) ASSERT_EQ(mem.u8(record_b + i), static_cast<uint8_t>(i * 7 + 1)) << i;
    EXPECT_EQ(changes(before, {{record_b, record_size}}), "");
}

// Unlike the load from a saved record, this routine reads the counters from the combatant record
// itself. With a maximum of -200 each result is the counter times -2, so -7 gives 14.
TEST_F(CombatantSetup, TheBuildUpsRefillToTheCountersShareOfTheMaximum) {
    mem.write_u16(record_a + 0x00, static_cast<uint16_t>(-200));
    const int16_t counters[] = {50, 0, 100, -7, 33, 1};
    for (uint32_t i = 0; i < 6; ++i) mem.write_u16(record_a + 0x2C4 + 2 * i, static_cast<uint16_t>(counters[i]));
    mem.write_u8(record_a + 0x2D0, 9);
    const testbench::MemorySnapshot before(rdram());
    call(buildups, {record_a});
    const int16_t expected[] = {-100, 0, -200, 14, -66, -2};  // signed, truncated toward zero
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(s16(record_a + 0x2B8 + 2 * i), expected[i]) << "slot " << i;
    EXPECT_EQ(mem.u8(record_a + 0x2D0), 0);
    // The 24 bytes cover the timers and the build-ups and stop at +0x2C4, so the counters
    // themselves must stay unchanged.
    EXPECT_EQ(changes(before, {{record_a + 0x2AC, 24}, {record_a + 0x2D0, 1}}), "");
}

}  // namespace
