// The second segment's small maths library: arctangents giving integer
// angles, sines, cosines and tangents of 16-bit angles (through the maths
// library) and of 10-bit angles (through the quarter-wave table of the
// segment's data), an arcsine, two in-place rotations of float vectors and
// the normalisation of a 3-vector. Single precision unless a step says double.
#include <cmath>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"
#include "state_access.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace globals = velquora::globals;

float call_f32(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, float x) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, function, x);
}
using velquora::section11::access::sqrt_f32;

float angle_13bit(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, int32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, function, angle);
}

// 8192 times the smaller over the larger magnitude, truncated, at most 8192.
uint32_t ratio_index(float smaller, float larger) {
    const int32_t i = zephr::trunc_to_s32(8192.0f * smaller / larger);
    return static_cast<uint32_t>(i > 8192 ? 8192 : i);
}

uint32_t atan2_16bit(uint8_t* rdram, zephr_context* ctx, float y, float x) {
    float ay = std::fabs(y), ax = std::fabs(x);
    const float r = sqrt_f32(rdram, ctx, ax * ax + ay * ay);
    if (!(load_f64(rdram, globals::atan2_normalise_threshold) > static_cast<double>(std::fabs(r)))) {
        ay = ay / r;
        ax = ax / r;
    }
    uint32_t octant = 0x2000;
    GuestFrame frame(ctx, 0x18);
    if (ay < ax)
        octant = call_guest(rdram, ctx, s11::angle_from_ratio, ratio_index(ay, ax)) & 0xFFFF;
    else if (ay > ax)
        octant = 0x4000 - (call_guest(rdram, ctx, s11::angle_from_ratio, ratio_index(ax, ay)) & 0xFFFF);
    if (x < 0.0f) return (y >= 0.0f ? 0x8000 - octant : 0x8000 + octant) & 0xFFFF;
    return (y < 0.0f ? 0x10000 - octant : octant) & 0xFFFF;
}

// angle / 32768 in single, times the double factor, back to single.
float half_turns(const uint8_t* rdram, uint32_t angle, uint32_t factor) {
    const float turns = static_cast<float>(angle & 0xFFFF) / 32768.0f;
    return static_cast<float>(static_cast<double>(turns) * load_f64(rdram, factor));
}
float sin_16bit(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    return call_f32(rdram, ctx, s6::sinf, half_turns(rdram, angle, globals::sin_16bit_factor));
}
float cos_16bit(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    return call_f32(rdram, ctx, s6::cosf, half_turns(rdram, angle, globals::cos_16bit_factor));
}

struct SinCos {
    float sine, cosine;
};

// The quarter-wave table read by quadrant; a negation flips the sign bit.
SinCos table_sincos(const uint8_t* rdram, uint32_t angle) {
    const uint32_t a = angle & 0x3FF;
    auto pair = [&](uint32_t k) {
        const uint32_t at = globals::quarter_wave_table + 8 * k;
        return SinCos{load_f32(rdram, at), load_f32(rdram, at + 4)};
    };
    if (a < 256) return pair(a);
    if (a < 512) {
        const SinCos p = pair(512 - a);
        return {p.sine, -p.cosine};
    }
    if (a < 768) {
        const SinCos p = pair(a - 512);
        return {-p.sine, -p.cosine};
    }
    const SinCos p = pair(1024 - a);
    return {-p.sine, p.cosine};
}

float tangent(SinCos v) { return v.cosine == 0.0f ? 0.0f : v.sine / v.cosine; }

}  // namespace

// atan2_16bit(y f12, x f14) -> the angle from +x (0) toward +y (0x4000), 0..0xFFFF
ZEPHR_FUNC void func_801303D8_50FAE8(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, atan2_16bit(rdram, ctx, arg_f32(ctx, 0), arg_f32(ctx, 1)));
}
// atan2_10bit(y f12, x f14) -> the same angle rounded to 10 bits (0xFFE0 and above wrap to 0)
ZEPHR_FUNC void func_801309EC_5100FC(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, ((atan2_16bit(rdram, ctx, arg_f32(ctx, 0), arg_f32(ctx, 1)) + 32) >> 6) & 0x3FF);
}

// sin_16bit(angle) -> f0
ZEPHR_FUNC void func_80130610_50FD20(uint8_t* rdram, zephr_context* ctx) {
    return_f32(ctx, sin_16bit(rdram, ctx, arg_u32(ctx, 0)));
}
// cos_16bit(angle) -> f0
ZEPHR_FUNC void func_80130670_50FD80(uint8_t* rdram, zephr_context* ctx) {
    return_f32(ctx, cos_16bit(rdram, ctx, arg_u32(ctx, 0)));
}
// sincos_16bit(angle, cosine out) -> f0 = the sine; the cosine is stored first
ZEPHR_FUNC void func_801306D0_50FDE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t angle = arg_u32(ctx, 0), out = arg_u32(ctx, 1);
    const float cosine = cos_16bit(rdram, ctx, angle);
    if (!missing(out)) store_f32(rdram, out, cosine);
    return_f32(ctx, sin_16bit(rdram, ctx, angle));
}
// tan_16bit(angle) -> f0; 0 where the cosine is exactly 0
ZEPHR_FUNC void func_80130708_50FE18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t angle = arg_u32(ctx, 0);
    const float cosine = cos_16bit(rdram, ctx, angle);
    return_f32(ctx, tangent({sin_16bit(rdram, ctx, angle), cosine}));
}

