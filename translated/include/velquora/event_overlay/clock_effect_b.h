// The effect-b cue on the event clock. Short of the row's time it calls
// nothing else and gives its own state; at the time it calls
// spawn_event_effect_b once for each of its one to three effects, in order,
// and gives the next state whatever the spawns return. Each spawn passes
// seventeen arguments: a0 = the kind, a1..a3 = x, y, z (float bits) and the
// thirteen words at sp+0x10..+0x40: three rotations (16-bit), two scales
// (float bits), colour A and colour B (r, g, b bytes), a 16-bit parameter
// and the cycle count (a byte). A 72-byte frame with ra at +0x44, just
// above the outgoing words.
// Floats are constants of the row or module floats read at every call.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct EffectB {
    uint32_t kind;
    FloatSource position[3];
    uint32_t rotation[3];  // sp+0x10, +0x14, +0x18
    FloatSource scale[2];  // sp+0x1C, +0x20
    uint32_t color[6];     // colour A r, g, b, colour B r, g, b: sp+0x24..+0x38
    uint32_t parameter;    // sp+0x3C
    uint32_t cycles;       // sp+0x40
};

inline constexpr uint32_t max_effects_b = 3;

struct ClockEffectBRow {
    uint32_t address;
    uint16_t section;
    uint32_t microseconds;
    EffectB effects[max_effects_b];
    uint32_t effect_count;  // 1 to max_effects_b
    int32_t own, next;
};

inline constexpr uint32_t effect_b_frame_size = 72;
inline constexpr uint32_t effect_b_frame_ra = 0x44;

void clock_effect_b(uint8_t* rdram, zephr_context* ctx, const ClockEffectBRow& row);

}  // namespace velquora::event_overlay
