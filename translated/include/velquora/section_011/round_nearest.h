// The game's round-to-nearest conversion of a float to an integer: halves go
// to the even neighbour, as the processor's default rounding does.
#pragma once

#include <cmath>
#include <cstdint>

namespace velquora::section11 {

inline int32_t round_nearest_s32(float value) {
    const float whole = std::floor(value);
    const float rest = value - whole;
    float rounded = whole;
    if (rest > 0.5f || (rest == 0.5f && std::fmod(whole, 2.0f) != 0.0f)) rounded = whole + 1.0f;
    return static_cast<int32_t>(rounded);
}

}  // namespace velquora::section11
