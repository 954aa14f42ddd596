// The second segment's shared state record and the data right beside it:
// field offsets and addresses only. The record lives in guest memory and is
// read and written through the guest-memory helpers.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11 {

// game_state: 0x1158 bytes at 0x801BBBF0, cleared by the game reset.
namespace game_state {
inline constexpr uint32_t address = globals::game_state;
inline constexpr uint32_t size = 0x1158;
inline constexpr uint32_t end = address + size;

// Area and mode.
inline constexpr uint32_t menu_opened = 0x00;       // u8
inline constexpr uint32_t variant_bits = 0x02;      // u16
inline constexpr uint32_t request_area_id = 0x04;   // u16
inline constexpr uint32_t first_scene_mask = 0x06;  // u16
inline constexpr uint32_t placement_id = 0x08;      // u16
inline constexpr uint32_t play_clock = 0x0A;        // u16: hours * 64 + minutes
inline constexpr uint32_t saved_sound_ids = 0x0E;   // u16 x4, sound groups 0..3
inline constexpr uint32_t state_byte_16 = 0x16;     // u8
inline constexpr uint32_t option_bytes = 0x17;      // u8 x6
inline constexpr uint32_t stick_y_sign = 0x19;      // s8, option byte 2: the sign of the stick's y axis in the aim stance
inline constexpr uint32_t difficulty = 0x1D;        // u8: 0, 1 or 2
inline constexpr uint32_t load_area = 0x20;         // u32
inline constexpr uint32_t rng_seed = 0x2A;          // u16
inline constexpr uint32_t scene_kind = 0x2C;        // u16
inline constexpr uint32_t current_area_id = 0x2E;   // u16
inline constexpr uint32_t frame_counter = 0x30;     // u16

// Tasks and objects: the parents of the creation layers.
inline constexpr uint32_t area_root_task = 0x3C;    // layers 8 and above
inline constexpr uint32_t main_character_task = 0x40;  // layer 0
inline constexpr uint32_t descriptor_task = 0x44;   // layers 3, 4, 6
inline constexpr uint32_t character_task_4c = 0x4C; // layer 1
inline constexpr uint32_t character_task_50 = 0x50; // layers 2, 7; the parent of the collidable tasks
inline constexpr uint32_t neutral_input = 0x5C;     // 32 bytes: the neutral record, refreshed every frame
inline constexpr uint32_t fourth_input = 0x7C;      // ControllerState of channel 3, 32 bytes
inline constexpr uint32_t player_input = 0x9C;      // ControllerState, 32 bytes
inline constexpr uint32_t second_player_input = 0xBC;  // ControllerState of channel 1, 32 bytes
inline constexpr uint32_t character_task = 0xDC;    // u32: the character-control task
inline constexpr uint32_t player_object = 0xE0;     // u32
inline constexpr uint32_t camera_object = 0xE8;     // u32
inline constexpr uint32_t shot_angle_option = 0xF4; // u8: the larger muzzle angle offset when set
inline constexpr uint32_t shot_level = 0xF7;        // u8: row of the shot height tables, 0..3

// Spawning, requests and transitions.
inline constexpr uint32_t selection_id = 0x108;     // u8
inline constexpr uint32_t fade_mode = 0x15D;        // u8, bit 7 holds the input
inline constexpr uint32_t transition_running = 0x164;  // u8
inline constexpr uint32_t next_play_mode = 0x16A;   // u8
inline constexpr uint32_t play_mode = 0x16B;        // u8
inline constexpr uint32_t play_mode_c = 0x16D;      // u8
inline constexpr uint32_t mode_state = 0x17E;       // u8
inline constexpr uint32_t scene_mask_replacement = 0x18C;  // u16: replaces +0x06 at scene set-up
inline constexpr uint32_t scene_change_pending = 0x182;     // u8
inline constexpr uint32_t subscene_change_pending = 0x187;  // u8
inline constexpr uint32_t request_latch = 0x18E;    // u16
inline constexpr uint32_t request_value = 0x190;    // u16
inline constexpr uint32_t request_value_copy = 0x192;  // u16
inline constexpr uint32_t request_ready = 0x196;    // u16

// Camera, collision results and fight links.
inline constexpr uint32_t layer4_cap = 0x22C;       // s32
inline constexpr uint32_t under_sequence = 0x230;   // u8: 1 while a sequence controls the character
inline constexpr uint32_t kept_view_heading = 0x232;  // s16, 13-bit
inline constexpr uint32_t shake_offset = 0x324;     // f32
// The result block of the nearest and moved-object casts.
inline constexpr uint32_t cast_surface_type = 0x35A;   // u8: attribute & 0x3F
inline constexpr uint32_t cast_surface_class = 0x35B;  // u8: attribute >> 6
inline constexpr uint32_t cast_hit_normal = 0x35C;     // f32 x3, not unit length
inline constexpr uint32_t cast_slide_delta = 0x368;    // f32 x3
inline constexpr uint32_t cast_slide_point = 0x374;    // f32 x3
inline constexpr uint32_t cast_hit_point = 0x380;      // f32 x3
inline constexpr uint32_t cast_hit_task = 0x38C;       // u32
inline constexpr uint32_t status_panel_shown = 0x39D;  // u8
inline constexpr uint32_t model_point = 0x438;      // f32 x3: copied by the model step
inline constexpr uint32_t fight_byte = 0x3A0;       // u8
inline constexpr uint32_t pending_variant_bits = 0x3A2;  // u16
inline constexpr uint32_t fight_flag = 0x3A4;       // u16
inline constexpr uint32_t side_a_actor = 0x444;     // u32
inline constexpr uint32_t side_b_actor = 0x448;     // u32

// The two combatant records, side B right after side A.
inline constexpr uint32_t combatant_a = 0x44C;
inline constexpr uint32_t combatant_b = 0x7E8;
inline constexpr uint32_t combatant_size = 0x39C;

// Effects, reference points, player status; lights; the fight tail.
inline constexpr uint32_t side_1_item_counts = 0xB20;  // u8 x45: side 1's counts of items 1..45
inline constexpr uint32_t control_off = 0xBA4;     // u8
inline constexpr uint32_t reference_points_a = 0xBA8;  // f32 x16 x, y, z
inline constexpr uint32_t reference_points_b = 0xC68;
inline constexpr uint32_t surface_facing_x = 0xEE4; // f32: x of the surface sequence's facing vector
inline constexpr uint32_t surface_facing_z = 0xEEC; // f32: its z
inline constexpr uint32_t player_status = 0xEF0;    // u16
inline constexpr uint32_t control_flags = player_status;  // u16: the character's control flags
inline constexpr uint32_t control_option_bits = 0xEF4;    // u8
inline constexpr uint32_t surface_sequence_phase = 0xEF5; // u8: tens digit = phase
inline constexpr uint32_t ground_kind = 0xEF6;            // u8: ground kind under the character
inline constexpr uint32_t player_state_byte_ef7 = 0xEF7;  // u8
inline constexpr uint32_t surface_sequence_request = 0xEF8;  // u32
inline constexpr uint32_t saved_part_mask = 0xEFC;        // u32; its low half +0xEFE is the normal part mask
inline constexpr uint32_t normal_part_mask = 0xEFE;       // u16
inline constexpr uint32_t ambient_colour = 0xF20;   // u8 x3
inline constexpr uint32_t scene_colour = 0xF32;     // u8 x4
inline constexpr uint32_t look_at_records = 0xF50;  // 2 x 32 bytes
inline constexpr uint32_t highlight_records = 0xF90;  // 2 x 16 bytes
inline constexpr uint32_t view_matrices = 0xFB0;    // 2 x 64 bytes
inline constexpr uint32_t fight_phase = 0x1031;     // u8
inline constexpr uint32_t combatant_state_1035 = 0x1035;  // u8: 2 starts the field support module's combatant state
inline constexpr uint32_t shake_active = 0x112C;    // u32
inline constexpr uint32_t shake_frames = 0x1138;    // s32
inline constexpr uint32_t field_mode_word = 0x1150; // u32
}  // namespace game_state

