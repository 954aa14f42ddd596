// The spawn-record bytes and task work fields of placed objects and triggers:
// offsets only, read and written through the guest-memory helpers.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"

namespace velquora::section11 {

// What a placed object's or a trigger's spawn record (task word +0x38) holds
// after the common 16 bytes.
namespace placed_spawn {
inline constexpr uint32_t start_height = spawn_record::y;  // s16, tenths
inline constexpr uint32_t type_word = 0x10;     // u32: the type is its top byte
inline constexpr uint32_t type = 0x10;          // u8
inline constexpr uint32_t byte_11 = 0x11;       // u8: marker index, first collision entry, zone alpha
inline constexpr uint32_t pulse_low = 0x12;     // u8: pulse alpha at the counter's start
inline constexpr uint32_t trigger_radius = 0x12;  // u16: flag trigger radius in tens of units
inline constexpr uint32_t pulse_high = 0x13;    // u8: pulse alpha at the counter's end
inline constexpr uint32_t pulse_period = 0x14;  // u8
inline constexpr uint32_t flag_id = 0x14;       // u16
inline constexpr uint32_t tilt_x = 0x14;        // u16: placed actors
inline constexpr uint32_t env_value_1 = 0x14;   // u32: environment zone
inline constexpr uint32_t entry_idle = 0x15;    // u8: collision entry out of the fight mode
inline constexpr uint32_t entry_fight = 0x16;   // u8: collision entry in the fight mode
inline constexpr uint32_t tilt_z = 0x16;        // u16: placed actors
inline constexpr uint32_t env_value_2 = 0x18;   // u32: environment zone
inline constexpr uint32_t length = 0x19;        // u8: ramp length, turn period
inline constexpr uint32_t byte_1a = 0x1A;       // u8
inline constexpr uint32_t ramp_target = 0x1B;   // u8: ramp target height in whole units
// What the spawner reads: the model entry, the colour bytes of the colour
// layouts, the render switch, the scale and the spin steps.
inline constexpr uint32_t actor_type = spawn_record::task_type;  // u16: placed actors
inline constexpr uint32_t model_entry = 0x11;    // u8: bank entry of the model (most types)
inline constexpr uint32_t marker_index = 0x11;   // u8: marker point 0..8
inline constexpr uint32_t colour_alpha = 0x12;   // u8: colour 1 alpha
inline constexpr uint32_t render_switch = 0x12;  // u8: 1 draws with the scene colour
inline constexpr uint32_t colour_1 = 0x13;       // u8 r, g, b: colour 1 of the plain layouts
inline constexpr uint32_t scale_percent = 0x13;  // u8: hundredths, 0 = whole size
inline constexpr uint32_t spin_halfwords = 0x14; // s16 x3: spin steps about x, y, z
inline constexpr uint32_t model_entry_alt = 0x15;  // u8: bank entry of type 0
inline constexpr uint32_t wide_colour_1 = 0x15;  // u8 r, g, b: colour 1 of the wide layout
inline constexpr uint32_t colour_2 = 0x16;       // u8 r, g, b
inline constexpr uint32_t spin_bytes = 0x16;     // s8 x3: spin steps about x, y, z
inline constexpr uint32_t wide_colour_2 = 0x18;  // u8 r, g, b: colour 2 of the wide layout
}  // namespace placed_spawn

// Task work fields of placed objects and triggers.
namespace placed_task {
inline constexpr uint32_t work_flags = spawned_task::work_flags;  // u32
inline constexpr uint32_t collidable = 0x800;
inline constexpr uint32_t type = spawned_task::type;             // u16
inline constexpr uint32_t spawn_record = spawned_task::spawn_record;
inline constexpr uint32_t counter = 0x5C;        // s16: pulse and ramp frame counter
inline constexpr uint32_t actor_record = 0x5C;   // u32: placed actors
inline constexpr uint32_t falling = 0x5E;        // u16: pulse direction, 1 falling
inline constexpr uint32_t collision_data = 0x74; // u32
inline constexpr uint32_t retire_handler = spawned_task::retire_handler;
inline constexpr uint32_t spin_steps = 0x90;     // s32 x3: about x, y, z
inline constexpr uint32_t trigger_radius = 0x90; // u16
}  // namespace placed_task

// The 80-byte kind record fields the behaviours move.
namespace placed_kind {
inline constexpr uint32_t resource = 0x00;   // u16
inline constexpr uint32_t x = 0x04;          // f32
inline constexpr uint32_t y = 0x08;          // f32
inline constexpr uint32_t z = 0x0C;          // f32
inline constexpr uint32_t rotation_x = 0x10; // u16
inline constexpr uint32_t yaw = 0x12;        // u16
inline constexpr uint32_t rotation_z = 0x14; // u16
inline constexpr uint32_t scale = 0x18;      // f32 x3: x, y, z
inline constexpr uint32_t render_word = 0x24;  // u32: render mode in the low byte, flags above
inline constexpr uint32_t model = 0x28;      // u32
inline constexpr uint32_t setup = 0x30;      // u32: the drawing's set-up address
inline constexpr uint32_t colour_1 = 0x48;   // u8 x4
inline constexpr uint32_t colour_1_alpha = 0x4B;  // u8
inline constexpr uint32_t colour_2 = 0x4C;   // u8 x4
}  // namespace placed_kind

// The marker points in the state record: nine s16 each for x, y and z.
namespace marker_points {
inline constexpr uint32_t x = 0x11E;
inline constexpr uint32_t y = 0x130;
inline constexpr uint32_t z = 0x142;
inline constexpr uint32_t count = 9;
}  // namespace marker_points

// The scene's light set (an ambient light and two directional lights, 40
// bytes) that the highlight prop fills from the state record every frame.
namespace scene_light_set {
inline constexpr uint32_t address = globals::scene_light_set;
inline constexpr uint32_t size = 40;
inline constexpr uint32_t ambient = 0x00;           // u8 r, g, b, 0; the copy at +0x04
inline constexpr uint32_t light_1 = 0x08;           // u8 r, g, b, 0; the copy at +0x0C
inline constexpr uint32_t light_1_direction = 0x10; // s8 x, y, z, 0; +0x14..+0x17 not written
inline constexpr uint32_t light_2 = 0x18;           // u8 r, g, b, 0; the copy at +0x1C
inline constexpr uint32_t light_2_direction = 0x20; // s8 x, y, z, 0
inline constexpr uint32_t colour_copy = 0x04;       // from a colour to its copy
}  // namespace scene_light_set

}  // namespace velquora::section11

