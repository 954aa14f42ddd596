// A fight from its set-up to its end on the real routines: the fight's
// set-up (the player from the saved record, the opponent from its table
// entry, the stats raised by the bonus levels, both fighting styles); then
// the fight's counters as the exchanges left them, the grade and the bonus
// award; then the end, played by its driver: the item reward dropped at the
// fight task's position, the rank, and the results committed into the saved
// records.
#include <memory>

#include "fight_drivers.h"
#include "fight_setup_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"

namespace {

using namespace fight_test;
constexpr uint32_t grade = 0x80232A80, award = 0x802329F8;
constexpr uint32_t fight_task = task_a;

class FightSetupScenario : public FightSetupTest {
protected:
    void SetUp() override {
        FightSetupTest::SetUp();
        for (uint32_t i = 0; i < saved_record_size; ++i) mem.write_u8(saved_record + i, 0);
        const std::pair<uint32_t, uint16_t> saved[] = {{0x00, 300}, {0x02, 200}, {0x08, 400}, {0x0E, 2},  {0x40, 100},
                                                       {0x42, 80},  {0x44, 20},  {0x46, 30},  {0x48, 20}, {0x56, 40}};
        for (const auto& [o, v] : saved) mem.write_u16(saved_record + o, v);
        mem.write_u8(saved_record + 0x88, 1);
        mem.write_u8(bonus_levels + 2, 1);
        mem.write_u8(bonus_levels + 3, 0);
        mem.write_f64(0x8023FCD8, 0.25);
        mem.write_f64(0x8023FCE0, 0.5);
        for (uint32_t k = 0; k < 2 * move_entries; ++k) write_saved_move(saved_moves, k, 0, 0, k == 3 ? 40 : 0);
        for (uint32_t k = 0; k < 6; ++k) write_saved_move(saved_moves, k, 1, 20, k == 3 ? 40 : 0);  // 120 in group 1
        mem.write_f64(0x8023FA20, 2.0);
        // The opponent: entry 3 of a table whose entries 0..40 name types 100..140, then type 46 at entry 3.
        for (uint32_t i = 0; i + 1 < opponent_entries; ++i) {
            const uint32_t e = opponent_entry(i);
            for (uint32_t b = 0; b < opponent_entry_size; ++b) mem.write_u8(e + b, 0);
            for (uint32_t o : {0x0Cu, 0x10u, 0x14u, 0x18u, 0x1Cu, 0x20u}) mem.write_u16(e + o, 9999);
            for (uint32_t o : {0x0Eu, 0x12u}) mem.write_u8(e + o, 100);
            mem.write_u16(e + 0x1E, 100);
            mem.write_u8(e + 0x24, 9);
            for (uint32_t k = 0; k < 6; ++k) {
                mem.write_u8(e + 0x27 + k, 99);
                mem.write_u8(e + 0x33 + k, 99);
            }
            for (uint32_t y = 0; y < 29; ++y) mem.write_u8(e + 0x66 + y, 87);
            mem.write_u16(e + 0x4E, static_cast<uint16_t>(i == 3 ? 46 : 100 + i));
        }
        mem.write_u8(opponent_entry(3) + 0x66 + 17, 40);  // slot 17: move 40 at 150
        mem.write_u8(opponent_entry(3) + 0x83 + 17, 150);
        mem.write_u8(opponent_entry(3) + 0x66 + 0, 2);    // slot 0: move 2 at 10
        mem.write_u8(opponent_entry(3) + 0x83 + 0, 10);
        mem.write_u16(task_a + 0x36, 41);
        mem.write_u16(task_b + 0x36, 46);
        mem.write_f32(fight_task + 0xA0, 12.5f);
        mem.write_f32(fight_task + 0xA4, -4.0f);
        mem.write_f32(fight_task + 0xA8, 96.0f);
        mem.write_u16(fight_task + 0xAC, 0x0123);
    }
};

TEST_F(FightSetupScenario, FromTheSavedRecordThroughTheFightToItsEnd) {
    const FightDrivers drivers;
    call(0x8021B560, {});  // fight_setup
    // The player: from the saved record, attack raised by (1 + 0.25 x 2).
    EXPECT_EQ(s16(record_a + 0x02), 200);
    EXPECT_EQ(mem.u16(record_a + 0x4E), 150);
    EXPECT_EQ(mem.u16(record_a + 0x50), 80);
    EXPECT_EQ(s16(record_a + 0x2B8), 120);  // counter 40 of 300
    EXPECT_EQ(mem.u8(fighter_model_a + 0x75), 3);
    // The opponent: entry 3, the player's values at 100 %, defence from attack.
    EXPECT_EQ(mem.u8(record_b + 0x395), 3);
    EXPECT_EQ(s16(record_b + 0x00), 300);
    EXPECT_EQ(s16(record_b + 0x02), 300);
    EXPECT_EQ(mem.u16(record_b + 0x4E), 80);
    EXPECT_EQ(mem.u16(record_b + 0x50), 100);
    EXPECT_EQ(mem.u8(record_b + 0xA8 + 6 * 40), 1);
    EXPECT_EQ(mem.u8(record_b + 0x38B), 1);
    EXPECT_EQ(mem.u8(opponent_slot + 0x75), 2) << "150 of 160 in the third group";
    ASSERT_EQ(item_counts->calls().size(), 1u);

    // The exchanges leave their counters: 12 attempts and 6 successes against 2.
    mem.write_u8(record_a + 0x2FC, 12);
    mem.write_u8(record_a + 0x2FD, 6);
    mem.write_u8(record_a + 0x30C, 10);
    mem.write_u8(record_b + 0x2FC, 2);
    mem.write_u16(record_a + 0x02, 140);
    EXPECT_EQ(call(grade, {}).v0_u32(), 0u) << "300 / 12 + 70 = 95";
    call(award, {});

    testbench::PatchedEntryFake draw(0x8022B640, velquora::section_20::rng_next_u16);
    draw.script_returns({}, 9);  // item 10
    testbench::PatchedEntryFake place(0x8014ADB4, velquora::section_11::add_live_placement);
    testbench::PatchedEntryFake mark(0x8014B36C, velquora::section_11::mark_placement_10);
    place.script_returns({}, 7);
    EXPECT_EQ(drivers.end(rdram(), &ctx, fight_task), 0u) << "dropped, not counted";
    ASSERT_EQ(place.calls().size(), 1u);
    EXPECT_EQ(place.calls()[0].f12, 12.5f);
    EXPECT_EQ(place.calls()[0].f14, -4.0f);
    EXPECT_EQ(place.calls()[0].a2, std::bit_cast<uint32_t>(96.0f));
    EXPECT_EQ(place.calls()[0].a3, 0x0123u);
    EXPECT_EQ(place.calls()[0].stack[1], 10u);
    ASSERT_EQ(mark.calls().size(), 1u);
    EXPECT_EQ(mark.calls()[0].a0, 7u);
    EXPECT_EQ(mem.u8(record_a + 0x337 + 10), 0);

    // The saved records at the end.
    EXPECT_EQ(mem.u16(saved_record + 0x02), 140);
    EXPECT_EQ(mem.u16(saved_record + 0x0E), 3) << "rank from 20";
    EXPECT_EQ(mem.u16(saved_record + 0x66), 12);
    EXPECT_EQ(mem.u16(saved_record + 0x82), 6);
    EXPECT_EQ(mem.u8(saved_record + 0x86), 50);
    EXPECT_EQ(mem.u16(saved_record + 0x74), 2);
    EXPECT_EQ(mem.u8(saved_record + 0x87), 0);
    EXPECT_EQ(mem.u16(saved_record + 0x8E), 1) << "one grade 0";
    EXPECT_EQ(mem.u8(bonus_levels + 2), 2) << "ten attempts ahead";
    EXPECT_EQ(mem.u8(bonus_levels + 3), 0);
    EXPECT_EQ(mem.u8(seen_bits + 0), 0x08) << "opponent 3 met";
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(mem.u16(saved_moves + 6 * k + 2), 20u);
    EXPECT_EQ(mem.u8(saved_moves + 6 * 3 + 4), 40) << "the saved use counter is left alone";
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(mem.u8(saved_record + 0x56 + i), mem.u8(record_a + 0x2C4 + i));
    ASSERT_EQ(item_counts->calls().size(), 2u);
    EXPECT_EQ(item_counts->calls()[1].a1, 0u);
}

}  // namespace
