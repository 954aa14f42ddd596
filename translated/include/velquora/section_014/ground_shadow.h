// Records of section 14's ground shadow task: its work-area fields, the
// parent's and its model's fields it reads, the shadow object's kind record
// fields it writes, and its section data (descriptor, display data and
// constants; offsets from the section's base).
#pragma once

#include <cstdint>

namespace velquora::section14::ground_shadow {

// The shadow task's work area.
namespace work {
inline constexpr uint32_t height = 0x90;  // f32, above the ground; -0.25 from the set-up
inline constexpr uint32_t size_x = 0xA0;  // f32, smoothed toward the model box
inline constexpr uint32_t size_z = 0xA4;  // f32
}  // namespace work

// The parent (model) task.
namespace parent {
inline constexpr uint32_t model = 0x5C;        // u32, the model record
inline constexpr uint32_t model_ready = 0x63;  // u8, 0 = not ready
}  // namespace parent

// The parent's model record.
namespace model {
inline constexpr uint32_t width = 0x68;      // f32, the set-up sizes
inline constexpr uint32_t depth_a = 0x6C;    // f32
inline constexpr uint32_t depth_b = 0x70;    // f32
inline constexpr uint32_t follow_alpha = 0x9C;  // u8, in a fight: alpha follows the second object
inline constexpr uint32_t box_max_x = 0xB0;  // f32 corner (x, y, z)
inline constexpr uint32_t box_max_z = 0xB8;
inline constexpr uint32_t box_min_x = 0xBC;  // f32 corner (x, y, z)
inline constexpr uint32_t box_min_z = 0xC4;
}  // namespace model

// The shadow object's kind record (object word +0x30).
namespace record {
inline constexpr uint32_t position = 0x04;  // f32 x, y, z
inline constexpr uint32_t tilt = 0x10;      // s16 x3, 13-bit
inline constexpr uint32_t scale_x = 0x18;   // f32
inline constexpr uint32_t scale_y = 0x1C;   // f32, along the world's z once tilted flat
inline constexpr uint32_t scale_z = 0x20;   // f32
inline constexpr uint32_t word_24 = 0x24;   // u32 = 256
inline constexpr uint32_t half_2c = 0x2C;   // u16 = 224
inline constexpr uint32_t display = 0x30;   // u32, display data | 0x40000000
inline constexpr uint32_t colour = 0x48;    // u8 R, G, B, A
inline constexpr uint32_t alpha = 0x4B;
}  // namespace record

// Section data.
namespace data {
inline constexpr uint32_t object_descriptor = 0x22314;
inline constexpr uint32_t display_data = 0x22328;
inline constexpr uint32_t initial_scale = 0x24564;  // f32 K0
inline constexpr uint32_t width_factor = 0x24568;   // f64 K1
inline constexpr uint32_t depth_factor = 0x24570;   // f64 K2
inline constexpr uint32_t tilt_factor = 0x24578;    // f64 K3
inline constexpr uint32_t angle_divisor = 0x24580;  // f64 K4
}  // namespace data

inline constexpr uint32_t sort_key = 0x80000A00;
inline constexpr uint32_t flat_tilt = 6144;  // lying on the ground, (6144, 0, 0)

}  // namespace velquora::section14::ground_shadow
