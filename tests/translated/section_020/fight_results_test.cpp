// A fight's results: the exchange and attempt counters, the item reward, the
// commit into the saved records, the rank, the bonus levels, a move's use
// counter, the fight's grade and the combatant's fighting style.
#include <ostream>

#include "fight_setup_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"

namespace {

using namespace fight_test;
constexpr uint32_t bump = 0x80231CEC, reward = 0x80231D84, rank = 0x80232278, commit = 0x802322E8,
                   scale = 0x80232820, award = 0x802329F8, grade = 0x80232A80, style = 0x80232FEC, move_use = 0x80233288;
constexpr uint32_t bonus_steps = 0x8023FCD8;

class FightResults : public FightSetupTest {
protected:
    // The base setup has to run first, so that the zeros written here are what each test starts
    // from. The item loop clears 38 records of 8 bytes, which covers index 0 and the items 1 to 37
    // that can be drawn.
    void SetUp() override {
        FightSetupTest::SetUp();
        for (uint32_t i = 0; i < saved_record_size; ++i) mem.write_u8(saved_record + i, 0);
        for (uint32_t i = 0; i < 38 * 8; ++i) mem.write_u8(item_records + i, 0);
    }
    // The arguments follow the MIPS calling convention: x and y travel in float registers, z as
    // raw bits in the third word, a3 as an integer, and the drop flag as a fifth argument on the
    // stack. With drop at 0 the reward is counted in the record; with 1 it is placed in the scene,
    // except in mode 5.
    testbench::CallResult grant(uint8_t drop, float x = 1.5f, float y = -2.0f, float z = 3.25f, int16_t a3 = -7) {
        return call(reward, {testbench::F32{x}, testbench::F32{y}, std::bit_cast<uint32_t>(z), static_cast<int32_t>(a3),
                             uint32_t{drop}});
    }
    // The count is the first byte of the item's 8-byte record.
    void item_count_in_store(uint32_t item, uint8_t count) { mem.write_u8(0x8017E000 + 8 * item, count); }
};

// {acting side, class, attempts, exchanges of CUR / OTH, then attempts, CUR / OTH exchanges, v0}
struct BumpCase { int side; uint8_t cls, attempts, cur, oth, attempts_after, cur_after, oth_after; uint32_t v0; };
std::ostream& operator<<(std::ostream& os, const BumpCase& c) { return os << "side " << c.side << " class " << int{c.cls}; }
// Both exchange counters go up whoever acts, but only the acting side's attempt counter does, and
// class 11 skips even that. Each counter stops at 255 instead of wrapping. The result is
// record_b's exchange count after the step, also when side 1 acts: the second case returns 10, not
// 255.
class Bump : public FightResults, public testing::WithParamInterface<BumpCase> {};
TEST_P(Bump, CountsTheAttemptAndBothExchanges) {
    const BumpCase c = GetParam();
    const uint32_t acting = record_of_side(c.side);
    set_acting_side(c.side);
    mem.write_u8(acting + 0x2D8, c.cls);
    mem.write_u8(acting + 0x2FC, c.attempts);
    mem.write_u8(record_a + 0x2FB, c.cur);
    mem.write_u8(record_b + 0x2FB, c.oth);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(bump, {}).v0_u32(), c.v0);
    EXPECT_EQ(mem.u8(acting + 0x2FC), c.attempts_after);
    EXPECT_EQ(mem.u8(record_a + 0x2FB), c.cur_after);
    EXPECT_EQ(mem.u8(record_b + 0x2FB), c.oth_after);
    // The other side's attempt counter is not among the permitted changes, so an attempt counted
    // for the wrong side fails here.
    EXPECT_EQ(changes(before, {{acting + 0x2FC, 1}, {record_a + 0x2FB, 1}, {record_b + 0x2FB, 1}}), "");
}
INSTANTIATE_TEST_SUITE_P(Cases, Bump, testing::Values(
    BumpCase{0, 0, 4, 1, 2, 5, 2, 3, 3}, BumpCase{1, 4, 254, 255, 9, 255, 255, 10, 10},
    BumpCase{0, 11, 4, 1, 255, 4, 2, 255, 255},  // class 11 makes no attempt
    BumpCase{1, 2, 255, 0, 254, 255, 1, 255, 255}));

