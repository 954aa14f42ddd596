// The drawing code's records and globals as a memory format: the kernel
// fields the frame driver reads, the kind records of the view objects, screen
// boxes, screen rectangles and tile layers, the model record's hit-volume
// fields, the hit-volume lists and the fighters' hit fields. Offsets and
// guest addresses only; the records live in guest memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"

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

// ScreenBox: the large kind record of kind 8; its set-up data has the same
// layout for its first 0x12 bytes.
namespace screen_box {
inline constexpr uint32_t x = 0x00;          // s16, left edge of the inner box
inline constexpr uint32_t y = 0x02;          // s16, top edge
inline constexpr uint32_t fill_colour = 0x04;   // u8 x4 R, G, B, A; A 0: no fill
inline constexpr uint32_t frame_colour = 0x08;  // u8 x4 R, G, B, A; A 0: no frame
inline constexpr uint32_t width = 0x0C;      // u16
inline constexpr uint32_t height = 0x0E;     // u16
inline constexpr uint32_t thickness = 0x10;  // u16, frame bars; 0: no frame
}  // namespace screen_box

// ScreenRect: the small kind record of kind 13. Its set-up copies the first
// 60 bytes of the set-up data, then sets both scales to 1.0.
namespace screen_rect {
inline constexpr uint32_t x = 0x00;       // s16 each, 320 x 240 screen space
inline constexpr uint32_t y = 0x02;
inline constexpr uint32_t width = 0x04;
inline constexpr uint32_t height = 0x06;
inline constexpr uint32_t colour = 0x08;         // u8 x4: fill, primitive colour of textures
inline constexpr uint32_t alpha = 0x0B;
inline constexpr uint32_t second_colour = 0x0C;  // u8 x4: environment colour of textures
inline constexpr uint32_t flags = 0x10;          // u16
inline constexpr uint32_t border_width = 0x12;   // u16, pixels of the drawn screen
inline constexpr uint32_t border_colour = 0x14;  // u8 x4
inline constexpr uint32_t texture_tag = 0x18;    // u16
inline constexpr uint32_t texture_offset = 0x1C;
inline constexpr uint32_t second_texture_tag = 0x20;  // u16
inline constexpr uint32_t second_texture_offset = 0x24;
inline constexpr uint32_t texture_width = 0x28;  // u16 each, texels
inline constexpr uint32_t texture_height = 0x2A;
inline constexpr uint32_t t_start = 0x2C;        // u16, first texel row shown
inline constexpr uint32_t s_start = 0x2E;        // u16, first texel column shown
inline constexpr uint32_t scale_x = 0x34;        // f32
inline constexpr uint32_t scale_y = 0x38;        // f32
inline constexpr uint32_t copied_size = 60;      // bytes the set-up copies and the draw reads
inline constexpr uint16_t flag_border = 0x0001;
inline constexpr uint16_t flag_translucent = 0x0002;
inline constexpr uint16_t flag_textured = 0x0004;
inline constexpr uint16_t flag_border_translucent = 0x0008;
inline constexpr uint16_t flag_repeat = 0x0010;
inline constexpr uint16_t flag_ia8 = 0x0020;
inline constexpr uint16_t flag_tint_from_second = 0x0040;
inline constexpr uint16_t flag_mirror = 0x0080;
inline constexpr uint16_t flag_coverage_save = 0x1000;
inline constexpr uint16_t flag_two_textures = 0x2000;
}  // namespace screen_rect

