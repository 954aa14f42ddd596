// Byte pulse step (a step routine: no arguments, no result, no frame): one
// step of a back-and-forth pulse of a byte of an object's 80-byte record. With
// d the direction word and s the step word of the module, c = s while d is
// non-zero, else (period - 1) - s; the byte conversion of (c / divisor) *
// scale is stored into byte `offset` of the record (object word +0x30) of
// element `element` of the object array (the word 0x8038D8D0); then s + 1,
// d toggled when s + 1 reaches the period, s := (s + 1) mod period.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct BytePulseStepRow {
    uint32_t address;
    uint16_t section;
    uint32_t direction_word;  // module addresses
    uint32_t step_word;
    int32_t period;
    float divisor, scale;
    uint32_t element;
    uint32_t offset;          // of the byte in the 80-byte record
};

void byte_pulse_step(uint8_t* rdram, zephr_context* ctx, const BytePulseStepRow& row);

// The 80-byte record of element k of the event object array (the array
// whose address the word 0x8038D8D0 holds); 0 when the element is missing.
// One definition serves both this family and the gated action lists.
uint32_t event_object_record(const uint8_t* rdram, uint32_t k);

}  // namespace velquora::event_overlay
