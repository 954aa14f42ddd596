// The game's progress records in the second segment's data: the two side
// records, the roster record, the running counters, the 7-byte tables A and
// B, the 6-byte tables C and D with the entry flags, the item counts, and the
// templates of a new game and of the stocked set. Addresses and offsets only;
// the records are read and written through the guest-memory helpers.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11::progress {

// A side record: 158 bytes per side, side 1 right after side 0.
namespace side_record {
inline constexpr uint32_t side_0 = globals::autosave_bulk;
inline constexpr uint32_t side_1 = globals::side_record_1;
inline constexpr uint32_t size = 0x9E;
inline constexpr uint32_t gauge_maximum = 0x00;  // u16
inline constexpr uint32_t gauge_value = 0x02;    // u16: non-zero lets door surfaces report the door
inline constexpr uint32_t half_48 = 0x48;        // u16: its low byte is byte_49
inline constexpr uint32_t byte_49 = 0x49;        // u8
inline constexpr uint32_t total_88 = 0x88;       // u8, a save adds counter +2
inline constexpr uint32_t total_89 = 0x89;       // u8, a save adds counter +3
inline constexpr uint32_t total_8a = 0x8A;       // u16, a save adds counter +4
inline constexpr uint32_t total_9c = 0x9C;       // u16, a save adds counter +0
inline constexpr uint32_t defaults = globals::side_record_defaults;
inline constexpr uint32_t stocked = globals::stocked_side_record;
}  // namespace side_record

// The roster record: both sides' counts, roster bits and flag bytes, the
// type ids, the roster mode and the five-entry list.
namespace roster_record {
inline constexpr uint32_t address = globals::roster_record;
inline constexpr uint32_t size = 0x28;
inline constexpr uint32_t counts = 0x00;       // u8 per side, read capped at 99
inline constexpr uint32_t side_0_bits = 0x02;  // 5 bytes: bit k of byte j = entry 8j + k
inline constexpr uint32_t side_1_bits = 0x08;
inline constexpr uint32_t bit_bytes = 5;
inline constexpr uint32_t flag_byte = 5;       // after a side's bit bytes: entries 40 + k
inline constexpr uint32_t counters = 0x0E;     // s8 per side
inline constexpr uint32_t type_id_a = 0x10;    // u16
inline constexpr uint32_t type_id_b = 0x12;    // u16
inline constexpr uint32_t roster_mode = 0x16;  // u8: the argument plus 1
inline constexpr uint32_t byte_17 = 0x17;      // u8
inline constexpr uint32_t five_entry_list = 0x18;  // u16 x5
inline constexpr uint32_t list_index = 0x22;   // u8
inline constexpr uint32_t defaults = globals::roster_defaults;
inline constexpr uint32_t stocked = globals::stocked_roster;
}  // namespace roster_record

// The running counters (6 bytes) that a save folds into side record 0.
namespace counters {
inline constexpr uint32_t address = globals::progress_counters;
inline constexpr uint32_t size = 6;
inline constexpr uint32_t step_9c = 0;  // u16
inline constexpr uint32_t step_88 = 2;  // u8
inline constexpr uint32_t step_89 = 3;  // u8
inline constexpr uint32_t step_8a = 4;  // u16
inline constexpr uint32_t defaults = globals::progress_counters_defaults;
inline constexpr uint32_t reset_value = globals::progress_counters_reset;
}  // namespace counters

// Tables A (side 0) and B (side 1): three 7-byte entries each.
namespace entry7 {
inline constexpr uint32_t table_a = globals::entry_table_a;
inline constexpr uint32_t table_b = globals::entry_table_b;
inline constexpr uint32_t entry_size = 7;
inline constexpr uint32_t entries = 3;
inline constexpr uint32_t table_size = entry_size * entries;
inline constexpr uint32_t defaults = globals::entry7_defaults;
inline constexpr uint32_t stocked = globals::stocked_entry7;
}  // namespace entry7

// Tables C (side 0) and D (side 1): 86 6-byte entries each; a save keeps
// bytes +0, +3 (the low byte of the halfword +2) and +4 of each.
namespace entry6 {
inline constexpr uint32_t table_c = globals::autosave_records;
inline constexpr uint32_t table_d = globals::entry_table_d;
inline constexpr uint32_t flags = globals::entry_flags;  // one byte per entry of C
inline constexpr uint32_t entry_size = 6;
inline constexpr uint32_t entries = 86;
inline constexpr uint32_t byte_0 = 0;   // u8
inline constexpr uint32_t value_2 = 2;  // u16
inline constexpr uint32_t byte_4 = 4;   // u8
inline constexpr uint32_t defaults = globals::entry6_defaults;
inline constexpr uint32_t stocked = globals::stocked_entry6;
}  // namespace entry6

// The item records: 8 bytes per item id, the count byte at +4.
namespace items {
inline constexpr uint32_t records = globals::item_records;
inline constexpr uint32_t stride = 8;
inline constexpr uint32_t count = 4;
inline constexpr uint32_t last_id = 45;
inline constexpr uint32_t count_of(uint32_t id) { return records + stride * id + count; }
}  // namespace items

// The roster table: 12 bytes per roster entry h (roster bit h).
namespace roster_table {
inline constexpr uint32_t address = globals::roster_table;
inline constexpr uint32_t stride = 12;
inline constexpr uint32_t type_id = 0;  // u16
inline constexpr uint32_t word = 4;     // u32
inline constexpr uint32_t value = 8;    // u16
}  // namespace roster_table

}  // namespace velquora::section11::progress
