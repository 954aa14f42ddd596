// The fight's bounded random draw over the shared seed, and the side-arc
// facing test of a combatant task.
#include <ostream>

#include "fight_rules_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_011.h"

namespace {

using namespace fight_test;
constexpr uint32_t rng_next_u16 = 0x8022B640, facing_within_arc = 0x8022DA7C;
constexpr uint32_t seed = gs + 0x2A;

// The remainder keeps every result in 0..4534, so it fits the halfword the seed is stored in. From
// 500 the step gives 13845 % 4535 = 240.
uint16_t next_seed(uint16_t s) { return static_cast<uint16_t>((s * 23 + 2345) % 4535); }

class CombatRandom : public FightRulesTest {};

TEST_F(CombatRandom, TheArgumentCountsByItsLow16BitsAndTheDrawIsMaskedTo16) {
    // With the generator replaced, its result is fixed and nothing advances the seed, so any
    // memory change reported below would come from the wrapper itself.
    testbench::PatchedEntryFake draw(0x8012C6B4, velquora::section_11::rng_next);
    draw.script_returns({0x12345});
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(rng_next_u16, {uint32_t{0x10025}}).v0_u32(), 0x2345u);
    ASSERT_EQ(draw.calls().size(), 1u);
    // 0x10025 cut to its low half is 0x25, or 37.
    EXPECT_EQ(draw.calls()[0].a0, 37u);
    EXPECT_EQ(changes(before, {}), "");
}

// {n, seed before}: every call advances the seed once and draws in 0..n-1.
struct DrawCase { uint32_t n; uint16_t seed; };
std::ostream& operator<<(std::ostream& os, const DrawCase& c) { return os << "n " << c.n << " seed " << c.seed; }
class Draws : public CombatRandom, public testing::WithParamInterface<DrawCase> {};
TEST_P(Draws, AdvanceTheSeedOnceAndStayBelowN) {
    const DrawCase c = GetParam();
    mem.write_u16(seed, c.seed);
    const testbench::MemorySnapshot before(rdram());
    const uint32_t v = call(rng_next_u16, {c.n}).v0_u32();
    EXPECT_EQ(mem.u16(seed), next_seed(c.seed));
    EXPECT_EQ(changes(before, {{seed, 2}}), "");
    // The expected bound uses the low half too, so 0x10025 must draw below 37.
    const uint32_t range = c.n & 0xFFFF;
    // A range of 0 has no value below it, so 0 and 1 are checked for an exact 0 instead.
    if (range <= 1) EXPECT_EQ(v, 0u);
    else EXPECT_LT(v, range);
    // The same seed and the argument's low half draw the same.
    mem.write_u16(seed, c.seed);
    EXPECT_EQ(call(rng_next_u16, {range}).v0_u32(), v);
}
INSTANTIATE_TEST_SUITE_P(Seeds, Draws, testing::Values(
    DrawCase{0, 1000}, DrawCase{1, 1000}, DrawCase{1, 4534}, DrawCase{0x10025, 0}, DrawCase{0x10025, 4000},
    DrawCase{37, 4534}, DrawCase{200, 77}, DrawCase{0xFFFF, 3000}, DrawCase{10, 2189}));

TEST_F(CombatRandom, ConsecutiveDrawsFollowConsecutiveSeeds) {
    mem.write_u16(seed, 500);
    const uint32_t first = call(rng_next_u16, {uint32_t{100}}).v0_u32();
    const uint32_t second = call(rng_next_u16, {uint32_t{100}}).v0_u32();
    // Storing 240, the successor of 500, must reproduce the second draw, which shows that the seed
    // alone carries the state from one call to the next.
    mem.write_u16(seed, next_seed(500));
    EXPECT_EQ(call(rng_next_u16, {uint32_t{100}}).v0_u32(), second);
    mem.write_u16(seed, 500);
    EXPECT_EQ(call(rng_next_u16, {uint32_t{100}}).v0_u32(), first);
    EXPECT_EQ(mem.u16(seed), next_seed(500));
}

// {side facing +0xB98, yaw, arc +0x310, the other combatant, v0}
struct ArcCase { uint16_t facing, yaw; int16_t arc; bool other; uint32_t v0; };
std::ostream& operator<<(std::ostream& os, const ArcCase& c) {
    return os << "facing " << c.facing << " yaw " << c.yaw << " arc " << c.arc << (c.other ? " other" : "");
}
class ObjectSideArc : public CombatRandom, public testing::WithParamInterface<ArcCase> {};
// Yaws wrap at 8192: 100 and 8000 lie 7900 apart directly but 292 across zero. The comparison is
// strict, so an arc of 292 fails and 293 passes. For the other combatant the facing is turned by
// 4096, so facing 300 is measured from 4396.
TEST_P(ObjectSideArc, TheShorterArcToTheSideFacingIsBelowTheRecordsArc) {
    const ArcCase c = GetParam();
    mem.write_u16(gs + 0xB98, c.facing);
    mem.write_u16((c.other ? kind_b : kind_a) + 0x12, c.yaw);
    // An arc of -1 is stored as 0xFFFF. Read unsigned it would exceed the distance of 10, so that
    // case also pins the signed read.
    mem.write_u16((c.other ? record_b : record_a) + 0x310, static_cast<uint16_t>(c.arc));
    // 0x7FFF exceeds the largest possible distance, 4096, so reading the wrong record would return
    // 1 and break the cases that expect 0.
    mem.write_u16((c.other ? record_a : record_b) + 0x310, 0x7FFF);  // the other record's arc plays no part
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(facing_within_arc, {c.other ? task_b : task_a}).v0_u32(), c.v0);
    EXPECT_EQ(changes(before, {}), "");
}
INSTANTIATE_TEST_SUITE_P(Arcs, ObjectSideArc, testing::Values(
    ArcCase{300, 300, 0, false, 0}, ArcCase{300, 300, 1, false, 1},          // distance 0
    ArcCase{0, 4096, 4096, false, 0}, ArcCase{0, 4096, 4097, false, 1},      // opposite: distance 4096
    ArcCase{100, 8000, 292, false, 0}, ArcCase{100, 8000, 293, false, 1},    // across 0: 292
    ArcCase{8000, 100, 292, false, 0}, ArcCase{8000, 100, 293, false, 1},
    ArcCase{300, 4396, 1, true, 1}, ArcCase{300, 300, 4096, true, 0},        // the other faces the opposite way
    ArcCase{300, 300, 4097, true, 1}, ArcCase{300, 4396 + 50, 50, true, 0}, ArcCase{300, 4396 + 50, 51, true, 1},
    ArcCase{0, 10, -1, false, 0}));                                          // a negative arc: never

TEST_F(CombatRandom, ATaskWithoutAModelFacesNothing) {
    mem.write_u32(task_a + 0x24, 0);
    // A positive arc keeps the expected 0 from being explained by an arc that no distance can be
    // below.
    mem.write_u16(record_a + 0x310, 100);
    EXPECT_EQ(call(facing_within_arc, {task_a}).v0_u32(), 0u);
}

}  // namespace
