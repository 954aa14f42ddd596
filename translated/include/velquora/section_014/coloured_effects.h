// Records of section 14's coloured effects: the kind table and the effect
// task's descriptor, the work area of an effect task and the parent's two
// counters, the kind record fields the effects change, the set-up records and
// object descriptors the objects are made from, the section-data tables that
// choose banks and entries by kind group, the scene light record and the
// burst tasks' data. Offsets are from the section's base (data and BSS) or
// from the record's start.
#pragma once

#include <cstdint>

namespace velquora::section14::effects {

// effect_kind_table: 8-byte entries, ended by kind id 255.
namespace kind_entry {
inline constexpr uint32_t first_handler = 0x0;  // u32, the set-up handler
inline constexpr uint32_t group = 0x4;          // u8, 0..21
inline constexpr uint32_t id = 0x5;             // u8, the lookup key
inline constexpr uint32_t size = 0x8;
inline constexpr uint8_t terminator = 255;
}  // namespace kind_entry

// The work area of an effect task (create_task zeroes +0x2C..+0xB3).
namespace work {
inline constexpr uint32_t work_flags = 0x2C;      // u32; bit 0x2 set by the animation service
inline constexpr uint32_t end_flags = 0x30;       // u32; bit 0x20 ends an animated effect with its life
inline constexpr uint32_t finished = 0x4C;        // u16, the parent counter of finished effects; bit 15 stops
inline constexpr uint32_t spawned = 0x4E;         // u16, the parent counter of spawned effects
inline constexpr uint32_t scale_x = 0x60;         // f32 x, y, z
inline constexpr uint32_t position_x = 0x6C;      // f32 x, y, z
inline constexpr uint32_t colour1_start = 0x78;   // u8 R, G, B, A
inline constexpr uint32_t colour1_end = 0x7C;
inline constexpr uint32_t colour2_start = 0x80;
inline constexpr uint32_t colour2_end = 0x84;
inline constexpr uint32_t parameter = 0x88;       // u32
inline constexpr uint32_t first_handler = 0x8C;   // u32
inline constexpr uint32_t lifetime = 0x90;        // u16
inline constexpr uint32_t age = 0x92;             // u16
inline constexpr uint32_t object_count = 0x94;    // u8
inline constexpr uint32_t kind_id = 0x95;         // u8
inline constexpr uint32_t flags = 0x96;           // u8: 0x01/0x02 set-up word, 0x04 display, 0x08 pass
inline constexpr uint32_t kind_group = 0x97;      // u8
inline constexpr uint32_t handler_state = 0x98;   // u16: the burst's angle in the effects it spawns
inline constexpr uint16_t stop_request = 0x8000;
inline constexpr uint32_t end_with_life = 0x20;
}  // namespace work

// Fields of an effect object's kind record (object word +0x30).
namespace object_record {
inline constexpr uint32_t position_x = 0x04;  // f32 x, y, z
inline constexpr uint32_t position_y = 0x08;
inline constexpr uint32_t position_z = 0x0C;
inline constexpr uint32_t angle_x = 0x10;     // s16 x, y, z
inline constexpr uint32_t angle_y = 0x12;
inline constexpr uint32_t angle_z = 0x14;
inline constexpr uint32_t scale_x = 0x18;     // f32 x, y, z
inline constexpr uint32_t scale_y = 0x1C;
inline constexpr uint32_t scale_z = 0x20;
inline constexpr uint32_t display_data = 0x30;
inline constexpr uint32_t light_hook = 0x34;  // u32 (combatant display)
inline constexpr uint32_t animation_frame = 0x3B;   // u8
inline constexpr uint32_t animation_ticks = 0x3C;   // u8, ticks left on the frame
inline constexpr uint32_t animation_time_scale = 0x3D;  // u8, tenths
inline constexpr uint32_t animation_status = 0x3E;  // u16, bit 0 = at its end
inline constexpr uint32_t bank_entry = 0x40;  // u32
inline constexpr uint32_t colour1 = 0x48;     // u8 R, G, B, A
inline constexpr uint32_t colour2 = 0x4C;
}  // namespace object_record

// The 64-byte set-up record of one effect object.
namespace setup_record {
inline constexpr uint32_t position_x = 0x00;  // f32 x, y, z
inline constexpr uint32_t angles = 0x0C;      // u16 x3
inline constexpr uint32_t setup_word = 0x14;  // u32
inline constexpr uint32_t resource_1 = 0x18;  // u16
inline constexpr uint32_t entry_word = 0x1C;  // u32
inline constexpr uint32_t resource_2 = 0x20;  // u16
inline constexpr uint32_t scale_x = 0x30;     // f32 x, y, z
inline constexpr uint32_t size = 0x40;
inline constexpr uint32_t plain_word = 0x30F, flag1_word = 0x6030F, flag2_word = 0x8030F;
}  // namespace setup_record

// The 16-byte object descriptor (the object core's).
namespace descriptor {
inline constexpr uint32_t pass_mask = 0x8;    // u16
inline constexpr uint32_t kind = 0xA;         // u16
inline constexpr uint32_t setup_record = 0xC; // u32
inline constexpr uint32_t size = 0x10;
inline constexpr uint16_t pass_flagged = 64, pass_plain = 4096;
}  // namespace descriptor

// Section data and BSS (offsets from the section's base).
namespace data {
inline constexpr uint32_t kind_table = 0x22060;
inline constexpr uint32_t task_descriptor = 0x221F8;  // TaskDescriptor; handler B rewritten per spawn
inline constexpr uint32_t task_descriptor_handler_b = 0xC;
inline constexpr uint32_t display_data_plain = 0x21C00;
inline constexpr uint32_t display_data_flagged = 0x21C60;
inline constexpr uint32_t display_bit = 0x40000000;
inline constexpr uint32_t object_template = 0x2220C;
inline constexpr uint32_t model_table = 0x2221C;      // 6 x {u16 bank, u16 entry}
inline constexpr uint32_t param_words = 0x22234;      // 4 words
inline constexpr uint32_t entry_table = 0x22244;      // 7 x {u16 bank, u16 entry, u16 word index}
inline constexpr uint32_t animation_table = 0x22270;  // 9 x {u16 bank, u16 entry, u16 word index}
inline constexpr uint32_t model_row_size = 4, group_row_size = 6;
inline constexpr uint32_t setup_records = 0x24EF0;    // BSS, 32 x 64 bytes
inline constexpr uint32_t object_descriptors = 0x256F0;  // BSS, 32 x 16 bytes
inline constexpr uint32_t max_objects = 32;
inline constexpr uint32_t vertical_spread = 0x243D0;  // f64
inline constexpr uint32_t fan_angle_offset = 0x243D8;  // f64
inline constexpr uint32_t scatter_threshold_a = 0x243E0;  // f64
inline constexpr uint32_t scatter_threshold_b = 0x243E8;  // f64
}  // namespace data

// Constants of the later effect handlers (section data).
// The spin-grow's growth per frame relative to the task's scale x (f64), and
// the game_state byte whose value 6 freezes the parent sprite and the ripple.
namespace orbit {
inline constexpr uint32_t spin_growth = 0x24500;
inline constexpr uint32_t freeze_byte = 0x1031;
inline constexpr uint8_t frozen = 6;
}  // namespace orbit

// The staged effect: the objects' and the host model's collapse scales (f64).
namespace staged {
inline constexpr uint32_t collapse_scale = 0x24488;
inline constexpr uint32_t host_collapse_scale = 0x24490;
}  // namespace staged

// The homing orb: the trail puffs' scale (f32) and the parent's fields it reads and writes.
namespace homing {
inline constexpr uint32_t trail_scale = 0x244A8;
inline constexpr uint32_t target_x = 0x54;  // the effect's own f32 x, y, z
namespace parent {
inline constexpr uint32_t track = 0x7C;     // u8: follow a part of the tracked task
inline constexpr uint32_t arrived = 0x7D;   // u8
inline constexpr uint32_t target_x = 0x80;  // f32 x, y, z
inline constexpr uint32_t tracked = 0x90;   // u32, a task
}  // namespace parent
}  // namespace homing

// The limb sparks: the substitute parts (five s16), the rise slow-down (f64),
// and the parent's hold halfword.
namespace limb {
inline constexpr uint32_t substitute_parts = 0x222A8;
inline constexpr uint32_t rise_slowdown = 0x244B0;
inline constexpr uint32_t parent_hold = 0x3E;  // u16; 1 holds the cycle
inline constexpr uint32_t spec_part_count = 0x0C;  // u16 of the model spec record
}  // namespace limb

// The ring burst's and drifting debris's constants: the burst's scale and
// outward factors (f64), the debris placement offsets (f64), its distance on
// the centre axis (f32) and outward step (f64).
namespace burst_debris {
inline constexpr uint32_t burst_scale = 0x24498;
inline constexpr uint32_t burst_outward = 0x244A0;
inline constexpr uint32_t place_x_offset = 0x244B8;
inline constexpr uint32_t place_z_offset = 0x244C0;
inline constexpr uint32_t axis_distance = 0x244C8;
inline constexpr uint32_t drift_step = 0x244D0;
}  // namespace burst_debris

// The rotating helix's constants (f64): radius, scale and alpha factors of
// the set-up, radius and alpha factors of the update.
namespace helix {
inline constexpr uint32_t setup_radius = 0x244D8;
inline constexpr uint32_t scale_factor = 0x244E0;
inline constexpr uint32_t setup_alpha = 0x244E8;
inline constexpr uint32_t update_radius = 0x244F0;
inline constexpr uint32_t update_alpha = 0x244F8;
}  // namespace helix

// The ring field's constants (f64): slot spacing and ring step for counting,
// slot spacing, scale factor and ring step for placing, the colouring divisor.
namespace ring_field {
inline constexpr uint32_t count_spacing = 0x24508;
inline constexpr uint32_t count_step = 0x24510;
inline constexpr uint32_t place_spacing = 0x24518;
inline constexpr uint32_t scale_factor = 0x24520;
inline constexpr uint32_t place_step = 0x24528;
inline constexpr uint32_t colour_divisor = 0x24530;
inline constexpr uint8_t coloured_kind = 47;
inline constexpr uint8_t animated_group = 16;
}  // namespace ring_field

namespace constants {
inline constexpr uint32_t column_scale = 0x243F0;     // f64
inline constexpr uint32_t column_spacing = 0x243F8;   // f64
inline constexpr uint32_t column_burst_scale = 0x24400;  // f32
inline constexpr uint32_t glow_size = 0x24408;        // f64 Kg
inline constexpr uint32_t glow_ambient = 0x24410;     // f64 Ka
inline constexpr uint32_t pulse_size = 0x24418;       // f64 Kp
inline constexpr uint32_t pulse_tint = 0x24420;       // f64 Kt
inline constexpr uint32_t pulse_ambient = 0x24428;    // f64 Ks
inline constexpr uint32_t sparkle_sink = 0x24430;     // f32 Fs
inline constexpr uint32_t directed_a_divisor = 0x24434;  // f32 Fd
inline constexpr uint32_t directed_a_speed = 0x24438;    // f64 K1
inline constexpr uint32_t directed_a_spread = 0x24440;   // f64 K2
inline constexpr uint32_t directed_step = 0x24448;       // f64 Kd
inline constexpr uint32_t radial_scatter = 0x24450;      // f64 Kr
inline constexpr uint32_t growth_factor = 0x24458;       // f64 Kh
inline constexpr uint32_t alpha_growth_a = 0x24460;      // f64 Ka
inline constexpr uint32_t alpha_growth_b = 0x24468;      // f64 Kb
inline constexpr uint32_t directed_b_divisor = 0x24470;  // f32 Fd
inline constexpr uint32_t directed_b_speed = 0x24478;    // f64 K1
inline constexpr uint32_t directed_b_spread = 0x24480;   // f64 K2
}  // namespace constants

// Fields of a directed burst's parent, and the sort key the unit ring lowers.
namespace directed_parent {
inline constexpr uint32_t point_x = 0x6C;  // f32 x, y, z: the reference point
inline constexpr uint32_t direction_x = 0x7C, direction_y = 0x80, direction_z = 0xA0;  // f32
}  // namespace directed_parent
inline constexpr uint32_t object_sort_key = 0x24;  // GameObject u32

// The kind groups and what they choose.
namespace group {
inline constexpr uint8_t last_model = 5, first_entry = 6, last_entry = 12, first_animated = 13, last_animated = 21;
inline constexpr uint8_t animated_once = 16;
inline constexpr uint16_t model_animation_bank = 881;
}  // namespace group

// scene_lights (S14+0x21B00): the one-light record, 24 bytes.
namespace scene_lights {
inline constexpr uint32_t offset = 0x21B00;
inline constexpr uint32_t ambient = 0x00, ambient_copy = 0x04;     // u8 R, G, B, pad
inline constexpr uint32_t colour = 0x08, colour_copy = 0x0C;       // u8 R, G, B, pad
inline constexpr uint32_t direction = 0x10;                        // s8 x, y, z, pad
inline constexpr uint32_t pads[5] = {0x03, 0x07, 0x0B, 0x0F, 0x13};
inline constexpr uint32_t size = 24;
inline constexpr uint32_t first_object_hook = 0x21B18;  // the block hooked on the first object
}  // namespace scene_lights

// The burst tasks.
namespace burst {
inline constexpr uint32_t descriptor = 0x21B84;
inline constexpr uint32_t aimed_scale = 0x24290;   // f32
inline constexpr uint32_t random_scale = 0x2429C;  // f32
inline constexpr uint32_t position = 0x6C;         // f32 x, y, z
inline constexpr uint32_t direction_a = 0x7C, direction_b = 0x84;  // f32, the atan2 pair
inline constexpr uint32_t facing = 0x88;           // u16
}  // namespace burst

}  // namespace velquora::section14::effects
