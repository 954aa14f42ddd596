// Steps that the overlay-14 action handlers share: the restart test every
// handler makes first, the finish that leaves result 4, and one frame of the
// walk to the parameter block's point (actions 2 and 6).
#pragma once

#include "field_calls.h"

namespace velquora::section14::steps {

using namespace velquora::section14::calls;

inline constexpr uint32_t action_mode_handler = 0x801C2580;
inline constexpr uint32_t set_action_result = 0x801C3B48;
inline constexpr uint32_t set_action_id = 0x801C3BAC;
inline constexpr uint32_t override_part_mask = 0x801C3C3C;
inline constexpr uint32_t arrival_radius_bits = 0x3FC00000;  // 1.5f

inline uint32_t action_animation() { return field_data_address(data::action_request); }

// A new action was started while this one ran: clear the restart bit, go back
// to the action mode (which starts the new number next frame).
inline bool restarted(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const uint16_t bits = state_u16(rdram, action::restart);
    if ((bits & 1) == 0) return false;
    set_state_u16(rdram, action::restart, bits & ~1u);
    set_task_handler(rdram, ctx, task, s14_address(action_mode_handler));
    return true;
}

// The action is done: number 0, result 4, back to the action mode.
inline void finish_action(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    call_s14(rdram, ctx, set_action_id, 0);
    call_s14(rdram, ctx, set_action_result, 4);
    set_task_handler(rdram, ctx, task, s14_address(action_mode_handler));
}

// One frame of the walk to the block's point: steer with the facing offset,
// blend into the walk (nothing more while that runs), step it, count the frame
// limit down (placing the task on the point when it runs out). True when the
// task has arrived within 1.5 or the limit ran out; the velocity is then zero.
inline bool walk_to_block_point(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    namespace walk = action::walk_parameters;
    const uint32_t record = task_record(rdram, task);
    const uint32_t x_bits = state_word(rdram, walk::point_x), z_bits = state_word(rdram, walk::point_z);
    steer_with_offset(rdram, ctx, task, x_bits, z_bits, state_u16(rdram, walk::facing_offset),
                      state_word(rdram, walk::walk_speed));

    const uint32_t model = model_record(rdram, task);
    if (play_request(rdram, ctx, play_armed_animation_request, objects, model, action_animation(), 10) != 0)
        return false;
    step_model(rdram, ctx, objects, model);

    bool ran_out = false;
    const uint16_t limit = state_u16(rdram, walk::frame_limit);
    if (limit != 0) {
        set_state_u16(rdram, walk::frame_limit, limit - 1);
        if (limit - 1 == 0) {
            ran_out = true;
            call_s14(rdram, ctx, override_part_mask, 0);
            if (!missing(record)) {
                store_u32(rdram, record + 0x04, x_bits);
                store_u32(rdram, record + 0x0C, z_bits);
            }
        }
    }
    const int32_t outside = task_outside_radius(rdram, ctx, task, x_bits, z_bits, arrival_radius_bits);
    if (outside != 0 && !ran_out) return false;
    for (uint32_t axis = 0; axis < 3; ++axis) store_f32(rdram, task + 0x40 + 4 * axis, 0.0f);
    return true;
}

}  // namespace velquora::section14::steps
