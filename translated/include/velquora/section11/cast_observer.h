// A test-only window on the cast wrappers: a test program installs an
// observer that hears of every wrapper call (by the wrapper's guest address),
// to count the casts a routine makes while the real casts run. The program
// never installs one; a wrapper call then costs one pointer test.
#pragma once

#include <cstdint>

namespace velquora::section11::collision {

using CastObserver = void (*)(uint32_t wrapper_address);
inline CastObserver cast_observer = nullptr;

inline void note_cast(uint32_t wrapper_address) {
    if (cast_observer != nullptr) cast_observer(wrapper_address);
}

}  // namespace velquora::section11::collision
