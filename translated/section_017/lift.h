// What the two lifts share: the platform's set-up, one frame of the ride
// profile, and the wait until the player leaves the square. Each takes the
// handler's own (task, objects) from the context.
#pragma once

#include <cstdint>

#include "zephr/func.h"

namespace velquora::section17::lift {

// False while there is no player object (nothing is made then).
bool set_up_platform(uint8_t* rdram, zephr_context* ctx, bool always_high);
void ride(uint8_t* rdram, zephr_context* ctx, bool going_up, uint32_t arrival_handler, bool carry, bool second);
void wait_clear(uint8_t* rdram, zephr_context* ctx, uint32_t next);

}  // namespace velquora::section17::lift
