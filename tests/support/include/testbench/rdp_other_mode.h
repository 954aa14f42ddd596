// The other-mode bits the renderer tests set, where the RDP's set-other-modes
// command holds them: in the high word the cycle type, texture level of
// detail, texture filter, lookup-table type and perspective correction; in
// the low word depth compare and update, coverage add, the decal depth mode
// and force blend.
#pragma once

#include <cstdint>

namespace testbench::other_mode {

// High word.
inline constexpr std::uint32_t oneCycle = 0u << 20;
inline constexpr std::uint32_t twoCycle = 1u << 20;
inline constexpr std::uint32_t copyCycle = 2u << 20;
inline constexpr std::uint32_t fillCycle = 3u << 20;
inline constexpr std::uint32_t perspective = 1u << 19;
inline constexpr std::uint32_t textureLOD = 1u << 16;
inline constexpr std::uint32_t tlutRGBA16 = 2u << 14;
inline constexpr std::uint32_t tlutIA16 = 3u << 14;
inline constexpr std::uint32_t bilinear = 2u << 12;

// Low word.
inline constexpr std::uint32_t forceBlend = 1u << 14;
inline constexpr std::uint32_t decal = 3u << 10;
inline constexpr std::uint32_t cvgAdd = 1u << 8;
inline constexpr std::uint32_t zUpdate = 1u << 5;
inline constexpr std::uint32_t zCompare = 1u << 4;

}  // namespace testbench::other_mode
