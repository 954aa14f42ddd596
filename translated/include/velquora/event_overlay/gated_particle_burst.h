// Gated particle burst: a clock or track condition (as the object
// appearance's), then, once it holds, an optional reseed of the runtime's
// random state (a call without arguments), the burst routine with its floats
// (f12, f14, a2 and a3 as bit patterns, then the stack words from +0x10) and
// an optional 16-bit count in the stack word after them, and N + 1; while it
// fails, N. A 40-byte frame with ra at +0x24.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/object_appearance.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_burst_floats = 7;

struct GatedParticleBurstRow {
    uint32_t address;
    uint16_t section;
    ClockOrTrackCondition condition;
    uint32_t reseed;  // 0: none
    uint32_t burst;
    FloatSource floats[max_burst_floats];
    uint32_t float_count;  // 4 (no count) or 7 (with the count)
    bool counted;
    uint32_t count;        // the u16 after the floats
    int32_t n;
};

inline constexpr uint32_t gated_particle_burst_frame_size = 40;
inline constexpr uint32_t gated_particle_burst_frame_ra = 0x24;

void gated_particle_burst(uint8_t* rdram, zephr_context* ctx, const GatedParticleBurstRow& row);

}  // namespace velquora::event_overlay
