// Section 84's module addresses as its hand-written handlers form them: the
// module's link address plus an offset (module_address relocates them to
// where the section is loaded when they are read or written).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace section84 {

inline constexpr uint16_t section = 84;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t m(uint32_t offset) { return base + offset; }
inline constexpr velquora::event_overlay::FloatSource at(uint32_t offset) { return {0.0f, m(offset)}; }
inline constexpr velquora::event_overlay::FloatSource constant(float value) { return {value, 0}; }

}  // namespace section84
