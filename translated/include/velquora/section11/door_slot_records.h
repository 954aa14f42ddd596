// The door fields that the door slot services read: the door slots and the
// passage flag in game_state, the door task's type, side and area ids, its
// spawn record, and the record the nearest-point search fills. Offsets only.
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
}  // namespace door_state

// The door task's fields used here.
namespace door_task {
inline constexpr uint32_t spawn = 0x38;          // u32: the spawn record
inline constexpr uint32_t type = 0x90;           // u8: index into the door type table
inline constexpr uint32_t side = 0x92;           // u8: 1 or 2
inline constexpr uint32_t passage_state = 0x93;  // u8: the hooks' passage state
inline constexpr uint32_t hook_counter = 0x94;   // f32
inline constexpr uint32_t area_a = 0xA0;         // u16
inline constexpr uint32_t area_b = 0xA2;         // u16
}  // namespace door_task

// A door's spawn record: position in tenths and yaw.
namespace door_spawn {
inline constexpr uint32_t x = 0x06;    // s16
inline constexpr uint32_t y = 0x08;    // s16
inline constexpr uint32_t z = 0x0A;    // s16
inline constexpr uint32_t yaw = 0x0C;  // s16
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