// The words right after the record: the current frame buffer's records.
inline constexpr uint32_t current_look_at_record = globals::current_look_at_record;
inline constexpr uint32_t current_highlight_record = globals::current_highlight_record;
inline constexpr uint32_t current_view_matrix = globals::current_view_matrix;

// The three 800-flag bit arrays; flag n is bit n & 7 of byte n >> 3.
namespace game_flags {
inline constexpr uint32_t main_array = globals::autosave_load_block;  // GameFlagBits starts the saved load block
inline constexpr uint32_t array_b = globals::flag_array_b;
inline constexpr uint32_t array_c = globals::flag_array_c;
inline constexpr uint32_t array_bytes = 100;
inline constexpr uint32_t flag_count = 800;
}  // namespace game_flags

// What the creation functions set in a new task, beside what create_task fills.
namespace created_task {
inline constexpr uint32_t status = 0x30;            // u32
inline constexpr uint32_t layer = 0x34;             // u8
inline constexpr uint32_t selection_id = 0x35;      // u8
inline constexpr uint32_t gravity_divisor = 0x3E;   // u8
inline constexpr uint8_t default_gravity_divisor = 25;
inline constexpr uint32_t prim_color_list = 0x9C;   // 24 bytes: three display-list commands
}  // namespace created_task

