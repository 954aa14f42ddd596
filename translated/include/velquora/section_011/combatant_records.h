// The combatant records' item counts, action sequences and fight-rule fields, the 28-byte action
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

// The fight rules' fields: derived stats, status slots, gauges, the exchange.
inline constexpr uint32_t max_health = 0x00;           // s16: also the 100 % base of the status refill
inline constexpr uint32_t health = 0x02;               // s16
inline constexpr uint32_t gauge_max = 0x04;            // s16: first gauge maximum, a multiple of 100
inline constexpr uint32_t second_gauge_max = 0x08;     // s16
inline constexpr uint32_t second_gauge = 0x0A;         // s16
inline constexpr uint32_t speed = 0x10;                // f32: effective speed
inline constexpr uint32_t slot_scaled = 0x18;          // f32: scaled by status slots 2 and 3
inline constexpr uint32_t base_speed = 0x20;           // f32
inline constexpr uint32_t slot_saved = 0x24;           // f32: +0x18 unscaled while slot 2 or 3 runs; 0.0 none
inline constexpr uint32_t drain_counter = 0x2C;        // u8
inline constexpr uint32_t cycle_bias = 0x2D;           // s8
inline constexpr uint32_t status = 0x30;               // u32 (byte +0x30 its top byte)
inline constexpr uint32_t state_word = 0x38;           // u32: stance index 23-25, hold 29-30, slow 31
inline constexpr uint32_t shown_value = 0x40;          // u16
inline constexpr uint32_t second_deduction = 0x42;     // s16
inline constexpr uint32_t limited_gauge = 0x44;        // s16
inline constexpr uint32_t second_gauge_cap = 0x4A;     // s16
inline constexpr uint32_t attack_stat = 0x4E;          // s16: effective
inline constexpr uint32_t defence_stat = 0x50;         // s16: effective
inline constexpr uint32_t contest_stat = 0x52;         // s16
inline constexpr uint32_t agility = 0x54;              // s16
inline constexpr uint32_t setup_bias = 0x56;           // s16: bits 8-13 the contest bonus
inline constexpr uint32_t base_attack = 0x58;          // u16
inline constexpr uint32_t base_defence = 0x5A;         // u16
inline constexpr uint32_t gauge_step = 0x5E;           // s16
inline constexpr uint32_t second_step = 0x60;          // s16
inline constexpr uint32_t gauge_rate = 0x62;           // u16
inline constexpr uint32_t second_rate = 0x64;          // u16, tenths
inline constexpr uint32_t gauge_accumulator = 0x66;    // u16
inline constexpr uint32_t second_accumulator = 0x68;   // u16, tenths
inline constexpr uint32_t part_levels = 0x82;          // u16 x6
inline constexpr uint32_t slot_weights = 0x8E;         // u16 x6
inline constexpr uint32_t attack_value = 0x9A;         // u16: last attack value, or last damage taken
inline constexpr uint32_t defence_value = 0x9C;        // u16
inline constexpr uint32_t weakening = 0x9E;            // u16: timed weakening countdown
inline constexpr uint32_t quickening = 0xA0;           // u16
inline constexpr uint32_t shown_base = 0xA4;           // u8
inline constexpr uint32_t modifier_flags = 0xA6;       // u8
inline constexpr uint32_t moves = 0xA8;                // 6-byte move entries {u8 kind, u8, s16 value, u8 uses, u8}
inline constexpr uint32_t move_size = 6, move_kind = 0, move_value = 2, move_uses = 4;
inline constexpr uint32_t slot_timers = 0x2AC;         // s16 x6
inline constexpr uint32_t slot_buildups = 0x2B8;       // s16 x6
inline constexpr uint32_t slot_counters = 0x2C4;       // s16 x6
inline constexpr uint32_t effect_flag = 0x2DA;         // u8
inline constexpr uint32_t response_flag = 0x2DB;       // u8
inline constexpr uint32_t boost_flag = 0x2DD;          // u8
inline constexpr uint32_t effect_count = 0x2DF;        // u8
inline constexpr uint32_t hit_kinds = 0x2E0;           // u8 x8
inline constexpr uint32_t resolution_phase = 0x2E8;    // u8: 2 waiting, 3 resolved
inline constexpr uint32_t effect_bits = 0x2F0;         // u8
inline constexpr uint32_t readiness = 0x2F1;           // u8
inline constexpr uint32_t damage_factor = 0x2F4;       // f32
inline constexpr uint32_t severity = 0x2F8;            // u8
inline constexpr uint32_t pending = 0x2FA;             // u8
inline constexpr uint32_t gauge_copy = 0x300;          // s16
inline constexpr uint32_t second_gauge_copy = 0x302;   // s16
inline constexpr uint32_t timed_hits = 0x304;          // u8
inline constexpr uint32_t strong_hits = 0x30C;         // u8
inline constexpr uint32_t full_gauge_frames = 0x30E;   // u16
inline constexpr uint32_t facing_arc = 0x310;          // s16, 13-bit units
inline constexpr uint32_t spent_share = 0x312;         // s16, per cent
inline constexpr uint32_t opponent_entry = 0x334;      // u32: bytes +0x5B..+0x65 the resistance block
inline constexpr uint32_t status_timer = 0x396;        // u8
inline constexpr uint32_t weak_slots = 0x397;          // u8
inline constexpr uint32_t gauge_pause = 0x398;         // u8
inline constexpr uint32_t response_factor = 0x399;     // u8, per cent
inline constexpr uint32_t slot_count = 6;
}  // namespace combatant

// The 28-byte action records, one per action number.
namespace action_record {
inline constexpr uint32_t table = globals::action_records;
inline constexpr uint32_t size = 28;
inline constexpr uint32_t category = 9;   // u8: 0..3; the fight rules' action group 0..11
inline constexpr uint32_t family = 26;    // u8
// The bytes the fight rules read.
inline constexpr uint32_t score_bonus = 0x04;     // u8
inline constexpr uint32_t status_share = 0x05;    // u8: per cent of the damage passed to the status slots
inline constexpr uint32_t second_cost = 0x06;     // u8
inline constexpr uint32_t base_power = 0x07;      // u8
inline constexpr uint32_t drain_power = 0x08;     // u8
inline constexpr uint32_t move_index = 0x0A;      // u8
inline constexpr uint32_t hit_mask = 0x0B;        // u8
inline constexpr uint32_t effect_flags = 0x0C;    // u8
inline constexpr uint32_t bonus_scale = 0x0D;     // u8
inline constexpr uint32_t bonus_threshold = 0x0E; // u8
inline constexpr uint32_t bonus_curve = 0x11;     // u8: 0..4
inline constexpr uint32_t stance_bonus = 0x15;    // s8 x3, by the stance index
inline constexpr uint32_t counter_action = 0x1A;  // u8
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
