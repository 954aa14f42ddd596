// The game's copy of the graphics utility matrix builders.
//
// Float matrices are 16 singles, row-major, vectors multiplied from the left
// (translation in row 3). `Mtx` is the microcode's 16.16 fixed-point form:
// the 32 bytes of integer halves, then the 32 bytes of fraction halves, two
// elements to a word. Each builder works in single precision except where a
// step is written out in double; the fixed-point wrappers build in a float
// matrix in their own guest frame and convert it.
#include <bit>
#include <cstdint>
#include <cstring>

#include "velquora/game_globals.h"
#include "section6_data.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"
#include "zephr/memory.h"

using namespace velquora::guest;

namespace {

// Builds projection and viewing matrices in guest memory, in float or fixed-point form. The float
// builders take their arguments from the guest context, start from an identity matrix and store
// single elements with element(). The fixed-point entries go through build_fixed, which runs the
// matching float builder on a matrix in a temporary guest frame and converts the result with
// func_80029D30_02A930. The two look-at builders share view_basis and write_view_matrix, and the
// highlight variant also derives light directions and highlight offsets from the same basis. State
// lives in guest memory and the context, so arguments are read before any nested guest call.
constexpr uint32_t perspective_degrees_to_radians = velquora::globals::perspective_degrees_to_radians;
// These constants are addresses of doubles in section 6, not the values themselves. Each light has
// its own threshold datum, read through section6_f64 at every call.
constexpr uint32_t light1_min_half_length = velquora::globals::light1_min_half_length;
constexpr uint32_t light2_min_half_length = velquora::globals::light2_min_half_length;

// A row takes 16 bytes and a column 4, so row 3, column 2 lies at mf + 56.
uint32_t element(uint32_t mf, int row, int column) { return mf + static_cast<uint32_t>(row * 16 + column * 4); }


float sqrt_single(uint8_t* rdram, zephr_context* ctx, float x) {
    // The root comes from a guest routine called through the context, so callers must already have
    // copied their own arguments out of it.
    return call_guest_f32(rdram, ctx, func_8002FC20_030820, x);
}

void identity(uint8_t* rdram, zephr_context* ctx, uint32_t mf) {
    call_guest(rdram, ctx, func_80029E30_02AA30, mf);
}

void scale_all(uint8_t* rdram, uint32_t mf, float scale) {
    // Scales all 16 elements, the w column included. A homogeneous divide therefore cancels the
    // factor; what changes is the size of the stored numbers.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            store_f32(rdram, element(mf, r, c), load_f32(rdram, element(mf, r, c)) * scale);
}

struct Vec3 {
    float x, y, z;
};

// The products are summed left to right in single precision; regrouping them can change the last
// bit of the result.
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 scaled(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// numerator / sqrtf(v . v), the division in double precision.
float reciprocal_length(uint8_t* rdram, zephr_context* ctx, const Vec3& v, double numerator) {
    // A zero vector gives an infinite factor, and scaling the zero vector by it yields NaN
    // components, so callers need a vector with length unless they handle NaN.
    return static_cast<float>(numerator / static_cast<double>(sqrt_single(rdram, ctx, dot(v, v))));
}

// The viewing basis: look points from the target back to the eye.
struct ViewBasis {
    Vec3 right, up, look;
};

ViewBasis view_basis(uint8_t* rdram, zephr_context* ctx, const Vec3& eye, const Vec3& at, const Vec3& up_hint) {
    ViewBasis b;
    // Eye and target must differ, and the up hint must not be parallel to the line between them;
    // otherwise one of the lengths below is zero and the basis turns into NaN.
    b.look = {at.x - eye.x, at.y - eye.y, at.z - eye.z};
    // The numerator -1.0 normalises and reverses in one step. With the eye at (0, 0, 5) and the
    // target at the origin, (0, 0, -5) times -0.2 gives (0, 0, 1).
    b.look = scaled(b.look, reciprocal_length(rdram, ctx, b.look, -1.0));
    // The order of the operands fixes the handedness: an up hint of (0, 1, 0) and look (0, 0, 1)
    // give right (1, 0, 0).
    b.right = cross(up_hint, b.look);
    b.right = scaled(b.right, reciprocal_length(rdram, ctx, b.right, 1.0));
    // Up is rebuilt from the two finished axes, so the hint only has to point roughly upward and
    // the three axes still end up perpendicular.
    b.up = cross(b.look, b.right);
    b.up = scaled(b.up, reciprocal_length(rdram, ctx, b.up, 1.0));
    return b;
}

void write_view_matrix(uint8_t* rdram, uint32_t mf, const Vec3& eye, const ViewBasis& b) {
    // The axes go into columns because vectors multiply from the left: each output coordinate is
    // then the dot product of the point with one axis.
    const Vec3 columns[3] = {b.right, b.up, b.look};
    for (int c = 0; c < 3; ++c) {
        store_f32(rdram, element(mf, 0, c), columns[c].x);
        store_f32(rdram, element(mf, 1, c), columns[c].y);
        store_f32(rdram, element(mf, 2, c), columns[c].z);
        // Moves the eye to the origin. For an eye at (0, 0, 5) and look (0, 0, 1) the element is
        // -5, so the eye itself maps to 0.
        store_f32(rdram, element(mf, 3, c), -dot(eye, columns[c]));
        // Here c serves as the row: the last column gets its three zeros, and with the 1 stored
        // after the loop all 16 elements have been written.
        store_f32(rdram, element(mf, c, 3), 0.0f);
    }
    store_f32(rdram, element(mf, 3, 3), 1.0f);
}

Vec3 vec_args(const uint8_t* rdram, const zephr_context* ctx, int first) {
    // A vector takes three consecutive argument words, with word 0 being the first argument;
    // callers therefore step the index by 3, as in 1, 4, 7.
    return {arg_word_f32(rdram, ctx, first), arg_word_f32(rdram, ctx, first + 1), arg_word_f32(rdram, ctx, first + 2)};
}

// One reflection light: its highlight offset in texels (x, y).
struct HiliteOffset {
    int32_t x, y;
};

HiliteOffset hilite_offset(uint8_t* rdram, zephr_context* ctx, const ViewBasis& b, Vec3 light, double threshold,
                           int32_t twidth, int32_t theight) {
    light = scaled(light, reciprocal_length(rdram, ctx, light, 1.0));
    // The half vector lies midway between the light and the direction to the eye. Both inputs are
    // unit length, so its length runs from 0 for opposite directions to 2 for equal ones.
    Vec3 half{light.x + b.look.x, light.y + b.look.y, light.z + b.look.z};
    const double length = static_cast<double>(sqrt_single(rdram, ctx, dot(half, half)));
    // Written as a negated comparison so that NaN, which a zero light vector produces, also takes
    // this exit. It also keeps a nearly vanished half vector away from the division below.
    if (!(length > threshold)) return {twidth * 2, theight * 2};
    half = scaled(half, static_cast<float>(1.0 / length));
    // The dot product lies in -1 to 1, so the result runs from twidth * 2 to twidth * 6 around a
    // centre of twidth * 4. With twidth 32 and the light along look, the dot product is 0 and x is
    // 128.
    const float x = static_cast<float>(twidth) * dot(half, b.right) * 2.0f + static_cast<float>(twidth * 4);
    const float y = static_cast<float>(theight) * dot(half, b.up) * 2.0f + static_cast<float>(theight * 4);
    return {zephr::trunc_to_s32(x), zephr::trunc_to_s32(y)};
}

// A unit component as a signed direction byte; a NaN passes the clamp and truncates.
uint8_t direction_byte(float c) {
    float v = c * 128.0f;
    // A component of 1.0 gives 128, which as a signed byte would read as -128 and reverse the
    // direction, so it is held at 127. The lower end needs no clamp: -1.0 gives -128, which fits.
    if (v > 127.0f) v = 127.0f;
    return static_cast<uint8_t>(zephr::trunc_to_s32(v));
}

void write_light_directions(uint8_t* rdram, uint32_t lookat, const ViewBasis& b) {
    static constexpr uint8_t second_light_colours[8] = {0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00};
    // Two 16-byte light records lie back to back. Their first 8 bytes are filled here and the 3
    // direction bytes start at offset 8 of each; the last 5 bytes of each record are left as they
    // were.
    for (uint32_t i = 0; i < 8; ++i) {
        store_u8(rdram, lookat + i, 0);
        store_u8(rdram, lookat + 16 + i, second_light_colours[i]);
    }
    const float right[3] = {b.right.x, b.right.y, b.right.z};
    const float up[3] = {b.up.x, b.up.y, b.up.z};
    for (uint32_t i = 0; i < 3; ++i) {
        store_u8(rdram, lookat + 8 + i, direction_byte(right[i]));
        store_u8(rdram, lookat + 24 + i, direction_byte(up[i]));
    }
}

// A fixed-point wrapper: builds into a float matrix in its own frame with
// the caller's arguments after the first passed on unchanged, then converts.
void build_fixed(uint8_t* rdram, zephr_context* ctx, zephr_func_t* builder, uint32_t frame_size,
                 uint32_t matrix_offset, int stack_arg_words) {
    const gpr caller_sp = ctx->r29;
    // The destination is read before the builder call, which puts the float matrix's address in
    // the first argument's place.
    const uint32_t m = arg_u32(ctx, 0);
    ctx->r29 = caller_sp - frame_size;
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    // matrix_offset must clear the copied stack arguments, and 64 bytes must fit between it and
    // frame_size. For the highlight wrapper, 16 + 16 * 4 = 0x50 is exactly its offset, and 0x50 +
    // 0x40 = 0x90 stays below 0x98.
    const uint32_t mf = sp + matrix_offset;
    for (int i = 0; i < stack_arg_words; ++i) {
        // The first four argument words travel in registers but keep 16 bytes reserved on the
        // stack, so stack arguments start at offset 16 in both the caller's frame and this one.
        const uint32_t offset = static_cast<uint32_t>(16 + 4 * i);
        store_u32(rdram, sp + offset, load_u32(rdram, static_cast<uint32_t>(caller_sp) + offset));
    }
    call_guest(rdram, ctx, builder, mf);
    // Must run before the stack pointer is restored, while the float matrix still lies inside the
    // reserved frame.
    call_guest(rdram, ctx, func_80029D30_02A930, mf, m);
    ctx->r29 = caller_sp;
}

}  // namespace

// guPerspectiveF(mf, perspNorm, fovy, aspect, near, far, scale)
ZEPHR_FUNC void func_80028FF0_029BF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mf = arg_u32(ctx, 0);
    const uint32_t persp_norm = arg_u32(ctx, 1);
    float fovy = arg_word_f32(rdram, ctx, 2);
    const float aspect = arg_word_f32(rdram, ctx, 3);
    const float z_near = arg_word_f32(rdram, ctx, 4);
    const float z_far = arg_word_f32(rdram, ctx, 5);
    const float scale = arg_word_f32(rdram, ctx, 6);

