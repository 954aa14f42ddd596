// A native 64-bit value that the OS services keep inside a guest record (the
// host byte order over all eight bytes, not two guest words). Such values are
// shared with host threads of the runtime, so they are reached atomically.
// The game's records keep them 8-byte aligned.
#pragma once

#include <atomic>
#include <cstdint>

#include "zephr/memory.h"

namespace vantrel {

inline std::atomic_ref<uint64_t> native_u64(uint8_t* rdram, uint32_t address) {
    return std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(zephr::guest_ptr(rdram, zephr::guest_address(address))));
}

}  // namespace vantrel
