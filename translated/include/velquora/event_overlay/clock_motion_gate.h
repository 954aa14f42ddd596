// Clock-gated motion: event_clock_reached_us(U) gives N while it is 0; once
// reached the actor call (a motion or timed motion, its speed at sp+0x10)
// and N + 1. A 32-byte frame, ra at +0x1C.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct ClockMotionGateRow {
    uint32_t address;
    uint32_t microseconds;
    int32_t n;
    ActorCall motion;
};

void clock_motion_gate(uint8_t* rdram, zephr_context* ctx, const ClockMotionGateRow& row);

}  // namespace velquora::event_overlay
