// The bytes a light setter receives from the overlay's colour and direction
// floats: the float truncated toward zero to a signed 32-bit integer (a NaN
// or a value out of range gives INT32_MIN, as the console's conversion
// does), then
// - a colour: a negative integer becomes 0xFFFFFFFF, and the byte is the low
//   8 bits (256.0 gives 0, 300.0 gives 44, -0.5 gives 0, -1.0 gives 255);
// - a direction: the low 8 bits read as a signed byte (-80.5 gives -80).
#pragma once

#include <cmath>
#include <cstdint>

namespace velquora::event_overlay {

inline int32_t truncate_to_s32(float value) {
    if (std::isnan(value) || value >= 2147483648.0f || value < -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

inline uint32_t light_colour_byte(float value) {
    const int32_t v = truncate_to_s32(value);
    return (v < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v)) & 0xFFu;
}

inline int32_t light_direction_byte(float value) {
    return static_cast<int8_t>(static_cast<uint32_t>(truncate_to_s32(value)) & 0xFFu);
}

}  // namespace velquora::event_overlay
