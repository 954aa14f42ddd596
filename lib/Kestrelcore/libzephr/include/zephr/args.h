// What a function called from guest code finds and leaves by the o32 rules:
// the low 32 bits of its integer argument registers a0..a3, and its result in
// v0 (sign-extended, as the MIPS code holds a 32-bit value) or f0. Natives use
// these directly; translated code reaches them through velquora/guest.h.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace zephr {

// Integer argument word i (0..3: a0..a3).
inline uint32_t arg_u32(const zephr_context* ctx, int i) { return static_cast<uint32_t>(gpr_array(ctx)[4 + i]); }
inline int32_t arg_s32(const zephr_context* ctx, int i) { return static_cast<int32_t>(gpr_array(ctx)[4 + i]); }

// A 64-bit argument in the register pair from a(i): the high word in a(i),
// the low word in a(i + 1) (i = 0 or 2).
inline uint64_t arg_u64(const zephr_context* ctx, int i) {
    return static_cast<uint64_t>(arg_u32(ctx, i)) << 32 | arg_u32(ctx, i + 1);
}

inline void return_u32(zephr_context* ctx, uint32_t value) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(value)));
}
inline void return_s32(zephr_context* ctx, int32_t value) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(value));
}
// A 64-bit result: the high word in v0, the low word in v1.
inline void return_u64(zephr_context* ctx, uint64_t value) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value >> 32))));
    ctx->r3 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value))));
}
inline void return_f32(zephr_context* ctx, float value) {
    ctx->f0.fl = value;
}

}  // namespace zephr
