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

// The colour transition's shared state (12 bytes) and its task's copy.
namespace color_transition {
inline constexpr uint32_t state_colour_a = 0x0, state_colour_b = 0x4;  // RGBA
inline constexpr uint32_t state_count = 0x8, state_length = 0xA;       // u16
inline constexpr uint32_t state_size = 12;
inline constexpr uint32_t colour_a = 0x90, colour_b = 0x94;            // RGBA
inline constexpr uint32_t count = 0x98, length = 0x9C;                 // u16
inline constexpr uint32_t list_commands = 12;
}  // namespace color_transition

// The part fade's fields in the fading task, and the model record it walks.
namespace part_fade {
inline constexpr uint32_t fade_id = 0x90, word = 0x94;     // u32
inline constexpr uint32_t alpha = 0x98, second_alpha = 0x9C;  // f32
inline constexpr uint32_t last_word = 0xA0;                // u32
inline constexpr uint32_t task_model = 0x5C;               // task word: the model record
inline constexpr uint32_t model_part_words = 0x04, model_part_count = 0x0C;  // u32 address, u16
inline constexpr uint32_t object_part_record = 0x2C;       // object word: the part's record
inline constexpr uint32_t part_flags = 0x24, part_display = 0x30, part_alpha = 0x4B;
}  // namespace part_fade

// The sinking model's work area.
namespace sinking {
inline constexpr uint32_t start = 0x90;       // f32 x3
inline constexpr uint32_t angles = 0x9C;      // f32 x3, degrees
inline constexpr uint32_t counter = 0xA8, length = 0xAC;  // u16
}  // namespace sinking

// The tether's work area and its slot's buffer (840 bytes a slot, four slots).
namespace tether {
inline constexpr uint32_t offset = 0x90;      // f32 x3; +0x94 is also the strip's height
inline constexpr uint32_t yaw = 0x9C;         // f32 degrees
inline constexpr uint32_t slot = 0xA0;        // u16
inline constexpr uint32_t routine_a = 0xA4, stored = 0xA8, routine_b = 0xAC, routine_c = 0xB0;  // u32
inline constexpr uint32_t buffer_size = 840, buffer_slots = 4;
inline constexpr uint32_t flip = 0x000, bank0 = 0x008, bank1 = 0x068, list0 = 0x0C8, list1 = 0x208;
inline constexpr uint32_t vertex_size = 16, vertex_count = 6, list_size = 320;
}  // namespace tether

// The ember's and rising spark's work area (the sparkle's uses position, sizes, counter and period).
namespace spark {
inline constexpr uint32_t position = 0x90, sizes = 0x9C;  // f32 x3
inline constexpr uint32_t delay_counter = 0xA8, delay = 0xAA;  // u16
inline constexpr uint32_t rise_speed = 0xAC;  // f32
inline constexpr uint32_t counter = 0xB0, life = 0xB2;  // u16
}  // namespace spark

// The drift particle's work area and the drift parameter block (28 bytes).
namespace drift {
inline constexpr uint32_t grid_x = 0x90, start_height = 0x94, grid_z = 0x98;  // f32
inline constexpr uint32_t gust = 0xA4, gust_counter = 0xA8, gust_length = 0xAA;  // u16
inline constexpr uint32_t gust_x = 0xAC, gust_z = 0xB0;  // f32
inline constexpr uint32_t origin_x = 0x00, height_a = 0x04, origin_z = 0x08, spacing = 0x0C;
inline constexpr uint32_t height_b = 0x10, scale = 0x14, fall = 0x18, parameters_size = 28;
}  // namespace drift

}  // namespace velquora::section60
