// Placements: the 48 live slots that link a field object's 16-bit id to its
// task, the 32 saved records that keep persistent placements (id 0x8000 and
// up) between visits of an area, the dynamic-id counter, the placement
// task's fields, and the shape tables of the point search. Addresses and
// offsets only; everything lives in guest memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11::placements {

inline constexpr uint16_t first_persistent_id = 0x8000;
inline constexpr uint32_t type_count = 46;

// LivePlacement: 12 bytes.
namespace live {
inline constexpr uint32_t slots = globals::live_placements;
inline constexpr uint32_t slot_count = 48;
inline constexpr uint32_t size = 12;
inline constexpr uint32_t flags = 0;    // u8
inline constexpr uint32_t extra = 1;    // u8, free for the callers
inline constexpr uint32_t id = 2;       // u16
inline constexpr uint32_t task = 4;     // u32, 0 when the creation failed
inline constexpr uint32_t type = 8;     // u8
inline constexpr uint32_t variant = 9;  // u8
inline constexpr uint32_t slot(uint32_t index) { return slots + size * index; }
}  // namespace live

// The flags byte of a live slot (and, with in_use, of a saved record).
namespace flag {
inline constexpr uint8_t in_use = 0x01;
inline constexpr uint8_t staged = 0x02;
inline constexpr uint8_t stage_4 = 0x04;
inline constexpr uint8_t stage_8 = 0x08;
inline constexpr uint8_t marked = 0x10;
}  // namespace flag

// SavedPlacement: 16 bytes.
namespace saved {
inline constexpr uint32_t records = globals::autosave_block200;
inline constexpr uint32_t record_count = 32;
inline constexpr uint32_t size = 16;
inline constexpr uint32_t block_size = size * record_count;
inline constexpr uint32_t flags = 0;    // u8
inline constexpr uint32_t extra = 1;    // u8
inline constexpr uint32_t x = 2;        // s16
inline constexpr uint32_t y = 4;        // s16
inline constexpr uint32_t z = 6;        // s16
inline constexpr uint32_t angle = 8;    // s16
inline constexpr uint32_t id = 10;      // u16
inline constexpr uint32_t type = 12;    // u8
inline constexpr uint32_t variant = 13; // u8
inline constexpr uint32_t area = 14;    // u16
inline constexpr uint32_t record(uint32_t index) { return records + size * index; }
}  // namespace saved

// The dynamic-id counter.
namespace ids {
inline constexpr uint32_t next = globals::placement_next_id;    // u16
inline constexpr uint32_t wrapped = globals::placement_ids_wrapped;  // u16
inline constexpr uint16_t last_before_wrap = 0x80F6;
inline constexpr uint32_t search_passes = 0x80F6;
}  // namespace ids

// The fields of a placement task that the slots read and write.
namespace task {
inline constexpr uint32_t x = 0x90;        // f32
inline constexpr uint32_t y = 0x94;        // f32
inline constexpr uint32_t z = 0x98;        // f32
inline constexpr uint32_t angle = 0x9C;    // s16
inline constexpr uint32_t stage = 0x9E;    // u8
inline constexpr uint32_t type = 0x9F;     // u8
inline constexpr uint32_t variant = 0xA0;  // u16
inline constexpr uint32_t slot = 0xA4;     // u32
inline constexpr uint32_t task_flags = 0xA8;  // u16
inline constexpr uint16_t staged = 0x0002;
inline constexpr uint16_t hidden = 0x0004;
inline constexpr uint16_t flag_8 = 0x0008;
}  // namespace task

// Sphere lists of the point search: {f32 x, y, z, radius}, ended by radius 0.0.
namespace shapes {
inline constexpr uint32_t plain = globals::plain_placement_shapes;    // u32 per type
inline constexpr uint32_t staged = globals::staged_placement_shapes;  // u32 per variant
inline constexpr uint32_t sphere_size = 16;
inline constexpr uint32_t x = 0, y = 4, z = 8, radius = 12;
inline constexpr uint32_t search_start = globals::placement_search_start;  // f32
}  // namespace shapes

}  // namespace velquora::section11::placements
