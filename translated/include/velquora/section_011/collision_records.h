// The collision data that collidable tasks carry and the records of one
// segment cast against it: field offsets and tag bytes only. Everything lives
// in guest memory and is read through the guest-memory helpers; the result
// block of the casts is part of game_state (game_state.h).
#pragma once

#include <cstdint>

namespace velquora::section11 {

// Collision data is a run of 20-byte records: leading headers (0xFD), then
// either a box-node list (first node tagged 0xFE) or one face run, each run
// ended by a record whose first byte is 0xFF.
namespace collision_data {
inline constexpr uint32_t record_size = 20;
inline constexpr uint8_t header_tag = 0xFD;
inline constexpr uint8_t node_list_tag = 0xFE;
inline constexpr uint8_t end_tag = 0xFF;
}  // namespace collision_data

// CollisionFace: one triangle, local units.
namespace collision_face {
inline constexpr uint32_t attribute = 0x00;  // u8: bits 0-5 surface type, 6-7 surface class
inline constexpr uint32_t vertex_a = 0x02;   // s16 x, y, z
inline constexpr uint32_t vertex_b = 0x08;
inline constexpr uint32_t vertex_c = 0x0E;
inline constexpr uint32_t size = 20;
inline constexpr uint8_t type_mask = 0x3F;
inline constexpr int class_shift = 6;
}  // namespace collision_face

// CollisionBoxNode: the bounding box of one face run.
namespace collision_box_node {
inline constexpr uint32_t tag = 0x00;        // u8
inline constexpr uint32_t run_index = 0x04;  // s16: the run is at first node + 20 * index
inline constexpr uint32_t box_min = 0x08;    // s16 x, y, z
inline constexpr uint32_t box_max = 0x0E;    // s16 x, y, z
inline constexpr uint32_t size = 20;
}  // namespace collision_box_node

// CollisionCastWork: one segment in one object's local frame, and the best
// face found so far.
namespace cast_work {
inline constexpr uint32_t record = 0x00;     // u32: current collision record
inline constexpr uint32_t start = 0x04;      // f32 x, y, z
inline constexpr uint32_t end = 0x10;        // f32 x, y, z
inline constexpr uint32_t attribute = 0x1C;  // u8
inline constexpr uint32_t distance2 = 0x20;  // f32: squared distance from the start to the best hit
inline constexpr uint32_t normal = 0x24;     // f32 x, y, z, not unit length
inline constexpr uint32_t plane_d = 0x30;    // f32: n.X + D = 0 on the face's plane
inline constexpr uint32_t size = 0x34;
// No hit is recorded at or beyond this squared distance (2^31).
inline constexpr uint32_t no_hit_distance2_bits = 0x4F000000;
}  // namespace cast_work

// The transform of a collidable task, in its first object's kind record.
namespace kind_transform {
inline constexpr uint32_t position = 0x04;   // f32 x, y, z
inline constexpr uint32_t rotation = 0x10;   // s16 rx, ry, rz, 13-bit units
}  // namespace kind_transform

}  // namespace velquora::section11
