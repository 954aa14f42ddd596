// The records of the overlay's services for field objects and scenes: the
// sound cue and the shot slots in the game state, the field-object task and
// its spawn record, the kind records of the field objects, the shot task and
// the live placement task. Field offsets only; the records live in guest
// memory.
#pragma once

#include <cstdint>

#include "velquora/section_011/mode_records.h"
#include "velquora/section_011/placement_records.h"

namespace velquora::section17 {

// The one-slot sound request in game_state.
namespace sound_cue {
inline constexpr uint32_t kind = 0x21C;       // u16: 0 none, 1..5
inline constexpr uint32_t word = 0x220;       // u32: the a2 word of set_sound_cue, kept
inline constexpr uint32_t cleared = 0x224;    // u16: cleared whenever a cue is set, finished or cleared
inline constexpr uint32_t countdown = 0x226;  // s16: frames left for kinds 2 and 5
inline constexpr uint32_t id = 0x228;         // u16: sound or music id
inline constexpr uint32_t kind_count = 6;
}  // namespace sound_cue

// Four shot tasks (or 0) in game_state, searched in this order.
namespace tracked_shots {
inline constexpr uint32_t first_slot = 0x20C;
inline constexpr uint32_t slot_count = 4;
inline constexpr uint32_t slot(uint32_t i) { return first_slot + 4 * i; }
}  // namespace tracked_shots

// A shot task's work area.
namespace shot_task {
inline constexpr uint32_t counter = 0x3C;     // u16
inline constexpr uint32_t velocity_x = 0x40;  // f32 x3
inline constexpr uint32_t velocity_y = 0x44;
inline constexpr uint32_t velocity_z = 0x48;
inline constexpr uint32_t x = 0x90;           // f32 x3
inline constexpr uint32_t y = 0x94;
inline constexpr uint32_t z = 0x98;
inline constexpr uint32_t speed = 0x9C;       // f32
inline constexpr uint32_t flown = 0xA0;       // f32
inline constexpr uint32_t start_x = 0xA4;     // f32 x3: 3 units behind the launch point
inline constexpr uint32_t start_y = 0xA8;
inline constexpr uint32_t start_z = 0xAC;
}  // namespace shot_task

// The work area of the tasks the fall and ground routines move.
namespace falling_task {
inline constexpr uint32_t first_object = 0x24;  // u32: its kind record is object word +0x30
inline constexpr uint32_t velocity_x = 0x40;    // f32 x3
inline constexpr uint32_t velocity_y = 0x44;
inline constexpr uint32_t velocity_z = 0x48;
inline constexpr uint32_t x = 0x90;             // f32 x3
inline constexpr uint32_t y = 0x94;
inline constexpr uint32_t z = 0x98;
inline constexpr uint32_t flags = 0xA8;         // u16; bit 0x8 falling
inline constexpr uint32_t object_record = 0x30; // object word: the kind record
inline constexpr uint16_t flag_0001 = 0x1;
inline constexpr uint16_t falling = 0x8;
inline constexpr uint8_t never_landed_on = 22;  // surface kind
}  // namespace falling_task

// The lifts: their spawn record, their task fields and the game_state fields they share.
namespace lift_record {
inline constexpr uint32_t spawn_x = 0x06;       // s16 x3 in tenths: x, y (the low level), z
inline constexpr uint32_t spawn_low = 0x08;
inline constexpr uint32_t spawn_z = 0x0A;
inline constexpr uint32_t spawn_yaw = 0x0C;     // s16
inline constexpr uint32_t spawn_high = 0x10;    // s16: the high level in whole units
inline constexpr uint32_t spawn_speed = 0x12;   // u16 V
inline constexpr uint32_t spawn_square = 0x14;  // u32: occupancy bits, square half-size, heading offset
inline constexpr uint32_t spawn_model = 0x18;   // u32: bank, entry, second object, start-sound selector
inline constexpr uint32_t midpoint = 0x90;      // s16, whole units
inline constexpr uint32_t speed = 0xA0;         // f32
inline constexpr uint32_t braking = 0xA4;       // f32: 0.0 while still accelerating
inline constexpr uint32_t standing_on = 0x24;   // game_state u32: the task the player stands on
inline constexpr uint32_t occupancy = 0x28;     // game_state u8
}  // namespace lift_record

// The work area of the openable field objects (several parts that open and
// close against each other); part n is entry n of the task's object array.
namespace openable_object {
inline constexpr uint32_t work_flags = 0x2C;     // u32: collidable 0x800
inline constexpr uint32_t velocity_x = 0x40;     // f32 x3
inline constexpr uint32_t velocity_y = 0x44;
inline constexpr uint32_t velocity_z = 0x48;
inline constexpr uint32_t collision = 0x74;      // u32: a bank entry's address, or 0
inline constexpr uint32_t collision_x = 0x78;    // f32 x3
inline constexpr uint32_t collision_y = 0x7C;
inline constexpr uint32_t collision_z = 0x80;
inline constexpr uint32_t collision_rotation_x = 0x84;  // s16 x3: x, yaw, z
inline constexpr uint32_t collision_yaw = 0x86;
inline constexpr uint32_t collision_rotation_z = 0x88;
inline constexpr uint32_t x = 0x90;              // f32 x3
inline constexpr uint32_t y = 0x94;
inline constexpr uint32_t z = 0x98;
inline constexpr uint32_t yaw = 0x9C;            // s16, 13-bit
inline constexpr uint32_t state = 0x9E;          // u8: 0 closed, 1 opening, 2 open, 3 closing, 4, 5
inline constexpr uint32_t counter = 0xA2;        // s16: frames of the motion, or its angular speed
inline constexpr uint32_t state_record = 0xA4;   // u32: its byte 0 holds the flags below
inline constexpr uint32_t lift_speed = 0xAC;     // f32
inline constexpr uint32_t collidable = 0x800;
inline constexpr uint8_t closed = 0, opening = 1, open = 2, closing = 3, swinging_open = 4, settling = 5;
inline constexpr uint8_t flag_open = 0x8, flag_moving = 0x4, flag_falling = 0x20;
// A part's kind record (object word +0x30).
inline constexpr uint32_t part_x = 0x04;         // f32 x3
inline constexpr uint32_t part_y = 0x08;
inline constexpr uint32_t part_z = 0x0C;
inline constexpr uint32_t part_rotation_x = 0x10;  // s16
inline constexpr uint32_t part_yaw = 0x12;       // s16
inline constexpr uint32_t part_scale = 0x18;     // f32 x3
inline constexpr uint32_t part_render_kind = 0x24;  // u32
inline constexpr uint32_t part_render_setup = 0x30; // u32
inline constexpr uint32_t part_model_word = 0x40;   // u32: a resolved bank entry
inline constexpr uint32_t part_colour = 0x4C;    // u8 x4
}  // namespace openable_object

// A field-object task's work area (spawned objects and the children of their handlers).
namespace field_object {
inline constexpr uint32_t work_flags = section11::spawned_task::work_flags;     // u32
inline constexpr uint32_t bank_type = section11::spawned_task::type;            // u16, 0 = none
inline constexpr uint32_t spawn_record = section11::spawned_task::spawn_record; // u32, 0 for children
inline constexpr uint32_t counter = 0x3C;                                       // u16: frames of the end steps
inline constexpr uint32_t velocity_x = 0x40;                                    // f32 x3
inline constexpr uint32_t velocity_y = 0x44;
inline constexpr uint32_t velocity_z = 0x48;
inline constexpr uint32_t bank_resource = 0x72;                                 // u16
inline constexpr uint32_t end_handler = section11::spawned_task::retire_handler; // u32
inline constexpr uint32_t marker = 0x90;                                        // u8: 2
inline constexpr uint32_t kind = 0x91;                                          // u8
inline constexpr uint32_t cleared_92 = 0x92;                                    // u16
inline constexpr uint32_t x = 0x94;                                             // f32 x3
inline constexpr uint32_t y = 0x98;
inline constexpr uint32_t z = 0x9C;
inline constexpr uint32_t angle_a0 = 0xA0;                                      // u16
inline constexpr uint32_t yaw = 0xA2;                                           // s16
inline constexpr uint32_t angle_a4 = 0xA4;                                      // u16
inline constexpr uint32_t cleared_a6 = 0xA6;                                    // u16
inline constexpr uint32_t parameter_word = 0xA8;                                // u32
inline constexpr uint32_t parameter_byte = 0xAC;                                // u8
inline constexpr uint32_t tuning_byte = 0xB0;                                   // u8
inline constexpr uint32_t end_handler_set = section11::spawned_task::retire_armed;  // work flag 0x8000
inline constexpr uint8_t marker_value = 2;
}  // namespace field_object

// What a field object reads of its spawn record beyond the shared head.
namespace field_spawn {
inline constexpr uint32_t x = section11::spawn_record::x;      // s16, tenths
inline constexpr uint32_t y = section11::spawn_record::y;
inline constexpr uint32_t z = section11::spawn_record::z;
inline constexpr uint32_t yaw = section11::spawn_record::yaw;  // s16
inline constexpr uint32_t word = 0x10;                         // u32 W: kind, parameter byte, flag/limit, placement kind
inline constexpr uint32_t kind_byte = 0x10;                    // W >> 24
inline constexpr uint32_t parameter_byte = 0x11;               // (W >> 16) & 0xFF
inline constexpr uint32_t flag_or_limit = 0x12;                // (W >> 8) & 0xFF
inline constexpr uint32_t placement_kind = 0x13;               // W & 0xFF
inline constexpr uint32_t parameter_word = 0x14;               // u32
inline constexpr uint32_t placement_word = 0x18;               // u32: its low half is the placement id
inline constexpr uint32_t flag = 0x1A;                         // u16, 0 = none
inline constexpr uint32_t skip_when_flagged = 0x40000;         // W bit: the object does not come back
inline constexpr uint32_t record_once = 0x80000;               // W bit: no second placement once flagged
}  // namespace field_spawn

// A kind record of object_kind_info_table: 20 bytes.
namespace object_kind_info {
inline constexpr uint32_t tuning = 0x00;    // u8 x3, one per tuning column
inline constexpr uint32_t hit_x = 0x04;     // f32 x3: the hit point in the object's frame
inline constexpr uint32_t hit_y = 0x08;
inline constexpr uint32_t hit_z = 0x0C;
inline constexpr uint32_t radius = 0x10;    // f32
inline constexpr uint32_t size = 0x14;
}  // namespace object_kind_info

// A live placement task's work area; the fields add_live_placement shares are
// section 11's placement task fields.
namespace placement_task {
namespace shared = section11::placements::task;
inline constexpr uint32_t work_flags = 0x2C;  // u32
inline constexpr uint32_t velocity_x = 0x40;  // f32 x3
inline constexpr uint32_t velocity_y = 0x44;
inline constexpr uint32_t velocity_z = 0x48;
inline constexpr uint32_t collision = 0x74;   // u32: the proximity switch runs while nonzero
inline constexpr uint32_t x = shared::x;      // f32 x3
inline constexpr uint32_t y = shared::y;
inline constexpr uint32_t z = shared::z;
inline constexpr uint32_t yaw = shared::angle;        // u16
inline constexpr uint32_t take_state = shared::stage;  // u8: 0 placed, 1 taken, 2, 3 finished
inline constexpr uint32_t kind = shared::type;        // u8, 0..45
inline constexpr uint32_t mode = shared::variant;     // u16, 0..3
inline constexpr uint32_t frames = 0xA2;              // u16
inline constexpr uint32_t record = shared::slot;      // u32: the live placement slot
inline constexpr uint32_t flags = shared::task_flags; // u16
inline constexpr uint16_t idle_after_init = 0x0001;
inline constexpr uint16_t flagged = shared::staged;   // 0x0002
inline constexpr uint16_t loading = shared::hidden;   // 0x0004: the kind's resource is loading
inline constexpr uint32_t collidable = 0x800;         // work flag the ray casts test
}  // namespace placement_task

}  // namespace velquora::section17
