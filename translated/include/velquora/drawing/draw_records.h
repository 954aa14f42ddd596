// The drawing code's records and globals as a memory format: the kernel
// fields the frame driver reads, the view objects' kind record, the model
// record's hit-volume fields, the hit-volume lists and the fighters' hit
// fields. Offsets and guest addresses only; the records live in guest memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/section11/game_state.h"

namespace velquora::drawing {

// Fields of the kernel's TaskSystemState block that the drawing code uses,
// as offsets from the block's base.
namespace task_system {
inline constexpr uint32_t address = globals::task_system_state;
inline constexpr uint32_t clear_red = 0x92;          // u16 each, 0..255
inline constexpr uint32_t clear_green = 0x94;
inline constexpr uint32_t clear_blue = 0x96;
inline constexpr uint32_t clear_alpha = 0x98;        // bit 0 used
inline constexpr uint32_t color_image_size = 0x9A;   // u16, low 2 bits: 2 = 16-bit, 3 = 32-bit
inline constexpr uint32_t frame_index = 0x9C;        // u16, 0 or 1
inline constexpr uint32_t skip_depth_clear = 0x9E;   // u16
inline constexpr uint32_t skip_color_clear = 0xA0;   // u16; also the picture decoder's framebuffer index
inline constexpr uint32_t display_suspend = 0xA4;    // u16
inline constexpr uint32_t kernel_word_dc = 0xDC;     // set to all ones at boot
inline constexpr uint32_t object_root = 0x17C;       // first top-level object
inline constexpr uint32_t kernel_word_1a0 = 0x1A0;   // set to all ones at boot
inline constexpr uint32_t current_view = 0x1B0;      // the view object that drew last
inline constexpr uint32_t view_left = 0x1B4;         // s16 each: its screen rectangle
inline constexpr uint32_t view_top = 0x1B6;
inline constexpr uint32_t view_right = 0x1B8;
inline constexpr uint32_t view_bottom = 0x1BA;
inline constexpr uint32_t render_setup_cache = 0x4298;
constexpr uint32_t at(uint32_t offset) { return address + offset; }
}  // namespace task_system

// What init_frame_state clears at boot: both frame records and the kernel's
// globals up to the display-list pointer.
inline constexpr uint32_t frame_state_start = globals::frame_block_first;
inline constexpr uint32_t frame_state_size = 148232;

// Display-list commands.
inline constexpr uint32_t command_size = 8;
inline constexpr uint32_t display_list_capacity = 0x10000;  // bytes of a frame record's list
inline constexpr uint32_t kernel_list_tail = 16;           // full sync and end, appended on submission
inline constexpr uint32_t physical(uint32_t guest) { return guest + 0x80000000u; }

// The walk stack shared by the drawing and hit-volume walks and the task walk.
inline constexpr uint32_t object_walk_stack = globals::task_walk_stack;
inline constexpr uint32_t object_walk_depth = 100;
inline constexpr int draw_passes = 16;
inline constexpr uint32_t first_view_key = 0xFFFFFFFE;  // views carry this key or 0xFFFFFFFF
inline constexpr uint16_t first_model_kind = 6;         // kinds below are views

// ViewRecord: the large kind record of kinds 1 to 5.
namespace view_record {
inline constexpr uint32_t left = 0x00;  // s16 each, pixels
inline constexpr uint32_t top = 0x02;
inline constexpr uint32_t right = 0x04;
inline constexpr uint32_t bottom = 0x06;
inline constexpr uint32_t viewport = 0x08;        // 16 bytes (kinds 1 to 4)
inline constexpr uint32_t viewport_size = 16;
inline constexpr uint32_t render_mode = 0x08;     // u32 (kind 5)
inline constexpr uint32_t persp_norm = 0x18;      // u16 (kinds 1, 2)
inline constexpr uint32_t fovy = 0x1C;            // f32 x5: fovy, aspect, near, far, scale (kinds 1, 2)
inline constexpr uint32_t look_eye = 0x30;        // f32 x3 each: eye, target, up (kind 1)
inline constexpr uint32_t look_target = 0x3C;
inline constexpr uint32_t look_up = 0x48;
inline constexpr uint32_t position = 0x30;        // f32 x3 (kind 2)
inline constexpr uint32_t angles = 0x3C;          // s16 x3 (kind 2)
inline constexpr uint32_t ortho = 0x18;           // f32 x7: left, right, bottom, top, near, far, scale (kinds 3, 4)
inline constexpr uint32_t ortho_eye = 0x34;       // f32 x3 each: eye, target, up (kind 3)
inline constexpr uint32_t ortho_target = 0x40;
inline constexpr uint32_t ortho_up = 0x4C;
inline constexpr uint32_t ortho_position = 0x34;  // f32 x3 (kind 4)
inline constexpr uint32_t ortho_angles = 0x40;    // s16 x3 (kind 4)
}  // namespace view_record

// ModelRecord fields of the hit detection (kind 6's large record).
namespace model_record {
inline constexpr uint32_t position = 0x04;      // f32 x3
inline constexpr uint32_t part_number = 0x68;   // u8
inline constexpr uint32_t hit_flags = 0x6C;     // u16
inline constexpr uint32_t hit_radius = 0x70;    // f32
inline constexpr uint32_t hit_record = 0x74;    // u16: high byte 2 once hit, low byte the count
inline constexpr uint32_t hit_count = 0x75;     // u8, the low byte
inline constexpr uint32_t objects_hit = 0x74;   // object n (1 to 8) at +0x74 + 4n
inline constexpr uint32_t point_a = 0x98;       // f32 x3
inline constexpr uint32_t point_b = 0xA4;       // f32 x3
inline constexpr uint16_t flag_side_0 = 0x0002;
inline constexpr uint16_t flag_side_1 = 0x0004;
inline constexpr uint16_t flag_type_mask = 0x00F0;
inline constexpr uint16_t flag_can_be_hit = 0x0100;
inline constexpr uint16_t flag_hits = 0x0200;
inline constexpr uint16_t first_hit = 0x0201;
inline constexpr uint32_t max_objects_hit = 8;
}  // namespace model_record

// HitVolumeEntry: one volume of this frame's lists, 132 bytes.
namespace hit_volume {
inline constexpr uint32_t part = 0x00;          // the part object
inline constexpr uint32_t points = 0x04;        // 10 x (x, y, z) f32
inline constexpr uint32_t point_stride = 12;
inline constexpr uint32_t chain_length = 0x7C;  // f32
inline constexpr uint32_t point_count = 0x80;   // s8, 1 to 10
inline constexpr uint32_t size = 132;
inline constexpr int32_t max_points = 10;
inline constexpr uint32_t per_group = 60;
inline constexpr uint32_t groups = 3;
inline constexpr uint32_t lists = globals::hit_volume_lists;
inline constexpr uint32_t counts = globals::hit_volume_counts;  // u8 per group
constexpr uint32_t list(uint32_t group) { return lists + group * per_group * size; }
constexpr uint32_t entry(uint32_t group, uint32_t index) { return list(group) + index * size; }
}  // namespace hit_volume

// The fighters' records: the hit fields the detection reads and writes.
namespace combatant {
inline constexpr uint32_t side_0 = section11::game_state::address + section11::game_state::combatant_a;
inline constexpr uint32_t side_1 = section11::game_state::address + section11::game_state::combatant_b;
inline constexpr uint32_t hit_enable = 0x2DE;     // u8
inline constexpr uint32_t parts_hit_count = 0x2DF;  // u8, 0 to 8
inline constexpr uint32_t parts_hit = 0x2E0;      // u8 x8: part number + 1
inline constexpr uint32_t hit_state = 0x2E8;      // u8: 0 none, 1 contact, 2 ended
inline constexpr uint32_t radius_factor = 0x2EC;  // f32
inline constexpr uint8_t state_none = 0, state_contact = 1, state_ended = 2;
inline constexpr uint32_t max_parts_hit = 8;
constexpr uint32_t record(uint32_t side) { return side == 0 ? side_0 : side_1; }
}  // namespace combatant

}  // namespace velquora::drawing