// {maximum hit points, scripted draw, a0 of the draw, item}
struct TierCase { int16_t max_health; int32_t draw; uint32_t bound, item; };
std::ostream& operator<<(std::ostream& os, const TierCase& c) { return os << "max " << c.max_health << " draw " << c.draw; }
class TieredReward : public FightResults, public testing::WithParamInterface<TierCase> {};
TEST_P(TieredReward, TheBoundAndTheItemFollowTheMaximumHitPoints) {
    const TierCase c = GetParam();
    // The generator is replaced so that each case fixes the draw and can also see the bound that
    // was asked for in a0.
    testbench::PatchedEntryFake draw(0x8022B640, velquora::section_20::rng_next_u16);
    draw.script_returns({c.draw});
    // Reward kind 1 selects the item by maximum hit points; kind 0, used further down, draws any
    // item and asks whether it suits.
    mem.write_u8(record_a + 0x2FF, 1);
    mem.write_u16(record_a + 0x00, static_cast<uint16_t>(c.max_health));
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(grant(0).v0_u32(), c.item);
    ASSERT_EQ(draw.calls().size(), 1u);
    EXPECT_EQ(draw.calls()[0].a0, c.bound);
    // The record keeps one count byte per item from +0x337, so item 1 is counted at +0x338.
    EXPECT_EQ(mem.u8(record_a + 0x337 + c.item), 1);
    EXPECT_EQ(changes(before, {{record_a + 0x337 + c.item, 1}}), "");
}
// The cases sit on both sides of each limit. At 499 hit points a draw of 2 still gives item 1 and
// 3 gives item 2; one point more changes the bound from 4 to 1. At 1500 the items part between
// draws 1 and 2.
INSTANTIATE_TEST_SUITE_P(Tiers, TieredReward, testing::Values(
    TierCase{250, 1, 2, 1}, TierCase{499, 3, 4, 2}, TierCase{499, 2, 4, 1}, TierCase{500, 1, 1, 2},
    TierCase{999, 2, 5, 3}, TierCase{1500, 0, 6, 3}, TierCase{1500, 1, 6, 3}, TierCase{1500, 2, 6, 4},
    TierCase{1500, 5, 6, 4}));

TEST_F(FightResults, MaximumHitPoints250AlwaysGiveItem1) {
    mem.write_u8(record_a + 0x2FF, 1);
    mem.write_u16(record_a + 0x00, 250);
    // This runs the real generator from 40 seeds, in contrast to the scripted cases above. The
    // count byte is cleared on each pass so that every seed starts from the same state.
    for (uint16_t seed = 0; seed < 40; ++seed) {
        mem.write_u16(gs + 0x2A, seed);
        mem.write_u8(record_a + 0x338, 0);
        EXPECT_EQ(grant(0).v0_u32(), 1u) << "seed " << seed;
    }
}

TEST_F(FightResults, AnItemThatNeverSuitsBecomesItem10AfterAHundredRedraws) {
    // An empty script with the default 1 makes the check reject every item, which forces the
    // redraw loop to its limit.
    unsuitable->script_returns({}, 1);
    mem.write_u8(record_a + 0x2FF, 0);
    EXPECT_EQ(grant(0).v0_u32(), 10u);
    ASSERT_EQ(unsuitable->calls().size(), 101u);  // the first draw and a hundred redraws
    for (const auto& c : unsuitable->calls()) {
        EXPECT_EQ(c.a0, record_a);
        EXPECT_GE(c.a1, 1u);
        EXPECT_LE(c.a1, 37u);
    }
    EXPECT_EQ(mem.u8(record_a + 0x337 + 10), 1);
}

