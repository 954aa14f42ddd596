// The effect cues on the event clock. Short of the row's time a cue calls
// nothing else and gives N; at it, it spawns and gives N + 1.
//  - clock_effect_c: one or two spawn_event_effect_c calls, each with a0 =
//    the variant, a1..a3 = x, y, z (float bits) and the twelve words w5..w16
//    at sp+0x10..+0x3C: three rotations (16-bit), two scales (float bits),
//    two colours r, g, b (bytes), the duration (16-bit). A 72-byte frame
//    with ra at +0x44.
//  - clock_effect_d: spawn_event_effect_d with six floats (f12, f14, a2, a3,
//    sp+0x10, sp+0x14) and a 16-bit value at sp+0x18. A 40-byte frame with
//    ra at +0x24.
//  - clock_effect_a: one or two spawn_event_effect_a calls, each with eight
//    floats (f12, f14, a2, a3, sp+0x10..+0x1C) and its count at sp+0x20; a
//    row without a time spawns on every call and gives N + 1. The spawn's
//    result is not read: a refused effect is not tried again. A 48-byte
//    frame with ra at +0x2C.
// Floats are constants of the row or module floats read at every call.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct EffectC {
    uint32_t variant;
    FloatSource position[3];
    uint32_t rotation[3];   // w5, w6, w7
    FloatSource scale[2];   // w8, w9
    uint32_t color[6];      // w10..w15
    uint32_t duration;      // w16
};

struct ClockEffectCRow {
    uint32_t address;
    uint16_t section;
    uint32_t microseconds;
    EffectC effects[2];
    uint32_t effect_count;  // 1 or 2
    int32_t n;
};

struct ClockEffectDRow {
    uint32_t address;
    uint16_t section;
    uint32_t microseconds;
    FloatSource floats[6];
    uint32_t value;
    int32_t n;
};

struct EffectA {
    FloatSource floats[8];
    uint32_t count;  // the stack word +0x20
};

struct ClockEffectARow {
    uint32_t address;
    uint16_t section;
    bool timed;             // false: no clock gate
    uint32_t microseconds;
    EffectA effects[2];
    uint32_t effect_count;  // 1 or 2
    int32_t own, next;
};

inline constexpr uint32_t effect_a_frame_size = 48;
inline constexpr uint32_t effect_a_frame_ra = 0x2C;

inline constexpr uint32_t effect_c_frame_size = 72;
inline constexpr uint32_t effect_c_frame_ra = 0x44;

void clock_effect_a(uint8_t* rdram, zephr_context* ctx, const ClockEffectARow& row);
void clock_effect_c(uint8_t* rdram, zephr_context* ctx, const ClockEffectCRow& row);
void clock_effect_d(uint8_t* rdram, zephr_context* ctx, const ClockEffectDRow& row);

}  // namespace velquora::event_overlay