// sin_10bit(angle) -> f0
ZEPHR_FUNC void func_80130754_50FE64(uint8_t* rdram, zephr_context* ctx) {
    return_f32(ctx, table_sincos(rdram, arg_u32(ctx, 0)).sine);
}
// cos_10bit(angle) -> f0
ZEPHR_FUNC void func_801307E4_50FEF4(uint8_t* rdram, zephr_context* ctx) {
    return_f32(ctx, table_sincos(rdram, arg_u32(ctx, 0)).cosine);
}
// sincos_10bit(angle, cosine out) -> f0 = the sine
ZEPHR_FUNC void func_80130874_50FF84(uint8_t* rdram, zephr_context* ctx) {
    const SinCos v = table_sincos(rdram, arg_u32(ctx, 0));
    const uint32_t out = arg_u32(ctx, 1);
    if (!missing(out)) store_f32(rdram, out, v.cosine);
    return_f32(ctx, v.sine);
}
// tan_10bit(angle) -> f0; 0 where the cosine is exactly 0
ZEPHR_FUNC void func_8013099C_5100AC(uint8_t* rdram, zephr_context* ctx) {
    return_f32(ctx, tangent(table_sincos(rdram, arg_u32(ctx, 0) & 0x3FF)));
}

// asin_ratio(s f12) -> f0: atan2_float(s, sqrt(1 - s*s)), or the stored
// quarter-turn value where the complement is 0 and s is positive.
ZEPHR_FUNC void func_80130A18_510128(uint8_t* rdram, zephr_context* ctx) {
    const float s = arg_f32(ctx, 0);
    const float c = sqrt_f32(rdram, ctx, 1.0f - s * s);
    if (static_cast<double>(c) == 0.0) return return_f32(ctx, s > 0.0f ? load_f32(rdram, globals::asin_of_one) : 0.0f);
    GuestFrame frame(ctx, 0x18);
    return_f32(ctx, call_guest_f32(rdram, ctx, s6::atan2_f32, s, c));
}

// rotate_vector_by_euler_angles(A, B, C, &x, &y, &z): (x, y, z) = Rz(C) Ry(B) Rx(A) (x, y, z), 13-bit angles.
ZEPHR_FUNC void func_80130AA0_5101B0(uint8_t* rdram, zephr_context* ctx) {
    const int32_t a = static_cast<int16_t>(arg_u32(ctx, 0)), b = static_cast<int16_t>(arg_u32(ctx, 1)),
                  c = static_cast<int16_t>(arg_u32(ctx, 2));
    const uint32_t px = arg_u32(ctx, 3), py = arg_word(rdram, ctx, 4), pz = arg_word(rdram, ctx, 5);
    const float sa = angle_13bit(rdram, ctx, s6::sin_13bit, a), ca = angle_13bit(rdram, ctx, s6::cos_13bit, a);
    const float sb = angle_13bit(rdram, ctx, s6::sin_13bit, b), cb = angle_13bit(rdram, ctx, s6::cos_13bit, b);
    const float sc = angle_13bit(rdram, ctx, s6::sin_13bit, c), cc = angle_13bit(rdram, ctx, s6::cos_13bit, c);
    if (missing(px) || missing(py) || missing(pz)) return;
    const float x = load_f32(rdram, px), y = load_f32(rdram, py), z = load_f32(rdram, pz);
    const float nx = cb * cc * x + (sa * sb * cc - ca * sc) * y + (ca * sb * cc + sa * sc) * z;
    const float ny = cb * sc * x + (sa * sb * sc + ca * cc) * y + (ca * sb * sc - sa * cc) * z;
    const float nz = -sb * x + sa * cb * y + ca * cb * z;
    store_f32(rdram, px, nx);
    store_f32(rdram, py, ny);
    store_f32(rdram, pz, nz);
}

// rotate_xz_by_angle(angle, &x, &z): x' = c x - s z, z' = s x + c z (13-bit angle)
ZEPHR_FUNC void func_80130C40_510350(uint8_t* rdram, zephr_context* ctx) {
    const int32_t angle = static_cast<int16_t>(arg_u32(ctx, 0));
    const uint32_t px = arg_u32(ctx, 1), pz = arg_u32(ctx, 2);
    const float s = angle_13bit(rdram, ctx, s6::sin_13bit, angle), c = angle_13bit(rdram, ctx, s6::cos_13bit, angle);
    if (missing(px) || missing(pz)) return;
    const float x = load_f32(rdram, px), z = load_f32(rdram, pz);
    store_f32(rdram, px, c * x - s * z);
    store_f32(rdram, pz, s * x + c * z);
}

// normalize_vec3(v) -> 0 for a zero vector (left as it is), else 1; a vector of length 1 is not rewritten
ZEPHR_FUNC void func_80130F74_510684(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t v = arg_u32(ctx, 0);
    if (missing(v)) return return_s32(ctx, 0);
    const float x = load_f32(rdram, v), y = load_f32(rdram, v + 4), z = load_f32(rdram, v + 8);
    const float q = x * x + y * y + z * z;
    if (q == 0.0f) return return_s32(ctx, 0);
    if (q == 1.0f) return return_s32(ctx, 1);
    const float f = 1.0f / sqrt_f32(rdram, ctx, q);
    store_f32(rdram, v, x * f);
    store_f32(rdram, v + 4, y * f);
    store_f32(rdram, v + 8, z * f);
    return_s32(ctx, f != 0.0f ? 1 : 0);
}