TEST_F(FightResults, TheFirstSuitableDrawIsTheItem) {
    // Two rejections and then an acceptance: the result must be the item asked about in the third
    // call, not one of the rejected two.
    unsuitable->script_returns({1, 1, 0});
    const uint32_t item = grant(0).v0_u32();
    ASSERT_EQ(unsuitable->calls().size(), 3u);
    EXPECT_EQ(item, unsuitable->calls()[2].a1);
}

TEST_F(FightResults, AnItemAtTheCountCapIsNotGiven) {
    // Rejecting every draw leads to the fallback, so the item is known to be 10 and its stored
    // count can be prepared without fixing the draws.
    unsuitable->script_returns({}, 1);  // item 10
    item_count_in_store(10, 99);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(grant(0).v0_u32(), 0u);
    item_count_in_store(10, 98);
    EXPECT_EQ(grant(0).v0_u32(), 10u);
    // The store byte is listed because the test itself changes it from 99 to 98 after the
    // snapshot. The halfword at gs + 0x2A is the generator's seed, which the real draws advance.
    EXPECT_EQ(changes(before, {{record_a + 0x337 + 10, 1}, {0x8017E000 + 8 * 10, 1}, {gs + 0x2A, 2}}), "");
}

// {mode, scene, gate byte, reward kind, given}
struct GateCase { uint16_t mode, scene; uint8_t gate, kind; bool given; };
std::ostream& operator<<(std::ostream& os, const GateCase& c) { return os << "mode " << c.mode << " scene " << c.scene << " gate " << int{c.gate}; }
class RewardGate : public FightResults, public testing::WithParamInterface<GateCase> {};
TEST_P(RewardGate, SpecialScenesRewardOnlyWithTheGateByte) {
    const GateCase c = GetParam();
    set_mode(c.mode);
    mem.write_u16(gs + 0x04, c.scene);
    mem.write_u8(reward_gate, c.gate);
    mem.write_u8(record_a + 0x2FF, c.kind);
    // 250 hit points can only give item 1, so the result depends on the gate alone and no draw has
    // to be scripted.
    mem.write_u16(record_a + 0x00, 250);
    EXPECT_EQ(grant(0).v0_u32(), c.given ? 1u : 0u);
}
// Mode 10 and scenes 27, 33, 95 and 181 give nothing while the gate byte is 0; mode 11 and scene
// 181 reward once it is 1. Scenes 94 and 180 are ordinary neighbours. Kinds 2 and 7 give nothing
// even in an ordinary scene.
INSTANTIATE_TEST_SUITE_P(Cases, RewardGate, testing::Values(
    GateCase{0, 1, 0, 1, true}, GateCase{10, 1, 0, 1, false}, GateCase{11, 1, 1, 1, true}, GateCase{0, 27, 0, 1, false},
    GateCase{0, 33, 0, 1, false}, GateCase{0, 95, 0, 1, false}, GateCase{0, 94, 0, 1, true}, GateCase{0, 180, 0, 1, true},
    GateCase{0, 181, 0, 1, false}, GateCase{0, 181, 1, 1, true}, GateCase{0, 1, 0, 2, false}, GateCase{0, 1, 0, 7, false}));

