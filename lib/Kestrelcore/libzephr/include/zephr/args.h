// Argument and result accessors for natives called from guest code: the low
// 32 bits of a0..a3, and v0 or f0 for the result.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace zephr {

inline uint32_t get_arg0_u32(uint8_t*, zephr_context* ctx) { return static_cast<uint32_t>(ctx->r4); }
inline uint32_t get_arg1_u32(uint8_t*, zephr_context* ctx) { return static_cast<uint32_t>(ctx->r5); }
inline uint32_t get_arg2_u32(uint8_t*, zephr_context* ctx) { return static_cast<uint32_t>(ctx->r6); }
inline uint32_t get_arg3_u32(uint8_t*, zephr_context* ctx) { return static_cast<uint32_t>(ctx->r7); }
inline int32_t get_arg0_s32(uint8_t*, zephr_context* ctx) { return static_cast<int32_t>(ctx->r4); }
inline int32_t get_arg1_s32(uint8_t*, zephr_context* ctx) { return static_cast<int32_t>(ctx->r5); }
inline int32_t get_arg2_s32(uint8_t*, zephr_context* ctx) { return static_cast<int32_t>(ctx->r6); }
inline int32_t get_arg3_s32(uint8_t*, zephr_context* ctx) { return static_cast<int32_t>(ctx->r7); }

inline void set_return_u32(zephr_context* ctx, uint32_t value) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(value)));
}
inline int32_t set_return_s32(zephr_context* ctx, int32_t value) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(value));
    return value;
}
inline void set_return_float(zephr_context* ctx, float value) {
    ctx->f0.fl = value;
}

}  // namespace zephr
