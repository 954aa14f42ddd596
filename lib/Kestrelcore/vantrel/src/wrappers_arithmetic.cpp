// The 64-bit helpers of the console's compiler runtime: operands as register
// pairs (high word in the even register), results split into v0 (high) and
// v1 (low), each sign-extended, and the unsigned conversions into f0.
#include <cstdint>
#include <limits>

#include "zephr/args.h"
#include "zephr/func.h"
#include "zephr/memory.h"

namespace {

uint64_t dividend(zephr_context* ctx) { return zephr::arg_u64(ctx, 0); }
uint64_t divisor(zephr_context* ctx) { return zephr::arg_u64(ctx, 2); }

bool both_fit_in_32_bits(uint64_t a, uint64_t b) { return (a >> 32) == 0 && (b >> 32) == 0; }

// The game never divides by zero nor the smallest value by -1; should it, the
// quotient is 0 and the remainder the dividend, and the smallest value over
// -1 wraps to itself, so the program goes on.
uint64_t unsigned_quotient(uint64_t a, uint64_t b) {
    if (b == 0) return 0;
    if (both_fit_in_32_bits(a, b)) return static_cast<uint32_t>(a) / static_cast<uint32_t>(b);
    return a / b;
}

uint64_t unsigned_remainder(uint64_t a, uint64_t b) {
    if (b == 0) return a;
    if (both_fit_in_32_bits(a, b)) return static_cast<uint32_t>(a) % static_cast<uint32_t>(b);
    return a % b;
}

uint64_t signed_quotient(uint64_t a, uint64_t b) {
    if (b == 0) return 0;
    if (both_fit_in_32_bits(a, b)) return static_cast<uint32_t>(a) / static_cast<uint32_t>(b);
    const auto sa = static_cast<int64_t>(a);
    const auto sb = static_cast<int64_t>(b);
    if (sa == std::numeric_limits<int64_t>::min() && sb == -1) return a;
    return static_cast<uint64_t>(sa / sb);
}

// Rounds once, to nearest: with the top bit set the value is halved keeping
// its lowest bit as a sticky bit, converted, and doubled (exact).
float unsigned_to_float(uint64_t value) {
    if ((value >> 63) == 0) return static_cast<float>(static_cast<int64_t>(value));
    const uint64_t halved = value >> 1 | (value & 1);
    return static_cast<float>(static_cast<int64_t>(halved)) * 2.0f;
}

}  // namespace

ZEPHR_FUNC void __ull_rem_zephr(uint8_t*, zephr_context* ctx) {
    zephr::return_u64(ctx, unsigned_remainder(dividend(ctx), divisor(ctx)));
}

ZEPHR_FUNC void __ull_div_zephr(uint8_t*, zephr_context* ctx) {
    zephr::return_u64(ctx, unsigned_quotient(dividend(ctx), divisor(ctx)));
}

ZEPHR_FUNC void __ll_div_zephr(uint8_t*, zephr_context* ctx) {
    zephr::return_u64(ctx, signed_quotient(dividend(ctx), divisor(ctx)));
}

ZEPHR_FUNC void __ll_mul_zephr(uint8_t*, zephr_context* ctx) { zephr::return_u64(ctx, dividend(ctx) * divisor(ctx)); }

ZEPHR_FUNC void __ull_to_d_zephr(uint8_t*, zephr_context* ctx) {
    ctx->f0.d = static_cast<double>(zephr::arg_u64(ctx, 0));
}

ZEPHR_FUNC void __ull_to_f_zephr(uint8_t*, zephr_context* ctx) {
    ctx->f0.fl = unsigned_to_float(zephr::arg_u64(ctx, 0));
}