TEST_F(FightResults, WithTheDropFlagTheItemIsPlacedInTheSceneButNotInMode5) {
    testbench::PatchedEntryFake place(0x8014ADB4, velquora::section_11::add_live_placement);
    testbench::PatchedEntryFake mark(0x8014B36C, velquora::section_11::mark_placement_10);
    // The placement's return value, 42 here, has to be handed on to the marking call.
    place.script_returns({}, 42);
    mem.write_u8(record_a + 0x2FF, 1);
    mem.write_u16(record_a + 0x00, 250);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(grant(1).v0_u32(), 0u);
    ASSERT_EQ(place.calls().size(), 1u);
    const auto& p = place.calls()[0];
    EXPECT_EQ(p.f12, 1.5f);
    EXPECT_EQ(p.f14, -2.0f);
    EXPECT_EQ(p.a2, std::bit_cast<uint32_t>(3.25f));
    EXPECT_EQ(static_cast<int32_t>(p.a3), -7);
    EXPECT_EQ(p.stack[0], 0u);
    EXPECT_EQ(p.stack[1], 1u);
    EXPECT_EQ(p.stack[2], 0u);
    ASSERT_EQ(mark.calls().size(), 1u);
    EXPECT_EQ(mark.calls()[0].a0, 42u);
    // The convention reserves the first 16 bytes of the argument area for the four register
    // arguments, so the fifth lies at +0x10. Passing the drop flag writes this word after the
    // snapshot, hence its place among the permitted changes.
    const uint32_t drop_word = static_cast<uint32_t>(ctx.r29) + 0x10;  // the fifth argument's stack word
    EXPECT_EQ(changes(before, {{gs + 0x2A, 2}, {drop_word, 4}}), "") << "nothing counted in the record";
    // In mode 5 the same drop flag falls back to counting the item in the record, and the
    // placement routine must not be called a second time.
    set_mode(5);
    EXPECT_EQ(grant(1).v0_u32(), 1u);
    EXPECT_EQ(place.calls().size(), 1u);
    EXPECT_EQ(mem.u8(record_a + 0x338), 1);
}

