// The step that starts the shot timer for the camera move after it and
// returns N. A 24-byte frame with ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ShotTimerStepRow {
    uint32_t address;
    int32_t n;
};

void shot_timer_step(uint8_t* rdram, zephr_context* ctx, const ShotTimerStepRow& row);

}  // namespace velquora::event_overlay