// TileLayer: the large kind record of kind 11, a scrolling map of chunks of
// 32 x 32 colour-indexed tiles.
namespace tile_layer {
inline constexpr uint32_t scroll_x = 0x00;      // f32 each, pixels of the 320 x 240 screen
inline constexpr uint32_t scroll_y = 0x04;
inline constexpr uint32_t unused_f32 = 0x08;    // f32 x2, zeroed by the set-up
inline constexpr uint32_t unused_u16 = 0x10;    // u16 x2, zeroed by the set-up
inline constexpr uint32_t map_width = 0x14;     // u8 each: chunks across, chunks down,
inline constexpr uint32_t map_height = 0x15;    // tiles across a chunk, tiles down a chunk
inline constexpr uint32_t chunk_width = 0x16;
inline constexpr uint32_t chunk_height = 0x17;
inline constexpr uint32_t colour = 0x18;        // u8 x4, 255 each after the set-up
inline constexpr uint32_t alpha = 0x1B;
inline constexpr uint32_t tile_format = 0x1C;   // u16, low 2 bits: 1 CI 4-bit, 2 CI 8-bit
inline constexpr uint32_t resource_tag = 0x1E;  // u16
inline constexpr uint32_t map_offset = 0x20;
inline constexpr uint32_t chunk_table_offset = 0x24;
inline constexpr uint32_t tile_image = 0x28;    // address as G_SETTIMG takes it
inline constexpr uint32_t palette = 0x2C;       // address as G_SETTIMG takes it
// Set-up data.
inline constexpr uint32_t data_scroll_x = 0x00;  // s16 each
inline constexpr uint32_t data_scroll_y = 0x02;
inline constexpr uint32_t data_dimensions = 0x04;  // u8 x4: map width, height, chunk width, height
inline constexpr uint32_t data_tile_format = 0x08;  // u16
inline constexpr uint32_t data_resource_tag = 0x0A;  // u16
inline constexpr uint32_t data_offsets = 0x0C;       // u32 x4: map, chunk table, tile image, palette
// The visible grid and the tiles.
inline constexpr int grid_rows = 9;
inline constexpr int grid_columns = 11;
inline constexpr int32_t tile_pixels = 32;
inline constexpr uint16_t entry_tile = 0x03FF;         // tile number
inline constexpr uint16_t entry_flip_t = 0x0400;       // vertical flip
inline constexpr uint16_t entry_flip_s = 0x0800;       // horizontal flip
inline constexpr uint16_t entry_without_flips = 0xF3FF;
}  // namespace tile_layer