TEST_F(FightResults, TheRankStepsEveryEight) {
    // The rank is source / 8 + 1, held at 5: 31 gives 4 and 32 gives 5. 0xFFFF would be -1 if read
    // as signed, so its 5 shows an unsigned read.
    const uint16_t sources[] = {0, 7, 8, 15, 16, 23, 24, 31, 32, 0xFFFF};
    const uint16_t ranks[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    for (size_t i = 0; i < std::size(sources); ++i) {
        mem.write_u16(saved_record + 0x48, sources[i]);
        const testbench::MemorySnapshot before(rdram());
        call(rank, {});
        EXPECT_EQ(mem.u16(saved_record + 0x0E), ranks[i]) << sources[i];
        EXPECT_EQ(changes(before, {{saved_record + 0x0E, 2}}), "");
    }
}

TEST_F(FightResults, TheCommitWritesTheFightIntoTheSavedRecords) {
    pattern_saved_record(saved_record, 0x30);
    // Because 5 is odd, the pattern repeats only after 256 bytes, so a block copied from a
    // slightly wrong offset shows up. The fill must come before the specific fields below, which
    // overwrite parts of it.
    for (uint32_t i = 0; i < record_size; ++i) mem.write_u8(record_a + i, static_cast<uint8_t>(i * 5 + 3));
    mem.write_u16(record_a + 0x02, 321);
    for (uint32_t k = 0; k < move_entries; ++k) {
        // The kinds cycle through 0, 1 and 2. Kinds 0 and 1 are saved with their value; kind 2 is
        // saved as kind 1 with value 0, so move 2 ends as 1 and 0 and not as 2 and 102.
        write_move(record_a, k, static_cast<uint8_t>(k % 3), static_cast<int16_t>(100 + k));
        // The 9s must be overwritten, while 0x11, 0x44 and 0x55 at +1, +4 and +5 must survive the
        // commit.
        write_saved_move(saved_moves, k, 9, 9, 0x44, 0x11, 0x55);
    }
    mem.write_u8(record_a + 0x2FC, 1);  // attempts
    mem.write_u8(record_a + 0x2FD, 2);  // successes
    // The fight's counts are added to the saved totals before the rate is taken: attempts 2 + 1 =
    // 3, successes 0 + 2 = 2. Using the old totals would give a rate of 0.
    mem.write_u16(saved_record + 0x66, 2);
    mem.write_u16(saved_record + 0x82, 0);
    mem.write_u8(record_b + 0x2FC, 0);
    mem.write_u8(record_b + 0x2FD, 0);
    // The opponent's attempt total stays 0 beside 5 successes, so the rate must skip the division
    // and store 0.
    mem.write_u16(saved_record + 0x74, 0);
    mem.write_u16(saved_record + 0x84, 5);
    mem.write_u8(record_b + 0x395, 40);
    for (uint32_t i = 0; i < 6; ++i) mem.write_u8(seen_bits + i, 0);
    const testbench::MemorySnapshot before(rdram());
    call(commit, {});
    EXPECT_EQ(mem.u16(saved_record + 0x02), 321);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(saved_record + 0x62 + i), mem.u8(record_a + 0xA2 + i));
    for (uint32_t k = 0; k < move_entries; ++k) {
        const uint32_t at = saved_moves + 6 * k;
        const uint8_t kind = static_cast<uint8_t>(k % 3);
        EXPECT_EQ(mem.u8(at), kind == 2 ? 1 : kind) << "move " << k;
        EXPECT_EQ(mem.u16(at + 2), kind == 2 ? 0 : 100 + k) << "move " << k;
        EXPECT_EQ(mem.u8(at + 1), 0x11);
        EXPECT_EQ(mem.u8(at + 4), 0x44);
        EXPECT_EQ(mem.u8(at + 5), 0x55);
    }
    // Each pair is the target offset in the saved record and the source offset in the fight record
    // of one 12-byte block.
    const std::pair<uint32_t, uint32_t> blocks[] = {{0x56, 0x2C4}, {0x10, 0x82}, {0x1C, 0x8E}, {0x28, 0x6A}, {0x34, 0x76}};
    for (const auto& [to, from] : blocks)
        for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(mem.u8(saved_record + to + i), mem.u8(record_a + from + i)) << std::hex << to + i;
    EXPECT_EQ(mem.u16(saved_record + 0x66), 3);
    EXPECT_EQ(mem.u16(saved_record + 0x82), 2);
    EXPECT_EQ(mem.u8(saved_record + 0x86), 66) << "2 of 3 truncates to 66";
    EXPECT_EQ(mem.u8(saved_record + 0x87), 0) << "no attempts: 0";
    ASSERT_EQ(item_counts->calls().size(), 1u);
    EXPECT_EQ(item_counts->calls()[0].a0, record_a);
    EXPECT_EQ(item_counts->calls()[0].a1, 0u);
    EXPECT_EQ(mem.u8(seen_bits + 5), 0x03) << "index 40 sets bits 40 and 41";
    EXPECT_EQ(changes(before, {{saved_record, saved_record_size}, {saved_moves, 86 * 6}, {seen_bits + 5, 1}}), "");
}

TEST_F(FightResults, TheOpponentMetSetsItsBitUnlessItIsNone) {
    // The values cover both ends of the first byte, the last valid bit 47, the exempt index 38,
    // and 48 and 200, which lie past the six bytes and must set no bit in them. 41 sets only
    // itself, whereas 40 in the commit test brings 41 along.
    const uint8_t indexes[] = {0, 7, 38, 41, 47, 48, 200};
    for (uint8_t k : indexes) {
        for (uint32_t i = 0; i < 6; ++i) mem.write_u8(seen_bits + i, 0);
        mem.write_u8(record_b + 0x395, k);
        call(commit, {});
        for (uint32_t bit = 0; bit < 48; ++bit) {
            const bool set = (mem.u8(seen_bits + bit / 8) >> (bit % 8) & 1) != 0;
            EXPECT_EQ(set, bit == k && k != 38) << "index " << int{k} << " bit " << bit;
        }
    }
}

