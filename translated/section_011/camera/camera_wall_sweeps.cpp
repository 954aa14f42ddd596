// The follow camera's two wall sweeps. Five probe points stand at a margin
// around the camera eye (above and below the view, behind it and to either
// side); each is swept as a segment from where it stood around the base point
// (the eye before this frame's move) to where it stands around the eye now,
// and a hit shifts the eye by the cast's slide delta, so the probe point comes
// to rest in front of the surface and the eye keeps the margin from it.
#include <bit>
#include <cmath>
#include <cstdint>

#include "camera_access.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {

namespace s11 = velquora::section_11;
namespace gsf = velquora::section11::game_state;

constexpr uint32_t pad_right = 0x0100, pad_left = 0x0200;
constexpr uint32_t frame_size = 0x40, yaw_slot = 0x28, pitch_slot = 0x2A;

// The offset of probe `probe` (1..5) for heading a and elevation e at margin k:
// probes 1 and 2 stand a quarter turn above and below the view, probes 3..5
// behind and to either side, level.
Vec3 probe_offset(uint8_t* rdram, zephr_context* ctx, int probe, int32_t a, int32_t e, float k) {
    if (probe <= 2) {
        const int32_t u = probe == 1 ? e + 0x800 : e - 0x800;
        const float cu = cos13(rdram, ctx, u), su = sin13(rdram, ctx, u);
        const float ca = cos13(rdram, ctx, a), sa = sin13(rdram, ctx, a);
        return {ca * (cu * k), su * k, sa * (cu * k)};
    }
    const int32_t g = probe == 3 ? ((a & 0x1FFF) ^ 0x1000) : probe == 4 ? ((a + 0x1800) & 0x1FFF) : ((a + 0x800) & 0x1FFF);
    const float cg = cos13(rdram, ctx, g), sg = sin13(rdram, ctx, g);
    return {cg * k, 0.0f, sg * k};
}

// The probe's segment: from the offset around the base point to the offset around the eye; level probes keep y.
void probe_segment(int probe, const Vec3& p, const Vec3& e, const Vec3& os, const Vec3& ot, Vec3& s, Vec3& t) {
    s = {p.x + os.x, probe <= 2 ? p.y + os.y : p.y, p.z + os.z};
    t = {e.x + ot.x, probe <= 2 ? e.y + ot.y : e.y, e.z + ot.z};
}

// The eye moved by the slide delta, each component stored as it is formed.
Vec3 push_eye(uint8_t* rdram, uint32_t camera, const Vec3& delta) {
    const uint32_t eye = camera + record::eye;
    store_f32(rdram, eye, load_f32(rdram, eye) + delta.x);
    store_f32(rdram, eye + 4, load_f32(rdram, eye + 4) + delta.y);
    store_f32(rdram, eye + 8, load_f32(rdram, eye + 8) + delta.z);
    return delta;
}

Vec3 base_point(zephr_context* ctx) {
    return {arg_f32(ctx, 0), arg_f32(ctx, 1), std::bit_cast<float>(arg_u32(ctx, 2))};
}

bool ignored_surface(uint8_t type) { return type == 2 || type == 18 || type == 33; }

}  // namespace

