// The shot interpolation gate with a restart: the one call of
// interpolate_camera_shot of the built-in shot interpolation gate (its row,
// its 64-byte frame with ra at +0x3C); while the call answers 0 the state is
// N, and on the call that answers non-zero (the shot has ended and the timer
// stopped) start_shot_timer() follows the interpolation, so that the next
// shot counts from 0, and the state is N + 1.
#pragma once

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

void shot_interpolation_restart(uint8_t* rdram, zephr_context* ctx, const ShotInterpolationRow& row);

}  // namespace velquora::event_overlay