TEST_F(FightResults, TheBonusLevelsScaleTheStats) {
    mem.write_f64(bonus_steps, 0.1);
    mem.write_f64(bonus_steps + 8, -0.5);
    // A stat's level is the sum of its saved byte and its earned byte: 2 + 1 = 3 for both. The
    // byte at +0x88 goes with bonus level 2 and the first step, +0x89 with bonus level 3 and the
    // second.
    mem.write_u8(saved_record + 0x88, 2);
    mem.write_u8(bonus_levels + 2, 1);
    mem.write_u8(saved_record + 0x89, 2);
    mem.write_u8(bonus_levels + 3, 1);
    mem.write_u16(record_a + 0x4E, 200);
    mem.write_u16(record_a + 0x50, 100);
    const testbench::MemorySnapshot before(rdram());
    call(scale, {});
    EXPECT_EQ(mem.u16(record_a + 0x4E), static_cast<uint16_t>((1.0 + 0.1 * 3) * 200));  // double precision: 260
    // The product is -50, whose low 16 bits would be 0xFFCE; the stored 0xFFFF shows that a
    // negative result is not simply cut to a halfword.
    EXPECT_EQ(mem.u16(record_a + 0x50), 0xFFFF) << "(1 - 1.5) x 100 is negative";
    EXPECT_EQ(changes(before, {{record_a + 0x4E, 4}}), "");
}

// {CUR attempts, OTH attempts, saved +0x88, earned +2, saved +0x89, earned +3, earned +2 and +3 after}
struct AwardCase { uint8_t cur, oth, base_a, earned_a, base_d, earned_d, after_a, after_d; };
std::ostream& operator<<(std::ostream& os, const AwardCase& c) { return os << int{c.cur} << " vs " << int{c.oth}; }
class Award : public FightResults, public testing::WithParamInterface<AwardCase> {};
TEST_P(Award, TenAttemptsAheadOrBehindEarnALevel) {
    const AwardCase c = GetParam();
    mem.write_u8(record_a + 0x2FC, c.cur);
    mem.write_u8(record_b + 0x2FC, c.oth);
    mem.write_u8(saved_record + 0x88, c.base_a);
    mem.write_u8(saved_record + 0x89, c.base_d);
    mem.write_u8(bonus_levels + 2, c.earned_a);
    mem.write_u8(bonus_levels + 3, c.earned_d);
    const testbench::MemorySnapshot before(rdram());
    call(award, {});
    EXPECT_EQ(mem.u8(bonus_levels + 2), c.after_a);
    EXPECT_EQ(mem.u8(bonus_levels + 3), c.after_d);
    EXPECT_EQ(changes(before, {{bonus_levels + 2, 2}}), "");
}
// A lead of exactly 10 earns a level and 9 does not, and a lead of 30 or 200 still earns just one.
// The first bonus follows the current side's lead, the second its deficit. The second stops when
// saved plus earned reaches 2, so 1 + 1 stays while 0 + 1 goes up.
INSTANTIATE_TEST_SUITE_P(Cases, Award, testing::Values(
    AwardCase{20, 10, 0, 0, 0, 0, 1, 0}, AwardCase{19, 10, 0, 0, 0, 0, 0, 0}, AwardCase{30, 0, 3, 1, 0, 0, 2, 0},
    AwardCase{30, 0, 3, 2, 0, 0, 2, 0},  // the sum stops at 5
    AwardCase{0, 10, 0, 0, 0, 0, 0, 1}, AwardCase{1, 10, 0, 0, 0, 0, 0, 0}, AwardCase{0, 10, 0, 0, 1, 1, 0, 1},
    AwardCase{0, 200, 0, 0, 0, 1, 0, 2}));

TEST_F(FightResults, AMoveUseCountsToItsCapAndAdvancesTheProgress) {
    // Starting at 254 leaves room for one more use. That use reaches the cap and advances the
    // progress; the next one changes neither, so the progress moves only when the count does.
    write_saved_move(saved_moves, 7, 1, 5, 254);
    const testbench::MemorySnapshot before(rdram());
    call(move_use, {uint32_t{0x107}});  // only the low byte counts
    EXPECT_EQ(mem.u8(saved_moves + 6 * 7 + 4), 255);
    EXPECT_EQ(progress->calls().size(), 1u);
    call(move_use, {uint32_t{7}});
    EXPECT_EQ(mem.u8(saved_moves + 6 * 7 + 4), 255);
    EXPECT_EQ(progress->calls().size(), 1u);
    EXPECT_EQ(changes(before, {{saved_moves + 6 * 7 + 4, 1}}), "");
}

