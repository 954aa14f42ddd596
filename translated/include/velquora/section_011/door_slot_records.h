// The records of the field's doors: the door fields of game_state, the door
// task's work area, its spawn record, the door type record, the hook tables,
// the overlay-14 action blocks the doors build, and the record the
// nearest-point search fills. Offsets only.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11::doors {

// The door fields of game_state.
namespace door_state {
inline constexpr uint32_t active_slot = 0x1B0;   // u16: slot of the door whose passage runs
inline constexpr uint32_t slot_count = 0x3B8;    // u16: slots to scan
inline constexpr uint32_t slots = 0x3BC;         // u32 per slot: door task or 0
inline constexpr uint32_t passage_flags = 0x435; // u8, bit 0: a door passage is in progress
inline constexpr uint8_t passage_running = 0x01;
inline constexpr uint32_t activated_door = 0x1A8;  // u32: the task the player activated
inline constexpr uint32_t walk_point = 0x198;      // f32 x 3
inline constexpr uint32_t camera_point = 0x328;    // f32 x 3
inline constexpr uint32_t last_leave_key = 0x3A6;  // u8
inline constexpr uint32_t last_side = 0x3A7;       // u8
inline constexpr uint32_t doors_off = 0x3A0;       // u8: non-zero, no door in range; 1, activations pending
inline constexpr uint32_t field_colors = 0xF32;    // u8 x 4
inline constexpr uint32_t scene_pending = 0x182;   // u8
inline constexpr uint32_t subscene_pending = 0x187;  // u8
inline constexpr uint32_t scene_argument_a = 0x04;   // u16
inline constexpr uint32_t scene_argument_b = 0x06;   // u16
inline constexpr uint32_t four_leaf_handshake = 0x434;  // u8
// The door camera's current and goal views, its glide time and the arrival door's pose.
inline constexpr uint32_t camera_eye = 0x1E8, camera_target = 0x1F4;  // f32 x 3 each
inline constexpr uint32_t glide_time = 0x200;                          // f32
inline constexpr uint32_t goal_eye = 0x334, goal_target = 0x340;       // f32 x 3 each
inline constexpr uint32_t arrival_pose = 0x3A8;                        // f32 x 4: x, y, z, float(yaw)
inline constexpr uint32_t arrival_angle = 0x32;                        // u16
inline constexpr uint32_t camera_request_done = 0x2AC;                 // u8
inline constexpr uint32_t cast_hit_point = 0x380;                      // f32 x 3: the last cast's hit
}  // namespace door_state

// The door task's work area.
namespace door_task {
inline constexpr uint32_t task_flags = 0x2C;     // u32: 0x800 collidable, 0x8000 cleared on release
inline constexpr uint32_t spawn = 0x38;          // u32: the spawn record
inline constexpr uint32_t collision = 0x74;      // u32: the door's collision data, 0 while passing
inline constexpr uint32_t pose = 0x78;           // f32 x 3 position, s16 x 3 angles (+0x84)
inline constexpr uint32_t angles = 0x84;
inline constexpr uint32_t type = 0x90;           // u8: index into the door type table
inline constexpr uint32_t flags = 0x91;          // u8
inline constexpr uint32_t side = 0x92;           // u8: 1 or 2
inline constexpr uint32_t passage_state = 0x93;  // u8: the hooks' passage state
inline constexpr uint32_t hook_counter = 0x94;   // f32
inline constexpr uint32_t parked_collision = 0x98;  // u32
inline constexpr uint32_t slot = 0x9C;           // u8
inline constexpr uint32_t mode_argument = 0x9E;  // u16
inline constexpr uint32_t area_a = 0xA0;         // u16
inline constexpr uint32_t area_b = 0xA2;         // u16
inline constexpr uint32_t arrival_key = 0xA4;    // u8
inline constexpr uint32_t leave_key = 0xA5;      // u8
inline constexpr uint32_t required_answer = 0xA6;  // u8
// Door flags (+0x91).
inline constexpr uint8_t slides_back = 0x01, second_collision = 0x02, mode_argument_6 = 0x04, sound_mode_16 = 0x08,
                         passage_at_once = 0x10, message_first = 0x20, clear_result_only = 0x40;
inline constexpr uint32_t collidable = 0x800, release_mark = 0x8000;
}  // namespace door_task

// The door type record (20 bytes, door_type_table).
namespace door_type {
inline constexpr uint32_t models = 0x00;       // u32: model list of {s16 bank, u16 entry}, ended by bank -1
inline constexpr uint32_t hook_index = 0x04;   // u16: 0 and 34 mean no hooks and no visible model
inline constexpr uint32_t width = 0x06;        // u16
inline constexpr uint32_t slide_speed = 0x08;  // f32
inline constexpr uint32_t depth = 0x0C;        // u16
inline constexpr uint32_t collision_entry = 0x0E;         // u16
inline constexpr uint32_t second_collision_entry = 0x10;  // u16
inline constexpr uint32_t sound = 0x12;                   // u16, 0 = none
inline constexpr uint32_t size = 20;
inline constexpr uint16_t not_placed = 0x8000;  // bit of a model entry: not placed at the spawn point
}  // namespace door_type

// The six hook tables of 89 words each: five by hook index, the last by the spawn's arrival-hook byte.
namespace door_hooks {
inline constexpr uint32_t table_stride = 0x164;
inline constexpr uint32_t words = 89;
}  // namespace door_hooks

// The 32-byte parameter block of an overlay-14 action.
namespace action_block {
inline constexpr uint32_t x = 0x00, z = 0x04, speed = 0x08, flags = 0x0C, motion = 0x10, motion_speed = 0x14,
                          yaw = 0x18, frame_limit = 0x1A, size = 0x20;
}  // namespace action_block

// A door's spawn record: position in tenths and yaw.
namespace door_spawn {
inline constexpr uint32_t x = 0x06;    // s16
inline constexpr uint32_t y = 0x08;    // s16
inline constexpr uint32_t z = 0x0A;    // s16
inline constexpr uint32_t yaw = 0x0C;  // s16
inline constexpr uint32_t type = 0x10, flags = 0x11, arrival_hook = 0x12, required_answer = 0x13;  // u8
inline constexpr uint32_t arrival_key = 0x14, leave_key = 0x15;  // u8
inline constexpr uint32_t mode_argument = 0x16;                  // u16
inline constexpr uint32_t area_a = 0x18, area_b = 0x1A;          // u16
}  // namespace door_spawn

// The record find_nearest_door_point fills (16 bytes).
namespace nearest_point {
inline constexpr uint32_t x = 0x00;     // f32
inline constexpr uint32_t y = 0x04;     // f32
inline constexpr uint32_t z = 0x08;     // f32
inline constexpr uint32_t yaw = 0x0C;   // u16
inline constexpr uint32_t slot = 0x0E;  // u16
inline constexpr uint32_t size = 16;
inline constexpr uint32_t start_distance = globals::door_search_start_distance;  // f32
}  // namespace nearest_point

}  // namespace velquora::section11::doors