    // Clears the elements that are not stored below; the 1 this leaves at row 3, column 3 is later
    // replaced by 0.
    identity(rdram, ctx, mf);
    fovy = static_cast<float>(static_cast<double>(fovy) *
                              velquora::sdk::section6_f64(rdram, perspective_degrees_to_radians));
    const float half = fovy * 0.5f;
    const float cos_half = call_guest_f32(rdram, ctx, func_80032720_033320, half);
    const float sin_half = call_guest_f32(rdram, ctx, func_80029280_029E80, half);
    // The cotangent of half the field of view: 90 degrees gives 1. An angle of 0 would divide by
    // zero.
    const float cot = cos_half / sin_half;
    store_f32(rdram, element(mf, 0, 0), cot / aspect);
    store_f32(rdram, element(mf, 1, 1), cot);
    store_f32(rdram, element(mf, 2, 2), (z_near + z_far) / (z_near - z_far));
    // Makes w equal to -z. Together with the two z elements this maps z = -near to -1 and z = -far
    // to 1 after the divide.
    store_f32(rdram, element(mf, 2, 3), -1.0f);
    store_f32(rdram, element(mf, 3, 2), ((2.0f * z_near) * z_far) / (z_near - z_far));
    store_f32(rdram, element(mf, 3, 3), 0.0f);
    scale_all(rdram, mf, scale);

