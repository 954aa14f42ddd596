// Steps that the scripted movement handlers of both families share: the
// families' animation triples, stopping the task, handing it back to
// character control and filling a triple from the requested animation.
#pragma once

#include "field_calls.h"

namespace velquora::section14::move_steps {

using namespace velquora::section14::calls;

inline constexpr uint32_t default_request_id = 0x01680041;  // the standing animation
inline constexpr uint32_t default_mode_bits = 0x1100;
inline constexpr uint32_t one_bits = 0x3F800000;            // 1.0f
inline constexpr uint32_t near_radius_bits = 0x40400000;    // 3.0f

inline uint32_t move_request() { return field_data_address(data::move_request); }
inline uint32_t dmove_request() { return field_data_address(data::dmove_request); }

inline void next_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t state) {
    set_task_handler(rdram, ctx, task, s14_address(state));
}

// Clears the task's bit 0x80, sets its bit 0x20 and stops it.
inline void reset_move(uint8_t* rdram, uint32_t task) {
    store_u32(rdram, task + 0x2C, (load_u32(rdram, task + 0x2C) & ~0x80u) | 0x20u);
    for (uint32_t axis = 0; axis < 3; ++axis) store_f32(rdram, task + 0x40 + 4 * axis, 0.0f);
}

// Control goes back to the character-control handler with the move's part mask.
inline void hand_back(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    set_state_u16(rdram, action::control_mode, 3);
    set_state_u16(rdram, action::request_mode, 0);
    set_state_u16(rdram, move::character_flags, state_u16(rdram, move::character_flags) & 0xFFBF);
    const uint32_t combatant = combatant_task(rdram);
    if (!missing(combatant)) store_u32(rdram, combatant + 0x2C, load_u32(rdram, combatant + 0x2C) | 0x40);
    store_u32(rdram, task + 0x54, state_word(rdram, move::part_mask));
    set_task_handler(rdram, ctx, task, s17_address(character_control_handler));
}

// A move that plays the requested animation: the triple filled from the
// request fields, its frame 0, the model armed, then `next`.
inline void start_with_parameters(uint8_t* rdram, zephr_context* ctx, uint32_t request, uint32_t next) {
    const uint32_t task = arg_u32(ctx, 0);
    fill_request(rdram, request, state_word(rdram, move::animation_id), state_u16(rdram, move::mode_bits),
                 state_word(rdram, move::animation_speed));
    arm_request(rdram, task);
    next_state(rdram, ctx, task, next);
}

}  // namespace velquora::section14::move_steps
