// The game's small numeric library beside the 13-bit trigonometry: float
// arctangents, float 4 x 4 matrices built from 13-bit angles, scale factors and
// translations (converted to the console's fixed-point format by guMtxF2L),
// wrapping into a period, and whole parts of doubles.
//
// A float matrix is 16 floats, row-major, m[r][c] at 16 r + 4 c; vectors are
// rows, so row 3 is the translation. Each step keeps the game's precision:
// single unless it says double. The offsets and quadrant constants are the
// game's data, read in place.
#include <cmath>
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace g = velquora::globals;

constexpr uint32_t matrix_bytes = 64;

uint32_t element(uint32_t m, int row, int column) { return m + 16 * static_cast<uint32_t>(row) + 4 * static_cast<uint32_t>(column); }

// An angle argument: the low 16 bits of its word, signed.
int32_t angle_word(uint32_t word) { return static_cast<int16_t>(static_cast<uint16_t>(word)); }

struct SinCos {
    float s, c;
};
SinCos sin_cos(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
    return {s, call_guest_f32(rdram, ctx, s6::cos_13bit, angle)};
}

using Rows = float[3][3];

void rotation_a(const SinCos& a, const SinCos& b, const SinCos& c, Rows& m) {
    const float sa = a.s, ca = a.c, sb = b.s, cb = b.c, sc = c.s, cc = c.c;
    m[0][0] = cb * cc;
    m[0][1] = sc * cb;
    m[0][2] = -sb;
    m[1][0] = sa * cc * sb - ca * sc;
    m[1][1] = sa * sc * sb + ca * cc;
    m[1][2] = sa * cb;
    m[2][0] = ca * cc * sb + sa * sc;
    m[2][1] = ca * sc * sb - sa * cc;
    m[2][2] = ca * cb;
}

void rotation_b(const SinCos& a, const SinCos& b, const SinCos& c, Rows& m) {
    const float sa = a.s, ca = a.c, sb = b.s, cb = b.c, sc = c.s, cc = c.c;
    m[0][0] = cb * cc;
    m[0][1] = sa * sb * cc + ca * sc;
    m[0][2] = sa * sc - ca * sb * cc;
    m[1][0] = -(cb * sc);
    m[1][1] = ca * cc - sa * sb * sc;
    m[1][2] = sa * cc + ca * sb * sc;
    m[2][0] = sb;
    m[2][1] = -(sa * cb);
    m[2][2] = ca * cb;
}

// Rows 0 to 2 from the rotation (column 3 = 0), row 3 = (x, y, z, 1).
void store_matrix(uint8_t* rdram, uint32_t m, const Rows& r, float x, float y, float z) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) store_f32(rdram, element(m, row, column), r[row][column]);
        store_f32(rdram, element(m, row, 3), 0.0f);
    }
    store_f32(rdram, element(m, 3, 0), x);
    store_f32(rdram, element(m, 3, 1), y);
    store_f32(rdram, element(m, 3, 2), z);
    store_f32(rdram, element(m, 3, 3), 1.0f);
}

// rotation_matrix_f and rotation_matrix_b_f: a0 matrix, a1..a3 angles.
template <void (*Rotation)(const SinCos&, const SinCos&, const SinCos&, Rows&)>
void rotation_matrix(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = arg_u32(ctx, 0);
    const int32_t a = angle_word(arg_u32(ctx, 1)), b = angle_word(arg_u32(ctx, 2)), c = angle_word(arg_u32(ctx, 3));
    Rows r;
    Rotation(sin_cos(rdram, ctx, a), sin_cos(rdram, ctx, b), sin_cos(rdram, ctx, c), r);
    store_matrix(rdram, m, r, 0.0f, 0.0f, 0.0f);
}

