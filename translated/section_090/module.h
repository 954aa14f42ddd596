// Section 90's module addresses as its hand-written handlers form them: the
// module's link address plus an offset (module_address relocates them to
// where the section is loaded when they are read or written).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace section90 {

inline constexpr uint16_t section = 90;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t m(uint32_t offset) { return base + offset; }

// The light set's rewrite from the light words +0x6834 to +0x6848.
inline constexpr uint32_t s90_apply_lights = 0x801E375C;

inline uint32_t word(uint32_t offset) { return velquora::event_overlay::module_address(section, m(offset)); }

}  // namespace section90
