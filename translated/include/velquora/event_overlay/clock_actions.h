// Clock gates whose passing call runs a shot set-up or an actor placement
// before it returns N + 1 (the actions that do not fit the clock gate's
// single-word actions): the clock test of the clock gate, then the shot's
// camera calls, or the placement's stores and motion.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

// The shot set-up's three float arguments go in registers: a 24-byte frame.
struct ClockShotSetupRow {
    uint32_t address;
    uint32_t microseconds;
    ShotSetupRow shot;  // its n is unused: the gate's N is `n`
    int32_t n;
};
void clock_shot_setup(uint8_t* rdram, zephr_context* ctx, const ClockShotSetupRow& row);

// The motion's speed goes on the stack: a 32-byte frame with ra at +0x1C.
// The placement makes the step's stores (no test of the chain first).
struct ClockPlacementRow {
    uint32_t address;
    uint32_t microseconds;
    PlacementRow placement;  // a step; its n is unused
    int32_t n;
};
void clock_placement(uint8_t* rdram, zephr_context* ctx, const ClockPlacementRow& row);

}  // namespace velquora::event_overlay