    if (persp_norm != 0) {
        const double sum = static_cast<double>(z_near + z_far);
        uint16_t norm = 0xFFFF;
        // A sum of 2 or less, or NaN, keeps 0xFFFF, because the quotient would not fit 16 bits.
        // Near 10 and far 1000 give 131072 / 1010, truncated to 129.
        if (sum > 2.0) {
            norm = static_cast<uint16_t>(zephr::trunc_to_s32(131072.0 / sum));
            // Sums above 131072 truncate to 0, so the result is raised to 1.
            if (norm == 0) norm = 1;
        }
        store_u16(rdram, persp_norm, norm);
    }
}

// guPerspective(m, perspNorm, fovy, aspect, near, far, scale)
ZEPHR_FUNC void func_80029220_029E20(uint8_t* rdram, zephr_context* ctx) {
    // Seven arguments, four of them in registers, leave three stack words to copy. The perspNorm
    // pointer passes through unchanged, so the builder writes straight to the caller's halfword.
    build_fixed(rdram, ctx, func_80028FF0_029BF0, 0x70, 0x28, 3);
}

// guMtxF2L(mf, m)
ZEPHR_FUNC void func_80029D30_02A930(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mf = arg_u32(ctx, 0);
    const uint32_t m = arg_u32(ctx, 1);
    for (uint32_t k = 0; k < 8; ++k) {
        // Each pass converts two neighbouring elements. The matrices must not overlap, since the
        // first pass already writes at m + 32, which would be unread input if m equalled mf.
        const uint32_t first = mf + k * 8;
        const auto e1 = static_cast<uint32_t>(zephr::trunc_to_s32(load_f32(rdram, first) * 65536.0f));
        const auto e2 = static_cast<uint32_t>(zephr::trunc_to_s32(load_f32(rdram, first + 4) * 65536.0f));
        // Elements 1.5 and -0.25 become 0x00018000 and 0xFFFFC000, stored as integer word
        // 0x0001FFFF and fraction word 0x8000C000.
        store_u32(rdram, m + k * 4, (e1 & 0xFFFF0000u) | (e2 >> 16));
        store_u32(rdram, m + 32 + k * 4, (e1 << 16) | (e2 & 0xFFFFu));
    }
}

