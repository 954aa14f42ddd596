// The records of the field encounters: the spawn record of an encounter
// placement, the encounter task's work fields, and the model sound table's
// entry. Field offsets only; the records live in guest memory.
#pragma once

#include <cstdint>

#include "velquora/section_011/mode_records.h"

namespace velquora::section17 {

// What an encounter reads of its spawn record (the task's word +0x38).
namespace encounter_spawn {
inline constexpr uint32_t actor_id = 0x02;        // u16
inline constexpr uint32_t x = section11::spawn_record::x;  // s16 x3, tenths
inline constexpr uint32_t y = section11::spawn_record::y;
inline constexpr uint32_t z = section11::spawn_record::z;
inline constexpr uint32_t yaw = section11::spawn_record::yaw;  // s16
inline constexpr uint32_t group_flag = 0x10;      // u16 F: flags F+1..F+5 hold the group's count
inline constexpr uint32_t initial_count = 0x13;   // u8
inline constexpr uint32_t result_flag = 0x14;     // u16, 0 = none
inline constexpr uint32_t own_flag = 0x16;        // u16, 0 = none
inline constexpr uint32_t type = 0x18;            // u8 (signed as a table index)
inline constexpr uint32_t variant = 0x19;         // u8
inline constexpr uint32_t roam_range = 0x1A;      // u8
inline constexpr uint32_t trigger_radius = 0x1B;  // u8
inline constexpr uint32_t bank_mask = section11::spawn_record::subscene_mask;  // u16 +0x1E
}  // namespace encounter_spawn

// An encounter task's work fields.
namespace encounter_task {
inline constexpr uint32_t first_object = 0x24;    // u32
inline constexpr uint32_t work_flags = 0x2C;      // u32
inline constexpr uint32_t contact_flags = 0x30;   // u32: bit 0x4 on a surface
inline constexpr uint32_t spawn_record = 0x38;    // u32
inline constexpr uint32_t state_counter = 0x3C;   // u16
inline constexpr uint32_t gravity_step = 0x3E;    // u8
inline constexpr uint32_t velocity_y = 0x44;      // f32
inline constexpr uint32_t object_setup = 0x4C;    // u8 x5 (+0x4C..+0x50)
inline constexpr uint32_t word_54 = 0x54;         // u32
inline constexpr uint32_t model = 0x5C;           // u32: the model record
inline constexpr uint32_t follow_up = 0x64;       // u32: the actor's follow-up handler
inline constexpr uint32_t turn_step = 0x90;       // s16
inline constexpr uint32_t contact_height = 0x92;  // s16 (tasks that test the height)
inline constexpr uint32_t seen_countdown = 0x92;  // u8 (tasks that keep the seen flag)
inline constexpr uint32_t seen_flag = 0x93;       // u8
inline constexpr uint32_t target_x = 0x94;        // s16, whole units
inline constexpr uint32_t target_z = 0x96;        // s16
inline constexpr uint32_t wander_counter = 0x98;  // s16
inline constexpr uint32_t roam_range = 0x9A;      // s16
inline constexpr uint32_t zone_radius = 0x9C;     // u8
inline constexpr uint32_t charging = 0x9D;        // u8
inline constexpr uint32_t sibling = 0xA8;         // u32: a remembered sibling task
inline constexpr uint32_t steering_blocked = 0xAD;  // u8
inline constexpr uint32_t trigger_radius = 0xAE;  // u8
inline constexpr uint32_t advantage = 0xAF;       // u8: 0, 1 or 2
inline constexpr uint32_t next_state = 0xB0;      // u32: the state the type set-up chose
}  // namespace encounter_task

// The model record's fields the encounters use.
namespace encounter_model {
inline constexpr uint32_t key = 0x1A;         // u16: the model sound table's key
inline constexpr uint32_t blend_armed = 0x78; // u16
}  // namespace encounter_model

// An entry of the model sound table: 10 bytes, ended by key 0.
namespace model_sound_entry {
inline constexpr uint32_t key = 0x0;    // u16
inline constexpr uint32_t sound = 0x2;  // u16
inline constexpr uint32_t size = 10;
}  // namespace model_sound_entry

}  // namespace velquora::section17