// ModelRecord: the kind record of kinds 6 (the 184-byte large form) and 12
// (its first 80 bytes, the small form).
namespace model_record {
inline constexpr uint32_t data_tag = 0x00;      // u16, resource bound to segment 3
inline constexpr uint32_t position = 0x04;      // f32 x3
inline constexpr uint32_t rotation = 0x10;      // s16 x3: about x, y, z
inline constexpr uint32_t yaw = 0x12;
inline constexpr uint32_t scale = 0x18;         // f32 x3
inline constexpr uint32_t render_flags = 0x24;  // u32, see the render_flag bits
inline constexpr uint32_t display_list = 0x28;  // u32; a tiled sprite's sheet offset
inline constexpr uint32_t second_tag = 0x2C;    // u16, resource bound to segment 13
inline constexpr uint32_t render_setup_word = 0x30;
inline constexpr uint32_t second_display_list = 0x34;
inline constexpr uint32_t cleared_byte = 0x3A;  // u8, cleared by the set-ups
inline constexpr uint32_t segment_9 = 0x40;     // segment base, 0 = not bound
inline constexpr uint32_t segment_10 = 0x44;    // large form only
inline constexpr uint32_t colour_1 = 0x48;      // u8 x4 R, G, B, A
inline constexpr uint32_t colour_2 = 0x4C;      // u8 x4 R, G, B, A; A is the fog distance
inline constexpr uint32_t small_size = 80;
// The large form only from here.
inline constexpr uint32_t track_time = 0x50;    // f32
inline constexpr uint32_t transform_track = 0x54;
inline constexpr uint32_t third_tag = 0x58;     // u16, resource bound to segment 4
inline constexpr uint32_t anim_ref = 0x5C;      // 12 bytes
inline constexpr uint32_t part_number = 0x68;   // u8
inline constexpr uint32_t mirror_part_number = 0x69;  // u8
inline constexpr uint32_t anim_finished = 0x6A;       // u8
inline constexpr uint32_t blend_counter = 0x50;       // f32, the large form's track time while blending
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

// Bits of ModelRecord +0x24: the render set-up code, the drawing options, the
// transform mode and the sprite bits.
namespace render_flag {
inline constexpr uint32_t setup_code = 0x000000FF;
inline constexpr uint32_t prim_colour = 0x0100;
inline constexpr uint32_t env_colour = 0x0200;
inline constexpr uint32_t fog = 0x0400;
inline constexpr uint32_t hilite = 0x0800;
inline constexpr uint32_t look_at = 0x1000;
inline constexpr uint32_t scene_lights = 0x2000;
inline constexpr uint32_t tile_0_size = 0x4000;
inline constexpr uint32_t tile_1_size = 0x8000;
inline constexpr uint32_t colour_choice = 0x4600;   // one of env colour, tile-0 size, fog
inline constexpr uint32_t per_object = 0xB900;      // prim colour, hilite, look-at, lights, tile-1 size
inline constexpr uint32_t transform_shift = 16;     // 8 bits of transform mode
inline constexpr uint32_t sprite_mirror_y = 0x20000000;
inline constexpr uint32_t sprite_mirror_x = 0x40000000;
inline constexpr uint32_t sprite = 0x80000000;
constexpr uint32_t transform_mode(uint32_t flags) { return (flags >> transform_shift) & 0xFF; }
}  // namespace render_flag

// ModelRecord +0x30: a render set-up list's address with two flag bits.
namespace render_setup {
inline constexpr uint32_t always_emit = 0x40000000;
inline constexpr uint32_t copy_inline = 0x20000000;
inline constexpr uint32_t address_mask = 0x8FFFFFFF;
inline constexpr uint32_t hilite_sort_key = 0x80000500;  // the object's key while it has a highlight
}  // namespace render_setup

// Set-up data of kinds 6 and 12 (the object descriptor's word +0xC).
namespace model_setup_data {
inline constexpr uint32_t position = 0x00;      // f32 x3
inline constexpr uint32_t rotation = 0x0C;      // s16 x3
inline constexpr uint32_t render_flags = 0x14;
inline constexpr uint32_t data_tag = 0x18;      // u16
inline constexpr uint32_t display_list = 0x1C;
inline constexpr uint32_t second_tag = 0x20;    // u16
inline constexpr uint32_t anim_ref = 0x24;      // u32 x3 (kind 6)
inline constexpr uint32_t scale = 0x30;         // f32 x3
inline constexpr uint32_t part_number = 0x3C;   // u8 (kind 6)
inline constexpr uint32_t mirror_part_number = 0x3D;
}  // namespace model_setup_data

// The scene's records the model builder reads: words with the addresses of
// the LookAt and Hilite records, and the light set (ambient, then two
// directional lights).
namespace scene {
inline constexpr uint32_t lookat_pointer = globals::current_look_at_record;
inline constexpr uint32_t hilite_pointer = globals::current_highlight_record;
inline constexpr uint32_t light_set = globals::scene_light_set;
inline constexpr uint32_t light_1 = light_set + 0x08;
inline constexpr uint32_t light_2 = light_set + 0x18;
inline constexpr uint32_t lookat_second_half = 0x10;
}  // namespace scene

// A sprite sheet of a tiled sprite (in the segment-3 resource) and a tile
// map of kind 7 (in its resource) share their tile records.
namespace sprite_sheet {
inline constexpr uint32_t tile_count = 0x02;  // u16
inline constexpr uint32_t format = 0x04;      // u8: 0 4-bit, 1 8-bit colour index, other: no load
inline constexpr uint32_t tiles = 0x0C;
}  // namespace sprite_sheet
namespace tile_map {
inline constexpr uint32_t tile_count = 0x00;  // u32
inline constexpr uint32_t format = 0x04;      // u8, as a sprite sheet's
inline constexpr uint32_t tiles = 0x0C;
}  // namespace tile_map
namespace map_tile {
inline constexpr uint32_t texture = 0x00;
inline constexpr uint32_t flips = 0x04;    // u8: bit 0 horizontal, bit 1 vertical
inline constexpr uint32_t width = 0x05;    // u8 each, texels
inline constexpr uint32_t height = 0x06;
inline constexpr uint32_t palette = 0x07;  // u8, low 4 bits
inline constexpr uint32_t x = 0x08;        // s16 each
inline constexpr uint32_t y = 0x0A;
inline constexpr uint32_t size = 12;
inline constexpr uint8_t format_4bit = 0, format_8bit = 1;
}  // namespace map_tile

// The sprite vertex pools: two buffers {start, end} used in alternate frames
// (TaskSystemState + 0x4280), and the next free vertex of this frame's.
namespace sprite_pool {
inline constexpr uint32_t pools = globals::slot_words;
inline constexpr uint32_t pool_stride = 8;
inline constexpr uint32_t end = 4;
inline constexpr uint32_t vertex_pointer = globals::slot_word_copy;
inline constexpr uint32_t vertex_size = 16;
inline constexpr uint32_t quad_size = 4 * vertex_size;
}  // namespace sprite_pool

// TileMapRecord: the large kind record of kind 7.
namespace tile_map_record {
inline constexpr uint32_t x = 0x00;        // f32 each: origin and scale on the screen
inline constexpr uint32_t y = 0x04;
inline constexpr uint32_t scale_x = 0x08;
inline constexpr uint32_t scale_y = 0x0C;
inline constexpr uint32_t colour = 0x10;   // u8 x4
inline constexpr uint32_t alpha = 0x13;
inline constexpr uint32_t palette_choice = 0x14;  // u16: bit 15 the tiles' own, else bits 0-7
inline constexpr uint32_t flips = 0x16;    // u16
inline constexpr uint32_t tick = 0x18;     // u8 each: the script's tick, step and loop count
inline constexpr uint32_t step = 0x19;
inline constexpr uint32_t loop_count = 0x1A;
inline constexpr uint32_t script = 0x1C;
inline constexpr uint32_t requested_script = 0x20;
inline constexpr uint32_t segment_4_tag = 0x24;  // u16, 0 = none
inline constexpr uint32_t segment_3_tag = 0x26;  // u16, also the tile maps' resource
inline constexpr uint32_t palette = 0x28;
inline constexpr uint32_t map_offset = 0x2C;
inline constexpr uint16_t own_palettes = 0x8000;
// Set-up data.
inline constexpr uint32_t data_x = 0x00;   // f32 each
inline constexpr uint32_t data_y = 0x04;
inline constexpr uint32_t data_segment_4_tag = 0x08;  // u16 each
inline constexpr uint32_t data_segment_3_tag = 0x0A;
inline constexpr uint32_t data_palette = 0x0C;
inline constexpr uint32_t data_map_offset = 0x10;
// A script step: a tile-map offset and a duration, or a command.
inline constexpr uint32_t step_size = 8;
inline constexpr uint32_t step_word = 0x00;
inline constexpr uint32_t step_duration = 0x04;  // u8
inline constexpr uint8_t command_jump = 0xFD, command_loop = 0xFE, command_end = 0xFF;
}  // namespace tile_map_record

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

// Model animation: the animation reference of a part, the resident header
// of an animation, a sampled part pose, a root key of the cartridge image,
// the bank records that lead from an id to its header, and the per-model
// animation record.
namespace anim_ref {
inline constexpr uint32_t id = 0x0;       // bank << 16 | entry
inline constexpr uint32_t frame = 0x4;    // u16
inline constexpr uint32_t flags = 0x6;    // u16
inline constexpr uint32_t scale = 0x8;    // f32, of the length
inline constexpr uint32_t size = 12;
inline constexpr uint16_t hold = 0x0001, backwards = 0x0002, mirrored = 0x0010, loop = 0x0100, mirrored_loop = 0x0200,
                          no_movement = 0x1000, no_vertical_movement = 0x2000;
}  // namespace anim_ref
namespace anim_header {
inline constexpr uint32_t frame_data = 0x0;  // offsets within the bank file
inline constexpr uint32_t root_track = 0x4;
inline constexpr uint32_t key_count = 0x8;   // u16
inline constexpr uint32_t length = 0xA;      // u16: bit 15 loop, bits 0-14 frames
inline constexpr uint32_t part_count = 0xC;  // u8
inline constexpr uint32_t channels = 0xD;    // u8: 1 rotation, 2 rotation and scale
inline constexpr uint32_t size = 16;
inline constexpr uint16_t loop_bit = 0x8000;
inline constexpr uint32_t record_size = 6;   // three s16 per part and channel
inline constexpr uint32_t offset_mask = 0xFFFFFF;
}  // namespace anim_header
namespace bank_record {
inline constexpr uint32_t files = 0x0;    // address of its u16 file numbers
inline constexpr uint32_t entries = 0x4;  // address of its u32 header addresses
}  // namespace bank_record
namespace part_pose {
inline constexpr uint32_t rotation = 0x0;  // s16 x3
inline constexpr uint32_t scale = 0x8;     // f32 x3
inline constexpr uint32_t size = 20;
}  // namespace part_pose
namespace root_key {
inline constexpr uint32_t ground = 0x0;  // f32 x3
inline constexpr uint32_t body = 0xC;    // f32 x3: x, height, z
inline constexpr uint32_t size = 24;
}  // namespace root_key
namespace model_motion {
inline constexpr uint32_t part_count = 0x0C;   // u16
inline constexpr uint32_t anim_ref = 0x1C;     // the AnimRef of the previous step
inline constexpr uint32_t frame = 0x20;        // u16, its frame counter
inline constexpr uint32_t flags = 0x22;        // u16, its play flags
inline constexpr uint32_t previous_ground = 0x28;  // f32 x3
inline constexpr uint32_t height_scale = 0x34;     // f32
inline constexpr uint32_t ground_delta = 0x38;     // f32 x3
inline constexpr uint32_t world_delta = 0x44;      // f32 x3
inline constexpr uint32_t skip = 0x76;             // u8
}  // namespace model_motion
inline constexpr uint32_t model_world_delta = section11::game_state::address + section11::game_state::model_point;
inline constexpr uint32_t max_model_parts = 48;
inline constexpr uint32_t anim_frame_buffer_size = 1152;

}  // namespace velquora::drawing
