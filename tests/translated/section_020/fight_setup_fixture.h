// The saved records a fight is set up from and ends into: the two saved
// combatant records (158 bytes each) with every byte its own pattern, the
// two saved move lists, the bonus levels and the seen-opponent bits; and the
// stand-ins of section 156 that the set-up and the results call.
#pragma once

#include <memory>

#include "fight_rules_fixture.h"
#include "velquora/section_156.h"

namespace fight_test {

inline constexpr uint32_t saved_record = 0x8017DC40, saved_record_other = 0x8017DCDE, saved_record_size = 158;
inline constexpr uint32_t saved_moves = 0x80183CE0, saved_moves_other = 0x80183EE4, move_entries = 86;
inline constexpr uint32_t reward_gate = 0x8017DD92, bonus_levels = 0x8017DDA4, seen_bits = 0x8017DD7E;
inline constexpr uint32_t item_records = 0x8017DFFC;
inline constexpr uint32_t opponent_table = 0x8023C940, opponent_entry_size = 160, opponent_entries = 42;
inline constexpr uint32_t opponent_entry(uint32_t i) { return opponent_table + opponent_entry_size * i; }
inline constexpr uint32_t initial_timers = 0x8023E300, default_move = 0x8023E314;

class FightSetupTest : public FightRulesTest {
protected:
    void SetUp() override {
        FightRulesTest::SetUp();
        item_counts = std::make_unique<testbench::PatchedEntryFake>(0x80379410, velquora::section_156::copy_item_counts);
        level_table = std::make_unique<testbench::PatchedEntryFake>(0x80378F64, velquora::section_156::load_stat_thresholds);
        unsuitable = std::make_unique<testbench::PatchedEntryFake>(0x80379230, velquora::section_156::reward_item_unsuitable);
        progress = std::make_unique<testbench::PatchedEntryFake>(0x80378CF0, velquora::section_156::raise_action_mastery);
    }
    void TearDown() override {
        item_counts.reset();
        level_table.reset();
        unsuitable.reset();
        progress.reset();
        FightRulesTest::TearDown();
    }
    // Byte i of a saved record is `seed` + i, so every field reads differently.
    void pattern_saved_record(uint32_t at, uint8_t seed) {
        for (uint32_t i = 0; i < saved_record_size; ++i) mem.write_u8(at + i, static_cast<uint8_t>(seed + i));
    }
    // Saved move entry k of a list: {kind, byte 1, value, uses, byte 5}.
    void write_saved_move(uint32_t list, uint32_t k, uint8_t kind, int16_t value, uint8_t uses = 0, uint8_t b1 = 0,
                          uint8_t b5 = 0) {
        const uint32_t at = list + 6 * k;
        mem.write_u8(at, kind);
        mem.write_u8(at + 1, b1);
        mem.write_u16(at + 2, static_cast<uint16_t>(value));
        mem.write_u8(at + 4, uses);
        mem.write_u8(at + 5, b5);
    }

    std::unique_ptr<testbench::RecordingFake> item_counts, level_table, unsuitable, progress;
};

}  // namespace fight_test