// guMtxIdentF(mf)
ZEPHR_FUNC void func_80029E30_02AA30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mf = arg_u32(ctx, 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) store_f32(rdram, element(mf, r, c), r == c ? 1.0f : 0.0f);
}

// guMtxIdent(m)
ZEPHR_FUNC void func_80029EB8_02AAB8(uint8_t* rdram, zephr_context* ctx) {
    build_fixed(rdram, ctx, func_80029E30_02AA30, 0x60, 0x18, 0);
}

// guMtxL2F(mf, m)
ZEPHR_FUNC void func_80029EE8_02AAE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mf = arg_u32(ctx, 0);
    const uint32_t m = arg_u32(ctx, 1);
    // The bit pattern is exactly 2 to the power -16, so the multiplication only moves the
    // exponent.
    const float one_over_65536 = std::bit_cast<float>(0x37800000u);
    for (uint32_t k = 0; k < 8; ++k) {
        const uint32_t integer = load_u32(rdram, m + k * 4);
        const uint32_t fraction = load_u32(rdram, m + 32 + k * 4);
        const auto e1 = static_cast<int32_t>((integer & 0xFFFF0000u) | (fraction >> 16));
        const auto e2 = static_cast<int32_t>((integer << 16) | (fraction & 0xFFFFu));
        // The conversion to float keeps 24 significant bits, so large elements lose their lowest
        // fraction bits and a round trip need not be exact.
        store_f32(rdram, mf + k * 8, static_cast<float>(e1) * one_over_65536);
        store_f32(rdram, mf + k * 8 + 4, static_cast<float>(e2) * one_over_65536);
    }
}

// guLookAtF(mf, xEye, yEye, zEye, xAt, yAt, zAt, xUp, yUp, zUp)
ZEPHR_FUNC void func_8002A010_02AC10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mf = arg_u32(ctx, 0);
    const Vec3 eye = vec_args(rdram, ctx, 1);
    const Vec3 at = vec_args(rdram, ctx, 4);
    const Vec3 up = vec_args(rdram, ctx, 7);
    identity(rdram, ctx, mf);
    write_view_matrix(rdram, mf, eye, view_basis(rdram, ctx, eye, at, up));
}

// guLookAt(m, xEye, yEye, zEye, xAt, yAt, zAt, xUp, yUp, zUp)
ZEPHR_FUNC void func_8002A2C8_02AEC8(uint8_t* rdram, zephr_context* ctx) {
    build_fixed(rdram, ctx, func_8002A010_02AC10, 0x70, 0x28, 6);
}

