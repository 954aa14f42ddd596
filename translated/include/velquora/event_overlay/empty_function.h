// Empty function: returns at once; it stores nothing and sets no result, so
// v0 stays whatever the caller left in it.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct EmptyFunctionRow {
    uint32_t address;
};

void empty_function(uint8_t* rdram, zephr_context* ctx, const EmptyFunctionRow& row);

}  // namespace velquora::event_overlay
