// Object angle step: the u16 angle (+0x12) of element k's record (the event
// object array's object k, its word +0x30) advanced by a step, wrapping at
// 16 bits; then N. Frameless: the caller's home words, the store, v0. An
// empty array word, element or record word skips the store.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ObjectAngleStepRow {
    uint32_t address;
    uint32_t element;
    uint32_t step;   // added as a u16
    int32_t n;
};

void object_angle_step(uint8_t* rdram, zephr_context* ctx, const ObjectAngleStepRow& row);

}  // namespace velquora::event_overlay
