// The clock gate with a camera drift: when the gate passes it returns N + 1
// and writes nothing; while it fails, each call adds the module's f32 steps
// to the camera's eye x, y, z and then (when the row has them) target x, y, z
// of the camera view record, one single-precision read, add and write per
// field, and returns N. So the camera moves by a fixed step per frame step
// until the time comes. The frame is the clock gate's: 24 bytes, ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct CameraDriftGateRow {
    uint32_t address;
    uint16_t section;
    uint32_t microseconds;
    uint32_t eye_steps[3];     // module addresses of the f32 steps
    uint32_t target_steps[3];  // all 0: the target is not touched
    int32_t n;
};

void camera_drift_gate(uint8_t* rdram, zephr_context* ctx, const CameraDriftGateRow& row);

}  // namespace velquora::event_overlay
