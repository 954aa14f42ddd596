// The roster selection: the fixed slots by the highlighted pak entry, the
// side's available entries in bit order (the flag byte's bits after the
// five bytes), the five-entry list from the fallback, from five available
// entries with a scripted generator, and from the generator's fixed point,
// and type id B from the bits or from the list.
#include "records_fixture.h"
#include "velquora/section_011.h"

namespace records_test {
namespace {

namespace s11 = velquora::section_11;

constexpr uint32_t roster = 0x8017DD7C, roster_table = 0x80183AD0;
constexpr uint32_t side_0_bits = roster + 2, side_1_bits = roster + 8, mode = roster + 0x16;
constexpr uint32_t type_id_b = roster + 0x12, list = roster + 0x18, list_index = roster + 0x22;
constexpr uint32_t pak_1_entries = 0x801BEB84, pak_2_entries = 0x801BEBAC, entry_0 = 0x801BEC05, entry_1 = 0x801BEC01;
constexpr uint32_t slot_type_id = 0x80152980, five_list = 0x80152D4C, update_b = 0x80152F7C;
constexpr uint32_t rng_seed = game_state + 0x2A, rng_scale = 0x8018D530;

class RosterSelection : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        for (uint32_t h = 0; h < 48; ++h) mem.write_u16(roster_table + 12 * h, static_cast<uint16_t>(500 + 7 * h));
        mem.write_bytes(side_0_bits, std::vector<uint8_t>(12, 0));
        mem.write_u8(mode, 0);
    }
    uint32_t type_id(uint32_t side, uint32_t slot) {
        return static_cast<uint32_t>(testbench::call_guest(rdram(), &ctx, slot_type_id, {side, slot}).v0);
    }
    std::vector<uint16_t> the_list() const {
        std::vector<uint16_t> out;
        for (uint32_t k = 0; k < 5; ++k) out.push_back(mem.u16(list + 2 * k));
        return out;
    }
};

struct FixedCase {
    uint32_t side;
    uint8_t used, byte6;
    uint32_t slot0, slot1;
};
class RosterFixedSlots : public RosterSelection, public ::testing::WithParamInterface<FixedCase> {};
TEST_P(RosterFixedSlots, TheHighlightedEntrysByte6ChoosesThePair) {
    const auto& c = GetParam();
    const bool first = (c.side & 0xFF) == 0;  // only the low byte names the side
    const uint32_t entries = first ? pak_1_entries : pak_2_entries;
    mem.write_u8(first ? entry_0 : entry_1, 2);
    mem.write_u8(entries + 16, c.used);
    mem.write_u8(entries + 16 + 6, c.byte6);
    EXPECT_EQ(type_id(c.side, 0), c.slot0);
    EXPECT_EQ(type_id(c.side, 1), c.slot1);
}
INSTANTIATE_TEST_SUITE_P(Roster, RosterFixedSlots,
                         ::testing::Values(FixedCase{0, 1, 2, 284, 283}, FixedCase{0, 1, 3, 41, 43},
                                           FixedCase{0, 0, 9, 284, 283}, FixedCase{1, 1, 0, 284, 283},
                                           FixedCase{1, 1, 200, 41, 43}, FixedCase{0x100, 1, 3, 41, 43}));

TEST_F(RosterSelection, TheSlotsPastTheFixedOnesWalkTheSidesSetBits) {
    mem.write_u8(side_0_bits + 0, 1 << 5);
    mem.write_u8(side_0_bits + 1, 1 << 1);  // bit 9
    EXPECT_EQ(type_id(0, 2), 500u + 7 * 5);
    EXPECT_EQ(type_id(0, 3), 500u + 7 * 9);
    // Side 1: bit 39 and the flag byte's bit 1 (entry 41).
    mem.write_u8(side_1_bits + 4, 0x80);
    mem.write_u8(side_1_bits + 5, 0x02);
    EXPECT_EQ(type_id(1, 2), 500u + 7 * 39);
    EXPECT_EQ(type_id(1, 3), 500u + 7 * 41);
    EXPECT_EQ(type_id(1, 4), 500u) << "past the set bits: entry 0's id";
    EXPECT_EQ(type_id(0, 200), 500u);
}

TEST_F(RosterSelection, FourAvailableEntriesGiveTheFixedList) {
    mem.write_u8(side_0_bits, 0x0F);  // count 6: four to draw from
    testbench::PatchedEntryFake rng(0x8012C6B4, s11::rng_next);
    testbench::call_guest(rdram(), &ctx, five_list, {});
    EXPECT_EQ(the_list(), (std::vector<uint16_t>{81, 82, 80, 83, 249}));
    EXPECT_TRUE(rng.calls().empty());
}

TEST_F(RosterSelection, FiveAvailableEntriesAreListedInAscendingSlotOrder) {
    mem.write_bytes(side_0_bits, {0x1F, 0, 0, 0, 0, 0});  // bits 0..4: slots 2..6
    testbench::PatchedEntryFake rng(0x8012C6B4, s11::rng_next);
    rng.script_returns({4, 4, 0, 4, 2, 0, 3, 1});  // repeats are drawn again
    testbench::call_guest(rdram(), &ctx, five_list, {});
    EXPECT_EQ(rng.calls().size(), 8u);
    EXPECT_EQ(rng.calls()[0].a0, 5u);
    EXPECT_EQ(the_list(), (std::vector<uint16_t>{500, 507, 514, 521, 528}));
}

TEST_F(RosterSelection, AGeneratorOnItsFixedPointStillCompletesTheList) {
    mem.write_bytes(side_0_bits, {0xFF, 0x03, 0, 0, 0, 0});  // ten available: slots 2..11
    mem.write_u16(rng_seed, 3810);                            // (23 x 3810 + 2345) mod 4535 = 3810
    mem.write_f64(rng_scale, 1.0 / 4535.0);
    testbench::call_guest(rdram(), &ctx, five_list, {});
    EXPECT_EQ(mem.u16(rng_seed), 3810);
    // Every draw gives trunc(10 x 3810 / 4535) + 2 = 10; the others are the lowest unused slots 2, 3, 4, 5.
    EXPECT_EQ(the_list(), (std::vector<uint16_t>{500, 507, 514, 521, 500 + 7 * 8}));
}

TEST_F(RosterSelection, TypeIdBComesFromTheBitsInMode2AndFromTheListOtherwise) {
    for (uint32_t k = 0; k < 5; ++k) mem.write_u16(list + 2 * k, static_cast<uint16_t>(0x700 + k));
    mem.write_u8(list_index, 3);
    testbench::call_guest(rdram(), &ctx, update_b, {});
    EXPECT_EQ(mem.u16(type_id_b), 0x703);

    testbench::call_guest(rdram(), &ctx, 0x80152CF8, {uint32_t{1}});  // set_roster_mode(1)
    ASSERT_EQ(mem.u8(mode), 2);
    testbench::call_guest(rdram(), &ctx, update_b, {});
    EXPECT_EQ(mem.u16(type_id_b), 500u) << "no available entry: entry 0's id";
    mem.write_bytes(side_0_bits, {0x00, 0x30, 0, 0, 0, 0});  // bits 12 and 13
    mem.write_u8(list_index, 1);
    testbench::call_guest(rdram(), &ctx, update_b, {});
    EXPECT_EQ(mem.u16(type_id_b), 500u + 7 * 13) << "slot index + 2";
    mem.write_u8(list_index, 0xFF);  // -1: slot 1
    testbench::call_guest(rdram(), &ctx, update_b, {});
    EXPECT_EQ(mem.u16(type_id_b), 283u);
}

}  // namespace
}  // namespace records_test
