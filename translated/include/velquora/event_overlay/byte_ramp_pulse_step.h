// Byte ramp pulse step (a step routine: no arguments, no result, no frame):
// one step of a back-and-forth ramp of a byte of an object's 80-byte record.
// With n the step word and d the direction word of the module, t = n / D (n
// signed); the byte is the byte conversion of t * S while d is non-zero and
// of (t * -S) + S while d is 0, stored into byte `offset` of the record
// (object word +0x30) of element `element` of the object array (the word
// 0x8038D8D0); then n + 1 is stored and, once it reaches the period, d is
// toggled and n := 0. Each end value is therefore written on two steps.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ByteRampPulseStepRow {
    uint32_t address;
    uint16_t section;
    uint32_t step_word;  // module addresses
    uint32_t direction_word;
    int32_t period;
    float divisor, scale;
    uint32_t element;
    uint32_t offset;  // of the byte in the 80-byte record
};

void byte_ramp_pulse_step(uint8_t* rdram, zephr_context* ctx, const ByteRampPulseStepRow& row);

}  // namespace velquora::event_overlay