namespace velquora::section11 {

// Talk points: their spawn-record bytes, the countdown of variants A and B,
// and the game_state fields of the field action they run with the field
// support module.
namespace talk_point {
inline constexpr uint32_t radius = 0x11;       // u8: talk radius in world units
inline constexpr uint32_t parameter = 0x12;    // u8: A, B the value for state byte +0x16; C the message index
inline constexpr uint32_t countdown = 0x90;    // s16 of the task: 64 at the start, -1 after it
inline constexpr uint32_t request_state = game_state::request_latch;  // u16: 0 once the module let go
inline constexpr uint32_t action_mode = 0x192;   // u16: 5 talk set-up, 1 plain message, 4 item action
inline constexpr uint32_t report = 0x194;        // u16: 1 message finished, 2 talk point done
inline constexpr uint32_t action_ready = 0x196;  // u16: 1 when the talk can start
inline constexpr uint32_t stand_x = 0x198;       // f32
inline constexpr uint32_t stand_z = 0x1A0;       // f32
inline constexpr uint32_t view_flags = 0xF00;    // u16
inline constexpr uint32_t view_value = 0xF04;    // f32
inline constexpr uint32_t view_scale = 0xF08;    // f32
inline constexpr uint32_t view_zero = 0xF0C;     // u16
inline constexpr uint32_t view_word = 0xF10;     // u32
inline constexpr uint32_t interest_x = 0xF14;    // f32
inline constexpr uint32_t interest_z = 0xF18;    // f32
inline constexpr uint32_t item_flag = game_state::state_byte_16;  // u8
}  // namespace talk_point

}  // namespace velquora::section11
