// The actors of a scene or a fight: the 20 fixed actor records (a task's
// model record) with their in-use bytes, the actor type table, and the actor
// task's work-area fields. Offsets and addresses only; the records live in
// guest memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11 {

// actor_record: 224 bytes, slot i at actor_records + 224 * i.
namespace actor_record {
inline constexpr uint32_t table = globals::actor_records;
inline constexpr uint32_t in_use = globals::actor_slot_in_use;  // u8 x20
inline constexpr uint32_t slot_count = 20;
inline constexpr uint32_t size = 224;
inline constexpr uint32_t no_slot = 255;

inline constexpr uint32_t part_table = 0x04;     // u32: part display-list indexes
inline constexpr uint32_t part_count = 0x0C;     // u16
inline constexpr uint32_t type_id = 0x0E;        // u16: the full id given to creation
inline constexpr uint32_t point_entry = 0x10;    // u32: bank entry of the point array
inline constexpr uint32_t float_entry = 0x14;    // u32: bank entry of the per-part floats, 0xFFFF none
inline constexpr uint32_t model_mode = 0x18;     // u16
inline constexpr uint32_t sound_group = 0x1A;    // u16
inline constexpr uint32_t root_values = 0x1C;    // 3 words: the root part's part values
inline constexpr uint32_t side_kind = 0x74;      // u8
inline constexpr uint32_t character = 0x75;      // u8
inline constexpr uint32_t fade_state = 0x9C;     // u8
inline constexpr uint32_t face_mode = 0x9D;      // u8
inline constexpr uint32_t face_timer = 0x9E;     // u16
inline constexpr uint32_t speech_timer = 0xA0;   // u16

inline constexpr uint32_t slot_address(uint32_t slot) { return table + size * slot; }
}  // namespace actor_record

// actor_type_record: 32 bytes from actor_type_table, ended by a type id of 0xFFFF.
namespace actor_type {
inline constexpr uint32_t table = globals::actor_type_table;
inline constexpr uint32_t size = 32;
inline constexpr uint16_t end_mark = 0xFFFF;

inline constexpr uint32_t part_table = 0x00;     // u32
inline constexpr uint32_t type_id = 0x04;        // u16
inline constexpr uint32_t character = 0x06;      // u16
inline constexpr uint32_t point_entry = 0x08;    // u32
inline constexpr uint32_t float_entry = 0x0C;    // u32
inline constexpr uint32_t part_count = 0x10;     // u8
inline constexpr uint32_t part_flag_kind = 0x11; // u8: 1 part flag 6, 2 part flags 19 and 6
inline constexpr uint32_t face_record = 0x14;    // u32, 0 none
inline constexpr uint32_t part_values = 0x18;    // u32: three words
inline constexpr uint32_t sound_group = 0x1C;    // u16

inline constexpr uint32_t record_address(uint32_t index) { return table + size * index; }
}  // namespace actor_type

// The actor task's work-area fields.
namespace actor_task {
inline constexpr uint32_t work_flags = 0x2C;     // u32
inline constexpr uint32_t type_id = 0x36;        // u16: low 12 bits of the id
inline constexpr uint32_t byte_3e = 0x3E;        // u8
inline constexpr uint32_t byte_3f = 0x3F;        // u8
inline constexpr uint32_t part_sizes = 0x4C;     // u8 x3
inline constexpr uint32_t byte_4f = 0x4F;        // u8
inline constexpr uint32_t part_mask = 0x54;      // u32
inline constexpr uint32_t record = 0x5C;         // u32: the actor record
inline constexpr uint32_t slot = 0x60;           // u8
inline constexpr uint32_t creation_flags = 0x61; // u8
inline constexpr uint32_t started = 0x63;        // u8
inline constexpr uint32_t next_handler = 0x64;   // u32
inline constexpr uint32_t pad = 0x68;            // u32: the virtual pad
inline constexpr uint32_t descriptor_value = 0x70;  // u16

inline constexpr uint32_t moving_flags = 0x3E0;  // velocity, gravity, drift, points and collision, push
inline constexpr uint32_t side_part_mask = 0x1E1;
}  // namespace actor_task

}  // namespace velquora::section11
