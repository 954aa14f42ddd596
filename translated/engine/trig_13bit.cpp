// Sine, cosine, arcsine, arccosine and the two-argument arctangent on the
// game's 13-bit angles (8192 units to a turn). Sine and cosine read one entry
// of the quarter-wave table, mirrored into the other three quarters; the
// arctangent reads the octant ratio table. Both tables and the near-zero
// limits of the arcsine and arccosine are the game's data, read in place.
#include <cmath>
#include <cstdint>

#include "velquora/engine/angles.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace g = velquora::globals;
using velquora::engine::angle_13bit;

constexpr int32_t quarter = 2048;
constexpr int32_t eighth = 1024;

float sine_entry(const uint8_t* rdram, int32_t i) { return load_f32(rdram, g::sine_table + 4 * static_cast<uint32_t>(i)); }
int32_t atan_entry(const uint8_t* rdram, int32_t i) {
    return load_s16(rdram, g::atan_table + 2 * static_cast<uint32_t>(i));
}

float sine_of(const uint8_t* rdram, int32_t a) {
    if (a < 2048) return sine_entry(rdram, a);
    if (a < 4096) return sine_entry(rdram, 4096 - a);
    if (a < 6144) return -sine_entry(rdram, a - 4096);
    return -sine_entry(rdram, 8192 - a);
}

float cosine_of(const uint8_t* rdram, int32_t a) {
    if (a < 2048) return sine_entry(rdram, 2048 - a);
    if (a < 4096) return -sine_entry(rdram, a - 2048);
    if (a < 6144) return -sine_entry(rdram, 6144 - a);
    return sine_entry(rdram, a - 6144);
}

// The table index of the ratio small / large, truncated. The quotient is at
// most 2048 for finite inputs; an overflowed product truncates to the integer
// indefinite pattern, which the unsigned limit also turns into the last entry.
int32_t ratio_index(float small, float large) {
    const uint32_t i = static_cast<uint32_t>(zephr::trunc_to_s32(small * 2048.0f / large));
    return static_cast<int32_t>(i > 2048 ? 2048 : i);
}

struct Radicand {
    float root;   // 0 when the radicand counts as zero
    double limit; // the limit |root| is measured against
};

// 1 - x^2 (the square in single precision, the difference in double) and its
// square root by the game's sqrtf, unless it is below the radicand limit.
Radicand radicand(uint8_t* rdram, zephr_context* ctx, float x, uint32_t radicand_limit, uint32_t root_limit) {
    const double d = 1.0 - static_cast<double>(x * x);
    const double small = load_f64(rdram, radicand_limit);
    if (std::fabs(d) < small) return {0.0f, small};
    return {call_guest_f32(rdram, ctx, s6::sqrtf, static_cast<float>(d)), load_f64(rdram, root_limit)};
}

bool below(float value, double limit) { return std::fabs(static_cast<double>(value)) < limit; }

}  // namespace

// sin_13bit(angle): f0 = the sine.
ZEPHR_FUNC void func_8001EAD0_01F6D0(uint8_t* rdram, zephr_context* ctx) {
    return_f32(ctx, sine_of(rdram, angle_13bit(arg_s32(ctx, 0))));
}

// cos_13bit(angle): f0 = the cosine.
ZEPHR_FUNC void func_8001EB64_01F764(uint8_t* rdram, zephr_context* ctx) {
    return_f32(ctx, cosine_of(rdram, angle_13bit(arg_s32(ctx, 0))));
}

// asin_13bit(f12 x): v0 = a signed angle in [-2048, 2048].
ZEPHR_FUNC void func_8001EBF8_01F7F8(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0);
    const Radicand r = radicand(rdram, ctx, x, g::asin_radicand_limit, g::asin_root_limit);
    if (below(r.root, r.limit)) return return_s32(ctx, x > 0.0f ? quarter : -quarter);

    const int32_t a = call_guest(rdram, ctx, s6::atan2_13bit, x, r.root);
    int32_t angle = a;
    if ((a & 0x1000) != 0) {
        angle = a - 8192;
        if (angle >= -quarter && angle <= -eighth) ++angle;
    } else if (angle >= 1 && angle <= eighth - 1) {
        ++angle;
    }
    return_s32(ctx, angle);
}

// acos_13bit(f12 x): v0 = an angle in [0, 4096].
ZEPHR_FUNC void func_8001ED68_01F968(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0);
    const Radicand r = radicand(rdram, ctx, x, g::acos_radicand_limit, g::acos_root_limit);
    const bool root_small = below(r.root, r.limit);
    if (below(x, r.limit) && !root_small) return return_s32(ctx, quarter);
    if (root_small) return return_s32(ctx, x > 0.0f ? 0 : 2 * quarter);

    const int32_t a = angle_13bit(call_guest(rdram, ctx, s6::atan2_13bit, r.root, x));
    const bool nudged = (a >= 1 && a <= 1023) || (a >= 2049 && a <= 3071);
    return_s32(ctx, nudged ? a + 1 : a);
}

// atan2_13bit(f12 s, f14 c): v0 = the angle in [0, 8191] whose sine and cosine
// point along (s, c).
ZEPHR_FUNC void func_8001EF38_01FB38(uint8_t* rdram, zephr_context* ctx) {
    const float s = arg_f32(ctx, 0);
    const float c = arg_f32(ctx, 1);
    const float as = std::fabs(s);
    const float ac = std::fabs(c);

    int32_t g;
    if (ac > as) {
        const int32_t i = ratio_index(as, ac);
        g = atan_entry(rdram, i);
        if (i != 0 && s * c < 0.0f) ++g;
    } else if (as > ac) {
        const int32_t i = ratio_index(ac, as);
        g = quarter - atan_entry(rdram, i);
        if (i != 0 && s * c > 0.0f) --g;
    } else {
        g = eighth;
    }

    int32_t angle;
    if (c < 0.0f) angle = !(s < 0.0f) ? 4096 - g : 4096 + g;
    else angle = s < 0.0f ? 8192 - g : g;
    return_s32(ctx, angle_13bit(angle));
}