// Position and uniform scale in an object's kind record.
namespace kind_position {
inline constexpr uint32_t x = 0x04;
inline constexpr uint32_t y = 0x08;
inline constexpr uint32_t z = 0x0C;
inline constexpr uint32_t scale_x = 0x18;
inline constexpr uint32_t scale_y = 0x1C;
inline constexpr uint32_t scale_z = 0x20;
}  // namespace kind_position

}  // namespace velquora::section11

namespace velquora::section11 {

// A bank record of the bank table: two pointers.
namespace bank_record {
inline constexpr uint32_t resource_ids = 0x00;  // -> u16 id 0, u16 id 1
inline constexpr uint32_t entries = 0x04;       // -> entry words
}  // namespace bank_record

// The kind-record fields the bank services bind.
namespace bound_kind_record {
inline constexpr uint32_t first_resource = 0x00;   // u16
inline constexpr uint32_t position = 0x04;         // f32 x3
inline constexpr uint32_t angles = 0x10;           // s16 x3
inline constexpr uint32_t flag_22 = 0x22;          // u8, cleared by event object set-ups
inline constexpr uint32_t render_word = 0x24;      // u32
inline constexpr uint32_t entry_word = 0x28;       // u32
inline constexpr uint32_t second_resource = 0x2C;  // u16
inline constexpr uint32_t display_data = 0x30;     // u32
inline constexpr uint32_t model_40 = 0x40;         // u32
inline constexpr uint32_t model_44 = 0x44;         // u32
inline constexpr uint32_t colour_48 = 0x48;        // u8 x4, an event object's colour
inline constexpr uint32_t colour = 0x4C;           // u8 x4
}  // namespace bound_kind_record

// The task fields of a collidable task.
namespace collision_task {
inline constexpr uint32_t type = 0x36;      // u16: the task's own bank number
inline constexpr uint32_t mesh = 0x74;      // u32
inline constexpr uint32_t position = 0x78;  // f32 x3
inline constexpr uint32_t angles = 0x84;    // s16 x3
inline constexpr uint32_t collidable = 0x800;  // work flag at +0x2C
}  // namespace collision_task

}  // namespace velquora::section11
