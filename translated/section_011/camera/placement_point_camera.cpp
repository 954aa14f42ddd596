// Camera positions from the placement point: the point and heading at which
// the game places the player, a point ahead of it, a set-up that frames two
// points from the side kept in front of walls, and a level probe from the
// placement point toward the player.
#include "camera_access.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {
namespace s11 = velquora::section_11;
constexpr uint32_t placement = 0x198, placement_heading = 0x32;

}  // namespace

// get_placement_point(&x, &y, &z, &heading)
ZEPHR_FUNC void func_80123270_502980(uint8_t* rdram, zephr_context* ctx) {
    for (int i = 0; i < 3; ++i) {
        const uint32_t out = arg_u32(ctx, i);
        if (!missing(out)) store_u32(rdram, out, load_u32(rdram, gs + placement + 4 * static_cast<uint32_t>(i)));
    }
    if (const uint32_t out = arg_u32(ctx, 3); !missing(out)) store_u16(rdram, out, load_u16(rdram, gs + placement_heading));
}

// get_point_ahead_of_placement(&x, &y, &z, &heading): 40 units along the heading, facing back
ZEPHR_FUNC void func_8012329C_5029AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t px = arg_u32(ctx, 0), py = arg_u32(ctx, 1), pz = arg_u32(ctx, 2), ph = arg_u32(ctx, 3);
    const int32_t h = load_s16(rdram, gs + placement_heading);
    const int32_t a = (6144 - h) & 0x1FFF;
    const Vec3 p = load_vec(rdram, gs + placement);
    const float x = p.x - 40.0f * cos13(rdram, ctx, a);
    const float z = p.z - 40.0f * sin13(rdram, ctx, a);
    if (!missing(px)) store_f32(rdram, px, x);
    if (!missing(py)) store_f32(rdram, py, p.y);
    if (!missing(pz)) store_f32(rdram, pz, z);
    if (!missing(ph)) store_angle(rdram, ph, (h + 4096) & 0x1FFF);
}

// camera_frame_two_points(x1, y1, z1, x2, y2, z2, &eye x, &eye y, &eye z, &target x, &target y, &target z, &heading)
ZEPHR_FUNC void func_80123360_502A70(uint8_t* rdram, zephr_context* ctx) {
    const float x1 = arg_f32(ctx, 0), y1 = arg_f32(ctx, 1), z1 = arg_word_f32(rdram, ctx, 2);
    const float x2 = arg_word_f32(rdram, ctx, 3), y2 = arg_word_f32(rdram, ctx, 4), z2 = arg_word_f32(rdram, ctx, 5);
    uint32_t out[7];
    for (int i = 0; i < 7; ++i) out[i] = arg_word(rdram, ctx, 6 + i);

    const float dx = x2 - x1, dz = z2 - z1;
    const float sep = sqrt_f32(rdram, ctx, dx * dx + dz * dz);
    const int32_t heading = (atan2_13(rdram, ctx, dz, dx) + 1536) & 0x1FFF;
    if (!missing(out[6])) store_angle(rdram, out[6], heading);

    const double mean_y = (static_cast<double>(y1) + static_cast<double>(y2)) * 0.5;
    const Vec3 target{static_cast<float>((static_cast<double>(x1) + static_cast<double>(x2)) * 0.5),
                      static_cast<float>(mean_y + 8.0),
                      static_cast<float>((static_cast<double>(z1) + static_cast<double>(z2)) * 0.5)};
    double distance = 55.0;
    if (static_cast<double>(sep) > 20.0) {
        const double t = (static_cast<double>(sep) - 20.0) / 20.0;
        distance = load_u16(rdram, gs + velquora::section11::game_state::scene_kind) == 5
                       ? load_f64(rdram, globals::framing_distance_scene_5) * (1.0 + 0.25 * t)
                       : load_f64(rdram, globals::framing_distance) * (1.0 + 0.5 * t);
    }
    Vec3 eye{static_cast<float>(static_cast<double>(target.x) - distance * static_cast<double>(cos13(rdram, ctx, heading))),
             static_cast<float>(load_f64(rdram, globals::framing_eye_height) + mean_y),
             static_cast<float>(static_cast<double>(target.z) - distance * static_cast<double>(sin13(rdram, ctx, heading)))};
    if (cast_segment(rdram, ctx, s11::raycast_nearest_skip_surfaces_2, target, eye) != 0) {
        eye.x = load_f32(rdram, gs + velquora::section11::game_state::cast_hit_point);
        eye.z = load_f32(rdram, gs + velquora::section11::game_state::cast_hit_point + 8);
    }
    const float values[6] = {eye.x, eye.y, eye.z, target.x, target.y, target.z};
    for (int i = 0; i < 6; ++i)
        if (!missing(out[i])) store_f32(rdram, out[i], values[i]);
}

// cast_probe_from_placement_point(): a level cast of 100 units from the placement point toward the player
ZEPHR_FUNC void func_8011B2E4_4FA9F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t player = player_record(rdram);
    const Vec3 p = load_vec(rdram, gs + placement);
    const Vec3 pl = missing(player) ? Vec3{} : load_vec(rdram, player + 0x04);
    const int32_t h = atan2_13(rdram, ctx, p.z - pl.z, p.x - pl.x);
    const float c = cos13(rdram, ctx, h), s = sin13(rdram, ctx, h);
    const float y = pl.y + 18.0f;
    cast_segment(rdram, ctx, s11::raycast_nearest_any_surface, {p.x, y, p.z}, {p.x - 100.0f * c, y, p.z - 100.0f * s});
    copy_guest_bytes(rdram, gs + 0x334, gs + velquora::section11::game_state::cast_hit_point, 12);
}