// scale_matrix_rows and scale_matrix_columns: a0 source, a1 destination (may
// be the source), a2, a3, stack word 4 the factors x, y, z.
template <bool ByRow>
void scale_matrix(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t src = arg_u32(ctx, 0);
    const uint32_t dst = arg_u32(ctx, 1);
    const float factor[3] = {arg_word_f32(rdram, ctx, 2), arg_word_f32(rdram, ctx, 3), arg_word_f32(rdram, ctx, 4)};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int axis = ByRow ? row : column;
            const float value = load_f32(rdram, element(src, row, column));
            store_f32(rdram, element(dst, row, column), axis < 3 ? factor[axis] * value : value);
        }
    }
}

// Quotient index of an atan2_f32 lookup: 512 for anything past the last entry
// (also the integer indefinite pattern of an overflowed quotient).
int32_t ratio_index(float small, float large) {
    const uint32_t i =
        static_cast<uint32_t>(zephr::trunc_to_s32(static_cast<double>(small) * 512.0 / static_cast<double>(large)));
    return static_cast<int32_t>(i >= 513 ? 512 : i);
}
float ratio_entry(const uint8_t* rdram, int32_t i) {
    return load_f32(rdram, g::atan_ratio_table_f + 4 * static_cast<uint32_t>(i));
}

double limit(const uint8_t* rdram, uint32_t address) { return load_f64(rdram, address); }

}  // namespace

// atan_f32(f12 x): f0 = the arctangent, by a continued fraction in double
// precision on x or 1 / x.
ZEPHR_FUNC void func_800146A0_0152A0(uint8_t* rdram, zephr_context* ctx) {
    const double x = static_cast<double>(arg_f32(ctx, 0));
    const double z = std::fabs(x) <= 1.0 ? x : 1.0 / x;
    double a = 39.0;
    for (int k = 19; k >= 2; --k) {
        const double n = static_cast<double>(k);
        a = ((n * z * n) * z) / a + 1.0 + 2.0 * (n - 1.0);
    }
    const double r = z / (1.0 + z * z / a);
    double result = r;
    if (x > 1.0) result = limit(rdram, g::atan_offset_above) - r;
    else if (x < -1.0) result = limit(rdram, g::atan_offset_below) - r;
    return_f32(ctx, static_cast<float>(result));
}

// atan2_f32(f12 s, f14 c): f0 = the angle, from the 512-step ratio table.
ZEPHR_FUNC void func_80014798_015398(uint8_t* rdram, zephr_context* ctx) {
    const float s = arg_f32(ctx, 0);
    const float c = arg_f32(ctx, 1);
    const float as = std::fabs(s);
    const float ac = std::fabs(c);
    float r;
    if (ac > as) {
        r = ratio_entry(rdram, ratio_index(as, ac));
    } else if (as > ac) {
        r = static_cast<float>(limit(rdram, g::atan2_f_complement) - static_cast<double>(ratio_entry(rdram, ratio_index(ac, as))));
    } else {
        r = load_f32(rdram, g::atan2_f_diagonal);
    }
    const double rd = static_cast<double>(r);
    if (c < 0.0f) r = static_cast<float>(!(s < 0.0f) ? limit(rdram, g::atan2_f_quadrant_2) - rd : limit(rdram, g::atan2_f_quadrant_3) + rd);
    else if (s < 0.0f) r = static_cast<float>(limit(rdram, g::atan2_f_quadrant_4) - rd);
    return_f32(ctx, r);
}

// view_matrix_f(a0 matrix, a1..a3 x, y, z as float bits, stack 4..6 angles a,
// b, c): the order-B rotation, then the rotated translation, except that
// m[3][1] is y itself (the view code relies on it).
ZEPHR_FUNC void func_80014990_015590(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = arg_u32(ctx, 0);
    const float x = arg_word_f32(rdram, ctx, 1), y = arg_word_f32(rdram, ctx, 2), z = arg_word_f32(rdram, ctx, 3);
    const int32_t a = angle_word(arg_word(rdram, ctx, 4)), b = angle_word(arg_word(rdram, ctx, 5)),
                  c = angle_word(arg_word(rdram, ctx, 6));
    Rows r;
    rotation_b(sin_cos(rdram, ctx, a), sin_cos(rdram, ctx, b), sin_cos(rdram, ctx, c), r);
    const float tx = z * r[2][0] + (y * r[1][0] + x * r[0][0]);
    const float tz = z * r[2][2] + (y * r[1][2] + x * r[0][2]);
    store_matrix(rdram, m, r, tx, y, tz);
}

