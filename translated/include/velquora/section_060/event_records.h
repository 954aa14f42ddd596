// The records of the event runtime (section 60): cues, tracks with their
// machines and current command, keyed timer and frame-counter slots, wait and
// gate slots, condition records, bank buffers, the light set and the light
// direction channels. Field offsets and table sizes only; the records live in
// guest memory, their fixed addresses are in velquora/game_globals.h.
#pragma once

#include <cstdint>

namespace velquora::section60 {

inline constexpr uint32_t track_count = 9;
inline constexpr uint32_t machines_per_track = 20;

// A cue of a timeline phase.
namespace event_cue {
inline constexpr uint32_t time_high = 0x00;
inline constexpr uint32_t time_low = 0x04;      // bit 31: the end cue of the phase
inline constexpr uint32_t track_mask = 0x08;
inline constexpr uint32_t op = 0x0C;
inline constexpr uint32_t argument_word = 0x10;  // argument16 in its high half
inline constexpr uint32_t argument = 0x14;
inline constexpr uint32_t size = 24;
inline constexpr uint32_t end_bit = 0x80000000;
}  // namespace event_cue

namespace track_command {
inline constexpr uint32_t op = 0x0;
inline constexpr uint32_t argument16 = 0x4;  // u16, the high half of the second word
inline constexpr uint32_t argument = 0x8;
inline constexpr uint32_t size = 12;
inline constexpr uint32_t step = 0x10000;
inline constexpr uint32_t suspend = 0x20000;
inline constexpr uint32_t resume = 0x30000;
inline constexpr uint32_t idle = 0x40000;
inline constexpr uint32_t first_table_op = 0x50000;
inline constexpr uint32_t forced = 0x80000000;
}  // namespace track_command

namespace event_machine {
inline constexpr uint32_t track_id = 0x00;
inline constexpr uint32_t state = 0x04;
inline constexpr uint32_t saved_state = 0x08;
inline constexpr uint32_t size = 24;
}  // namespace event_machine

namespace event_track {
inline constexpr uint32_t track_id = 0x000;
inline constexpr uint32_t machines = 0x008;  // machine k at +0x008 + 24k
inline constexpr uint32_t command = 0x1E8;
inline constexpr uint32_t size = 0x1F8;
constexpr uint32_t machine(uint32_t k) { return machines + event_machine::size * k; }
}  // namespace event_track

// Keyed tables: a slot is free when both keys are -1.
inline constexpr uint32_t keyed_slot_count = 32;

namespace event_timer_slot {
inline constexpr uint32_t key_a = 0x0;
inline constexpr uint32_t key_b = 0x4;
inline constexpr uint32_t stamp = 0x8;  // u64 console time, high word first
inline constexpr uint32_t size = 16;
}  // namespace event_timer_slot

namespace event_frame_counter_slot {
inline constexpr uint32_t key_a = 0x0;
inline constexpr uint32_t key_b = 0x4;
inline constexpr uint32_t start_frame = 0x8;
inline constexpr uint32_t size = 12;
}  // namespace event_frame_counter_slot

namespace event_wait_slot {
inline constexpr uint32_t track = 0x0;
inline constexpr uint32_t machine = 0x4;
inline constexpr uint32_t target = 0x8;
inline constexpr uint32_t flag = 0xC;
inline constexpr uint32_t size = 16;
}  // namespace event_wait_slot

namespace gate_slot {
inline constexpr uint32_t track = 0x0;
inline constexpr uint32_t machine = 0x4;
inline constexpr uint32_t flag = 0x8;
inline constexpr uint32_t size = 12;
}  // namespace gate_slot

// The pause words at event_pause_block.
namespace event_pause {
inline constexpr uint32_t pause = 0x00;
inline constexpr uint32_t previous_button = 0x04;
inline constexpr uint32_t current_button = 0x08;
inline constexpr uint32_t stamp = 0x10;  // u64
}  // namespace event_pause

// The prompt words at event_prompt_block.
namespace event_prompt {
inline constexpr uint32_t count = 0x00;
inline constexpr uint32_t active = 0x04;
inline constexpr uint32_t previous_button = 0x08;
inline constexpr uint32_t current_button = 0x0C;
inline constexpr uint32_t stamp = 0x10;  // u64
}  // namespace event_prompt

namespace condition_record {
inline constexpr uint32_t gate_lists = 0x00;  // nine words, each 0 or a list of s32 ended by -1
inline constexpr uint32_t kind = 0x04;        // -1 ends the phase; 0 also advances by time
inline constexpr uint32_t gate_count = 0x08;
inline constexpr uint32_t time = 0x10;        // u64 microseconds, 0 = no time
inline constexpr uint32_t track_mask = 0x18;
inline constexpr uint32_t size = 32;
}  // namespace condition_record

// A bank buffer record, owned by its caller.
namespace bank_buffer {
inline constexpr uint32_t file = 0x0;
inline constexpr uint32_t size = 0x4;
inline constexpr uint32_t address = 0x8;
inline constexpr uint32_t record_size = 12;
}  // namespace bank_buffer

// The light set, in the console graphics library's lights layout.
namespace event_light_set {
inline constexpr uint32_t ambient = 0x00;       // r, g, b, pad, then the copy at +0x04
inline constexpr uint32_t ambient_copy = 0x04;
inline constexpr uint32_t lights = 0x08;        // light i at +0x08 + 16i
inline constexpr uint32_t light_size = 16;
inline constexpr uint32_t light_colour = 0x0;
inline constexpr uint32_t light_colour_copy = 0x4;
inline constexpr uint32_t light_direction = 0x8;  // s8 x, y, z, then 0
inline constexpr uint32_t light_room = 7;         // lights 0..6 fit in the set
inline constexpr int32_t max_light_count = 5;
constexpr uint32_t light(uint32_t i) { return lights + light_size * i; }
}  // namespace event_light_set

// A light direction channel: one sub-channel per axis.
namespace effect_channel {
inline constexpr uint32_t enabled = 0x00;  // three u32: x, y, z
inline constexpr uint32_t x = 0x0C;        // s8 current components
inline constexpr uint32_t x_step = 0x10;   // u32, the signed step in its low byte (+0x13)
inline constexpr uint32_t y = 0x14;
inline constexpr uint32_t y_step = 0x18;
inline constexpr uint32_t z = 0x1C;
inline constexpr uint32_t z_step = 0x20;
inline constexpr uint32_t size = 36;
inline constexpr uint32_t count = 5;
}  // namespace effect_channel

// A caller's record of load_bank_resources: the two resources of a bank.
namespace bank_resource_record {
inline constexpr uint32_t file_a = 0x00;
inline constexpr uint32_t file_b = 0x04;
inline constexpr uint32_t address_a = 0x0C;
inline constexpr uint32_t address_b = 0x10;
}  // namespace bank_resource_record

// A motion request posted to an event actor's mailbox.
namespace actor_motion_message {
inline constexpr uint32_t motion = 0x0;
inline constexpr uint32_t first = 0x4;   // u16
inline constexpr uint32_t second = 0x6;  // u16
inline constexpr uint32_t third = 0x8;   // f32 bits
inline constexpr uint32_t size = 12;
inline constexpr uint32_t slot_count = 10;
}  // namespace actor_motion_message

// An event actor's model cycle in the registry (numbered from 1).
namespace actor_model_cycle {
inline constexpr uint32_t task = 0x00;
inline constexpr uint32_t bank0 = 0x04;
inline constexpr uint32_t entry0 = 0x08;
inline constexpr uint32_t bank1 = 0x0C;
inline constexpr uint32_t entry1 = 0x10;
inline constexpr uint32_t alternate_bank0 = 0x14;
inline constexpr uint32_t alternate_entry0 = 0x18;
inline constexpr uint32_t alternate_bank1 = 0x1C;
inline constexpr uint32_t alternate_entry1 = 0x20;
inline constexpr uint32_t model_word = 0x24;
inline constexpr uint32_t schedule = 0x28;
inline constexpr uint32_t alternate = 0x2C;
inline constexpr uint32_t enabled = 0x30;
inline constexpr uint32_t step_running = 0x34;
inline constexpr uint32_t step_index = 0x38;
inline constexpr uint32_t current_kind = 0x3C;
inline constexpr uint32_t frames_left = 0x40;
inline constexpr uint32_t size = 68;
inline constexpr uint32_t task_objects = 0x24;  // of the actor's task: its first object, 0 before it has one
}  // namespace actor_model_cycle

}  // namespace velquora::section60
