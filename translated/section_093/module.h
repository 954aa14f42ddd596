// Section 93's module addresses as its hand-written handlers and routines
// form them: the module's link address plus an offset (module_address
// relocates them to where the section is loaded when they are read or
// written).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace section93 {

inline constexpr uint16_t section = 93;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t m(uint32_t offset) { return base + offset; }

// The emitters' steps, switch and set-up.
inline constexpr uint32_t tick_periodic_effect_a = 0x801E35DC;
inline constexpr uint32_t tick_periodic_effect_b = 0x801E3820;
inline constexpr uint32_t set_periodic_effect_b_enabled = 0x801E38A4;
inline constexpr uint32_t start_periodic_effect_b = 0x801E37C8;

inline uint32_t word(uint32_t offset) { return velquora::event_overlay::module_address(section, m(offset)); }

}  // namespace section93
