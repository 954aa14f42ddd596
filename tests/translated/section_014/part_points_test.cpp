// update_task_part_points: one row per part bit and mode at yaw 0 and a
// quarter turn (W 4, H 32, D 8, O -2, K1 0.75, K2 0.5, so every product is
// exact); the F bit; mode 2's seven slots; mask 0; the position history; the
// offsets handed to rotate_xz_by_angle in the caller's stack frame.
#include <vector>

#include "handover_fixture.h"

namespace field_test {
namespace {

constexpr uint32_t update_points = 0x801C4A5C;
// A point set is three runs of sixteen floats, x, y and z, 0x40 bytes apart. It fills 0xC0 bytes,
// so second_x starts exactly where the primary set ends: 0xD40 + 0xC0 = 0xE00.
constexpr uint32_t primary_x = 0x801BBBF0 + 0xD40, second_x = 0x801BBBF0 + 0xE00;
constexpr float px = 100.0f, py = 50.0f, pz = -20.0f;

// Local offsets by part bit (W 4, H 32, D 8, O -2, K1 0.75, K2 0.5, F clear).
struct Local {
    // Exactly one bit may be set, because slot_of() turns its position into the slot index: 0x0400
    // gives slot 10.
    uint16_t bit;
    // The two dz values differ only for 0x0400 and 0x0800, where mode 0 uses 0 and mode 1 uses 6.
    float dx, dy, dz_mode0, dz_mode1;
};
// Rows stand in bit order. SetUp writes the guest's table in the same order, and the last test
// relies on it when it expects 0x0004 to be handled before 0x0400.
constexpr Local locals[] = {
    {0x0001, 0, -2, 0, 0},    {0x0002, 0, 18, 8, 8},      {0x0004, -4, 10, 0, 0},   {0x0008, 4, 10, 0, 0},
    {0x0010, 0, 10, -8, -8},  {0x0020, 0, 30, 0, 0},      {0x0040, 0, -1.5f, 8, 8}, {0x0080, 0, -1, 16, 16},
    {0x0100, 0, -1, -16, -16}, {0x0200, 0, 6, -8, -8},    {0x0400, -4, 10, 0, 6},   {0x0800, 4, 10, 0, 6},
    {0x1000, -2, -1, 8, 8},   {0x2000, 2, -1, 8, 8},      {0x4000, -2, -1, -8, -8}, {0x8000, 2, -1, -8, -8},
};

int slot_of(uint16_t bit) { return std::countr_zero(bit); }

// SetUp lays out the body measures, the factors and the part table in guest memory; update() then
// runs the routine and point() reads a slot back. Tests change single words between those steps.
class PartPoints : public HandoverTest {
protected:
    void SetUp() override {
        HandoverTest::SetUp();
        // 0xFE is -2 as a signed byte, the O of the file's formulas.
        mem.write_bytes(s->task + 0x4C, {4, 32, 8, 0xFE});
        s14.f64(0x23C28, 0.75);
        s14.f64(0x23C30, 0.5);
        std::vector<uint32_t> table;
        // The part bit goes in the high half and the slot number in the low half: 0x0004 becomes
        // 0x00040002. A zero word closes the table.
        for (const Local& l : locals) table.push_back(uint32_t{l.bit} << 16 | static_cast<uint32_t>(slot_of(l.bit)));
        table.push_back(0);
        s14.words(0x21990, table);
        place(s->record, px, py, pz);
        // The player stands far from the task's own record, so a point built from the wrong
        // position cannot match. The history test, in contrast, expects this position.
        place(s->player_record, 7.0f, 8.0f, 9.0f);
        // 0x180 bytes cover both sets. The -999 fill makes a slot that was never written easy to
        // tell from a computed one.
        for (uint32_t i = 0; i < 0x180; i += 4) mem.write_f32(primary_x + i, -999.0f);
    }
    // The mask reaches the routine through the task and the mode as an argument. This helper
    // writes task + 0x54 itself, so a memory snapshot taken before the call has to allow for that
    // word.
    void update(uint32_t mask, uint32_t mode) {
        mem.write_u32(s->task + 0x54, mask);
        call_kept(update_points, {s->task, mode});
    }
    struct P {
        float x, y, z;
    };
    P point(uint32_t set_x, int slot) const {
        return {mem.f32(set_x + 4 * slot), mem.f32(set_x + 0x40 + 4 * slot), mem.f32(set_x + 0x80 + 4 * slot)};
    }
};

struct PointRow {
    int part;  // index into locals
    uint32_t mode;
    int16_t yaw;
};

class EveryPart : public PartPoints, public ::testing::WithParamInterface<PointRow> {};

TEST_P(EveryPart, ThePointOfThePartBitInItsMode) {
    const PointRow row = GetParam();
    const Local& l = locals[row.part];
    mem.write_u16(s->record + 0x12, static_cast<uint16_t>(row.yaw));
    update(l.bit, row.mode);
    // The routine also publishes the mask it worked from, in the word right behind the second set.
    EXPECT_EQ(mem.u32(game_state + 0xEC0), l.bit);
    const float dz = row.mode == 1 ? l.dz_mode1 : l.dz_mode0;
    // Turned by -yaw: a quarter turn takes (dx, dz) to (dz, -dx).
    const float rx = row.yaw == 0 ? l.dx : dz, rz = row.yaw == 0 ? dz : -l.dx;
    // This default holds for most parts in mode 0: the height offset applies, but x and z stay on
    // the record.
    P want{px, py + l.dy, pz};
    // Mode 1 turns the horizontal offset for each part, while mode 0 does so only for these two
    // bits. For 0x0400 in mode 1 at a quarter turn, (-4, 6) becomes (6, 4), so the point is (106,
    // 60, -16). In mode 0, bits 0x0001 and 0x0020 ignore the table's dy and sit at half the
    // height, 32 / 2 = 16.
    if (row.mode == 1 || l.bit == 0x0400 || l.bit == 0x0800) want = {px + rx, py + l.dy, pz + rz};
    else if (l.bit == 0x0001 || l.bit == 0x0020) want = {px, py + 16.0f, pz};
    const P got = point(row.mode == 1 ? second_x : primary_x, slot_of(l.bit));
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
    // Bit 0x0080 in mode 0 fills slot 0 as well as its own slot 7. Here the height is 32 / 8 = 4
    // without O, whereas mode 2 adds O and gets 2.
    if (row.mode == 0 && l.bit == 0x0080) {
        const P base = point(primary_x, 0);
        EXPECT_EQ(base.x, px);
        EXPECT_EQ(base.y, py + 4.0f) << "slot 0 at an eighth of the height";
        EXPECT_EQ(base.z, pz);
    }
}

// Sixteen parts, two modes and two yaws make 64 rows; a yaw of 2048 is a quarter of the 8192 units
// in a full turn.
std::vector<PointRow> every_part_row() {
    std::vector<PointRow> rows;
    for (int i = 0; i < 16; ++i)
        for (uint32_t mode : {0u, 1u})
            for (int16_t yaw : {int16_t{0}, int16_t{2048}}) rows.push_back({i, mode, yaw});
    return rows;
}
INSTANTIATE_TEST_SUITE_P(Parts, EveryPart, ::testing::ValuesIn(every_part_row()));

TEST_F(PartPoints, TheCrouchBitPutsPartTwoAtThreeEighths) {
    // With bit 0x1000 set, the height of part 0x0002 drops from the table's 18 to 32 x 3 / 8 - 2 =
    // 10; its z offset stays 8.
    mem.write_u16(game_state + 0xEF0, 0x1000);
    update(0x0002, 1);
    EXPECT_EQ(point(second_x, 1).y, py + 10.0f);
    EXPECT_EQ(point(second_x, 1).z, pz + 8.0f);
}

TEST_F(PartPoints, ModeTwoWritesExactlySlotsZeroSevenEightAndTwelveToFifteen) {
    // The snapshot is compared with memory after the call, and a change outside the allowed ranges
    // appears in the returned text. An empty string therefore proves that nothing else was
    // written.
    testbench::MemorySnapshot before(rdram());
    update(0, 2);
    std::vector<testbench::GuestRange> allowed{{game_state + 0xEC0, 4}};
    for (int slot : {0, 7, 8, 12, 13, 14, 15}) {
        // A slot's three coordinates are not adjacent, so each needs its own four-byte range, 0x40
        // apart.
        for (uint32_t axis = 0; axis < 3; ++axis) allowed.push_back({primary_x + 0x40 * axis + 4 * slot, 4});
        EXPECT_EQ(point(primary_x, slot).x, px);
        EXPECT_EQ(point(primary_x, slot).y, py + 2.0f) << "H / 8 + O";
        EXPECT_EQ(point(primary_x, slot).z, pz);
    }
    allowed.push_back({s->task + 0x54, 4});
    EXPECT_EQ(before.describe_unexpected(allowed, sp()), "");
}

TEST_F(PartPoints, MaskZeroChangesNoSlotButModeZeroKeepsTheHistory) {
    // A nonzero start value makes the clearing of the published mask visible.
    mem.write_u32(game_state + 0xEC0, 0xFFFF);
    testbench::MemorySnapshot before(rdram());
    update(0, 0);
    EXPECT_EQ(mem.u32(game_state + 0xEC0), 0u);
    EXPECT_EQ(before.describe_unexpected({{game_state + 0xEC0, 4}, {s->task + 0x54, 4}, {0x801E4020, 0x18},
                                          {0x801E0B74, 1}},
                                         sp()),
              "");
    EXPECT_EQ(mem.u8(0x801E0B74), 1u) << "the history flag";
}

TEST_F(PartPoints, TheHistoryStartsAtZeroAndThenFollowsThePlayer) {
    constexpr uint32_t history = 0x801E4020;  // S14+0x24E80
    constexpr uint32_t flag = 0x801E0B74;     // S14+0x219D4
    // Floats 0 to 2 hold the current position and 3 to 5 the previous one. Seeding both halves
    // shows that the first run clears the current half and leaves the other alone.
    for (uint32_t i = 3; i < 6; ++i) mem.write_f32(history + 4 * i, 5.5f);
    mem.write_f32(history, 1.0f);
    update(0, 0);
    EXPECT_EQ(mem.f32(history), 0.0f);
    EXPECT_EQ(mem.f32(history + 12), 5.5f) << "the previous position stays";
    EXPECT_EQ(mem.u8(flag), 1u);
    place(s->player_record, 7.0f, 8.0f, 9.0f);
    // With the flag now set, the current half moves to the previous one before the player's
    // position is stored, which is why the previous x becomes 0 and not 5.5.
    update(0, 0);
    EXPECT_EQ(mem.f32(history + 0), 7.0f);
    EXPECT_EQ(mem.f32(history + 4), 8.0f);
    EXPECT_EQ(mem.f32(history + 8), 9.0f);
    EXPECT_EQ(mem.f32(history + 12), 0.0f);
    update(0, 1);
    EXPECT_EQ(mem.f32(history + 12), 0.0f) << "mode 1 leaves the history";
    // Without a first object the routine clears all six floats and the flag. The current half
    // still held 7, 8, 9, so the zeros are a real reset, and even a full mask writes no point.
    mem.write_u32(s->task + 0x24, 0);
    update(0xFFFF, 0);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.f32(history + 4 * i), 0.0f);
    EXPECT_EQ(mem.u8(flag), 0u);
    EXPECT_EQ(point(primary_x, 1).x, -999.0f) << "no first object: no points";
}

TEST_F(PartPoints, TheOffsetsAreTurnedInTheCallersFrame) {
    testbench::PatchedEntryFake rotate(0x80130C40, velquora::section_11::rotate_xz_by_angle);
    const uint32_t caller_sp = sp();
    std::vector<std::pair<float, float>> seen;
    // The offsets are read while the call is running, because they live in a stack frame that is
    // gone once the update returns.
    rotate.on_call([&](uint8_t* rdram, zephr_context* c) {
        seen.emplace_back(zephr::load_f32(rdram, static_cast<uint32_t>(c->r5)),
                          zephr::load_f32(rdram, static_cast<uint32_t>(c->r6)));
    });
    mem.write_u16(s->record + 0x12, 0x0100);
    // The mask holds two parts, 0x0004 and 0x0400, and mode 1 rotates each, hence two calls.
    update(0x0404, 1);
    ASSERT_EQ(rotate.calls().size(), 2u);
    for (const auto& c : rotate.calls()) {
        EXPECT_EQ(static_cast<int32_t>(c.a0), -0x100) << "the yaw negated";
        EXPECT_LT(c.a1, caller_sp);
        EXPECT_GE(c.a1, caller_sp - 0x100);
        // x and z are neighbouring floats, and the rotation receives a pointer to each.
        EXPECT_EQ(c.a2, c.a1 + 4);
    }
    EXPECT_EQ(seen[0], std::make_pair(-4.0f, 0.0f)) << "part 0x0004 first, in table order";
    EXPECT_EQ(seen[1], std::make_pair(-4.0f, 6.0f));
}

}  // namespace
}  // namespace field_test
