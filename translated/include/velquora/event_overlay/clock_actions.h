// The clock gate whose passing call runs a shot set-up before it returns
// N + 1 (an action that does not fit the clock gate's single-word actions):
// the clock test of the clock gate, then the shot's camera calls. (A clock
// gate whose action is an actor placement with its motion is a row of the
// gated action list: its clock condition, a place_untested and a motion
// action make the same calls in the same 32-byte frame.)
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

}  // namespace velquora::event_overlay
