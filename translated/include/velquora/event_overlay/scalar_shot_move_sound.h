// The camera move with a scalar that plays a sound as it ends: one step of
// the scalar camera move (velquora/event_overlay/scalar_shot_move.h, the same
// sixteen floats, frame and result); on the call whose move reports its end
// time reached, play_event_sound(id) before the next state is returned.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/scalar_shot_move.h"

namespace velquora::event_overlay {

struct ScalarShotMoveSoundRow {
    ScalarShotMoveRow move;
    uint32_t sound;
};

void scalar_shot_move_sound(uint8_t* rdram, zephr_context* ctx, const ScalarShotMoveSoundRow& row);

}  // namespace velquora::event_overlay
