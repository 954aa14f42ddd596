// The fight's set-up on the real set-up routines: in the two-player modes 10
// and 11 both records come from the two saved records, in every other mode
// the other record is the opponent built from its table entry; both records
// then take their own set-up bias, the current one the bonus levels' raise,
// and both tasks their fighting style.
#include <ostream>

#include "fight_setup_fixture.h"

namespace {

using namespace fight_test;
constexpr uint32_t fight_setup = 0x8021B560;

class FightSetup : public FightSetupTest {
protected:
    void SetUp() override {
        FightSetupTest::SetUp();
        for (uint32_t i = 0; i < saved_record_size; ++i) {
            mem.write_u8(saved_record + i, 0);
            mem.write_u8(saved_record_other + i, 0);
        }
        mem.write_u16(saved_record + 0x00, 300);
        mem.write_u16(saved_record + 0x02, 250);
        mem.write_u16(saved_record + 0x40, 100);  // attack
        mem.write_u16(saved_record_other + 0x00, 420);
        mem.write_u16(saved_record_other + 0x02, 10);
        mem.write_u16(saved_record_other + 0x40, 70);
        // The bonus levels raise the current attack by 0.25 x (0 + 2): 100 -> 150.
        mem.write_u8(bonus_levels + 2, 2);
        mem.write_u8(bonus_levels + 3, 0);
        mem.write_f64(0x8023FCD8, 0.25);
        mem.write_f64(0x8023FCE0, 0.5);
        // Moves: the current side's in group 1 (style 3), the second saved list's in group 2 (style 1).
        for (uint32_t k = 0; k < 2 * move_entries; ++k) write_saved_move(saved_moves, k, 0, 0);
        for (uint32_t k = 0; k < 6; ++k) write_saved_move(saved_moves, k, 1, 20);
        for (uint32_t k = 14; k < 20; ++k) write_saved_move(saved_moves_other, k, 1, 20);
        // The opponent table: every entry names type 100 but entry 5, which names the opponent's type 46.
        for (uint32_t i = 0; i + 1 < opponent_entries; ++i) {
            for (uint32_t b = 0; b < opponent_entry_size; ++b) mem.write_u8(opponent_entry(i) + b, 0);
            mem.write_u16(opponent_entry(i) + 0x4E, static_cast<uint16_t>(i == 5 ? 46 : 100));
            for (uint32_t y = 0; y < 29; ++y) mem.write_u8(opponent_entry(i) + 0x66 + y, 87);
        }
        mem.write_u8(opponent_entry(5) + 0x66, 40);  // the opponent's one move: 40 at 150, group 3 (style 2)
        mem.write_u8(opponent_entry(5) + 0x83, 150);
        mem.write_u16(task_a + 0x36, 41);
        mem.write_u16(task_b + 0x36, 46);
        for (uint32_t model : {fighter_model_a, opponent_slot}) mem.write_u8(model + 0x75, 0xEE);
        // Frame 16: the set-up bias takes the sine of a quarter turn (current
        // record, amplitude 40) and of three quarters (other record, 60).
        set_frame(16);
    }
};

// {game mode, the other record from the second saved record}
struct ModeCase { uint16_t mode; bool two_saved; };
std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << "mode " << c.mode; }
class FightSetupModes : public FightSetup, public testing::WithParamInterface<ModeCase> {};
TEST_P(FightSetupModes, FillsBothRecordsThenTheirBiasesTheBonusRaiseAndTheStyles) {
    const ModeCase c = GetParam();
    set_mode(c.mode);
    call(fight_setup, {});

    // The current record: from the first saved record (full in the two-player modes).
    EXPECT_EQ(s16(record_a + 0x00), 300);
    EXPECT_EQ(s16(record_a + 0x02), c.two_saved ? 300 : 250);
    EXPECT_EQ(mem.u16(record_a + 0x4E), 150) << "raised once, after the filling";
    EXPECT_EQ(mem.u16(record_a + 0x58), 100);
    // The other record.
    if (c.two_saved) {
        EXPECT_EQ(s16(record_b + 0x00), 420);
        EXPECT_EQ(s16(record_b + 0x02), 420);
        EXPECT_EQ(mem.u16(record_b + 0x58), 70);
        EXPECT_EQ(mem.u32(record_b + 0x334), 0u) << "no opponent entry";
        EXPECT_EQ(item_counts->calls().size(), 2u) << "each record's item counts";
    } else {
        EXPECT_EQ(mem.u32(record_b + 0x334), opponent_entry(5)) << "the entry of the opponent's type";
        EXPECT_EQ(mem.u8(record_b + 0x395), 5);
        EXPECT_EQ(item_counts->calls().size(), 1u) << "the current record's item counts only";
    }
    // Each record's own bias, after the other record is filled.
    EXPECT_EQ(s16(record_a + 0x56), 40);
    EXPECT_EQ(s16(record_b + 0x56), -60);
    // Both tasks' styles, from the moves now in the records.
    EXPECT_EQ(mem.u8(fighter_model_a + 0x75), 3);
    EXPECT_EQ(mem.u8(opponent_slot + 0x75), c.two_saved ? 1 : 2);
}
INSTANTIATE_TEST_SUITE_P(Modes, FightSetupModes, testing::Values(
    ModeCase{10, true}, ModeCase{11, true}, ModeCase{0, false}, ModeCase{5, false}, ModeCase{9, false},
    ModeCase{12, false}));

}  // namespace
