// The camera move with a scalar: one step of interpolate_camera_shot_scalar
// on the shot timer (0, 8000) with its sixteen floats (start and end time,
// eye from and to, target from and to, scalar from and to), each a constant
// of the row or a module float read at every call. The routine's 1 (the end
// time reached, the timer stopped) gives the next state, else the own one.
// A 72-byte frame with ra at +0x44: the twelve stack floats at +0x10..+0x3C.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct ScalarShotMoveRow {
    uint32_t address;
    uint16_t section;
    FloatSource values[16];  // start, end, eye from xyz, eye to xyz, target from xyz, target to xyz, scalar from, to
    int32_t own, next;
};

inline constexpr uint32_t scalar_shot_move_frame_size = 72;
inline constexpr uint32_t scalar_shot_move_frame_ra = 0x44;

void scalar_shot_move(uint8_t* rdram, zephr_context* ctx, const ScalarShotMoveRow& row);
// The move's one call inside the caller's frame: true once the end time is reached.
bool scalar_shot_move_ended(uint8_t* rdram, zephr_context* ctx, const ScalarShotMoveRow& row);

}  // namespace velquora::event_overlay
