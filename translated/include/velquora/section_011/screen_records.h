// The records of the overlays' screen furniture: the 80-byte kind records of
// screen rectangles (kind 13) and model objects (kind 12) with their init
// blocks and colour slots, the gauge vertices and the one-light sets. Field
// offsets only; the records live in guest memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11 {

// ScreenRectRecord: the kind-13 record, and the init block its set-up copies.
namespace screen_rect {
inline constexpr uint32_t size = 80;
inline constexpr uint32_t x = 0x00;             // s16
inline constexpr uint32_t y = 0x02;             // s16
inline constexpr uint32_t width = 0x04;         // s16
inline constexpr uint32_t height = 0x06;        // s16
inline constexpr uint32_t fill_color = 0x08;    // u8 x4, colour slot 1
inline constexpr uint32_t second_color = 0x0C;  // u8 x4, colour slot 2
inline constexpr uint32_t flags = 0x10;         // u16
inline constexpr uint32_t border_width = 0x12;  // u16
inline constexpr uint32_t border_color = 0x14;  // u8 x4
inline constexpr uint32_t texture_id = 0x18;    // u16
inline constexpr uint32_t texture = 0x1C;       // u32 bank entry word
inline constexpr uint32_t second_texture_id = 0x20;  // u16
inline constexpr uint32_t second_texture = 0x24;     // u32
inline constexpr uint32_t texture_width = 0x28;      // u16
inline constexpr uint32_t texture_height = 0x2A;     // u16
inline constexpr uint32_t texture_t = 0x2C;          // u16, first texel row
inline constexpr uint32_t texture_s = 0x2E;          // u16, first texel column
inline constexpr uint32_t width_copy = 0x30;         // u16
inline constexpr uint32_t height_copy = 0x32;        // u16
inline constexpr uint32_t x_scale = 0x34;            // f32
inline constexpr uint32_t y_scale = 0x38;            // f32
inline constexpr uint16_t flag_border = 0x0001;
inline constexpr uint16_t flag_one_color_kept = 0x0002;
inline constexpr uint16_t flag_textured = 0x0004;
}  // namespace screen_rect

// ModelObjectInit: the init block of a kind-12 object.
namespace model_init {
inline constexpr uint32_t size = 0x3C;
inline constexpr uint32_t position = 0x00;   // f32 x3
inline constexpr uint32_t angles = 0x0C;     // s16 x3, +0x0E the yaw
inline constexpr uint32_t render_word = 0x14;
inline constexpr uint32_t first_resource = 0x18;  // u16
inline constexpr uint32_t model = 0x1C;           // u32
inline constexpr uint32_t model_resource = 0x20;  // u16
inline constexpr uint32_t scale = 0x30;           // f32 x3
}  // namespace model_init

// The kind-12 record fields the init block and the furniture routines reach.
namespace model_record {
inline constexpr uint32_t first_resource = 0x00;  // u16
inline constexpr uint32_t position = 0x04;        // f32 x3
inline constexpr uint32_t angles = 0x10;          // s16 x3
inline constexpr uint32_t scale = 0x18;           // f32 x3
inline constexpr uint32_t render_word = 0x24;
inline constexpr uint32_t model = 0x28;
inline constexpr uint32_t model_resource = 0x2C;  // u16
inline constexpr uint32_t render_setup = 0x30;
inline constexpr uint32_t color1 = 0x48;          // u8 x4
inline constexpr uint32_t color2 = 0x4C;          // u8 x4
}  // namespace model_record

// The 184-byte kind record fields of a model part.
namespace part_record {
inline constexpr uint32_t render_word = 0x24;
inline constexpr uint32_t render_setup = 0x30;
inline constexpr uint32_t extra_render_word = 0x34;
inline constexpr uint32_t render_word_flag = 0x100;
}  // namespace part_record

// Render set-up addresses that carry this flag in the game's records.
inline constexpr uint32_t render_address_flag = 0x40000000;

// The model record of a multi-part task (its word +0x5C).
namespace part_model {
inline constexpr uint32_t part_table = 0x04;  // s32 per part; negative: no render words
inline constexpr uint32_t part_count = 0x0C;  // u16
}  // namespace part_model

// A gauge vertex: the console's 16-byte vertex.
namespace gauge_vertex {
inline constexpr uint32_t size = 16;
inline constexpr uint32_t x = 0x00;  // s16
inline constexpr uint32_t y = 0x02;  // s16
inline constexpr uint32_t z = 0x04;  // s16
inline constexpr uint32_t s = 0x08;  // s16
inline constexpr uint32_t t = 0x0A;  // s16
}  // namespace gauge_vertex

// A one-light set of the scene display lists, 24 bytes.
namespace light_set {
inline constexpr uint32_t size = 24;
inline constexpr uint32_t ambient = 0x00;         // u8 x3
inline constexpr uint32_t ambient_copy = 0x04;    // u8 x3
inline constexpr uint32_t diffuse = 0x08;         // u8 x3
inline constexpr uint32_t diffuse_copy = 0x0C;    // u8 x3
inline constexpr uint32_t direction = 0x10;       // s8 x3
constexpr uint32_t address(uint32_t index) { return globals::light_sets + size * index; }
}  // namespace light_set

// Palette entries are RGBA bytes; this index leaves a blended slot alone.
inline constexpr uint32_t palette_entry_size = 4;
inline constexpr uint8_t palette_no_change = 34;
inline constexpr uint32_t color_phase_count = 5;

}  // namespace velquora::section11
