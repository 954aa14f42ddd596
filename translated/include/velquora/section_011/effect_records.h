// The records of the segment's effect tasks: the work fields of an effect
// task (the table-driven effect's, and those of the eight prepared effects,
// which reuse the same bytes), the fields of an effect object's kind record,
// and the 28-byte effect records that choose a table-driven effect's look.
// Offsets and addresses only; the records live in guest memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11 {

// An effect task's work fields.
namespace effect_task {
inline constexpr uint32_t status = 0x30;         // u32; 0x20 its animation ended
inline constexpr uint32_t start_delay = 0x3C;    // u16
inline constexpr uint32_t velocity = 0x40;       // f32 x3
inline constexpr uint32_t record_index = 0x90;   // u8
inline constexpr uint32_t loop = 0x91;           // u8, bit 0
inline constexpr uint32_t alpha_change = 0x92;   // s16 per frame
inline constexpr uint32_t fall = 0x94;           // f32, added to the y velocity
inline constexpr uint32_t start = 0x98;          // f32 x3
inline constexpr uint32_t scale = 0xA4;          // f32
inline constexpr uint32_t colour = 0xA8;         // u8 x3
inline constexpr uint32_t alpha = 0xAB;          // u8
inline constexpr uint32_t second_colour = 0xAC;  // u8 x3

// The prepared effects' fields over the same work area.
inline constexpr uint32_t work_word = 0x2C;      // u32; 0x20 apply the velocity
inline constexpr uint32_t apply_velocity = 0x20;
inline constexpr uint32_t level = 0x90;          // u8
inline constexpr uint32_t steps = 0x90;          // u8 x4: red, green, blue, alpha steps
inline constexpr uint32_t phase = 0x92;          // s16, degrees
inline constexpr uint32_t growth = 0x94;         // f32
inline constexpr uint32_t colour_factor = 0x9C;  // f32
inline constexpr uint32_t own_list = 0x9C;       // the fade-list effect's display list
}  // namespace effect_task

// The kind record of an effect's object (object +0x30).
namespace effect_object {
inline constexpr uint32_t scale = 0x18;          // f32 x3
inline constexpr uint32_t render_word = 0x24;    // u32; the low byte names a render set-up
inline constexpr uint32_t display_data = 0x30;   // u32
inline constexpr uint32_t model = 0x40;          // u32
inline constexpr uint32_t colour = 0x48;         // u8 x4: red, green, blue, alpha
inline constexpr uint32_t alpha = 0x4B;          // u8
inline constexpr uint32_t second_colour = 0x4C;  // u8 x3
}  // namespace effect_object

// effect_records: 28 bytes each, by an effect task's record index.
namespace effect_record {
inline constexpr uint32_t table = globals::effect_records;
inline constexpr uint32_t size = 28;
inline constexpr uint32_t model_bank = 0x02;    // u16
inline constexpr uint32_t model_entry = 0x04;   // u16
inline constexpr uint32_t animation_bank = 0x06;  // u16, 0 none
inline constexpr uint32_t animation_entry = 0x08;  // u16
inline constexpr uint32_t extra_bank = 0x0A;    // u16, 0 none
inline constexpr uint32_t extra_entry = 0x0C;   // u16
inline constexpr uint32_t sort_key = 0x10;      // u32
inline constexpr uint32_t render_word = 0x14;   // u32
inline constexpr uint32_t display_data = 0x18;  // u32

inline constexpr uint32_t record_address(uint32_t index) { return table + size * index; }
}  // namespace effect_record

}  // namespace velquora::section11