// view_matrix(a0 fixed-point matrix, the rest as view_matrix_f): built in a
// float matrix of its own frame, then converted.
ZEPHR_FUNC void func_80014B2C_01572C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0);
    const uint32_t words[6] = {arg_word(rdram, ctx, 1), arg_word(rdram, ctx, 2), arg_word(rdram, ctx, 3),
                               arg_word(rdram, ctx, 4), arg_word(rdram, ctx, 5), arg_word(rdram, ctx, 6)};
    GuestFrame frame(ctx, 0x60);
    const uint32_t local = static_cast<uint32_t>(frame.at(0x20));
    call_guest(rdram, ctx, s6::view_matrix_f, local, words[0], words[1], words[2], words[3], words[4], words[5]);
    call_guest(rdram, ctx, s6::guMtxF2L, local, out);
}

// rotation_matrix_f(a0 matrix, a1..a3 angles): order A, no translation.
ZEPHR_FUNC void func_80014B88_015788(uint8_t* rdram, zephr_context* ctx) { rotation_matrix<rotation_a>(rdram, ctx); }

// rotation_matrix_b_f(a0 matrix, a1..a3 angles): order B, no translation.
ZEPHR_FUNC void func_80014CCC_0158CC(uint8_t* rdram, zephr_context* ctx) { rotation_matrix<rotation_b>(rdram, ctx); }

// scale_matrix_rows(source, destination, x, y, z): row i of 0..2 times its factor.
ZEPHR_FUNC void func_80014E14_015A14(uint8_t* rdram, zephr_context* ctx) { scale_matrix<true>(rdram, ctx); }

// scale_matrix_columns(source, destination, x, y, z): column j of 0..2 times its factor.
ZEPHR_FUNC void func_80014F10_015B10(uint8_t* rdram, zephr_context* ctx) { scale_matrix<false>(rdram, ctx); }

// srt_matrix_f(a0 matrix, a1..a3 angles, stack 4..6 scale, 7..9 translation):
// rotation order A, scaled by rows in place, row 3 the translation.
ZEPHR_FUNC void func_8001500C_015C0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = arg_u32(ctx, 0);
    uint32_t w[9];
    for (int i = 0; i < 9; ++i) w[i] = arg_word(rdram, ctx, i + 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::rotation_matrix_f, m, w[0], w[1], w[2]);
    call_guest(rdram, ctx, s6::scale_matrix_rows, m, m, w[3], w[4], w[5]);
    for (int i = 0; i < 3; ++i) store_u32(rdram, element(m, 3, i), w[6 + i]);
}

// srt_matrix(a0 fixed-point matrix, the rest as srt_matrix_f).
ZEPHR_FUNC void func_80015088_015C88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0);
    uint32_t w[9];
    for (int i = 0; i < 9; ++i) w[i] = arg_word(rdram, ctx, i + 1);
    GuestFrame frame(ctx, 0x78);
    const uint32_t local = static_cast<uint32_t>(frame.at(0x38));
    call_guest(rdram, ctx, s6::srt_matrix_f, local, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]);
    call_guest(rdram, ctx, s6::guMtxF2L, local, out);
}

