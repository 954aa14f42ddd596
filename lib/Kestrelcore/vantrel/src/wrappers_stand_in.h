// Tests of the game's code that calls the pak natives and the interrupt mask
// script the library's answers (the emulated pak never fails, the mask call
// does nothing): a stand-in mapped at the call's guest address, or under its
// name for a call without one, answers in place of the native. In a run the
// address maps the native itself, and no name has a stand-in.
#pragma once

#include <cstdint>

#include "zephr/func.h"
#include "zephr/sections.h"

namespace vantrel {

inline bool ran_stand_in(uint8_t* rdram, zephr_context* ctx, uint32_t address, zephr_func_t* self) {
    zephr_func_t* mapped = zephr::find_mapped_function(static_cast<int32_t>(address));
    if (mapped == nullptr || mapped == self) return false;
    mapped(rdram, ctx);
    return true;
}

inline bool ran_named_stand_in(uint8_t* rdram, zephr_context* ctx, const char* name) {
    zephr_func_t* stand_in = zephr::find_named_stand_in(name);
    if (stand_in == nullptr) return false;
    stand_in(rdram, ctx);
    return true;
}

}  // namespace vantrel
