// The game's 13-bit angles: 8192 units to a turn, stored as signed
// half-words. A routine that takes an angle uses only its low 13 bits, so
// negative angles and angles past a turn wrap.
#pragma once

#include <cstdint>

namespace velquora::engine {

inline constexpr int32_t angle_units_per_turn = 8192;

// The angle's place in [0, 8192).
constexpr int32_t angle_13bit(int32_t angle) { return angle & (angle_units_per_turn - 1); }

}  // namespace velquora::engine
