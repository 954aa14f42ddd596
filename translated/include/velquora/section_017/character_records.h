// The records the character-control overlay (section 17) works on: the
// character task's fields, the motion block of its model record, the motion
// triple, the control flags, the motion ids that are the character's states,
// and the overlay's own data, reached as the overlay's code reaches it
// (through the section's address slot). Offsets and addresses only: the
// records live in guest memory and are read through the guest accessors.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_data.h"

namespace velquora::section17 {

// The character task's fields (a GameTask).
namespace character_task {
inline constexpr uint32_t work_flags = 0x2C;  // u32
inline constexpr uint32_t status = 0x30;      // u32; bit 0x4 on the ground this frame
inline constexpr uint32_t velocity_x = 0x40;  // f32
inline constexpr uint32_t velocity_y = 0x44;  // f32
inline constexpr uint32_t velocity_z = 0x48;  // f32
inline constexpr uint32_t part_mask = 0x54;   // u32
inline constexpr uint32_t model = 0x5C;       // u32: the model record
inline constexpr uint32_t controller = 0x68;  // u32: the ControllerState of the steering pad

inline constexpr uint32_t work_moving = 0x20;  // bits 0x20 and 0x40: set by the locomotion states
inline constexpr uint32_t work_standing = 0x40;
inline constexpr uint32_t work_turning = 0x80;  // still turning toward the stick direction
inline constexpr uint32_t status_grounded = 0x4;
}  // namespace character_task

// The current motion of a model record; for the character it is its state.
namespace motion_block {
inline constexpr uint32_t motion_id = 0x1C;  // u32: bank << 16 | entry
inline constexpr uint32_t frame = 0x20;      // u16: start frame
inline constexpr uint32_t flags = 0x22;      // u16: motion flags
inline constexpr uint32_t rate = 0x24;       // f32: playback rate
inline constexpr uint32_t frame_and_flags = frame;  // the triple's second word

inline constexpr uint16_t flag_hold = 0x0001;
inline constexpr uint16_t flag_backwards = 0x0002;
inline constexpr uint16_t flag_loop = 0x0100;
inline constexpr uint16_t flag_loop_toggle = 0x0200;
inline constexpr uint16_t flag_1000 = 0x1000;
}  // namespace motion_block

// Other model-record fields the overlay's neighbours read and write.
namespace model_record {
inline constexpr uint32_t part_count = 0x0C;  // u16
inline constexpr uint32_t sequence_word = 0x18;  // u16: cleared when a surface sequence ends
inline constexpr uint32_t point = 0x44;       // f32 x3, copied to game_state +0x438 by the model step
inline constexpr uint32_t parts_reset = 0x76; // u8
}  // namespace model_record

// A motion triple in data: {u32 motion id; u16 frame, u16 flags; f32 rate},
// passed by value in three argument words.
namespace motion_triple {
inline constexpr uint32_t motion_id = 0x0;
inline constexpr uint32_t frame = 0x4;  // u16
inline constexpr uint32_t flags = 0x6;  // u16
inline constexpr uint32_t rate = 0x8;   // f32
inline constexpr uint32_t size = 0xC;
}  // namespace motion_triple

// The player object's kind record (object word +0x2C).
namespace player_record {
inline constexpr uint32_t x = 0x04;
inline constexpr uint32_t y = 0x08;
inline constexpr uint32_t z = 0x0C;
inline constexpr uint32_t yaw = 0x12;  // s16, 13-bit
}  // namespace player_record

// The ControllerState of a pad.
namespace pad {
inline constexpr uint32_t held = 0x02;     // u16
inline constexpr uint32_t pressed = 0x04;  // u16: newly pressed
inline constexpr uint32_t stick_x = 0x06;  // s16
inline constexpr uint32_t stick_y = 0x08;  // s16
inline constexpr uint16_t button_a = 0x8000;
inline constexpr uint16_t button_b = 0x4000;
inline constexpr uint16_t button_z = 0x2000;
inline constexpr uint16_t button_start = 0x1000;
inline constexpr uint16_t button_r = 0x0010;
inline constexpr uint16_t button_c_down = 0x0004;
inline constexpr uint16_t button_c_left = 0x0002;
inline constexpr uint16_t button_c_right = 0x0001;
}  // namespace pad

// The character's control flags, u16 game_state +0xEF0.
namespace control_flag {
inline constexpr uint16_t frozen = 0x0001;
inline constexpr uint16_t bit_0002 = 0x0002;
inline constexpr uint16_t bit_0004 = 0x0004;
inline constexpr uint16_t falling = 0x0008;
inline constexpr uint16_t paused = 0x0010;
inline constexpr uint16_t surface_sequence_started = 0x0020;
inline constexpr uint16_t surface_sequence = 0x0040;
inline constexpr uint16_t at_rest = 0x0080;
inline constexpr uint16_t in_action = 0x0100;
inline constexpr uint16_t airborne = 0x0200;
inline constexpr uint16_t hanging = 0x0400;
inline constexpr uint16_t stick_pushed = 0x0800;
inline constexpr uint16_t aim_sequence = 0x1000;
inline constexpr uint16_t timed_2000 = 0x2000;
inline constexpr uint16_t sequence_4000 = 0x4000;
inline constexpr uint16_t sequence_8000 = 0x8000;
}  // namespace control_flag

// The motion ids that are the character's states.
namespace motion {
inline constexpr uint32_t turn_on_spot = 0x1680002;
inline constexpr uint32_t skid = 0x1680007;
inline constexpr uint32_t stop = 0x1680021;
inline constexpr uint32_t turn_around = 0x1680022;
inline constexpr uint32_t slow_walk = 0x168003E;
inline constexpr uint32_t walk = 0x168003F;
inline constexpr uint32_t run = 0x1680040;
inline constexpr uint32_t idle = 0x1680041;
inline constexpr uint32_t fidget_a_start = 0x1680054;
inline constexpr uint32_t fidget_a_loop = 0x1680055;
inline constexpr uint32_t fidget_a_end = 0x1680056;
inline constexpr uint32_t fidget_b = 0x1680057;
inline constexpr uint32_t fidget_b_loop = 0x1680058;
}  // namespace motion

// The overlay's data, where its code finds it: the section's address slot
// plus the datum's offset, as the MIPS code forms it.
inline uint32_t data_address(uint32_t datum) {
    return relocated_address(17, section_17::link_address, datum);
}

// Neighbours that the overlay's code names differently from their manifests:
// one function each, found by its address.
namespace neighbours {
inline constexpr uint32_t step_model_animation_address = section_6::animate_model_address;
inline constexpr zephr_func_t* step_model_animation = section_6::animate_model;
inline constexpr uint32_t set_overlay14_request_byte_address = section_14::set_field_camera_case_address;
inline constexpr zephr_func_t* get_game_state_byte_29a = section_11::get_current_camera_mode;
}  // namespace neighbours

}  // namespace velquora::section17
