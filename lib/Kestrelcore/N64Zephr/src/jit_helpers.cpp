#include "n64zephr/jit_helpers.h"

#include <cfenv>
#include <climits>
#include <cmath>

namespace N64Zephr {

namespace {

// A W-format result outside 32 bits (which includes the C library's answer
// for NaN and infinities) is the processor's invalid-conversion value.
int32_t narrow_to_word(long value) {
    return (value < INT32_MIN || value > INT32_MAX) ? INT32_MIN : static_cast<int32_t>(value);
}

// Truncating conversion of an already integral value, with the processor's
// rule: NaN or out of range gives the minimum of the width.
template <typename F> int32_t truncate_word(F value) {
    if (!(value >= F(-2147483648.0) && value < F(2147483648.0))) return INT32_MIN;
    return static_cast<int32_t>(value);
}

template <typename F> int64_t truncate_dword(F value) {
    if (!(value >= F(-9223372036854775808.0) && value < F(9223372036854775808.0))) return INT64_MIN;
    return static_cast<int64_t>(value);
}

}  // namespace

int32_t jit_cvt_w_s(float value) { return narrow_to_word(lrintf(value)); }
int32_t jit_cvt_w_d(double value) { return narrow_to_word(lrint(value)); }
int64_t jit_cvt_l_s(float value) { return llrintf(value); }
int64_t jit_cvt_l_d(double value) { return llrint(value); }
int32_t jit_round_w_s(float value) { return narrow_to_word(lroundf(value)); }
int32_t jit_round_w_d(double value) { return narrow_to_word(lround(value)); }
int64_t jit_round_l_s(float value) { return llroundf(value); }
int64_t jit_round_l_d(double value) { return llround(value); }
int32_t jit_ceil_w_s(float value) { return truncate_word(ceilf(value)); }
int32_t jit_ceil_w_d(double value) { return truncate_word(ceil(value)); }
int64_t jit_ceil_l_s(float value) { return truncate_dword(ceilf(value)); }
int64_t jit_ceil_l_d(double value) { return truncate_dword(ceil(value)); }
int32_t jit_floor_w_s(float value) { return truncate_word(floorf(value)); }
int32_t jit_floor_w_d(double value) { return truncate_word(floor(value)); }
int64_t jit_floor_l_s(float value) { return truncate_dword(floorf(value)); }
int64_t jit_floor_l_d(double value) { return truncate_dword(floor(value)); }

uint32_t jit_get_rounding_mode() {
    switch (fegetround()) {
    case FE_TOWARDZERO: return 1;
    case FE_UPWARD: return 2;
    case FE_DOWNWARD: return 3;
    default: return 0;
    }
}

void jit_set_rounding_mode(uint32_t value) {
    static constexpr int host_modes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
    fesetround(host_modes[value & 3]);
}

}  // namespace N64Zephr
