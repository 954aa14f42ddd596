// Calls from translated code into routines that take floats, by the MIPS o32
// convention: the first float argument in f12, the second in f14, a float
// result in f0 and an integer one in v0.
#pragma once

#include <cstdint>

#include "zephr/func.h"

namespace velquora {

inline float call_float_routine(uint8_t* rdram, zephr_context* ctx, zephr_func_t* routine, float x) {
    ctx->f12.fl = x;
    routine(rdram, ctx);
    return ctx->f0.fl;
}

// A routine of two floats with an integer result (the 13-bit atan2).
inline int32_t call_float2_int_routine(uint8_t* rdram, zephr_context* ctx, zephr_func_t* routine, float a, float b) {
    ctx->f12.fl = a;
    ctx->f14.fl = b;
    routine(rdram, ctx);
    return static_cast<int32_t>(ctx->r2);
}

}  // namespace velquora
