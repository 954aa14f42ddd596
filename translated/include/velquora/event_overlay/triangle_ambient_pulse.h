// Triangle ambient pulse (a step routine of the module: no arguments, no
// result): with D the direction word and N the step word, g = N while D is
// non-zero, else 29 - N; h = g / 30 in single precision; the ambient colour
// set to (h * 87 + 40, h * 215 + 40, h * 215 + 40), each truncated toward
// zero to its low byte; then N + 1, D toggled when N + 1 reaches 30, and
// N := (N + 1) mod 30. So the colour runs from (40, 40, 40) up to
// (124, 247, 247) in 30 steps and back down in 30. A 24-byte frame with ra
// at +0x14 and no home words.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct TriangleAmbientPulseRow {
    uint32_t address;
    uint16_t section;
    uint32_t direction_word;  // module addresses
    uint32_t step_word;
};

void triangle_ambient_pulse(uint8_t* rdram, zephr_context* ctx, const TriangleAmbientPulseRow& row);

}  // namespace velquora::event_overlay
