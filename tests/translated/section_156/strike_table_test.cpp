// The strike table's lookups and mirror pairs, the reach bands, the striking
// limb's position and the side a strike comes from, over a synthetic table.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"

namespace {

using namespace section156_rig;

// The routines build on one another. The combatant lookup mirrors the action, searches the table
// and falls back to action 0; the reach bands and the limb position rest on the entries found, and
// the strike side compares the limb's new position with the one kept in the record. Most tests
// take a snapshot of guest memory around the call, so a stray write fails them even when the
// result is right.
constexpr uint32_t find_strike_entry = 0x8035FEC8, get_action_strike_entry = 0x8035FF0C, mirror_action = 0x8035FF38;
constexpr uint32_t get_combatant_strike_entry = 0x8035FFA8, classify_strike_reach = 0x80360090;
constexpr uint32_t get_limb_part_position = 0x80360394, get_strike_limb_position = 0x80360400;
constexpr uint32_t classify_point_side = 0x8036048C, classify_strike_side = 0x80360588;
// A second place for a table, apart from the one the action lookups use, so that the search must
// follow the address it is given.
constexpr uint32_t other_table = 0x80386800;
constexpr uint32_t out = 0x80306000;

// Entries are 32 bytes apart, so entry 2 starts 64 bytes into its table.
uint32_t entry_at(uint32_t table, uint32_t i) { return table + 32 * i; }

class StrikeTable : public CombatMovesTest {
protected:
    // Runs a guest routine and returns its v0 register as an unsigned word: an entry address, an
    // action, a band or a side, with 0 standing for a missing entry in the lookups.
    uint32_t call_u32(uint32_t address, const std::vector<testbench::GuestArg>& args) {
        return testbench::call_guest(rdram(), &ctx, address, args).v0_u32();
    }
    // The argument words the call itself places at sp + 0x10.
    testbench::GuestRange stack_arguments() const { return {static_cast<uint32_t>(ctx.r29) + 0x10, 0x10}; }
    // Sets both mirror bits and keeps the rest of the byte. It takes both to count as mirrored:
    // the limb test uses 0x20, one bit alone, for the unmirrored case.
    void mirror_a() { mem.write_u8(record_a + 0x31, static_cast<uint8_t>(mem.u8(record_a + 0x31) | 0x60)); }
};

TEST_F(StrikeTable, FindStrikeEntryTakesTheFirstMatchAndStopsAt87) {
    // Action 5 appears twice, and the entry at index 0 must win over the one at index 3. Action 0
    // is an ordinary key in the middle and must not end the search.
    write_strike_table({{.action = 5}, {.action = 0}, {.action = 9}, {.action = 5, .slot = 1}}, other_table);
    const struct {
        uint32_t key, expected;
    } cases[] = {{5, entry_at(other_table, 0)}, {0, entry_at(other_table, 1)}, {9, entry_at(other_table, 2)},
                 {3, 0}, {87, 0}, {0x105, entry_at(other_table, 0)} /* the key's low byte */};
    for (const auto& c : cases) {
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call_u32(find_strike_entry, {c.key, other_table}), c.expected) << c.key;
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}

TEST_F(StrikeTable, TheActionEntryAndTheMirrorPairs) {
    write_strike_table({{.action = 0}, {.action = 6}, {.action = 7}});
    write_mirror_pairs({{6, 7}, {2, 3}, {3, 9}});
    EXPECT_EQ(call_u32(get_action_strike_entry, {6u}), entry_at(strike_table, 1));
    // An action without an entry gives 0 here; the fallback to action 0 belongs to the combatant
    // lookup alone.
    EXPECT_EQ(call_u32(get_action_strike_entry, {8u}), 0u);
    // The pairs are searched in order and from either side, so the result need not be symmetric: 9
    // gives 3 through the third pair, but 3 gives 2 because the second pair holds it first. An
    // action in no pair comes back unchanged.
    const uint32_t mirror_cases[][2] = {{6, 7}, {7, 6}, {2, 3}, {3, 2} /* the first pair that holds it */, {9, 3}, {4, 4}, {0, 0}};
    for (const auto& c : mirror_cases) EXPECT_EQ(call_u32(mirror_action, {c[0]}), c[1]) << c[0];
}

TEST_F(StrikeTable, TheCombatantEntryMirrorsAndFallsBackToActionZero) {
    write_strike_table({{.action = 0, .slot = 4}, {.action = 6}, {.action = 7}});
    write_mirror_pairs({{6, 7}});
    mem.write_u8(record_a + 0x2D9, 6);
    mem.write_u8(record_a + 0x2DC, 2);
    EXPECT_EQ(call_u32(get_combatant_strike_entry, {record_a}), entry_at(strike_table, 1));
    mirror_a();
    EXPECT_EQ(call_u32(get_combatant_strike_entry, {record_a}), entry_at(strike_table, 2));
    EXPECT_EQ(mem.u8(record_a + 0x2D9), 6) << "the action byte keeps the unmirrored action";
    // Action 20 is in no entry and no pair, so the mirrored combatant still misses and takes the
    // fallback, whose entry is at index 0.
    mem.write_u8(record_a + 0x2D9, 20);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(get_combatant_strike_entry, {record_a}), entry_at(strike_table, 0));
    EXPECT_EQ(mem.u8(record_a + 0x2D9), 0);
    EXPECT_EQ(mem.u8(record_a + 0x2DC), 0);
    // The fallback has a side effect that callers must expect: it clears the action byte and the
    // band code in the record, and nothing else.
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x2D9, 1}, {record_a + 0x2DC, 1}}), "");
}

