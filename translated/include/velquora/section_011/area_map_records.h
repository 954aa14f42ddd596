// The area map as a memory format: the three-slot marker registry, the
// player's map position and the map's heading, the per-area tables, the
// game_state fields the map task reads and writes, and the orthographic view
// record of the map's camera. Offsets and guest addresses only.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11 {

// Three 16-byte slots: a key (0 = free) and the addresses of the marked thing's x, y, z.
namespace marker_registry {
inline constexpr uint32_t address = globals::marker_registry;
inline constexpr uint32_t initial = globals::marker_registry_initial;  // four words copied into each slot
inline constexpr uint32_t slots = 3;
inline constexpr uint32_t slot_size = 16;
inline constexpr uint32_t key = 0x00;
inline constexpr uint32_t x_address = 0x04;
inline constexpr uint32_t y_address = 0x08;
inline constexpr uint32_t z_address = 0x0C;
inline constexpr uint32_t slot(uint32_t i) { return address + slot_size * i; }
}  // namespace marker_registry

// The player's place on the map and the heading that turns the map.
namespace map_state {
inline constexpr uint32_t position = globals::map_player_position;  // f32 x3
inline constexpr uint32_t yaw = globals::map_player_yaw;            // u16
inline constexpr uint32_t heading = globals::map_heading;           // u16, 13-bit
}  // namespace map_state

// Per-area tables: offsets by area v at +60 * (v / 10) + 6 * (v % 10), camera distances by tens row.
namespace map_tables {
inline constexpr uint32_t offsets = globals::map_area_offsets;  // s16 x3
inline constexpr uint32_t offsets_row = 60;
inline constexpr uint32_t offsets_entry = 6;
inline constexpr uint32_t distances = globals::map_camera_distances;  // s16 near, far
inline constexpr uint32_t distances_entry = 4;
}  // namespace map_tables

// The game_state fields of the map.
namespace map_fields {
inline constexpr uint32_t fixed_heading = 0x17;    // u8: 1 = the map keeps one heading
inline constexpr uint32_t field_request = 0x18E;   // u16: non-zero hides the map
inline constexpr uint32_t fight_task = 0x58;       // u32: while it has a child the map is hidden
inline constexpr uint32_t pressed = 0xA0;          // u16: the side-A virtual pad's newly pressed buttons
inline constexpr uint32_t side_a_task = 0xDC;      // u32: its float +0x44 is the vertical speed
inline constexpr uint32_t player_object = 0xE0;    // u32
inline constexpr uint32_t map_camera = 0x26C;      // u32: the camera object of camera mode 0x20
inline constexpr uint32_t switched_on = 0x39C;     // u8: 0 or 1
inline constexpr uint32_t shown = 0x39E;           // u8: 1 while the map is shown this frame
inline constexpr uint32_t toggle_blocked = 0x39F;  // u8
inline constexpr uint32_t player_status = 0xEF0;   // u16: bit 0x40 hides the map
inline constexpr uint16_t toggle_button = 0x4000;
inline constexpr uint16_t status_hides_map = 0x40;
inline constexpr uint32_t actor_started = 0x63;    // u8 of side A's task: 0 until its actor started
inline constexpr uint32_t vertical_speed = 0x44;   // f32 of side A's task
}  // namespace map_fields

// The orthographic view record (kind 3) of the map's camera object, its word +0x2C.
namespace orthographic_view {
inline constexpr uint32_t window = 0x00;   // u16 left, top, right, bottom
inline constexpr uint32_t near_distance = 0x28;  // f32
inline constexpr uint32_t far_distance = 0x2C;   // f32
inline constexpr uint32_t eye = 0x34;      // f32 x3
inline constexpr uint32_t target = 0x40;   // f32 x3
inline constexpr uint32_t up = 0x4C;       // f32 x3
}  // namespace orthographic_view

}  // namespace velquora::section11
