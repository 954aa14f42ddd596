// What the fight rules of section 20 share: the two combatant records and
// which of them acts, their tasks, the current action's entry, the section's
// data where the section is loaded, the game's "add a half and truncate"
// rounding, and the calls into the section itself and into section 156.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/combatant_records.h"
#include "velquora/section_011/game_state.h"
#include "section20_data.h"
#include "velquora/section_020.h"
#include "zephr/convert.h"
#include "zephr/func.h"

namespace velquora::section20::rules {

using namespace velquora::guest;
namespace g = velquora::globals;
namespace rec = velquora::section11::combatant;
namespace act = velquora::section11::action_record;

inline constexpr uint32_t current_record = rec::side_a;
inline constexpr uint32_t other_record = rec::side_b;

// game_state fields the rules read.
inline constexpr uint32_t current_task_word = 0xDC, other_task_word = 0xEC;
inline constexpr uint32_t side_selector = 0x1030;     // u8: 0 = the current record acts
inline constexpr uint32_t damage_eighths = 0x1033;    // u8: bits 0-2 eighths off, bit 3 spares the current record
inline constexpr uint32_t opponent_boost = 0x1D;      // u8
inline constexpr uint32_t game_mode = 0x2C;           // u16
inline constexpr uint32_t frame_counter = 0x30;       // u16: also the cycle angle
inline constexpr uint32_t side_facing = 0xB98;        // u16, 13-bit
inline constexpr uint32_t contest_clock = 0xB90;      // f32
inline constexpr uint32_t current_aux = 0x444, other_aux = 0x448;  // the records' auxiliary (model) blocks

// Task, object and model record fields.
inline constexpr uint32_t task_objects = 0x24, task_type = 0x36, task_model = 0x5C;
inline constexpr uint32_t object_kind_record = 0x2C, kind_yaw = 0x12;
inline constexpr uint32_t model_motion = 0x1C, model_reaction = 0x9C;
inline constexpr uint32_t aux_kind = 0x74, aux_style = 0x75;

inline uint32_t state_word(const uint8_t* rdram, uint32_t offset) { return load_u32(rdram, g::game_state + offset); }
inline uint16_t mode(const uint8_t* rdram) { return load_u16(rdram, g::game_state + game_mode); }
// Game modes 10 and 11: a fight between two saved combatants.
inline bool two_saved_fighters(const uint8_t* rdram) { return mode(rdram) == 10 || mode(rdram) == 11; }

inline uint32_t opposite(uint32_t record) { return record == current_record ? other_record : current_record; }
inline uint32_t acting_record(const uint8_t* rdram) {
    return load_u8(rdram, g::game_state + side_selector) == 0 ? current_record : other_record;
}
inline uint32_t task_of(const uint8_t* rdram, uint32_t record) {
    return state_word(rdram, record == current_record ? current_task_word : other_task_word);
}
inline uint32_t aux_of(const uint8_t* rdram, uint32_t record) {
    return state_word(rdram, record == current_record ? current_aux : other_aux);
}
// The combatant task that is not `task` (the one at +0xEC when `task` is the one at +0xDC).
inline uint32_t other_task(const uint8_t* rdram, uint32_t task) {
    return state_word(rdram, task == state_word(rdram, current_task_word) ? other_task_word : current_task_word);
}
// The reaction byte of a task's model record goes from 2 to 3; other values stay.
inline void settle_reaction(uint8_t* rdram, uint32_t task) {
    if (missing(task)) return;
    const uint32_t model = load_u32(rdram, task + task_model);
    if (!missing(model) && load_u8(rdram, model + model_reaction) == 2) store_u8(rdram, model + model_reaction, 3);
}

// Status word fields (bit 31 is the top bit of byte +0x30).
inline constexpr uint32_t draining_shift = 13, countdown_block_shift = 16, stance_shift = 19;
inline constexpr uint32_t mirror_shift = 21, hit_block_shift = 29;  // 3 in bits 21-22 mirrors an action
inline constexpr uint8_t status_bits_keep = 0xE1;  // byte +0x30 with its status bits 1..4 cleared
inline uint32_t status_field(const uint8_t* rdram, uint32_t record, uint32_t shift, uint32_t mask = 3) {
    return load_u32(rdram, record + rec::status) >> shift & mask;
}
// The state byte +0x2D8: the class of the chosen action or response.
inline uint8_t class_of(const uint8_t* rdram, uint32_t record) { return load_u8(rdram, record + rec::fighter_class); }

inline uint32_t entry_of(const uint8_t* rdram, uint32_t record) { return load_u32(rdram, record + rec::action_record); }
// A byte of the record's current action entry; an entry address of 0 reads entry 0.
inline uint8_t entry_byte(const uint8_t* rdram, uint32_t record, uint32_t offset) {
    const uint32_t entry = entry_of(rdram, record);
    return load_u8(rdram, (missing(entry) ? act::table : entry) + offset);
}
inline int16_t move_value(const uint8_t* rdram, uint32_t record, uint32_t move) {
    return load_s16(rdram, record + rec::moves + rec::move_size * move + rec::move_value);
}

inline uint16_t slot_u16(const uint8_t* rdram, uint32_t record, uint32_t field, uint32_t slot) {
    return load_u16(rdram, record + field + 2 * slot);
}
inline int16_t slot_s16(const uint8_t* rdram, uint32_t record, uint32_t field, uint32_t slot) {
    return load_s16(rdram, record + field + 2 * slot);
}
inline void set_slot(uint8_t* rdram, uint32_t record, uint32_t field, uint32_t slot, int32_t value) {
    store_u16(rdram, record + field + 2 * slot, static_cast<uint16_t>(value));
}

// Section 20's data where the section is loaded.
using velquora::section20::data_f32;
using velquora::section20::data_f64;
using velquora::section20::section20_data;

// The game's rounding: add a half, truncate toward zero.
inline int32_t round_half(double value) { return zephr::trunc_to_s32(value + 0.5); }

// A function of this section or of section 156, through the run-time lookup.
inline zephr_func_t* overlay_function(uint32_t address) { return LOOKUP_FUNC(address); }

}  // namespace velquora::section20::rules