TEST_F(StrikeTable, WithoutActionZeroTheLookupEndsWithNoEntry) {
    write_strike_table({{.action = 6}});
    // The fallback clears the action byte before it fails as well, so the caller gets 0 with the
    // action already lost. The set-up relies on that 0 to skip the strike.
    mem.write_u8(record_b + 0x2D9, 20);
    EXPECT_EQ(call_u32(get_combatant_strike_entry, {record_b}), 0u);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 0);
}

// Reach source 0 with model +0x5C = 8, divisor 4 and factor 3 at scale 0.5 gives
// r = 3; row 0 margins (1, 2, 4): band 0 above 7.75, 1 above 5, 2 above 4.
TEST_F(StrikeTable, ReachBandsAreStrictAtEachMargin) {
    write_strike_table({{.action = 0}, {.action = 4, .slot = 0, .reach = 3.0f}});
    mem.write_f32(model_a + 0x5C, 8.0f);
    mem.write_f64(reach_divisor_0, 4.0);
    mem.write_f64(reach_scale, 0.5);
    mem.write_f32(reach_margins + 0, 1.0f);
    mem.write_f32(reach_margins + 4, 2.0f);
    mem.write_f32(reach_margins + 8, 4.0f);
    // The outermost edge is r x 1.25 + 4 = 7.75, while the inner two are r + 1 = 4 and r + 2 = 5.
    // A distance equal to an edge stays in the nearer band, so 4 is band 3 and the next float
    // above it is band 2.
    const struct {
        float d;
        uint32_t band;
    } cases[] = {{0.0f, 3}, {4.0f, 3}, {std::nextafter(4.0f, 5.0f), 2}, {5.0f, 2}, {5.5f, 1}, {7.75f, 1}, {7.76f, 0}};
    for (const auto& c : cases) {
        mem.write_f32(gs + 0xB90, c.d);
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call_u32(classify_strike_reach, {task_a, 4u}), c.band) << c.d;
        // Classifying writes nothing at all; it is the set-up that stores the band code in the
        // record.
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}

// r = 1 + 3 ulp: r x 1.25 is 1.25 + 3.75 ulp, which single precision rounds up
// to 1.25 + 4 ulp; a distance of 1.25 + 4 ulp is beyond the double threshold.
TEST_F(StrikeTable, TheOuterBandIsComparedInDoublePrecision) {
    // The spacing of single-precision numbers between 1 and 2.
    const float ulp = std::ldexp(1.0f, -23);
    const float r = 1.0f + 3 * ulp, d = 1.25f + 4 * ulp;
    // Guards the premise of the test: if these inputs also left the reach in single precision, the
    // result below could not tell the two precisions apart.
    ASSERT_FALSE(d > r * 1.25f + 0.0f) << "single precision would not leave the reach";
    write_strike_table({{.action = 0}, {.action = 4, .slot = 0, .reach = r}});
    // 4 / 4 = 1 and a scale of 1 leave r equal to the entry's factor, so no earlier rounding
    // disturbs the last bits.
    mem.write_f32(model_a + 0x5C, 4.0f);
    mem.write_f64(reach_divisor_0, 4.0);
    mem.write_f64(reach_scale, 1.0);
    mem.write_f32(gs + 0xB90, d);
    EXPECT_EQ(call_u32(classify_strike_reach, {task_a, 4u}), 0u);
}

