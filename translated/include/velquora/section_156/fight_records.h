// The fight fields of game_state and the records around the two combatant
// records that the module's growth, learning, effect and camera-shot code
// share with the fight layer (section 20): offsets from game_state, the
// result tally that the fight's screens read, and the game's tables the
// growth and learning code reads and writes. The combatant record's own
// fields are in velquora/section_014/combatant_records.h.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_014/combatant_records.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"
#include "velquora/section_data.h"

namespace velquora::section156::fight {

// game_state fields (offsets from 0x801BBBF0).
namespace gs {
inline constexpr uint32_t learning_level = 0x04;    // u16: divided by 10 against an action's level byte
inline constexpr uint32_t shots_enabled = 0x1B;     // u8: reaction camera shots only while non-zero
inline constexpr uint32_t part_display = 0x1C;      // u8: effect bits and part glow only while non-zero
inline constexpr uint32_t mode_byte = 0x1D;         // u8: 2 and 1 scale the second record's attacks
inline constexpr uint32_t level_cap_selector = 0x1E;  // u8
inline constexpr uint32_t level_cap_byte = 0x1D;      // u8: the byte level_cap reads (0 -> 79, 1 -> 89, else 99)
inline constexpr uint32_t rng_seed = 0x2A;          // u16
inline constexpr uint32_t game_mode = 0x2C;         // u16: 10, 11 no computer side; 15 both; 5
inline constexpr uint32_t frame_count = 0x30;       // u16
inline constexpr uint32_t spark_parent = 0x3C;      // u32
inline constexpr uint32_t first_pad = 0x9C, second_pad = 0xBC;  // 32 bytes each
inline constexpr uint32_t first_task = 0xDC, second_task = 0xEC;  // u32
inline constexpr uint32_t first_fighter = 0xE0, second_fighter = 0xF0;  // u32 objects
inline constexpr uint32_t camera_object = 0xE8;     // u32
inline constexpr uint32_t side_bytes = 0x230;       // u8 x 2
inline constexpr uint32_t camera_heading = 0x232;   // s16
inline constexpr uint32_t second_model_record = 0x448;  // u32: byte +0x74 the model kind
inline constexpr uint32_t fighter_delta = 0xB84;    // f32 x 3
inline constexpr uint32_t distance = 0xB90, horizontal_distance = 0xB94;  // f32
inline constexpr uint32_t side_facing = 0xB98;      // s16
inline constexpr uint32_t effect_sequence = 0xB9A;  // u16: 0 idle, 1 shatter running, 2 finished
inline constexpr uint32_t scene_light = 0xF20;      // u8 x 6 colours, s8 x 3 direction
inline constexpr uint32_t side_selector = 0x1030;   // u8
inline constexpr uint32_t fight_phase = 0x1031;     // u8
inline constexpr uint32_t hit_point = 0x1038;       // f32 x 3
inline constexpr uint32_t camera_shot_task = 0x1118;  // u32, 0 = none
inline constexpr uint16_t mode_no_computer_a = 10, mode_no_computer_b = 11, mode_both_computer = 15, mode_single_gain = 5;
}  // namespace gs

// The two virtual pads (game_state +0x9C and +0xBC), laid out as a ControllerState.
namespace pad {
inline constexpr uint32_t held = 0x02, pressed = 0x04;        // u16 buttons
inline constexpr uint32_t stick_x = 0x06, stick_y = 0x08;     // s16
inline constexpr uint32_t new_directions = 0x0C;              // u16: 0x0800 up, 0x0400 down, 0x0200 left, 0x0100 right
}  // namespace pad

// Fields of a combatant task.
namespace combatant_task {
inline constexpr uint32_t object_type = 0x36;  // u16
inline constexpr uint32_t model = 0x5C;        // u32
inline constexpr uint32_t record = 0x98;       // u32, read by section 20
inline constexpr uint32_t move_kind = 0xA5;    // u8: 0, 1, 2 from the move-kind functions; 3, 4 section 20's
inline constexpr uint32_t move_wait = 0xAC;    // u16
}  // namespace combatant_task

// The AI control task's work area (reset_task_ai_fields clears +0x92..+0x9F).
namespace ai_control {
inline constexpr uint32_t step_counter = 0x90, state = 0x91, substate = 0x92;  // u8
inline constexpr uint32_t hold_count_94 = 0x94, engaged = 0x95;               // u8
inline constexpr uint32_t wander_heading = 0x96, timer_98 = 0x98, timer_9a = 0x9A;  // s16
inline constexpr uint32_t tick = 0x9C;                                        // u32
inline constexpr uint32_t phase_counter = 0xA4, hold_count_a8 = 0xA8;        // u8
inline constexpr uint32_t wander_steps = 0xAC;                                // s16
}  // namespace ai_control

// The AI decision task's work area.
namespace ai_decision {
inline constexpr uint32_t chooser_step = 0x92, previous_step = 0x93;          // u8
inline constexpr uint32_t counter_98 = 0x98;                                  // s16
inline constexpr uint32_t choice_flags = 0x9A;                                // u16
inline constexpr uint32_t counter_a0 = 0xA0, decided_class = 0xA1, decided_action = 0xA2, negative_axes = 0xA3;  // u8
inline constexpr uint32_t commit_state = 0xA8;                                // u8: 0 taken, 1 set, 2 refused
inline constexpr uint32_t return_copy = 0xAC, return_handler = 0xB0;          // u32
}  // namespace ai_decision

// result_tally_record (section 20's uninitialised data): the actions learned
// in the fight, then the stat rises per stat of the two growth routines.
namespace tally {
inline constexpr uint32_t link_address = 0x80240730;
inline constexpr uint32_t learned_list = 0x00;   // u8 action numbers
inline constexpr uint32_t learned_capacity = 0x14;  // the per-stat counts begin here
inline constexpr uint32_t list_rises = 0x14;     // u8 x 6, the list growth's rises
inline constexpr uint32_t stat_rises = 0x1A;     // u8 x 6, grow_combatant_stats's rises
inline constexpr uint32_t learned_count = 0x20;  // u8
inline constexpr uint32_t list_rise_total = 0x21, stat_rise_total = 0x22;  // u8
inline uint32_t address() { return relocated_address(20, velquora::section_20::link_address, link_address); }
}  // namespace tally

// combat_action_table (0x801842A0): 78 entries of 28 bytes.
namespace action_table {
inline constexpr uint32_t entries = 78, entry_size = 28;
inline constexpr uint32_t taught_action = 0x0A;  // u8
inline constexpr uint32_t growth_bits = 0x0C;    // u8: bit k marks stat k
inline constexpr uint32_t learn_count = 0x0E;    // u8: uses needed to learn the taught action
inline constexpr uint32_t level_byte = 0x14;     // u8
}  // namespace action_table

// The two combatant records.
inline uint32_t first_record() { return globals::game_state + section14::combatant::record::current; }
inline uint32_t second_record() { return globals::game_state + section14::combatant::record::other; }

// Game modes 10 and 11: no computer-controlled combatant.
inline bool mode_without_computer(const uint8_t* rdram) {
    const uint16_t mode = guest::load_u16(rdram, globals::game_state + gs::game_mode);
    return mode == gs::mode_no_computer_a || mode == gs::mode_no_computer_b;
}

}  // namespace velquora::section156::fight
