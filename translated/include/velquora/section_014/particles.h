// Records of section 14's free-flying particles: the particle type table and
// its 28-byte entries, the two task descriptors, the remembered colours, the
// particle task's work-area fields and the kind-record fields the spawners
// fill. Offsets are from the section's base or from the record's start.
#pragma once

#include <cstdint>

namespace velquora::section14::particles {

// particle_type_table: 28-byte entries indexed by the type byte.
namespace type_entry {
inline constexpr uint32_t resource_tag = 0x00;     // u16, must be resident
inline constexpr uint32_t model_bank = 0x02;       // u16
inline constexpr uint32_t model_entry = 0x04;      // u16
inline constexpr uint32_t animation_bank = 0x06;   // u16, 0 = none
inline constexpr uint32_t animation_entry = 0x08;  // u16
inline constexpr uint32_t address_bank = 0x0A;     // u16, 0 = none
inline constexpr uint32_t address_entry = 0x0C;    // u16
inline constexpr uint32_t sort_key = 0x10;         // u32, word 1 of the object descriptor
inline constexpr uint32_t word_24 = 0x14;          // u32, kind-record word +0x24
inline constexpr uint32_t display_data = 0x18;     // u32, kind-record word +0x30 with 0x40000000
inline constexpr uint32_t size = 28;
}  // namespace type_entry

namespace data {
inline constexpr uint32_t type_table = 0x22F78;
inline constexpr uint32_t descriptor_type0 = 0x22ED0;  // TaskDescriptor, 5 words
inline constexpr uint32_t descriptor_other = 0x22EE4;
inline constexpr uint32_t growth = 0x24E68;            // f64, the grow handler's scale step
// particle_last_colors: one byte at the start of each 4-byte slot.
inline constexpr uint32_t last_colour1 = 0x22F58;      // R, G, B slots
inline constexpr uint32_t last_colour2 = 0x22F64;      // R, G, B slots
inline constexpr uint32_t last_alpha = 0x22F70;
inline constexpr uint32_t last_step = 0x22F74;         // s8
inline constexpr uint32_t slot = 4;
}  // namespace data

// The particle task's work area.
namespace work {
inline constexpr uint32_t work_flags = 0x2C;   // u32; the short form ORs in 0x60
inline constexpr uint32_t end_flags = 0x30;    // u32; bit 0x20 ends the particle
inline constexpr uint32_t half_3c = 0x3C;      // u16, cleared
inline constexpr uint32_t velocity_x = 0x40;   // f32 x, y, z
inline constexpr uint32_t velocity_y = 0x44;
inline constexpr uint32_t velocity_z = 0x48;
inline constexpr uint32_t type = 0x90;         // u8
inline constexpr uint32_t flags = 0x91;        // u8, bit 0: animation mode 1
inline constexpr uint32_t alpha_step = 0x92;   // s16
inline constexpr uint32_t acceleration = 0x94; // f32, added to velocity y
inline constexpr uint32_t short_form_flags = 0x60;
inline constexpr uint32_t ended = 0x20;
}  // namespace work

// The kind record of the particle's object (object word +0x30).
namespace record {
inline constexpr uint32_t position_x = 0x04;  // f32 x, y, z
inline constexpr uint32_t angle_x = 0x10;     // u16 x, y, z
inline constexpr uint32_t scale_x = 0x18;     // f32 x, y, z
inline constexpr uint32_t word_24 = 0x24;
inline constexpr uint32_t display_data = 0x30;
inline constexpr uint32_t address_word = 0x40;
inline constexpr uint32_t colour1 = 0x48;     // u8 R, G, B, A
inline constexpr uint32_t colour2 = 0x4C;
inline constexpr uint16_t angle = 6144;
}  // namespace record

}  // namespace velquora::section14::particles