TEST_F(StrikeTable, ReachSourcesRowsAndTheTwoSpecialActions) {
    // Sources by slot & 3: 0 model +0x5C / D0, 1 +0x58 / D1, 2 and 3 (+0x60 x 100) / D2; r = scale x s x factor.
    mem.write_f32(model_a + 0x58, 6.0f);
    mem.write_f32(model_a + 0x5C, 8.0f);
    mem.write_f32(model_a + 0x60, 0.5f);
    mem.write_f64(reach_divisor_0, 4.0);  // s = 2
    mem.write_f64(reach_divisor_1, 2.0);  // s = 3
    mem.write_f64(reach_divisor_2, 10.0); // s = 5
    mem.write_f64(reach_scale, 1.0);
    mem.write_f64(reach_scale_36, 0.25);
    // The outer margins of 100 are far beyond the distances used, so one float past the near edge
    // must land in band 2 and no further.
    for (uint32_t row = 0; row < 5; ++row) {
        mem.write_f32(reach_margins + 12 * row, 0.0f);
        mem.write_f32(reach_margins + 12 * row + 4, 100.0f);
        mem.write_f32(reach_margins + 12 * row + 8, 100.0f);
    }
    mem.write_f32(reach_margins + 12 * 3, 10.0f);  // row 3 near margin
    write_strike_table({{.action = 0},
                        {.action = 1, .slot = 0, .reach = 1.0f},
                        {.action = 2, .slot = 1, .reach = 1.0f},
                        {.action = 3, .slot = 2, .reach = 1.0f},
                        {.action = 5, .slot = 4, .reach = 1.0f},  // 4 & 3 = source 0
                        {.action = 35, .slot = 0, .reach = 1.0f},
                        {.action = 36, .slot = 2, .reach = 8.0f}});
    // The band-3 edge is d = r + near: r is the largest distance still in band 3.
    const struct {
        uint32_t action;
        float edge;
    } cases[] = {{1, 2.0f}, {2, 3.0f}, {3, 5.0f}, {5, 2.0f}, {35, 2.0f + 10.0f}, {36, 2.0f}};
    for (const auto& c : cases) {
        mem.write_f32(gs + 0xB90, c.edge);
        EXPECT_EQ(call_u32(classify_strike_reach, {task_a, c.action}), 3u) << c.action;
        mem.write_f32(gs + 0xB90, std::nextafter(c.edge, 100.0f));
        EXPECT_EQ(call_u32(classify_strike_reach, {task_a, c.action}), 2u) << c.action;
    }
}

TEST_F(StrikeTable, AMirroredCombatantTakesThePartnersFactorAndRowButItsOwnSource) {
    mem.write_f32(model_a + 0x5C, 8.0f);
    // A decoy for the partner's source: with it s would be 100 and r 300, and the distance just
    // above 7 would still be in band 3.
    mem.write_f32(model_a + 0x58, 100.0f);
    mem.write_f64(reach_divisor_0, 4.0);
    mem.write_f64(reach_divisor_1, 1.0);
    mem.write_f64(reach_scale, 1.0);
    mem.write_f32(reach_margins + 12 * 1, 1.0f);  // row 1 near margin
    mem.write_f32(reach_margins + 12 * 1 + 4, 100.0f);
    mem.write_f32(reach_margins + 12 * 1 + 8, 100.0f);
    write_strike_table({{.action = 0}, {.action = 6, .slot = 0, .reach = 1.0f}, {.action = 7, .slot = 1, .reach = 3.0f}});
    write_mirror_pairs({{6, 7}});
    mirror_a();
    // s from action 6's source 0 (8 / 4 = 2), factor 3 and row 1 from action 7: r = 6, edge 7.
    mem.write_f32(gs + 0xB90, 7.0f);
    EXPECT_EQ(call_u32(classify_strike_reach, {task_a, 6u}), 3u);
    mem.write_f32(gs + 0xB90, std::nextafter(7.0f, 8.0f));
    EXPECT_EQ(call_u32(classify_strike_reach, {task_a, 6u}), 2u);
}

