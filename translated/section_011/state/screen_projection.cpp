// Where a world point lies on the screen: a change of basis into the view
// built on the camera's direction, a perspective projection to normalised
// view coordinates, and their conversion to pixels through the camera's
// viewport (quarter pixels), halved in the high-resolution mode.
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

// The camera record's fields that the projection reads.
namespace camera {
constexpr uint32_t scale_x = 0x08, scale_y = 0x0A;              // s16, quarter pixels
constexpr uint32_t translation_x = 0x10, translation_y = 0x12;  // s16, quarter pixels
constexpr uint32_t field_of_view = 0x1C;                       // f32, degrees
constexpr uint32_t eye = 0x30, target = 0x3C;                  // f32 x3 each
}  // namespace camera

// The caller's stack words 4 and 5 (u and v) and the frame's vectors.
constexpr uint32_t frame_size = 0x50;
constexpr uint32_t direction_slot = 0x20, view_slot = 0x30, basis_slot = 0x40;

float project_to_view(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const float px = arg_word_f32(rdram, ctx, 1), py = arg_word_f32(rdram, ctx, 2), pz = arg_word_f32(rdram, ctx, 3);
    const uint32_t out_u = arg_word(rdram, ctx, 4), out_v = arg_word(rdram, ctx, 5);
    if (missing(record)) return 0.0f;  // the game reads the camera unchecked

    GuestFrame frame(ctx, frame_size);
    const uint32_t d = static_cast<uint32_t>(frame.at(direction_slot)), view = static_cast<uint32_t>(frame.at(view_slot)),
                   basis = static_cast<uint32_t>(frame.at(basis_slot));
    const float p[3] = {px, py, pz};
    for (uint32_t i = 0; i < 3; ++i) {
        const float e = load_f32(rdram, record + camera::eye + 4 * i);
        store_f32(rdram, d + 4 * i, e - load_f32(rdram, record + camera::target + 4 * i));
        store_f32(rdram, view + 4 * i, p[i] - e);
    }
    call_guest(rdram, ctx, s11::normalize_vec3, d);
    call_guest(rdram, ctx, s11::transform_to_view_basis, view, basis, d);
    const float vx = load_f32(rdram, basis), vy = load_f32(rdram, basis + 4), vz = load_f32(rdram, basis + 8);

    const float fov = load_f32(rdram, record + camera::field_of_view);
    const int32_t half = static_cast<int16_t>(zephr::trunc_to_s32(fov * 0.5f * 8192.0f / 360.0f));
    const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, half);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, half);
    const float w = (-vz * s) / c;
    if (w < 0.0f) return w;  // behind the eye: nothing written
    if (!missing(out_u)) store_f32(rdram, out_u, vx / w);
    if (!missing(out_v)) store_f32(rdram, out_v, vy / w);
    return w;
}

}  // namespace

// transform_to_view_basis(V, out, D) -> 1, or 0 when D is (nearly) vertical
ZEPHR_FUNC void func_80131074_510784(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t pv = arg_u32(ctx, 0), out = arg_u32(ctx, 1), pd = arg_u32(ctx, 2);
    if (missing(pv) || missing(out) || missing(pd)) return return_s32(ctx, 0);
    const float vx = load_f32(rdram, pv), vy = load_f32(rdram, pv + 4), vz = load_f32(rdram, pv + 8);
    const float dx = load_f32(rdram, pd), dy = load_f32(rdram, pd + 4), dz = load_f32(rdram, pd + 8);
    const float h = velquora::section11::access::sqrt_f32(rdram, ctx, dx * dx + dz * dz);
    float ox, oy, oz;
    int32_t result = 1;
    if (load_f64(rdram, velquora::globals::vertical_view_threshold) > static_cast<double>(std::fabs(h))) {
        ox = vx;
        oy = dy > 0.0f ? -vz : vz;
        oz = dy > 0.0f ? vy : -vy;
        result = 0;
    } else {
        ox = (dz * vx - dx * vz) / h;
        oy = vy * h - dy * (dx * vx + dz * vz) / h;
        oz = vx * dx + vy * dy + vz * dz;
    }
    store_f32(rdram, out, ox);
    store_f32(rdram, out + 4, oy);
    store_f32(rdram, out + 8, oz);
    return_s32(ctx, result);
}

// project_point_to_view(camera, x, y, z, &u, &v) -> f0 = w; u, v written when w >= 0
ZEPHR_FUNC void func_80130CBC_5103CC(uint8_t* rdram, zephr_context* ctx) {
    return_f32(ctx, project_to_view(rdram, ctx));
}

// project_point_to_screen(camera, x, y, z, &x out, &y out) -> f0 = w; pixels when w >= 0
ZEPHR_FUNC void func_80130E34_510544(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint32_t out_x = arg_word(rdram, ctx, 4), out_y = arg_word(rdram, ctx, 5);
    const float w = project_to_view(rdram, ctx);
    if (w < 0.0f || missing(record) || missing(out_x) || missing(out_y)) return return_f32(ctx, w);
    const float u = load_f32(rdram, out_x), v = load_f32(rdram, out_y);
    const float sx = load_s16(rdram, record + camera::scale_x), sy = load_s16(rdram, record + camera::scale_y);
    const float tx = load_s16(rdram, record + camera::translation_x), ty = load_s16(rdram, record + camera::translation_y);
    float x = static_cast<float>(static_cast<double>(sx * u * 0.75f + tx) * 0.25);
    float y = static_cast<float>(static_cast<double>(sy * -v + ty) * 0.25);
    store_f32(rdram, out_x, x);
    store_f32(rdram, out_y, y);
    bool expanded;
    {
        GuestFrame frame(ctx, 0x18);
        expanded = call_guest(rdram, ctx, s6::has_expansion_memory) != 0;
    }
    if (expanded) {
        x = static_cast<float>(static_cast<double>(x) * 0.5);
        y = static_cast<float>(static_cast<double>(y) * 0.5);
        store_f32(rdram, out_x, x);
        store_f32(rdram, out_y, y);
    }
    return_f32(ctx, w);
}
