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

// Slot 1 (actor 13).
inline constexpr uint32_t slot1_handlers[] = {
    0x801EC550, 0x801EC674, 0x801EC6D8, 0x801EC708, 0x801EC79C, 0x801EC7E8, 0x801EC880,
    0x801EC8D4, 0x801EC900, 0x801EC988, 0x801ECB38, 0x801ECBD8, 0x801ECCAC, 0x801ECD00,
    0x801ECE08, 0x801ECEB0, 0x801ECEDC, 0x801ECFB8, 0x801ECFC8,
};
inline constexpr uint32_t slot1_by_hand[] = {0x801ECBD8};

// Slot 2 (actor 14).
inline constexpr uint32_t slot2_handlers[] = {
    0x801ED01C, 0x801ED1FC, 0x801ED2F8, 0x801ED464, 0x801ED490, 0x801ED518, 0x801ED56C, 0x801ED5F0,
    0x801ED944, 0x801EDB8C, 0x801EDC68, 0x801EDD70, 0x801EDE18, 0x801EDECC, 0x801EDF20, 0x801EDFBC,
    0x801EE22C, 0x801EE31C, 0x801EE3A0, 0x801EE3F4, 0x801EE550, 0x801EE61C,
};
inline constexpr uint32_t slot2_by_hand[] = {0x801ED5F0};

// Slots 3 to 5 (actors 4, 9 and 17) and the fourth machine's gates.
inline constexpr uint32_t slots3to5_handlers[] = {
    0x801EE778, 0x801EE890, 0x801EEA28, 0x801EEA90, 0x801EEAE4, 0x801EEAF4, 0x801EEB48,
    0x801EEC40, 0x801EEE44, 0x801EEED8, 0x801EEF2C, 0x801EEF4C, 0x801EEF90, 0x801EF0AC,
    0x801EF100, 0x801EF21C, 0x801EF280, 0x801EF33C, 0x801EF4B4, 0x801EF508,
};
inline constexpr uint32_t slots3to5_by_hand[] = {0x801EE778, 0x801EE890};

}  // namespace section69
