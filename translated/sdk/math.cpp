// The game's single-precision sine, cosine and square root.
//
// Sine and cosine reduce the argument by multiples of pi in double precision
// and evaluate one odd polynomial; their coefficients, the reduction
// constants and the answers for huge and NaN arguments are the game's own
// data in section 6, read where the code's relocations point.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "section6_data.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

// Where one routine keeps its constants.
struct TrigConstants {
    uint32_t p1, p2, p3, p4;
    uint32_t reciprocal_pi, pi_high, pi_low;
    uint32_t large_result;
};

// Eight doubles, 8 bytes apart, in the order of the record.
constexpr TrigConstants constants_at(uint32_t first) {
    return {first, first + 8, first + 16, first + 24, first + 32, first + 40, first + 48, first + 56};
}
constexpr TrigConstants sin_constants = constants_at(velquora::globals::sin_constants);
constexpr TrigConstants cos_constants = constants_at(velquora::globals::cos_constants);
constexpr uint32_t nan_result = velquora::globals::nan_result;

using velquora::sdk::section6_f32;
using velquora::sdk::section6_f64;

// Twice the biased exponent plus the top mantissa bit, without the sign.
uint32_t magnitude_class(float x) {
    int32_t bits;
    std::memcpy(&bits, &x, 4);
    return static_cast<uint32_t>(bits >> 22) & 0x1FF;
}

double odd_polynomial(const uint8_t* rdram, const TrigConstants& c, double d) {
    const double s = d * d;
    const double poly = ((section6_f64(rdram, c.p4) * s + section6_f64(rdram, c.p3)) * s + section6_f64(rdram, c.p2)) * s +
                        section6_f64(rdram, c.p1);
    return d + (s * d) * poly;
}

// Nearest multiple count, halves away from zero.
int32_t round_quotient(double q) {
    return q >= 0.0 ? zephr::trunc_to_s32(q + 0.5) : zephr::trunc_to_s32(q - 0.5);
}

double reduce(const uint8_t* rdram, const TrigConstants& c, double d, double m) {
    return (d - m * section6_f64(rdram, c.pi_high)) - m * section6_f64(rdram, c.pi_low);
}

float huge_argument_result(const uint8_t* rdram, const TrigConstants& c, float x) {
    return std::isnan(x) ? section6_f32(rdram, nan_result) : section6_f32(rdram, c.large_result);
}

}  // namespace

// sinf
ZEPHR_FUNC void func_80029280_029E80(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0);
    const uint32_t k = magnitude_class(x);
    float result;
    if (k < 230) {
        result = x;
    } else if (k < 255) {
        result = static_cast<float>(odd_polynomial(rdram, sin_constants, static_cast<double>(x)));
    } else if (k < 310) {
        const double d = static_cast<double>(x);
        const int32_t n = round_quotient(d * section6_f64(rdram, sin_constants.reciprocal_pi));
        const double reduced = reduce(rdram, sin_constants, d, static_cast<double>(n));
        result = static_cast<float>(odd_polynomial(rdram, sin_constants, reduced));
        if (n & 1) result = -result;
    } else {
        result = huge_argument_result(rdram, sin_constants, x);
    }
    return_f32(ctx, result);
}

// sqrtf
ZEPHR_FUNC void func_8002FC20_030820([[maybe_unused]] uint8_t* rdram, zephr_context* ctx) {
    return_f32(ctx, std::sqrt(arg_f32(ctx, 0)));
}

// cosf: cos(x) = sin(|x| + pi/2), so the reduction counts half-turns offset by one half.
ZEPHR_FUNC void func_80032720_033320(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0);
    float result;
    if (magnitude_class(x) < 310) {
        const float a = 0.0f < x ? x : -x;
        const double d = static_cast<double>(a);
        const double q = d * section6_f64(rdram, cos_constants.reciprocal_pi) + 0.5;
        const int32_t n = round_quotient(q);
        const double m = static_cast<double>(n) - 0.5;
        const double reduced = reduce(rdram, cos_constants, d, m);
        result = static_cast<float>(odd_polynomial(rdram, cos_constants, reduced));
        if (n & 1) result = -result;
    } else {
        result = huge_argument_result(rdram, cos_constants, x);
    }
    return_f32(ctx, result);
}
