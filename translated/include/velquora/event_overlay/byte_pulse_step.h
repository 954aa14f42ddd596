// Byte pulse step (a step routine: no arguments, no result, no frame): one
// step of a back-and-forth pulse of a byte of an object's 80-byte record. With
// d the direction word and s the step word of the module, c = s while d is
// non-zero, else (period - 1) - s; the byte conversion of (c / divisor) *
// scale is stored into byte `offset` of the record (object word +0x30) of
// element `element` of the object array (the word 0x8038D8D0); then s + 1,
// d toggled when s + 1 reaches the period, s := (s + 1) mod period.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/gated_actions.h"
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

// The record of element k of the event object array is event_object_record
// of gated_actions.h (0 when the element is missing).

}  // namespace velquora::event_overlay
