// The view behind the player that a look mode hands back to the follow
// camera: an eye behind the player's heading (or along a given view yaw) at
// the follow distances, raised by the height level's offset, kept in front of
// walls seen from the target, and the immediate camera request in mode 2
// that places it.
#include <cstdint>

#include "camera_access.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {

namespace s11 = velquora::section_11;
namespace gsf = velquora::section11::game_state;

constexpr uint32_t player_heading = 0x12;  // s16 of the player's kind record
constexpr uint32_t frame_size = 0x70, outputs = 0x50;

struct Outputs {
    uint32_t eye[3], target[3];
};

// Writes eye (behind the player by dx * cx, dz * cz) and target to the outputs, then keeps the eye in front of a
// wall seen from the target; -> 1 when the eye was pulled in.
int32_t place_behind(uint8_t* rdram, zephr_context* ctx, const Outputs& out, double dx, float cx, double dz, float cz) {
    const uint32_t player = player_record(rdram);
    const Vec3 p = missing(player) ? Vec3{} : load_vec(rdram, player + 0x04);
    const float values[6] = {
        static_cast<float>(static_cast<double>(p.x) - dx * static_cast<double>(cx)),
        static_cast<float>((static_cast<double>(p.y) + 25.0) +
                           static_cast<double>(load_f32(rdram, gs + block::height_level_offset))),
        static_cast<float>(static_cast<double>(p.z) - dz * static_cast<double>(cz)),
        p.x,
        static_cast<float>(static_cast<double>(p.y) + 15.0),
        p.z};
    const uint32_t* at[6] = {&out.eye[0], &out.eye[1], &out.eye[2], &out.target[0], &out.target[1], &out.target[2]};
    for (int i = 0; i < 6; ++i)
        if (!missing(*at[i])) store_f32(rdram, *at[i], values[i]);
    auto read = [&](const uint32_t (&a)[3], int k) { return missing(a[k]) ? 0.0f : load_f32(rdram, a[k]); };
    const Vec3 eye{read(out.eye, 0), read(out.eye, 1), read(out.eye, 2)};
    const Vec3 target{read(out.target, 0), read(out.target, 1), read(out.target, 2)};
    if (cast_segment(rdram, ctx, s11::raycast_nearest_skip_surfaces_2, target, eye) != 1) return 0;
    for (int k = 0; k < 3; ++k)
        if (!missing(out.eye[k]))
            store_u32(rdram, out.eye[k], load_u32(rdram, gs + gsf::cast_slide_point + 4 * static_cast<uint32_t>(k)));
    return 1;
}

}  // namespace

// compute_camera_behind_player(&eye x, &eye y, &eye z, &target x, &target y, &target z) -> 1 when pulled in
ZEPHR_FUNC void func_801178E4_4F6FF4(uint8_t* rdram, zephr_context* ctx) {
    const Outputs out{{arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2)},
                      {arg_u32(ctx, 3), arg_word(rdram, ctx, 4), arg_word(rdram, ctx, 5)}};
    const uint32_t player = player_record(rdram);
    const int32_t h = missing(player) ? 0 : load_s16(rdram, player + player_heading);
    const float s = sin13(rdram, ctx, h), c = cos13(rdram, ctx, h);  // the player faces (sin h, cos h)
    return_s32(ctx, place_behind(rdram, ctx, out, load_f64(rdram, globals::behind_player_distance_x), s,
                                 load_f64(rdram, globals::behind_player_distance_z), c));
}

// compute_camera_behind_player_at_angle(yaw, &eye x, &eye y, &eye z, &target x, &target y, &target z)
ZEPHR_FUNC void func_80117A7C_4F718C(uint8_t* rdram, zephr_context* ctx) {
    const int32_t a = static_cast<int16_t>(arg_u32(ctx, 0));
    const Outputs out{{arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3)},
                      {arg_word(rdram, ctx, 4), arg_word(rdram, ctx, 5), arg_word(rdram, ctx, 6)}};
    const float c = cos13(rdram, ctx, a), s = sin13(rdram, ctx, a);
    return_s32(ctx, place_behind(rdram, ctx, out, load_f64(rdram, globals::behind_player_angle_distance_x), c,
                                 load_f64(rdram, globals::behind_player_angle_distance_z), s));
}

// set_camera_goal_behind_player(owner) -> set_camera_goal's answer
ZEPHR_FUNC void func_80117C0C_4F731C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t at = static_cast<uint32_t>(frame.at(outputs));
    {
        GuestFrame call(ctx, 0x18);
        call_guest(rdram, ctx, s11::compute_camera_behind_player, at, at + 4, at + 8, at + 12, at + 16, at + 20);
    }
    return_s32(ctx, request_immediate_placement(rdram, ctx, globals::behind_player_request_tag, 230, owner, 2,
                                                load_vec(rdram, at), load_vec(rdram, at + 12)));
}

// set_camera_goal_behind_player_at_angle(owner, yaw) -> set_camera_goal's answer
ZEPHR_FUNC void func_80117CD0_4F73E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const int32_t yaw = static_cast<int16_t>(arg_u32(ctx, 1));
    GuestFrame frame(ctx, frame_size);
    const uint32_t at = static_cast<uint32_t>(frame.at(outputs));
    {
        GuestFrame call(ctx, 0x20);
        call_guest(rdram, ctx, s11::compute_camera_behind_player_at_angle, yaw, at, at + 4, at + 8, at + 12, at + 16,
                   at + 20);
    }
    return_s32(ctx, request_immediate_placement(rdram, ctx, globals::behind_player_angle_request_tag, 251, owner, 2,
                                                load_vec(rdram, at), load_vec(rdram, at + 12)));
}
