// The step that copies one module word into another (a start value into the
// word a later machine works on) and returns N. Frameless: the caller's home
// words, the copy, the result.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ModuleCopyStepRow {
    uint32_t address;
    uint16_t section;
    uint32_t from, to;  // module addresses, at the section's link address
    int32_t n;
};

void module_copy_step(uint8_t* rdram, zephr_context* ctx, const ModuleCopyStepRow& row);

}  // namespace velquora::event_overlay