// {formula, strong hits f, attempts e, full-gauge frames d, heavily used moves, class, OTH +0x9E, grade}
struct GradeCase { uint8_t formula, f, e; uint16_t d; uint32_t heavy; uint8_t cls; uint16_t knocked; uint32_t grade; };
std::ostream& operator<<(std::ostream& os, const GradeCase& c) {
    return os << "formula " << int{c.formula} << " f " << int{c.f} << " e " << int{c.e} << " d " << c.d << " class " << int{c.cls};
}
class Grade : public FightResults, public testing::WithParamInterface<GradeCase> {};
TEST_P(Grade, ScoresTheFightAndCountsTheGrade) {
    const GradeCase c = GetParam();
    mem.write_u8(gs + 0x1D, c.formula);
    mem.write_u8(record_a + 0x30C, c.f);
    mem.write_u8(record_a + 0x2FC, c.e);
    mem.write_u16(record_a + 0x30E, c.d);
    mem.write_u8(record_a + 0x2D8, c.cls);
    mem.write_u16(record_b + 0x9E, c.knocked);
    // A move counts as heavily used from 3 uses on, so the others get 2, one below the limit.
    for (uint32_t k = 0; k < 34; ++k) write_move(record_a, k, 1, 0, k < c.heavy ? 3 : 2);
    write_move(record_a, 34, 1, 0, 200);  // past entry 33 a use count does not count
    // The seven grade counters start at different values, so a step on the wrong one is noticed.
    // The last starts full and must stay at 0xFFFF instead of wrapping to 0.
    for (uint32_t g = 0; g < 7; ++g) mem.write_u16(saved_record + 0x8E + 2 * g, static_cast<uint16_t>(g == 6 ? 0xFFFF : 10 + g));
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(grade, {}).v0_u32(), c.grade);
    EXPECT_EQ(mem.u16(saved_record + 0x8E + 2 * c.grade), c.grade == 6 ? 0xFFFF : 11 + c.grade);
    EXPECT_EQ(changes(before, {{saved_record + 0x8E + 2 * c.grade, 2}}), "");
}
// The scores pin the limits between grades: 85 still gives grade 1 but 84 gives 2, 70 gives 2 and
// 65 gives 3. A score of 0 or below gives 6. The frame count is divided by 10 in formulas 0 and 1
// and costs 10 points for 50 frames in formula 2.
INSTANTIATE_TEST_SUITE_P(Scores, Grade, testing::Values(
    GradeCase{1, 10, 20, 0, 0, 0, 0, 0},       // 40 - 40 + 95 = 95
    GradeCase{1, 10, 20, 100, 0, 0, 0, 1},     // 85
    GradeCase{1, 10, 20, 110, 0, 0, 0, 2},     // 84
    GradeCase{1, 10, 20, 0, 3, 0, 0, 3},       // three moves used 3 times or more: 65
    GradeCase{2, 10, 20, 50, 0, 0, 0, 3},      // 20 - 40 - 10 + 95 = 65
    GradeCase{0, 2, 3, 10, 0, 0, 0, 1},        // 60 / 3 - 1 + 70 = 89
    GradeCase{0, 5, 0, 0, 0, 0, 0, 2},         // no attempts: 0 - 0 + 70 = 70
    GradeCase{3, 50, 0, 0, 0, 0, 0, 6},        // no formula: 0
    GradeCase{1, 0, 48, 0, 0, 0, 0, 6},        // 95 - 96 = -1
    GradeCase{1, 10, 20, 0, 0, 4, 0, 0},       // class 4: +30
    GradeCase{1, 10, 20, 0, 0, 12, 0xFFFF, 3}, // class 12: -30, and no further -30
    GradeCase{1, 10, 20, 0, 0, 5, 0xFFFF, 0},  // +30 - 30
    GradeCase{1, 10, 20, 0, 0, 0, 0xFFFF, 3}));

