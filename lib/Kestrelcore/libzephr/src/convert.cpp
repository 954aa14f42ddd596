/*
 * Truncates the double in f12 to an unsigned 64-bit value, returned as sign-extended words: high
 * in r2, low in r3.
 */
#include "zephr/convert.h"

extern "C" void __d_to_ull_zephr(uint8_t*, zephr_context* ctx) {
    const uint64_t result = zephr::trunc_to_u64(ctx->f12.d);
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(result >> 32)));
    ctx->r3 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(result)));
}
