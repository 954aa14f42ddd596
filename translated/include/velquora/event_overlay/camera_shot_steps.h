// Camera shot with its A-path steps: one call of interpolate_camera_shot
// (start, end, eye from, eye to, target from, target to; f12, f14, a2, a3,
// then the stack from +0x10) or of interpolate_camera_shot_scalar (with
// scalar from and to after the target), every float a constant or a module
// float read at this call. Its 0 gives the own state; its 1 (the end reached,
// the shot timer stopped) runs the row's steps in order (the restart with
// start_shot_timer or start_scalar_shot_timer, a camera scalar, a fixed eye
// and target, a sound, a post, a store...) and gives the next state.
// A 64-byte frame with ra at +0x3C; 72 with ra at +0x44 for the scalar shot.
//
// The plain shot with its completion actions is this family's shot routine:
// the same interpolation call, the actions as steps, the same frame.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_shot_steps = 8;

struct CameraShotStepsRow {
    uint32_t address;
    uint16_t section;
    bool scalar;             // interpolate_camera_shot_scalar
    FloatSource values[16];  // start, end, eye from xyz, eye to xyz, target from xyz, target to xyz, scalar from, to
    EventAction steps[max_shot_steps];
    uint32_t step_count;
    int32_t own, next;
};

inline constexpr uint32_t camera_shot_frame_size(const CameraShotStepsRow& row) { return row.scalar ? 72 : 64; }
inline constexpr uint32_t camera_shot_frame_ra(const CameraShotStepsRow& row) { return row.scalar ? 0x44 : 0x3C; }

void camera_shot_steps(uint8_t* rdram, zephr_context* ctx, const CameraShotStepsRow& row);

// The shot's interpolation call with the sixteen values (the last two only
// for the scalar shot) read at this call; true when it reports the end.
bool camera_shot_ended(uint8_t* rdram, zephr_context* ctx, uint16_t section, bool scalar, const FloatSource (&values)[16]);

}  // namespace velquora::event_overlay
