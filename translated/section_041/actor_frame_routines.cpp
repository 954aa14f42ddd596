// The large actor's per-frame routines: the follow camera that looks at the
// player from the arena centre's side and the push of a player who walks into
// the actor (two members that differ only in tag, radius and volume), and the
// fixed cameras held while the player stands low (two members that differ
// only in tag and points).
#include <cmath>

#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

// A module float, or a literal when `link` is 0.
struct Value {
    uint32_t link;
    float literal;
};
float value(const uint8_t* rdram, Value v) { return v.link != 0 ? data_f32(rdram, v.link) : v.literal; }

struct FrameStartRow {
    uint32_t tag, number;
    float push_radius_squared;
    uint32_t volume;
};
constexpr FrameStartRow frame_start_row{0x8025BF90, 333, 900.0f, 0x8025C57C};
constexpr FrameStartRow frame_start_wide_row{0x8025BFC8, 361, 1600.0f, 0x8025C580};

template <const FrameStartRow& row>
void frame_start(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t p = player_record(rdram);
    if (!missing(p)) {
        const float px = load_f32(rdram, p + kind::x), py = load_f32(rdram, p + kind::y),
                    pz = load_f32(rdram, p + kind::z);
        if (var_u8(rdram, bss::follow_camera_on) != 0 && std::fabs(px) + std::fabs(pz) > 40.0f) {
            const float d = std::sqrt(px * px + pz * pz);
            camera_goal(rdram, ctx, t,
                        {row.tag, row.number, {px - 120.0f * px / d, 270.0f, pz - 120.0f * pz / d}, {px, py + 20.0f, pz}});
        }
        const uint32_t o = first_part_record(rdram, t);
        if (!missing(o)) {
            const float ox = load_f32(rdram, o + kind::x), oy = load_f32(rdram, o + kind::y),
                        oz = load_f32(rdram, o + kind::z);
            const float dx = px - ox, dy = py - oy, dz = pz - oz;
            if (dx * dx + dy * dy + dz * dz < row.push_radius_squared) {
                {
                    GuestFrame frame(ctx, 0x18);
                    call_guest(rdram, ctx, s11::play_sound_at_position, ox, oy, oz, uint32_t{1725},
                               data_f32(rdram, row.volume), 1.0f);
                }
                push(rdram, ctx, load_s16(rdram, o + kind::yaw), bss::body_push_half);
            }
        }
    }
    return_s32(ctx, 0);
}

struct LowCameraRow {
    uint32_t tag, number;
    Value eye[3], target[3];
};
constexpr LowCameraRow low_camera_a_row{
    0x8025C000, 386, {{0, 37.0f}, {0, 352.0f}, {0x8025C584, 0.0f}}, {{0, 28.0f}, {0, 324.0f}, {0, 346.0f}}};
constexpr LowCameraRow low_camera_b_row{
    0x8025C038, 397, {{0, -10.0f}, {0x8025C588, 0.0f}, {0, 250.0f}}, {{0, -8.0f}, {0, 278.0f}, {0x8025C58C, 0.0f}}};

template <const LowCameraRow& row>
void low_player_camera(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t p = player_record(rdram);
    if (missing(p) || !(load_f32(rdram, p + kind::y) < 199.0f)) return return_s32(ctx, 0);
    camera_goal(rdram, ctx, t,
                {row.tag, row.number, {value(rdram, row.eye[0]), value(rdram, row.eye[1]), value(rdram, row.eye[2])},
                 {value(rdram, row.target[0]), value(rdram, row.target[1]), value(rdram, row.target[2])}});
    return_s32(ctx, 1);
}

}  // namespace

// scene41_actor_frame_start(task) -> 0: the follow camera while it is on, the push inside 30 units
ZEPHR_FUNC void func_80244AB0_657260(uint8_t* rdram, zephr_context* ctx) { frame_start<frame_start_row>(rdram, ctx); }

// scene41_actor_frame_start_wide(task) -> 0: as above with its own tag and the push inside 40 units
ZEPHR_FUNC void func_80244CEC_65749C(uint8_t* rdram, zephr_context* ctx) {
    frame_start<frame_start_wide_row>(rdram, ctx);
}

// scene41_low_player_camera_a(task) -> 1 while the player is below y 199.0 (the fixed camera held)
ZEPHR_FUNC void func_80244F28_6576D8(uint8_t* rdram, zephr_context* ctx) {
    low_player_camera<low_camera_a_row>(rdram, ctx);
}

// scene41_low_player_camera_b(task) -> as above with its own tag and points
ZEPHR_FUNC void func_80245010_6577C0(uint8_t* rdram, zephr_context* ctx) {
    low_player_camera<low_camera_b_row>(rdram, ctx);
}
