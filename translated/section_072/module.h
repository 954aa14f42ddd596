// Section 72's number and its module addresses: module offset K lies at
// 0x801E1BE0 + K at the section's link address (the family library relocates
// it to where the section is loaded).
#pragma once

#include <cstdint>

namespace section72 {

inline constexpr uint16_t section = 72;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t m(uint32_t offset) { return base + offset; }

}  // namespace section72
