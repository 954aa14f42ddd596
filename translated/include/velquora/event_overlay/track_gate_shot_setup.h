// The track gate whose passing call sets up a shot (set_camera_eye, then
// set_camera_target) before it returns N + 1: optionally a clock gate tested
// first (the track is not asked for before it passes), then the state of one
// machine slot of the track against the threshold (signed), then optionally the
// armed waits. Every failing test gives N. The shot's three float arguments go
// in registers: a 24-byte frame with ra at +0x14.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct TrackGateShotSetupRow {
    uint32_t address;
    bool clock_first;
    uint32_t microseconds;  // with clock_first
    uint32_t track;
    uint32_t machine;  // the slot whose state is tested; 0 the first machine
    int32_t threshold;
    bool waits;
    ShotSetupRow shot;  // its n is unused: the gate's N is `n`
    int32_t n;
};

void track_gate_shot_setup(uint8_t* rdram, zephr_context* ctx, const TrackGateShotSetupRow& row);

}  // namespace velquora::event_overlay
