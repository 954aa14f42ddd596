// A test-only window on the cast wrappers: a test program installs an
// observer that hears of every wrapper call (the wrapper's guest address and
// the registers it was entered with), to count and follow the casts a routine
// makes while the real casts run. The program never installs one; a wrapper
// call then costs one pointer test.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::section11::collision {

using CastObserver = void (*)(uint32_t wrapper_address, const uint8_t* rdram, const zephr_context* ctx);
inline CastObserver cast_observer = nullptr;

inline void note_cast(uint32_t wrapper_address, const uint8_t* rdram, const zephr_context* ctx) {
    if (cast_observer != nullptr) cast_observer(wrapper_address, rdram, ctx);
}

}  // namespace velquora::section11::collision
