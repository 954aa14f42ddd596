// Records of the table-driven task moves that section 14's handlers and
// callbacks serve: the moving task's move fields, its spawn record, the
// 20-byte task_move_table record (section-11 data) and the game_state fields
// the sliding and lifting moves read.
#pragma once

#include <cstdint>

namespace velquora::section14::task_moves {

// The moving task's fields.
namespace move {
inline constexpr uint32_t first_object = 0x24;    // u32; its kind record at object word +0x30
inline constexpr uint32_t bank_id = 0x36;         // u16, the bank of the collision data
inline constexpr uint32_t spawn_record = 0x38;    // u32
inline constexpr uint32_t collision_data = 0x74;  // u32
inline constexpr uint32_t index = 0x90;           // u8
inline constexpr uint32_t flags = 0x91;           // u8
inline constexpr uint32_t direction = 0x92;       // u8: 1 or 2
inline constexpr uint32_t sub_state = 0x93;       // u8
inline constexpr uint32_t timer = 0x94;           // f32
inline constexpr uint32_t next_collision = 0x98;  // u32, taken into +0x74 when a move ends
inline constexpr uint32_t byte_9c = 0x9C;         // u8
inline constexpr uint32_t half_9e = 0x9E;         // u16
inline constexpr uint32_t half_a0 = 0xA0;         // u16
inline constexpr uint8_t waiting_for_flag = 0x40;
inline constexpr uint8_t marked = 0x08;
inline constexpr uint8_t slides_back = 0x01;
}  // namespace move

// The spawn record (task word +0x38): the spawn point in tenths.
namespace spawn {
inline constexpr uint32_t x = 0x06;  // s16
inline constexpr uint32_t y = 0x08;  // s16
inline constexpr uint32_t z = 0x0A;  // s16
}  // namespace spawn

// task_move_table: 20-byte records by move index.
namespace record {
inline constexpr uint32_t table = 0x80182950;
inline constexpr uint32_t size = 20;
inline constexpr uint32_t handler_index = 0x00;     // u16
inline constexpr uint32_t distance = 0x02;          // u16
inline constexpr uint32_t step = 0x04;              // f32
inline constexpr uint32_t collision_entry_a = 0x0A; // u16
inline constexpr uint32_t collision_entry_b = 0x0C; // u16
inline constexpr uint32_t sound = 0x0E;             // u16, 0 = none
}  // namespace record

// The small kind record of the moving object (object word +0x30).
namespace object {
inline constexpr uint32_t x = 0x04, y = 0x08, z = 0x0C;  // f32
inline constexpr uint32_t yaw = 0x12;                    // s16
}  // namespace object

// game_state fields of the moves.
namespace state {
inline constexpr uint32_t scene = 0x04;          // u16
inline constexpr uint32_t walk_x = 0x198;        // f32, where the player is walked to
inline constexpr uint32_t walk_z = 0x1A0;        // f32
inline constexpr uint32_t request_target = 0x1A8;  // u32
inline constexpr uint32_t closing_eye = 0x328;   // f32 x, y, z
inline constexpr uint32_t lift_handshake = 0x434;  // u8
}  // namespace state

}  // namespace velquora::section14::task_moves