// {group sums S1, S2, S3, object type, style}
struct StyleCase { uint16_t s1, s2, s3, type; uint8_t style; };
std::ostream& operator<<(std::ostream& os, const StyleCase& c) { return os << c.s1 << "/" << c.s2 << "/" << c.s3 << " type " << c.type; }
class Style : public FightResults, public testing::WithParamInterface<StyleCase> {};
TEST_P(Style, TheDominantGroupNamesTheStyle) {
    const StyleCase c = GetParam();
    mem.write_u16(task_b + 0x36, c.type);
    // Each sum spread over two moves of its group; moves 34..36 and 74..85 do not count.
    write_move(record_b, 0, 1, static_cast<int16_t>(c.s1 - c.s1 / 2));
    // Moves 0 and 13, 14 and 33, and 37 and 73 are the first and last of their groups, so a range
    // that is one short loses half a sum. Taking s - s / 2 and s / 2 keeps odd sums whole: 41
    // becomes 21 + 20.
    write_move(record_b, 13, 1, static_cast<int16_t>(c.s1 / 2));
    write_move(record_b, 14, 1, static_cast<int16_t>(c.s2 - c.s2 / 2));
    write_move(record_b, 33, 1, static_cast<int16_t>(c.s2 / 2));
    write_move(record_b, 37, 1, static_cast<int16_t>(c.s3 - c.s3 / 2));
    write_move(record_b, 73, 1, static_cast<int16_t>(c.s3 / 2));
    // These two values of 500 belong to no group; if either were counted, it would outweigh the
    // real sums.
    write_move(record_b, 35, 1, 500);
    write_move(record_b, 80, 1, 500);
    // 9 is not a style the routine assigns, so it shows whether the byte was written.
    mem.write_u8(fighter_model_b + 0x75, 9);
    const testbench::MemorySnapshot before(rdram());
    call(style, {task_b});
    EXPECT_EQ(mem.u8(fighter_model_b + 0x75), c.style);
    EXPECT_EQ(changes(before, {{fighter_model_b + 0x75, 1}}), "");
}
// The first group gives style 3, the second 1 and the third 2. The leader must stand alone, hold
// more than 40 % of the total, and the total must be at least 100; otherwise the style is 0. The
// sums 60 + 20 + 19 = 99 fail only the last condition.
INSTANTIATE_TEST_SUITE_P(Sums, Style, testing::Values(
    StyleCase{50, 30, 20, 41, 3}, StyleCase{40, 35, 25, 43, 0}, StyleCase{30, 50, 20, 46, 1}, StyleCase{20, 30, 50, 49, 2},
    StyleCase{45, 45, 10, 50, 0},  // a tie at the top
    StyleCase{30, 30, 40, 88, 0},  // 40 % is not more than 40 %
    StyleCase{41, 30, 29, 89, 3}, StyleCase{60, 20, 19, 283, 0},  // a total under 100
    StyleCase{0, 0, 100, 284, 2}, StyleCase{50, 30, 20, 42, 9}));  // another type: unchanged

TEST_F(FightResults, TheStyleOfTheCurrentCombatantGoesToItsOwnBlock) {
    // Passing task_a must switch both the moves read and the block written to the current side.
    // The single value of 100 in move 5 just reaches the minimum total and lies wholly in the
    // first group, hence style 3.
    mem.write_u16(task_a + 0x36, 41);
    write_move(record_a, 5, 1, 100);
    call(style, {task_a});
    EXPECT_EQ(mem.u8(fighter_model_a + 0x75), 3);
}

}  // namespace