// model_record_matrix(a0 fixed-point matrix, a1 ModelRecord): srt_matrix of
// the record's angles (s16 +0x10..), scale (+0x18..) and translation (+0x4..).
ZEPHR_FUNC void func_80015110_015D10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0);
    const uint32_t record = arg_u32(ctx, 1);
    if (missing(record)) return;
    const auto angle = [&](uint32_t offset) { return static_cast<int32_t>(load_s16(rdram, record + offset)); };
    const auto word = [&](uint32_t offset) { return load_u32(rdram, record + offset); };
    GuestFrame frame(ctx, 0x30);
    call_guest(rdram, ctx, s6::srt_matrix, out, angle(0x10), angle(0x12), angle(0x14), word(0x18), word(0x1C),
               word(0x20), word(0x4), word(0x8), word(0xC));
}

// wrap_to_period(f12 x): f0 = x in [0, period), v0 = the periods removed.
// Inside [0, bound) x comes back as it was and v0 is not written (callers
// rely on the register keeping what it held).
ZEPHR_FUNC void func_8001518C_015D8C(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0);
    const double d = static_cast<double>(x);
    if (d >= 0.0 && d < limit(rdram, g::wrap_fast_bound)) return return_f32(ctx, x);
    const double period = limit(rdram, g::wrap_period);
    int16_t n = static_cast<int16_t>(zephr::trunc_to_s32(d / period));
    if (d < 0.0) n = static_cast<int16_t>(n - 1);
    return_f32(ctx, static_cast<float>(d - period * static_cast<double>(n)));
    return_s32(ctx, n);
}

// wrap_angle_delta(f12 x): f0 = x brought into the range of its limits.
ZEPHR_FUNC void func_80015214_015E14(uint8_t* rdram, zephr_context* ctx) {
    const auto limit_at = [&](uint32_t i) { return limit(rdram, g::wrap_delta_limits + 8 * i); };
    float x = arg_f32(ctx, 0);
    double d = static_cast<double>(x);
    if (d >= limit_at(0) && d < limit_at(1)) return return_f32(ctx, x);
    if (d < 0.0 || d >= limit_at(2)) {
        x = call_guest_f32(rdram, ctx, s6::wrap_to_period, x);
        d = static_cast<double>(x);
    }
    return_f32(ctx, d >= limit_at(3) ? static_cast<float>(d - limit_at(4)) : x);
}

// modf_f64(f12 x, a2 whole-part address): f0 = the fraction; both parts carry
// the sign of x.
ZEPHR_FUNC void func_800152C8_015EC8(uint8_t* rdram, zephr_context* ctx) {
    const double x = arg_f64(ctx, 0);
    const uint32_t whole_out = arg_u32(ctx, 2);
    const double magnitude = std::fabs(x);
    const double whole = static_cast<double>(zephr::trunc_to_s32(magnitude));
    store_f64(rdram, whole_out, x < 0.0 ? -whole : whole);
    const double fraction = magnitude - whole;
    return_f64(ctx, x < 0.0 ? -fraction : fraction);
}

// floor_f64(f12 x): the largest whole number not above x, through modf_f64 of -x.
// For x >= 0 the game's routine answered the whole part of -x (2.5 gave -2.0),
// which its one caller ceil_f64 cannot use; this answers the floor for both signs.
ZEPHR_FUNC void func_80015370_015F70(uint8_t* rdram, zephr_context* ctx) {
    const double x = arg_f64(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    const uint32_t whole_at = static_cast<uint32_t>(frame.at(0x18));
    const double fraction = call_guest_f64(rdram, ctx, s6::modf_f64, -x, whole_at);
    double whole = load_f64(rdram, whole_at);
    if (x < 0.0 && fraction != 0.0) whole += 1.0;
    return_f64(ctx, 0.0 - whole);
}

// ceil_f64(f12 x) = -floor_f64(-x).
ZEPHR_FUNC void func_800153FC_015FFC(uint8_t* rdram, zephr_context* ctx) {
    const double x = arg_f64(ctx, 0);
    return_f64(ctx, -call_guest_f64(rdram, ctx, s6::floor_f64, -x));
}
