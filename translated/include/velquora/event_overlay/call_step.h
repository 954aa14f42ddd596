// Call step: one function of the module (a step routine) called with no
// arguments, its result unused; then N. A 24-byte frame, ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct CallStepRow {
    uint32_t address;
    uint32_t function;  // guest address of the module's step routine
    int32_t n;
};

void call_step(uint8_t* rdram, zephr_context* ctx, const CallStepRow& row);

}  // namespace velquora::event_overlay