TEST_F(StrikeTable, LimbPositionsSwapSlotsForAMirroredCombatant) {
    // The rig's part position: root + (p, 2p, -p); limb part of slot i = 20 + i.
    write_limb_parts();
    place(kind_a, 100.0f, 0.0f, 50.0f);
    testbench::call_guest(rdram(), &ctx, get_limb_part_position, {out, task_a, object_array, 3u});
    EXPECT_EQ(mem.f32(out), 123.0f);
    EXPECT_EQ(mem.f32(out + 4), 46.0f);
    EXPECT_EQ(mem.f32(out + 8), 27.0f);
    // Mirroring exchanges the slots in pairs: slot 0 reads part 21 and slot 3 reads part 22, while
    // slot 4 has no partner and stays at part 24. With the root at x = 100 these give 121, 122 and
    // 124.
    write_strike_table({{.action = 0}, {.action = 1, .slot = 0}, {.action = 2, .slot = 3}, {.action = 3, .slot = 4}});
    const struct {
        uint8_t action;
        bool mirror;
        float x;
    } cases[] = {{1, false, 120.0f}, {1, true, 121.0f}, {2, true, 122.0f}, {3, false, 124.0f}, {3, true, 124.0f}};
    for (const auto& c : cases) {
        mem.write_u8(record_a + 0x31, c.mirror ? 0x60 : 0x20);
        mem.write_u8(record_a + 0x2D9, c.action);
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, get_strike_limb_position, {out, task_a, object_array});
        EXPECT_EQ(mem.f32(out), c.x) << int{c.action} << c.mirror;
        // The result is exactly three floats, and the record's own limb position stays as it was.
        EXPECT_EQ(unexpected_changes(before, {{out, 12}}), "");
    }
}

TEST_F(StrikeTable, PointSideQuadrantsAroundTheOpponentsYaw) {
    // The limb moves along +z (angle 0) from its last position.
    mem.write_f32(record_a + 0x314, 1.0f);
    mem.write_f32(record_a + 0x318, 2.0f);
    mem.write_f32(record_a + 0x31C, 3.0f);
    // A full turn is 8192 units, and each side spans 2048 centred on its axis. For movement at
    // angle 0 the side is (yaw + 1024) modulo 8192, divided by 2048: 1023 gives 2047 and side 0,
    // 1024 gives side 1, and -1025 wraps round to 8191 and side 3.
    const struct {
        int16_t yaw;
        uint32_t side;
    } cases[] = {{0, 0}, {1023, 0}, {1024, 1}, {2048, 1}, {3071, 1}, {3072, 2}, {4096, 2}, {6144, 3}, {7168, 0}, {-1025, 3}};
    for (const auto& c : cases) {
        place(kind_b, 0.0f, 0.0f, 40.0f, c.yaw);
        const testbench::MemorySnapshot before(rdram());
        const uint32_t side = testbench::call_guest(rdram(), &ctx, classify_point_side,
                                                    {task_a, 0u, testbench::F32{1.0f}, testbench::F32{7.0f}, testbench::F32{8.0f}})
                                  .v0_u32();
        EXPECT_EQ(side, c.side) << c.yaw;
        // The movement vector is left in the shared state as a second result, so those 12 bytes
        // may change along with the argument words on the stack.
        EXPECT_EQ(unexpected_changes(before, {{gs + 0x1038, 12}, stack_arguments()}), "");
    }
    // The point (1, 7, 8) minus the last position (1, 2, 3) gives (0, 5, 5).
    EXPECT_EQ(mem.f32(gs + 0x1038), 0.0f);
    EXPECT_EQ(mem.f32(gs + 0x103C), 5.0f);
    EXPECT_EQ(mem.f32(gs + 0x1040), 5.0f);
    // Straight above the last position: side 2 whatever the yaw.
    place(kind_b, 0.0f, 0.0f, 40.0f, 0);
    // The movement is (0, 7, 0) and has no horizontal direction. Treating that as angle 0 would
    // give side 0 at this yaw, so the expected 2 shows a case of its own.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, classify_point_side,
                                    {task_a, 0u, testbench::F32{1.0f}, testbench::F32{9.0f}, testbench::F32{3.0f}}).v0_u32(),
              2u);
}

TEST_F(StrikeTable, StrikeSideIsTheLimbsMovementSinceItsLastUpdate) {
    write_limb_parts();
    write_strike_table({{.action = 0, .slot = 0}});
    place(kind_a, 0.0f, 0.0f, 0.0f);
    place(kind_b, 0.0f, 0.0f, 40.0f, 6144);
    // Part 20 is at (20, 40, -20); the last position (20, 40, -30): movement along +z.
    mem.write_f32(record_a + 0x314, 20.0f);
    mem.write_f32(record_a + 0x318, 40.0f);
    mem.write_f32(record_a + 0x31C, -30.0f);
    // The movement is (0, 0, 10), again angle 0, and the opponent's yaw of 6144 gives (6144 +
    // 1024) / 2048 = 3.5, cut to side 3.
    EXPECT_EQ(call_u32(classify_strike_side, {task_a, object_array}), 3u);
    EXPECT_EQ(mem.f32(gs + 0x1040), 10.0f);
    EXPECT_EQ(mem.f32(record_a + 0x31C), -30.0f) << "the record's limb position is not refreshed here";
}

}  // namespace
