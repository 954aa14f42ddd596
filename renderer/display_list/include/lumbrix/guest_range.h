// Display lists and their records come from game data: every range the
// display-list code reads or writes in guest memory is checked against the
// usable part first, and work outside it is skipped.
#pragma once

#include <cstdint>

#include "zephr/memory.h"

namespace Lumbrix {

constexpr bool guestRangeUsable(std::uint64_t address, std::uint64_t length) {
    return address <= zephr::guest_memory_usable && length <= zephr::guest_memory_usable - address;
}

// Whole commands of 8 bytes from `command` to the end of usable guest
// memory; 0 for a pointer outside it.
inline std::uint64_t commandsBeforeEnd(const std::uint8_t* rdram, const void* command) {
    const auto base = reinterpret_cast<std::uintptr_t>(rdram);
    const auto at = reinterpret_cast<std::uintptr_t>(command);
    if (at < base || at - base >= zephr::guest_memory_usable) return 0;
    return (zephr::guest_memory_usable - (at - base)) / 8;
}

}  // namespace Lumbrix
