// The records of the event effects (section 60): the kind record of an effect
// object, the work areas that the effect spawners fill and their states read,
// the effect-task descriptor's handler word and the part transforms of the
// three-part model. Offsets only; the tables and words live in guest memory at
// the addresses of velquora/game_globals.h.
#pragma once

#include <cstdint>

namespace velquora::section60 {

// The 80-byte kind record of an effect object (object word +0x30).
namespace effect_object {
inline constexpr uint32_t head = 0x00;        // u16
inline constexpr uint32_t position = 0x04;    // x, y, z f32
inline constexpr uint32_t angles = 0x10;      // x, y, z u16, 8192 a turn
inline constexpr uint32_t scale = 0x18;       // x, y, z f32
inline constexpr uint32_t flags = 0x24;       // u32 draw flags
inline constexpr uint32_t model = 0x28;       // u32 model entry / display list
inline constexpr uint32_t half_2c = 0x2C;     // u16
inline constexpr uint32_t display = 0x30;     // u32 display word, address | display_bit
inline constexpr uint32_t image = 0x40;       // u32 image address
inline constexpr uint32_t colour1 = 0x48;     // RGBA
inline constexpr uint32_t colour2 = 0x4C;     // RGBA
inline constexpr uint32_t display_bit = 0x40000000;
inline constexpr uint32_t translucent_flags = 0x300;
inline constexpr uint32_t model_flags = 0x100;
}  // namespace effect_object

// The work area of the model tasks, kinds A to C (kind D uses flip_book_quad's).
namespace model_task {
inline constexpr uint32_t position = 0x90;    // 3 x u8 (A), 3 x s8 (C)
inline constexpr uint32_t colour = 0x94;      // RGBA
inline constexpr uint32_t display = 0x98;     // u32
inline constexpr uint32_t frame = 0x9C;       // u16
inline constexpr uint32_t length = 0xA0;      // u16
inline constexpr uint32_t colour2 = 0xA4;     // RGBA (C)
inline constexpr uint32_t followed = 0xA8;    // u32 object (C)
inline constexpr uint32_t sort_key_index = 0xB2;  // u16 (D)
}  // namespace model_task

// The work area of the effect tasks of the two slot tables.
namespace slot_effect {
inline constexpr uint32_t parameters = 0x90;  // p0..p7, u32 each
inline constexpr uint32_t slot = 0xB0;        // u8
inline constexpr uint32_t script = 0xB1;      // u8
inline constexpr uint32_t variant = 0xB2;     // u8
inline constexpr uint32_t step = 0xB3;        // u8
inline constexpr uint32_t slot_count = 32;
}  // namespace slot_effect

// The work area of the scaled flip-book quad (and of the kind-D model task).
namespace flip_book_quad {
inline constexpr uint32_t x = 0x90, y = 0x94, z = 0x98;  // f32
inline constexpr uint32_t angle_z = 0x9C;     // u16 degrees
inline constexpr uint32_t angle_x = 0x9E;     // u16 degrees
inline constexpr uint32_t colour1 = 0xA0;     // r, g, b
inline constexpr uint32_t size_x = 0xA3;      // u8 sixteenths
inline constexpr uint32_t colour2 = 0xA4;     // r, g, b
inline constexpr uint32_t size_y = 0xA7;      // u8 sixteenths
inline constexpr uint32_t image_set = 0xA8;   // u8
inline constexpr uint32_t cycles_shown = 0xA9;  // u8
inline constexpr uint32_t cycles = 0xAA;      // u8
inline constexpr uint32_t angle_y = 0xAC;     // u16 degrees
inline constexpr uint32_t counter = 0xB0;     // u16
inline constexpr uint32_t value = 0xB2;       // u16
}  // namespace flip_book_quad

// Counters and lives of the flip-book sprites and camera-facing states.
namespace flip_book {
inline constexpr uint32_t life_c = 0xA8;      // u16, event_effect_c_update
inline constexpr uint32_t counter = 0xB0;     // u16
inline constexpr uint32_t period = 0xB2;      // u16: period, life or last frame by state
inline constexpr uint32_t rise_speed = 0x90;  // f32
inline constexpr uint32_t rise_acceleration = 0x94;  // f32
}  // namespace flip_book

// The screen capture task.
namespace screen_capture {
inline constexpr uint32_t release_frames = 0x90;  // u16
inline constexpr uint32_t small_block = 3288, large_block = 13152;
inline constexpr uint32_t small_buffer = 0x803DA800, large_buffer = 0x80600000;
inline constexpr uint32_t strip_bytes = 3840;
}  // namespace screen_capture

// The work area of an effect-h task.
namespace effect_h {
inline constexpr uint32_t words = 0x90;       // six u32
inline constexpr uint32_t half_a8 = 0xA8;     // u16
inline constexpr uint32_t half_aa = 0xAA;     // u16
inline constexpr uint32_t counter = 0xB0;     // u16
inline constexpr uint32_t half_b2 = 0xB2;     // u16
}  // namespace effect_h

// The camera-facing sprites and the arc flight.
namespace billboard {
inline constexpr uint32_t position = 0x90;    // f32 x3
inline constexpr uint32_t scale = 0x9C;       // f32 x3
inline constexpr uint32_t alpha = 0xA8;       // f32 0..1
}  // namespace billboard
namespace arc_flight {
inline constexpr uint32_t start_x = 0x90, start_z = 0x94, end_x = 0x98, end_z = 0x9C;
inline constexpr uint32_t base = 0xA0, speed = 0xA4, deceleration = 0xA8;  // f32
inline constexpr uint32_t step = 0xB0, steps = 0xB2;                       // u16
}  // namespace arc_flight

// part_transform: 9 x f32.
namespace part_transform {
inline constexpr uint32_t scale = 0x00, angles = 0x0C, position = 0x18;
inline constexpr uint32_t size = 36;
}  // namespace part_transform

// The states of the rising, burst-point and camera flip-book sprites.
namespace rising_spin {
inline constexpr uint32_t speed = 0xAC;       // f32
inline constexpr uint32_t counter = 0xB0;     // u16
inline constexpr uint32_t life = 0xB2;        // u16
}  // namespace rising_spin
namespace camera_flip_book {
inline constexpr uint32_t end_at_life = 0x90;  // u16
inline constexpr uint32_t position = 0x94;    // f32 x3
inline constexpr uint32_t scale = 0xA0;       // f32 x2
inline constexpr uint32_t counter = 0xA8;     // u16
inline constexpr uint32_t life = 0xAA;        // u16
}  // namespace camera_flip_book

}  // namespace velquora::section60
