// Conversions of floating-point values to integers as the game's FPU does
// them: truncation toward zero with one defined result where C++ leaves the
// cast undefined. A NaN or a value outside the target range gives the
// "integer indefinite" pattern (the lowest value of the type): a matrix
// element of 40000.0 becomes 0x80000000 when turned into 16.16 fixed point.
#pragma once

#include <cmath>
#include <cstdint>

#include "zephr/context.h"

namespace zephr {

inline int32_t trunc_to_s32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}
inline int32_t trunc_to_s32(float value) {
    return trunc_to_s32(static_cast<double>(value));
}
inline int64_t trunc_to_s64(double value) {
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(value);
}
inline int64_t trunc_to_s64(float value) {
    return trunc_to_s64(static_cast<double>(value));
}

// Double to unsigned 64-bit, as the compiler runtime routine that translated
// code calls: truncation toward zero; a value whose truncation is negative, a
// NaN, or a value of 2^64 or more gives all ones. A value between -1 and 0
// truncates to 0 and is not negative.
inline uint64_t trunc_to_u64(double value) {
    if (!(value > -1.0 && value < 18446744073709551616.0)) return UINT64_MAX;
    return static_cast<uint64_t>(value);
}

}  // namespace zephr

// The native routine itself: the double in f12, the result's high word in
// v0 and its low word in v1, each sign-extended.
extern "C" void __d_to_ull_zephr(uint8_t* rdram, zephr_context* ctx);
