// The light fade: fade_event_lights(light, key b, seconds, then the twelve
// floats: colour from r g b, to r g b, direction from x y z, to x y z) on
// timer (1, key b); its 1 (the fade has run out, the timer stopped) gives the
// next state, else the own one. A 72-byte frame with ra at +0x44.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct LightFadeGateRow {
    uint32_t address;
    uint32_t light;
    uint32_t key_b;
    float seconds;
    float values[12];
    int32_t own, next;
};

inline constexpr uint32_t light_fade_frame_size = 72;
inline constexpr uint32_t light_fade_frame_ra = 0x44;

void light_fade_gate(uint8_t* rdram, zephr_context* ctx, const LightFadeGateRow& row);

}  // namespace velquora::event_overlay
