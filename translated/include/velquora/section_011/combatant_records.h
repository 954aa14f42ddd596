// The combatant records' item counts and action sequences, the 28-byte action
// records, and the static sequence tables of the segment's data. Offsets and
// guest addresses only; the records are read and written through the
// guest-memory helpers.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"

namespace velquora::section11 {

// A combatant record (0x39C bytes; side A at game_state +0x44C, side B at +0x7E8).
namespace combatant {
inline constexpr uint32_t side_a = game_state::address + game_state::combatant_a;
inline constexpr uint32_t side_b = game_state::address + game_state::combatant_b;
inline constexpr uint32_t size = game_state::combatant_size;
inline constexpr uint32_t gauge = 0x06;            // s16: 100 points per sequence step
inline constexpr uint32_t category_locks = 0x2BC;  // s16 x4: negative = that category is locked
inline constexpr uint32_t action_record = 0x2D4;   // u32: the current action's record
inline constexpr uint32_t fighter_class = 0x2D8;   // u8: classes 9 and 10 score links
inline constexpr uint32_t current_action = 0x2D9;  // u8
inline constexpr uint32_t item_counts = 0x337;     // u8 per item: low 7 bits the count, bit 7 a flag
inline constexpr uint32_t position = 0x375;        // u8: index of the current entry
inline constexpr uint32_t last_index = 0x376;      // u8: count - 1; in repeat mode the gauge class
inline constexpr uint32_t repeat = 0x377;          // u8: not 0 = the current action repeats
inline constexpr uint32_t entries = 0x378;         // u8 x6; +0x37D a named sequence's id
inline constexpr uint32_t named_id = 0x37D;        // u8
inline constexpr uint32_t entry_pointer = 0x380;   // u32: the current entry's address
inline constexpr uint8_t item_count_mask = 0x7F;
}  // namespace combatant

// The 28-byte action records, one per action number.
namespace action_record {
inline constexpr uint32_t table = globals::action_records;
inline constexpr uint32_t size = 28;
inline constexpr uint32_t category = 9;   // u8: 0..3
inline constexpr uint32_t family = 26;    // u8
inline constexpr uint32_t address(uint32_t action) { return table + size * action; }
}  // namespace action_record

// The static sequence tables.
namespace sequence_table {
// Basic sequences of length 2..5: two records each, {count, entry[k], spare}.
inline constexpr uint32_t basic_2 = globals::basic_sequences_2;
inline constexpr uint32_t basic_3 = globals::basic_sequences_3;
inline constexpr uint32_t basic_4 = globals::basic_sequences_4;
inline constexpr uint32_t basic_5 = globals::basic_sequences_5;
inline constexpr uint32_t basic_entries = 1;
// Side sequences: 7-byte records {count, entry[5], id}, side A's and side B's.
inline constexpr uint32_t side_a = globals::entry_table_a;
inline constexpr uint32_t side_b = globals::entry_table_b;
inline constexpr uint32_t side_size = 7;
inline constexpr uint32_t side_count = 0;
inline constexpr uint32_t side_entries = 1;
inline constexpr uint32_t side_id = 6;
// Named sequences: 44 records of 7 bytes {id, entry[5], spare}.
inline constexpr uint32_t named = globals::named_sequences;
inline constexpr uint32_t named_size = 7;
inline constexpr uint32_t named_count = 44;
inline constexpr uint32_t named_id = 0;
inline constexpr uint32_t named_entries = 1;
inline constexpr uint32_t named_length = 5;
// One word per action number, and the glyph texts and their buffer.
inline constexpr uint32_t action_words = globals::action_words;
inline constexpr uint32_t glyph_low = globals::sequence_glyph_low;
inline constexpr uint32_t glyph_high = globals::sequence_glyph_high;
inline constexpr uint32_t glyph_buffer = globals::sequence_glyph_buffer;
inline constexpr uint32_t glyph_stride = 6;
inline constexpr uint32_t first_high_glyph = 14;
}  // namespace sequence_table

}  // namespace velquora::section11
