// The item counts: the item records outside a fight (capped at 99, one of
// none wrapping to 99, the side ignored) and the combatants' bytes in a
// fight (whole-byte wrap, bit 7 masked off on reading), and the item data word.
#include "state_fixture.h"

namespace state_test {
namespace {

// Runs the game's item count routines at their guest addresses on seeded guest memory, then checks
// v0 and the bytes left behind. The byte at fight_byte picks the storage: 1 selects a byte per
// item kept for each side, while 2 or the starting value selects the shared item records.
// ItemCounts wraps the get and add calls. The ranges handed to add name the guest bytes it may
// change, so a write to the wrong store shows up as well as a wrong result.
constexpr uint32_t get_count = 0x8013D4A0, add_count = 0x8013D520, data_word = 0x8013D5F4;
constexpr uint32_t item_records = 0x8017DFFC, fight_byte = game_state + 0x3A0;
constexpr uint32_t side_a = 0x801BC03C, side_b = 0x801BC3D8;  // game_state +0x44C and +0x7E8

// The count is byte 4 of an 8-byte record, so item 12 has it at 0x8017E060.
uint32_t count_byte(uint32_t item) { return 0x8017E000 + 8 * item; }

class ItemCounts : public StateTest {
protected:
    uint32_t get(uint32_t item, uint32_t side) { return call(get_count, {item, side}, {}).v0_u32(); }
    testbench::CallResult add(uint32_t item, int32_t change, uint32_t side, std::vector<testbench::GuestRange> allowed) {
        return call(add_count, {item, static_cast<uint32_t>(change), side}, allowed);
    }
};

// `capped` is the expected v0: 98 + 5 = 103 is cut to 99 and returns 1, while 99 + 0 also ends on
// 99 but returns 0.
struct AddCase {
    uint8_t before;
    int32_t change;
    uint8_t after;
    uint32_t capped;
};
class OutsideAFight : public ItemCounts, public ::testing::WithParamInterface<AddCase> {};

TEST_P(OutsideAFight, ChangesTheRecordsCountAndCapsAt99) {
    const AddCase& c = GetParam();
    for (uint32_t side : {0u, 1u, 7u}) {
        mem.write_u8(count_byte(12), c.before);
        mem.write_u8(side_a + 0x337 + 12, 0x55);
        mem.write_u8(side_b + 0x337 + 12, 0x66);
        EXPECT_EQ(add(12, c.change, side, {{count_byte(12), 1}}).v0_u32(), c.capped) << side;
        EXPECT_EQ(mem.u8(count_byte(12)), c.after) << side;
        EXPECT_EQ(get(12, side), c.after) << "the side is ignored";
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, OutsideAFight,
                         ::testing::Values(AddCase{98, 5, 99, 1}, AddCase{99, 0, 99, 0}, AddCase{0, -1, 99, 1},
                                           AddCase{40, 2, 42, 0}, AddCase{50, -7, 43, 0}, AddCase{99, 1, 99, 1}));

TEST_F(ItemCounts, InAFightEachSideHasItsOwnBytesAndBit7IsKept) {
    mem.write_u8(fight_byte, 1);
    mem.write_u8(count_byte(39), 5);
    mem.write_u8(side_a + 0x337 + 39, 0x7F);
    mem.write_u8(side_b + 0x337 + 39, 0x83);
    EXPECT_EQ(get(39, 0), 0x7Fu);
    EXPECT_EQ(get(39, 2), 3u) << "bit 7 masked off; any side but 0 is side B";
    // 0x7F + 1 carries into bit 7, so the stored 0x80 reads back as 0.
    EXPECT_EQ(add(39, 1, 0, {{side_a + 0x337 + 39, 1}}).v0_u32(), 0u);
    EXPECT_EQ(mem.u8(side_a + 0x337 + 39), 0x80);
    EXPECT_EQ(get(39, 0), 0u) << "no cap in a fight";
    // 0x83 - 4 = 0x7F: the change works on the whole stored byte, not on the 3 that get returned.
    EXPECT_EQ(add(39, -4, 1, {{side_b + 0x337 + 39, 1}}).v0_u32(), 0u);
    EXPECT_EQ(mem.u8(side_b + 0x337 + 39), 0x7F);
    EXPECT_EQ(mem.u8(count_byte(39)), 5) << "the records stay";
}

TEST_F(ItemCounts, OnlyFightByteOneChoosesTheFightStore) {
    mem.write_u8(count_byte(3), 17);
    mem.write_u8(side_a + 0x337 + 3, 9);
    mem.write_u8(fight_byte, 2);
    EXPECT_EQ(get(3, 0), 17u);
    mem.write_u8(fight_byte, 1);
    EXPECT_EQ(get(3, 0), 9u);
}

TEST_F(ItemCounts, TheDataWordIsReadThroughTheRecordAlsoInAFight) {
    mem.write_u8(fight_byte, 1);
    // Two reads are needed: the first word of record 7 is a pointer, and the result is the word it
    // points to.
    mem.write_u32(item_records + 8 * 7, 0x80320000);
    mem.write_u32(0x80320000, 0x80321234);
    EXPECT_EQ(call(data_word, {7u}, {}).v0_u32(), 0x80321234u);
}

}  // namespace
}  // namespace state_test
