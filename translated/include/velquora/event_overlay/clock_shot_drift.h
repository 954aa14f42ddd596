// The clock gate between a fixed shot and a camera drift: when the gate
// passes, set_camera_eye(x, y, z) and then set_camera_target(x, y, z) place
// the shot and the handler returns N + 1; while it fails, the drift adds the
// module's f32 steps to the camera view record's eye x, y, z and then target
// x, y, z (each group only when the row drifts it; a component marked
// unchanged is read and stored back as it was) and the handler returns N.
// The drift is applied once per call, that is once per frame step. The frame
// is the clock gate's: 24 bytes, ra at +0x14.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

inline constexpr uint32_t drift_unchanged = 0;  // a step word of 0: read and store back

struct ClockShotDriftRow {
    uint32_t address;
    uint16_t section;
    uint32_t microseconds;
    FloatSource eye[3];
    FloatSource target[3];
    bool drifts_eye;
    uint32_t eye_steps[3];  // module addresses of the f32 steps, or drift_unchanged
    bool drifts_target;
    uint32_t target_steps[3];
    int32_t n;
};

void clock_shot_drift(uint8_t* rdram, zephr_context* ctx, const ClockShotDriftRow& row);

}  // namespace velquora::event_overlay
