// Counter path step: one frame of an actor moving along a path on a keyed
// frame counter. With n = event_frames_since(key) + k (32-bit, k the step
// the path starts at) and r = n taken unsigned / S (the path's steps), the
// actor in `slot` gets x = x slope * r + x base and z = z slope * r + z base;
// an arc takes y = arc_height_at(n) (the arc set by set_arc_motion) and
// spawns effects e and f at the position read back (y + 10.5 and y + 8.0,
// scale 1.0, 1.0, 1.0, the row's value, 20); a walk takes y from the saved
// height h (a module float) to the target: (target - h) * r + h. Then the
// frames-reached test (0x801C1088) with M, counted without k: reached, the
// counter is stopped, the finishing actions run in order and N + 1; else N.
// The whole frame's work is done on the call that reaches M too. A missing
// link, object or record skips the stores and the effects. Frames: 40 bytes
// with ra at +0x24 for an arc (the effects' four stack words), 24 with ra
// at +0x14 for a walk.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/gated_actions.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_path_finish = 2;
inline constexpr uint32_t arc_path_frame_size = 40, arc_path_frame_ra = 0x24;

struct CounterPathStepRow {
    uint32_t address;
    uint16_t section;
    bool arc;                   // else a walk
    uint32_t start_step;        // k
    uint32_t frames;            // M
    float steps;                // S
    uint32_t slot;
    uint32_t key_a, key_b;
    uint32_t x_slope, x_base;   // module addresses of floats
    uint32_t target, saved;     // a walk's target height and saved height
    uint32_t z_slope, z_base;
    uint32_t effect_e, effect_f;  // an arc's effect values
    EventAction finish[max_path_finish];
    uint32_t finish_count;
    int32_t n;
};

void counter_path_step(uint8_t* rdram, zephr_context* ctx, const CounterPathStepRow& row);

}  // namespace velquora::event_overlay
