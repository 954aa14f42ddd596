// The door slot services over synthetic door tasks in game_state's slots:
// the passage bit, the slot bound, the active slot and side, the area ids,
// the type change, and the nearest door point's reach, height band and ties.
#include "records_fixture.h"

namespace records_test {
namespace {

// Exercises the lookups that read the door slot table: a 16-bit count followed by task pointers,
// where an index must lie below the count and its pointer must be nonzero. Doors are laid out by
// hand in guest memory and linked the way the services follow them, from task to object to kind
// record, and from task to spawn record. The nearest-door search measures distance to the kind
// record's position but reports the spawn record's point, so the tests give the two different
// values.
constexpr uint32_t slot_count = game_state + 0x3B8, slots = game_state + 0x3BC, flags_435 = game_state + 0x435;
constexpr uint32_t active_slot = game_state + 0x1B0, start_distance = 0x801906E8;
constexpr uint32_t doors = 0x80320000;  // 0x100 apart: task, object at +0x40, kind record +0xB0, spawn +0xE0
constexpr uint32_t result = 0x80330000;

class DoorSlots : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The search only accepts a door nearer than this starting value, so it is set far beyond
        // the doors used here; the tie test lowers it to 5 to reject everything.
        mem.write_f32(start_distance, 1000.0f);
    }
    uint32_t door(uint32_t i) const { return doors + 0x100 * i; }
    // Door i in slot i, at (x, z) with its spawn record at tenths (sx, sy, sz) and yaw.
    void put_door(uint32_t i, float x, float z, int16_t sx = 0, int16_t sy = 0, int16_t sz = 0, int16_t yaw = 0) {
        const uint32_t d = door(i);
        mem.write_u32(d + 0x24, d + 0x40);
        mem.write_u32(d + 0x40 + 0x30, d + 0xB0);
        mem.write_f32(d + 0xB0 + 4, x);
        mem.write_f32(d + 0xB0 + 0xC, z);
        mem.write_u32(d + 0x38, d + 0xE0);
        mem.write_u16(d + 0xE0 + 6, static_cast<uint16_t>(sx));
        mem.write_u16(d + 0xE0 + 8, static_cast<uint16_t>(sy));
        mem.write_u16(d + 0xE0 + 0xA, static_cast<uint16_t>(sz));
        mem.write_u16(d + 0xE0 + 0xC, static_cast<uint16_t>(yaw));
        mem.write_u32(slots + 4 * i, d);
        // The count only grows, so doors can be put in any order; putting door 1 alone makes it 2
        // and leaves slot 0 to be cleared by the test.
        if (mem.u16(slot_count) <= i) mem.write_u16(slot_count, static_cast<uint16_t>(i + 1));
    }
    uint32_t v0(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        return static_cast<uint32_t>(testbench::call_guest(rdram(), &ctx, address, args).v0);
    }
    uint32_t nearest(float x, float y, float z) {
        // The o32 calling convention passes the first two floats in float registers and a third in
        // an integer register, hence z as raw bits.
        return v0(0x8015032C, {F32{x}, F32{y}, uint32_t{std::bit_cast<uint32_t>(z)}, uint32_t{result}});
    }
};

TEST_F(DoorSlots, ThePassageBitAndTheActiveSlot) {
    // The top bit is set so that a sign-extending load would give 0xFFFF8003 and fail the last
    // check.
    mem.write_u16(active_slot, 0x8003);
    // Every bit but bit 0 is set, which proves that the other flags do not count as a passage.
    mem.write_u8(flags_435, 0xFE);
    EXPECT_EQ(v0(0x80150584), 0u);
    EXPECT_EQ(v0(0x801505E4), 0xFFFFFFFFu);
    mem.write_u8(flags_435, 0x01);
    EXPECT_EQ(v0(0x80150584), 1u);
    EXPECT_EQ(v0(0x801505E4), 0x8003u) << "zero-extended";
}

TEST_F(DoorSlots, ASlotsDoorWithinTheCount) {
    put_door(0, 0, 0);
    put_door(1, 0, 0);
    mem.write_u32(slots + 8, 0x80399999);  // past the count
    EXPECT_EQ(v0(0x801505AC, {uint32_t{1}}), door(1));
    EXPECT_EQ(v0(0x801505AC, {uint32_t{0x10001}}), door(1)) << "the slot's low half";
    EXPECT_EQ(v0(0x801505AC, {uint32_t{2}}), 0u);
}

TEST_F(DoorSlots, TheActiveDoorsSide) {
    put_door(0, 0, 0);
    put_door(1, 0, 0);
    mem.write_u16(active_slot, 1);
    for (auto [side, expected] : {std::pair{1u, 1u}, {2u, 2u}, {3u, 0u}, {0u, 0u}}) {
        mem.write_u8(door(1) + 0x92, static_cast<uint8_t>(side));
        mem.write_u8(flags_435, 1);
        EXPECT_EQ(v0(0x80150614), expected) << side;
        mem.write_u8(flags_435, 0);
        EXPECT_EQ(v0(0x80150614), 0u) << "no passage";
    }
    mem.write_u8(flags_435, 1);
    mem.write_u32(slots + 4, 0);
    EXPECT_EQ(v0(0x80150614), 0u) << "an empty slot inside the count";
}

