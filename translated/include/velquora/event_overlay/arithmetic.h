// The arithmetic the event overlays' handlers share: the byte a computed
// colour or alpha becomes, and counts entering float arithmetic as unsigned.
#pragma once

#include <cstdint>

#include "zephr/convert.h"

namespace velquora::event_overlay {

// A float stored as a byte: truncated toward zero to a signed word (a NaN or
// a value out of range gives the indefinite value, INT32_MIN); a negative
// word becomes -1, and the low 8 bits are stored. A value in (-1, 0)
// truncates to 0 and stores 0.
inline uint8_t byte_conversion(float value) {
    const int32_t word = zephr::trunc_to_s32(value);
    return word < 0 ? uint8_t{0xFF} : static_cast<uint8_t>(word & 0xFF);
}

// A float made an unsigned word as the game's conversion sequence does it:
// truncated toward zero, the host's rounding mode left alone. A value in
// (-1, 0) gives 0; -1 or below, a NaN and 2^32 or above give 0xFFFFFFFF
// (the all-ones result of zephr::trunc_to_u64).
inline uint32_t unsigned_truncation(float value) {
    const double v = value;
    if (!(v > -1.0 && v < 4294967296.0)) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}

// Counts of event frames and 64-bit counts enter float arithmetic unsigned.
inline float unsigned_to_float(uint32_t count) { return static_cast<float>(count); }
inline double unsigned_to_double(uint32_t count) { return static_cast<double>(count); }
inline float unsigned_to_float(uint64_t count) { return static_cast<float>(count); }
inline double unsigned_to_double(uint64_t count) { return static_cast<double>(count); }

}  // namespace velquora::event_overlay
