// Records of the field support overlay (section 14, loaded into the shared
// slot at 0x801BF1A0): the action and move fields it keeps in game_state, the
// animation request record, and where its data and BSS items lie, as offsets
// from the section's base. The section's own data moves with the section, so
// translated code forms these addresses through the section's address slot
// (field_data_address), as the MIPS code's relocations do.
#pragma once

#include <cstdint>

#include "velquora/section_011/game_state.h"
#include "velquora/section_014.h"
#include "velquora/section_data.h"

namespace velquora::section14 {

// Guest address of the section-14 datum at `offset` from the section's base
// (its code, data or BSS).
inline uint32_t field_data_address(uint32_t offset) {
    return relocated_address(14, section_14::link_address, section_14::link_address + offset);
}

// The end of the section's code and data; its BSS starts here.
inline constexpr uint32_t code_and_data_size = 0x24E70;

// game_state fields of the overlay-14 action task and the scripted moves.
namespace action {
inline constexpr uint32_t control_mode = 0x18E;     // u16
inline constexpr uint32_t request_mode = 0x190;     // u16
inline constexpr uint32_t move_id = 0x192;          // u16, move family
inline constexpr uint32_t move_command = 0x194;     // u16: 1 next move, 2 end
inline constexpr uint32_t move_status = 0x196;      // u16: 2 running, 1 finished
inline constexpr uint32_t walk_target_x = 0x198;    // f32
inline constexpr uint32_t walk_target_y = 0x19C;    // f32
inline constexpr uint32_t walk_target_z = 0x1A0;    // f32
inline constexpr uint32_t result = 0x1A4;           // u16, 4 = finished
inline constexpr uint32_t activated_task = 0x1A8;   // word
inline constexpr uint32_t word_1ac = 0x1AC;         // word
inline constexpr uint32_t action_id = 0x1B2;        // u16
inline constexpr uint32_t restart = 0x1B4;          // u16, bit 0
inline constexpr uint32_t parameters = 0x1B8;       // 32 bytes
inline constexpr uint32_t dmove_id = 0x1D8;         // u16, dispatched family
inline constexpr uint32_t dmove_command = 0x1DA;    // u16
inline constexpr uint32_t dmove_status = 0x1DC;     // u16
inline constexpr uint32_t saved_speed = 0x1E0;      // word: the action request's speed bits
inline constexpr uint32_t saved_part_mask = 0x1E4;  // word, 0 = none saved
inline constexpr uint32_t combatant_task = 0xDC;    // word: the current combatant task
inline constexpr uint32_t player_object = 0xE0;     // word

// The action parameters of actions 3, 4 and 5.
namespace animation_parameters {
inline constexpr uint32_t mode_bits = 0x1B8;  // u16
inline constexpr uint32_t animation_id = 0x1BC;
inline constexpr uint32_t speed = 0x1C0;      // f32
inline constexpr uint32_t frames = 0x1C4;     // u16
}  // namespace animation_parameters
// The action parameters of actions 2 and 6.
namespace walk_parameters {
inline constexpr uint32_t point_x = 0x1B8;         // f32
inline constexpr uint32_t point_z = 0x1BC;         // f32
inline constexpr uint32_t walk_speed = 0x1C0;      // f32
inline constexpr uint32_t mode_bits = 0x1C4;       // u16
inline constexpr uint32_t animation_id = 0x1C8;
inline constexpr uint32_t animation_speed = 0x1CC; // f32
inline constexpr uint32_t facing_offset = 0x1D0;   // s16
inline constexpr uint32_t frame_limit = 0x1D2;     // u16
inline constexpr uint32_t final_heading = 0x1D4;   // s16
}  // namespace walk_parameters
}  // namespace action

// game_state fields the scripted moves read (shared by both families).
namespace move {
inline constexpr uint32_t character_flags = 0xEF0;  // u16; bit 0x40 the alternative control
inline constexpr uint32_t part_mask = 0xEFC;        // word
inline constexpr uint32_t mode_bits = 0xF00;        // u16
inline constexpr uint32_t walk_speed = 0xF04;       // f32
inline constexpr uint32_t animation_speed = 0xF08;  // f32
inline constexpr uint32_t facing_offset = 0xF0C;    // u16
inline constexpr uint32_t animation_id = 0xF10;     // u32
inline constexpr uint32_t look_at_x = 0xF14;        // f32, the step-and-face movement's look-at point
inline constexpr uint32_t look_at_z = 0xF18;        // f32
}  // namespace move

// Further game_state fields of the request machine and the small services.
namespace request {
inline constexpr uint32_t action_mode_entered = 0x230;  // u8, cleared on entering the action mode
inline constexpr uint32_t model_step_offset = 0x438;    // f32 x, y, z of the model's last animation step
inline constexpr uint32_t scene_camera_flag = 0xBA3;    // u8: camera case 12 (set) or 13
}  // namespace request

// The part reference points' table, constants and the player's position history.
namespace part_points {
inline constexpr uint32_t table = 0x21990;             // {u16 part bit, u16 slot}, ended by part bit 0
inline constexpr uint32_t scale_k1 = 0x23C28;          // f64
inline constexpr uint32_t scale_k2 = 0x23C30;          // f64
inline constexpr uint32_t history = 0x24E80;           // f32 current x, y, z, previous x, y, z
inline constexpr uint32_t history_valid = 0x219D4;     // u8
}  // namespace part_points

// AnimRequest: 12 bytes, passed by value as three words.
namespace anim_request {
inline constexpr uint32_t animation_id = 0x0;
inline constexpr uint32_t unused_half = 0x4;  // u16, always 0 here
inline constexpr uint32_t mode_bits = 0x6;    // u16
inline constexpr uint32_t speed = 0x8;        // f32
inline constexpr uint32_t size = 0xC;
}  // namespace anim_request

// Section-14 data: offsets from the section's base.
namespace data {
inline constexpr uint32_t move_request = 0x21960;    // AnimRequest of the move family
inline constexpr uint32_t action_request = 0x21970;  // AnimRequest of the action task
inline constexpr uint32_t dmove_request = 0x21980;   // AnimRequest of the dispatched family
inline constexpr uint32_t camera_path_points = 0x217D4;    // 12 bytes each, ended by x = 0.0
inline constexpr uint32_t camera_path_segments = 0x21810;  // {u16 kind, u16 frames}
inline constexpr uint32_t camera_path_views = 0x21840;     // {eye x, y, z, target x, y, z}
inline constexpr uint32_t part_marker_descriptor = 0x21A44;  // ObjectDescriptor
inline constexpr uint32_t part_marker_banks = 0x21A84;       // 16 x {u16 bank, u16 entry, u16}
inline constexpr uint32_t part_marker_scale = 0x23E80;       // f32
}  // namespace data

// The field camera's variables: section-14 BSS at +0x24E70.
namespace field_camera {
inline constexpr uint32_t vars = 0x24E70;
inline constexpr uint32_t state = 0x0;            // u8: 0 idle, 1..15 a set-up
inline constexpr uint32_t side = 0x1;             // u8: 1 or 2
inline constexpr uint32_t segment_index = 0x2;    // u8
inline constexpr uint32_t segment_started = 0x3;  // u8
inline constexpr uint32_t path_half = 0x4;        // u16
inline constexpr uint32_t path_eye_rate = 0x8;    // f32
inline constexpr uint32_t path_target_rate = 0xC; // f32
}  // namespace field_camera

// The combatant state saved before another overlay changes its model:
// section-14 BSS at +0x24EA0.
namespace saved_combatant_state {
inline constexpr uint32_t offset = 0x24EA0;
inline constexpr uint32_t character_flags = 0x00;  // u16
inline constexpr uint32_t animation_id = 0x08;
inline constexpr uint32_t animation_frame = 0x0C;
inline constexpr uint32_t animation_rate = 0x10;
inline constexpr uint32_t part_mask = 0x14;
inline constexpr uint32_t task_flags = 0x18;
}  // namespace saved_combatant_state

// The collision block of game_state (the casts' result block is game_state.h's cast_* fields).
namespace collision {
inline constexpr uint32_t part_start_x = 0xD40;  // f32[16]; y at +0xD80, z at +0xDC0
inline constexpr uint32_t part_start_y = 0xD80;
inline constexpr uint32_t part_start_z = 0xDC0;
inline constexpr uint32_t part_end_x = 0xE00;    // f32[16]; y at +0xE40, z at +0xE80
inline constexpr uint32_t part_end_y = 0xE40;
inline constexpr uint32_t part_end_z = 0xE80;
inline constexpr uint32_t enabled_masks = 0xEC0;   // u32
inline constexpr uint32_t result_bits = 0xEC4;     // u32
inline constexpr uint32_t ground_normal = 0xED8;   // f32 x3
inline constexpr uint32_t wall_normal = 0xEE4;     // f32 x3
inline constexpr uint32_t collision_flags = 0xEF0; // u16
inline constexpr uint32_t reported_flags = 0xEF2;  // u16
inline constexpr uint32_t contact_code = 0xEF5;    // u8
inline constexpr uint32_t ground_type = 0xEF6;     // u8
inline constexpr uint32_t probe2_type = 0xEF7;     // u8
inline constexpr uint32_t contact_task = 0xEF8;    // u32
inline constexpr uint32_t no_task_on_type_5 = 0x28;  // u8
}  // namespace collision
// collision_probe_table entries at +0x21990: {u16 mask, u16 part}, ended by mask 0.
namespace probe_entry {
inline constexpr uint32_t table = 0x21990;
inline constexpr uint32_t mask = 0x0;
inline constexpr uint32_t part = 0x2;
inline constexpr uint32_t size = 0x4;
}  // namespace probe_entry

// The argument words of the two effect spawners (offsets in the caller's frame).
namespace effect_spawner_args {  // spawn_effect 0x801E02DC
inline constexpr uint32_t velocity_y = 0x10, velocity_z = 0x14, task_float = 0x18;
inline constexpr uint32_t red = 0x1C, green = 0x20, blue = 0x24, alpha = 0x34;
inline constexpr uint32_t mode = 0x38, scale = 0x3C, kind = 0x40, flags = 0x44;
}  // namespace effect_spawner_args
namespace coloured_spawner_args {  // spawn_colored_effect_uniform_scale 0x801CE330
inline constexpr uint32_t position_z = 0x10, first_byte = 0x14, last_byte = 0x34;
inline constexpr uint32_t time = 0x38, scale = 0x3C, mode = 0x40;
}  // namespace coloured_spawner_args
// The work area of the burst and two-vector tasks.
namespace burst_task {
inline constexpr uint32_t position = 0x6C;      // f32 x3 (or three words)
inline constexpr uint32_t armed = 0x78;         // u8
inline constexpr uint32_t byte_7a = 0x7A;       // u8
inline constexpr uint32_t counter = 0x7B;       // u8
inline constexpr uint32_t more_words = 0x7C;    // three words
}  // namespace burst_task
inline constexpr uint32_t effect_owner_task = 0x24EE0;  // BSS word 0x801E4080

}  // namespace velquora::section14