TEST_F(DoorSlots, TheAreaIdsByWhich) {
    put_door(0, 0, 0);
    mem.write_u16(door(0) + 0xA0, 0x0123);
    mem.write_u16(door(0) + 0xA2, 0xFFFF);
    EXPECT_EQ(v0(0x8015067C, {uint32_t{0}, uint32_t{1}}), 0x0123u);
    // A stored 0xFFFF comes back zero-extended and so stays distinct from the failure value
    // 0xFFFF0000. The selector 0x10002 is cut to its low half, 2.
    EXPECT_EQ(v0(0x8015067C, {uint32_t{0}, uint32_t{0x10002}}), 0xFFFFu);
    EXPECT_EQ(v0(0x8015067C, {uint32_t{0}, uint32_t{3}}), 0xFFFF0000u);
    EXPECT_EQ(v0(0x8015067C, {uint32_t{1}, uint32_t{1}}), 0xFFFF0000u) << "past the count";
    put_door(1, 0, 0);
    // Door 1 was put first to raise the count to 2, so this failure comes from the null pointer
    // and not from the bound.
    mem.write_u32(slots + 4, 0);
    EXPECT_EQ(v0(0x8015067C, {uint32_t{1}, uint32_t{1}}), 0xFFFF0000u) << "an empty slot";
}

TEST_F(DoorSlots, ChangingTheTypeClearsThePassageStateAndCounter) {
    put_door(0, 0, 0);
    mem.write_bytes(door(0) + 0x90, {1, 0x77, 2, 5, 0x40, 0x40, 0, 0});
    testbench::call_guest(rdram(), &ctx, 0x80150314, {uint32_t{door(0)}, uint32_t{0x1067}});
    // Only the low byte of 0x1067 is stored. The bytes at 0x91 and 0x92, the latter being the
    // side, survive, while 5, 0x40 and 0x40 are cleared.
    EXPECT_EQ(mem.bytes(door(0) + 0x90, 8), (std::vector<uint8_t>{0x67, 0x77, 2, 0, 0, 0, 0, 0}));
}

TEST_F(DoorSlots, TheNearestDoorPointWithinReachAndTheHeightBand) {
    // Its spawn height is 2.2, so a point at y 5.0 is inside its band and distance alone rules it
    // out.
    put_door(0, 30.5f, 0, 11, 22, 33, 44);   // 30.5 away: out of reach
    put_door(1, 0, 30.0f, 100, 50, -50, -0x800);  // 30.0 away, spawn height 5.0
    mem.write_bytes(result, std::vector<uint8_t>(16, 0xAB));
    EXPECT_EQ(nearest(0, 5.0f, 0), 1u);
    EXPECT_EQ(mem.f32(result + 0), 10.0f);
    EXPECT_EQ(mem.f32(result + 4), 5.0f);
    EXPECT_EQ(mem.f32(result + 8), -5.0f);
    // The yaw is copied as its 16 bits: -0x800 reads back as 0xF800.
    EXPECT_EQ(mem.u16(result + 0xC), 0xF800u);
    EXPECT_EQ(mem.u16(result + 0xE), 1u);
    EXPECT_EQ(nearest(0, 23.0f, 0), 1u) << "h + 18 is inside";
    // The two hits above wrote the result, so it is refilled before the misses to expose any stray
    // write.
    mem.write_bytes(result, std::vector<uint8_t>(16, 0xAB));
    EXPECT_EQ(nearest(0, 23.5f, 0), 0u) << "the spawn more than 18 below the point";
    EXPECT_EQ(nearest(0, 4.5f, 0), 0u) << "below the spawn height";
    EXPECT_EQ(mem.bytes(result, 16), std::vector<uint8_t>(16, 0xAB)) << "untouched without a door";
}

TEST_F(DoorSlots, ATieKeepsTheEarlierSlotAndEmptySlotsAreSkipped) {
    put_door(1, 10.0f, 0, 1, 0, 0);
    put_door(2, -10.0f, 0, 2, 0, 0);
    put_door(3, 0, 3.0f, 3, 0, 0);
    mem.write_u32(slots + 0, 0);
    EXPECT_EQ(nearest(0, 0, 0), 1u);
    EXPECT_EQ(mem.u16(result + 0xE), 3u) << "the nearest";
    // Removing door 3 leaves doors 1 and 2, each 10 away on opposite sides, while the count stays
    // 4 and the empty slot is passed over.
    mem.write_u32(slots + 12, 0);
    EXPECT_EQ(nearest(0, 0, 0), 1u);
    EXPECT_EQ(mem.u16(result + 0xE), 1u) << "a tie keeps the earlier";
    mem.write_f32(start_distance, 5.0f);
    EXPECT_EQ(nearest(0, 0, 0), 0u) << "nothing nearer than the start distance";
}

}  // namespace
}  // namespace records_test