// guLookAtHiliteF(mf, lookat, hilite, eye, at, up, light 1, light 2, twidth, theight)
ZEPHR_FUNC void func_8002FC50_030850(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mf = arg_u32(ctx, 0);
    const uint32_t lookat = arg_u32(ctx, 1);
    const uint32_t hilite = arg_u32(ctx, 2);
    const Vec3 eye = vec_args(rdram, ctx, 3);
    const Vec3 at = vec_args(rdram, ctx, 6);
    const Vec3 up = vec_args(rdram, ctx, 9);
    const Vec3 light1 = vec_args(rdram, ctx, 12);
    const Vec3 light2 = vec_args(rdram, ctx, 15);
    const int32_t twidth = static_cast<int32_t>(arg_word(rdram, ctx, 18));
    const int32_t theight = static_cast<int32_t>(arg_word(rdram, ctx, 19));

    identity(rdram, ctx, mf);
    // One basis serves both lights, the direction bytes and the matrix, so the three outputs agree
    // with each other.
    const ViewBasis basis = view_basis(rdram, ctx, eye, at, up);
    const HiliteOffset first = hilite_offset(rdram, ctx, basis, light1,
                                             velquora::sdk::section6_f64(rdram, light1_min_half_length), twidth, theight);
    const HiliteOffset second = hilite_offset(rdram, ctx, basis, light2,
                                              velquora::sdk::section6_f64(rdram, light2_min_half_length), twidth, theight);
    store_s32(rdram, hilite + 0, first.x);
    store_s32(rdram, hilite + 4, first.y);
    store_s32(rdram, hilite + 8, second.x);
    store_s32(rdram, hilite + 12, second.y);
    write_light_directions(rdram, lookat, basis);
    write_view_matrix(rdram, mf, eye, basis);
}

// guLookAtHilite(m, lookat, hilite, eye, at, up, light 1, light 2, twidth, theight)
ZEPHR_FUNC void func_80030388_030F88(uint8_t* rdram, zephr_context* ctx) {
    // Twenty arguments, four of them in registers, leave 16 words to copy. The lookat and hilite
    // pointers pass through, so only the matrix goes through the conversion.
    build_fixed(rdram, ctx, func_8002FC50_030850, 0x98, 0x50, 16);
}

// guOrthoF(mf, left, right, bottom, top, near, far, scale)
ZEPHR_FUNC void func_80031E30_032A30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mf = arg_u32(ctx, 0);
    const float left = arg_word_f32(rdram, ctx, 1);
    const float right = arg_word_f32(rdram, ctx, 2);
    const float bottom = arg_word_f32(rdram, ctx, 3);
    const float top = arg_word_f32(rdram, ctx, 4);
    const float z_near = arg_word_f32(rdram, ctx, 5);
    const float z_far = arg_word_f32(rdram, ctx, 6);
    const float scale = arg_word_f32(rdram, ctx, 7);
    identity(rdram, ctx, mf);
    // Opposite bounds must differ, as each difference is a divisor. Left 0 and right 320 give a
    // factor of 0.00625 and, in row 3, an offset of -1, so x = 0 maps to -1 and x = 320 to 1.
    store_f32(rdram, element(mf, 0, 0), 2.0f / (right - left));
    store_f32(rdram, element(mf, 1, 1), 2.0f / (top - bottom));
    // The negative sign turns a view along -z into growing depth: z = -near maps to -1 and z =
    // -far to 1.
    store_f32(rdram, element(mf, 2, 2), -2.0f / (z_far - z_near));
    store_f32(rdram, element(mf, 3, 0), -(left + right) / (right - left));
    store_f32(rdram, element(mf, 3, 1), -(top + bottom) / (top - bottom));
    store_f32(rdram, element(mf, 3, 2), -(z_near + z_far) / (z_far - z_near));
    store_f32(rdram, element(mf, 3, 3), 1.0f);
    scale_all(rdram, mf, scale);
}

// guOrtho(m, left, right, bottom, top, near, far, scale)
ZEPHR_FUNC void func_80031F84_032B84(uint8_t* rdram, zephr_context* ctx) {
    build_fixed(rdram, ctx, func_80031E30_032A30, 0x70, 0x28, 4);
}