// camera_sweep_eye_against_walls(P.x, P.y, P.z, heading, pitch): the margin kept with the caller's view angles
ZEPHR_FUNC void func_8011BC20_4FB330(uint8_t* rdram, zephr_context* ctx) {
    const Vec3 p = base_point(ctx);
    const int32_t h = static_cast<int16_t>(arg_u32(ctx, 3));
    const int32_t e = static_cast<int16_t>(arg_word(rdram, ctx, 4));

    const uint32_t pad = load_u16(rdram, gs + gsf::player_input + velquora::kernel::controller_state::pressed);
    if (pad & pad_right)
        store_f32(rdram, globals::wall_sweep_margin,
                  static_cast<float>(static_cast<double>(load_f32(rdram, globals::wall_sweep_margin)) + 0.5));
    if (pad & pad_left)
        store_f32(rdram, globals::wall_sweep_margin,
                  static_cast<float>(static_cast<double>(load_f32(rdram, globals::wall_sweep_margin)) - 0.5));

    GuestFrame frame(ctx, frame_size);
    const uint32_t yaw_out = static_cast<uint32_t>(frame.at(yaw_slot)), pitch_out = static_cast<uint32_t>(frame.at(pitch_slot));
    camera_update(rdram, ctx, yaw_out, pitch_out);  // what it reports is not used: the caller's angles count

    for (int probe = 1; probe <= 5; ++probe) {
        const uint32_t camera = camera_record(rdram);
        if (missing(camera)) continue;
        const Vec3 eye = load_vec(rdram, camera + record::eye);
        const Vec3 o = probe_offset(rdram, ctx, probe, h, e, load_f32(rdram, globals::wall_sweep_margin));
        Vec3 s, t;
        probe_segment(probe, p, eye, o, o, s, t);
        int32_t r = cast_segment(rdram, ctx, s11::raycast_nearest_any_surface, s, t);
        if (r != 1) r = cast_segment(rdram, ctx, s11::raycast_nearest_any_surface, p, t);  // the diagonal from P
        if (r == 1 && !ignored_surface(load_u8(rdram, gs + gsf::cast_surface_type)))
            push_eye(rdram, camera, cast_slide_delta(rdram));
    }
}

// camera_sweep_eye_against_walls_track_yaw(P.x, P.y, P.z, start heading, start pitch): the probes turn from the
// caller's view angles to the current ones; a net push records the eye's bearing around P
ZEPHR_FUNC void func_8011CF90_4FC6A0(uint8_t* rdram, zephr_context* ctx) {
    const Vec3 p = base_point(ctx);
    const int32_t hs = static_cast<int16_t>(arg_u32(ctx, 3));
    const int32_t es = static_cast<int16_t>(arg_word(rdram, ctx, 4));

    GuestFrame frame(ctx, frame_size);
    const uint32_t yaw_out = static_cast<uint32_t>(frame.at(yaw_slot)), pitch_out = static_cast<uint32_t>(frame.at(pitch_slot));
    camera_update(rdram, ctx, yaw_out, pitch_out);
    const int32_t hc = load_s16(rdram, yaw_out), ec = load_s16(rdram, pitch_out);

    Vec3 sum{0.0f, 0.0f, 0.0f};
    for (int probe = 1; probe <= 5; ++probe) {
        const uint32_t camera = camera_record(rdram);
        if (missing(camera)) continue;
        const Vec3 eye = load_vec(rdram, camera + record::eye);
        const float k = load_f32(rdram, globals::wall_sweep_margin_tracked);
        const Vec3 os = probe_offset(rdram, ctx, probe, hs, es, k);
        const Vec3 ot = probe_offset(rdram, ctx, probe, hc, ec, k);
        Vec3 s, t;
        probe_segment(probe, p, eye, os, ot, s, t);
        bool diagonal = false;
        int32_t r = cast_segment(rdram, ctx, s11::raycast_nearest_skip_surfaces_2, s, t);
        if (r == 0) {
            r = cast_segment(rdram, ctx, s11::raycast_nearest_skip_surfaces_2, p, t);
            diagonal = true;
        }
        if (r == 0) continue;
        const Vec3 delta = cast_slide_delta(rdram);
        if (probe <= 2) {
            // Above and below the view only a slide with a large vertical part pushes (a NaN never does).
            const uint32_t limit = globals::wall_push_rise_limits + (probe == 2 ? 16u : 0u) + (diagonal ? 8u : 0u);
            if (!(static_cast<double>(std::fabs(delta.y)) > load_f64(rdram, limit))) continue;
        }
        push_eye(rdram, camera, delta);
        sum = {sum.x + delta.x, sum.y + delta.y, sum.z + delta.z};
    }
    if (sum.x == 0.0f && sum.y == 0.0f && sum.z == 0.0f) return;

    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;
    const Vec3 eye = load_vec(rdram, camera + record::eye);
    const int32_t bearing = atan2_13(rdram, ctx, eye.z - p.z, eye.x - p.x);
    store_angle(rdram, globals::wall_push_bearing, bearing);
    store_angle(rdram, globals::wall_push_bearing_last, bearing);
}
