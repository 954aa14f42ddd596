// The listed handlers of the later choreographies of actor slots 0 to 5, by
// slot machine, in address order, with those written by hand.
#pragma once

#include <cstdint>

namespace section69 {

// Slot 0 (posting to actor 12).
inline constexpr uint32_t slot0_handlers[] = {
    0x801EBD2C, 0x801EBE14, 0x801EC0A8, 0x801EC110, 0x801EC32C, 0x801EC38C,
    0x801EC39C, 0x801EC3F0, 0x801EC444, 0x801EC4DC, 0x801EC540,
};
inline constexpr uint32_t slot0_by_hand[] = {0x801EBD2C, 0x801EBE14, 0x801EC110, 0x801EC32C, 0x801EC444};

}  // namespace section69
