// The camera's records as a memory format: the camera record (the camera
// object's kind record), the camera block of the game state, and the camera
// zone records with their presets.
#pragma once

#include <cstdint>

namespace velquora::section11::camera {

// The camera record (the camera object's kind record, word +0x2C).
namespace record {
inline constexpr uint32_t fov = 0x1C, aspect = 0x20, near_plane = 0x24, far_plane = 0x28;
inline constexpr uint32_t eye = 0x30, target = 0x3C, up = 0x48;
inline constexpr uint32_t size = 0x5C;
}  // namespace record

// The camera block of the game state (offsets from game_state).
namespace block {
inline constexpr uint32_t zone_task = 0x248, mode_task = 0x24C, main_task = 0x250;
inline constexpr uint32_t zone_bytes = 0x254;  // u8 x3: area, sub-area, zone id
inline constexpr uint32_t mode_objects = 0x258;  // u32 x16
inline constexpr uint32_t own_request_off = 0x298, swing_settled = 0x299;
inline constexpr uint32_t current_mode = 0x29A;  // s8
inline constexpr uint32_t near_plane = 0x29C, far_plane = 0x2A0;
inline constexpr uint32_t follow_request = 0x2AC, goal_active = 0x2AD, requested_mode = 0x2AE;
inline constexpr uint32_t goal_owner = 0x2B0, owner_waiting = 0x2B4, goal_kind = 0x2B5;
inline constexpr uint32_t eye_speed = 0x2B8, eye_x = 0x2BC, eye_y = 0x2C8, eye_z = 0x2D4;
inline constexpr uint32_t target_speed = 0x2E0, target_x = 0x2E4, target_y = 0x2F0, target_z = 0x2FC;
inline constexpr uint32_t fov_speed = 0x308, fov = 0x30C;
inline constexpr uint32_t roll_step = 0x318, roll = 0x31A;  // s16
inline constexpr uint32_t height_level_offset = 0x320, frame_height_offset = 0x324;
inline constexpr uint32_t view_heading = 0x232, heading_hold = 0x234;
}  // namespace block

// The look modes' view snapshot (camera_view_snapshot, offsets from its start).
namespace view_snapshot {
inline constexpr uint32_t look_yaw = 0x00, look_pitch = 0x02, roll = 0x04;  // s16
inline constexpr uint32_t second_yaw = 0x06, base_pitch = 0x08;             // s16
inline constexpr uint32_t eye = 0x0C, target = 0x18;                         // f32 x3
inline constexpr uint32_t distance = 0x24, smoothing_divisor = 0x28;         // f32
inline constexpr uint32_t size = 0x2C;
}  // namespace view_snapshot

// The follow camera's task: last frame's eye and target, kept in its work area.
namespace follow_task {
inline constexpr uint32_t eye_copy = 0x90, target_copy = 0x9C;  // f32 x3 each
}  // namespace follow_task

// A camera zone: a vertical cylinder around a point with a camera preset.
namespace zone {
inline constexpr uint32_t centre = 0x00, radius = 0x0C, half_height = 0x10, preset = 0x14;
inline constexpr uint32_t type = 0x18, disabled = 0x19;  // u8: 1 always, 2 while not disabled (fires once)
}  // namespace zone

// A zone's camera preset, the arguments of its camera request.
namespace preset {
inline constexpr uint32_t zone_id = 0x00, mode = 0x01, kind = 0x02;  // u8
inline constexpr uint32_t eye_speed = 0x04, eye = 0x08, target_speed = 0x14, target = 0x18;
inline constexpr uint32_t fov_speed = 0x24, fov = 0x28;
}  // namespace preset

}  // namespace velquora::section11::camera
