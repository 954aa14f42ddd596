// What the scene modules of the shared slot call of the field around them:
// section 14's support actions (the take-over request, the parameter blocks of
// the actions, the action queries), section 17's control flag, and the camera:
// goal requests, the camera point block, the camera's moves toward a goal and
// the view behind the player.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "velquora/scene_family/scene_slot.h"
#include "velquora/section_014.h"

namespace velquora::scene_slot {

namespace s14 = velquora::section_14;

// ---- section 14's support actions (an overlay: reached through the function map) ----

// A section-14 query or setter of at most one word.
inline int32_t section14_call(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t a0 = 0) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(address), a0);
}
inline bool action_running(uint8_t* rdram, zephr_context* ctx) {
    return section14_call(rdram, ctx, s14::get_overlay14_action_id_address) != 0;
}
inline bool actions_ready(uint8_t* rdram, zephr_context* ctx) {
    return section14_call(rdram, ctx, s14::overlay14_action_ready_address) != 0;
}
inline int32_t take_action_result(uint8_t* rdram, zephr_context* ctx) {
    return section14_call(rdram, ctx, s14::take_overlay14_action_result_address);
}
// The take-over request: request mode 2, then state 1.
inline void request_take_over(uint8_t* rdram, zephr_context* ctx) {
    section14_call(rdram, ctx, s14::set_game_state_half_190_address, 2);
    section14_call(rdram, ctx, s14::set_game_state_half_18e_address, 1);
}
inline bool player_within(uint8_t* rdram, zephr_context* ctx, float x, float z, float radius) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::player_within_xz_radius_address), x, z, radius) != 0;
}

// The 32-byte parameter block of a support action, on the stack; the fields a
// state does not name are zero (the game leaves whatever the stack held there;
// no action reads them).
struct ActionBlock {
    std::array<uint8_t, 32> bytes{};
    ActionBlock& u16_at(uint32_t offset, uint16_t v) {
        bytes[offset] = static_cast<uint8_t>(v >> 8);
        bytes[offset + 1] = static_cast<uint8_t>(v);
        return *this;
    }
    ActionBlock& u32_at(uint32_t offset, uint32_t v) {
        for (uint32_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
        return *this;
    }
    ActionBlock& f32_at(uint32_t offset, float v) { return u32_at(offset, std::bit_cast<uint32_t>(v)); }
};
// The pose block of actions 3, 4 and 5: {u16 +0x00, u32 +0x04, f32 +0x08, u16 +0x0C (when given)}.
inline ActionBlock pose_block(uint16_t a, uint32_t animation, float speed) {
    ActionBlock b;
    return b.u16_at(0x00, a).u32_at(0x04, animation).f32_at(0x08, speed);
}
inline ActionBlock pose_block(uint16_t a, uint32_t animation, float speed, uint16_t d) {
    return pose_block(a, animation, speed).u16_at(0x0C, d);
}
// The block of action 2 (the walk): {f32 x, f32 z, f32 +0x08, u16 +0x0C, u32 +0x10, f32 +0x14, u16 +0x18, u16 +0x1A}.
inline ActionBlock walk_block(float x, float z, float c, uint16_t d, uint32_t animation, float speed, uint16_t g,
                              uint16_t h) {
    ActionBlock b;
    return b.f32_at(0x00, x).f32_at(0x04, z).f32_at(0x08, c).u16_at(0x0C, d).u32_at(0x10, animation).f32_at(0x14, speed)
        .u16_at(0x18, g).u16_at(0x1A, h);
}
inline int32_t start_action(uint8_t* rdram, zephr_context* ctx, uint32_t number, const ActionBlock& block) {
    GuestFrame frame(ctx, 0x38);
    const uint32_t at = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 32; ++i) store_u8(rdram, at + i, block.bytes[i]);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_overlay14_action_address), number, at);
}
inline int32_t start_action_without_block(uint8_t* rdram, zephr_context* ctx, uint32_t number) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_overlay14_action_address), number, uint32_t{0});
}

// Section 17's control flag (set: the player's own control is held off) and its other services of no argument.
inline void section17_flag(uint8_t* rdram, zephr_context* ctx, bool set) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx,
               LOOKUP_FUNC(set ? s17::set_overlay17_flag_36644_address : s17::clear_overlay17_flag_36644_address));
}
inline int32_t section17_call(uint8_t* rdram, zephr_context* ctx, uint32_t address) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(address));
}

// ---- the camera ----

// A camera time of 2^32: none given.
inline constexpr float time_not_given = 4294967296.0f;

// The camera point block of game_state (eye x, y, z, target x, y, z).
inline void set_camera_block(uint8_t* rdram, const std::array<float, 6>& values) {
    for (uint32_t i = 0; i < 6; ++i) store_f32(rdram, game_state + gs::camera_block + 4 * i, values[i]);
}
inline std::array<float, 6> camera_block(const uint8_t* rdram) {
    std::array<float, 6> v{};
    for (uint32_t i = 0; i < 6; ++i) v[i] = load_f32(rdram, game_state + gs::camera_block + 4 * i);
    return v;
}

// One camera request: set_camera_goal(the module's tag block at `tag`, number, owner, mode; kind, eye time, eye,
// target time, target, f1, f2, w1, w2).
struct CameraGoal {
    uint32_t tag;
    uint32_t number;
    uint32_t mode = 0;
    uint32_t kind = 1;
    float eye_time = 0.0f;
    Vec3 eye{};
    float target_time = 0.0f;
    Vec3 target{};
    float f1 = 0.0f;
    float f2 = 35.0f;
    int32_t w1 = -1;
    int32_t w2 = -1;
};
inline int32_t request_camera(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t owner, const CameraGoal& g) {
    GuestFrame frame(ctx, 0x50);
    return call_guest(rdram, ctx, s11::set_camera_goal, own(section, g.tag), g.number, owner, g.mode, g.kind, g.eye_time,
                      g.eye.x, g.eye.y, g.eye.z, g.target_time, g.target.x, g.target.y, g.target.z, g.f1, g.f2, g.w1,
                      g.w2);
}
// A request from the camera point block: eye and target as the block holds them now.
inline int32_t request_camera_from_block(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t owner,
                                         uint32_t tag, uint32_t number, uint32_t mode, uint32_t kind,
                                         float eye_time = 0.0f, float target_time = 0.0f, float f2 = 35.0f) {
    const auto b = camera_block(rdram);
    return request_camera(rdram, ctx, section, owner,
                          {tag, number, mode, kind, eye_time, {b[0], b[1], b[2]}, target_time, {b[3], b[4], b[5]}, 0.0f, f2});
}
// Holds the camera where it is: a request of mode 2 (kind 1, at once) of the camera's own eye and target; nothing
// without a camera object (the game does not check).
inline void hold_camera(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t owner, uint32_t tag,
                        uint32_t number) {
    const uint32_t c = camera_record(rdram);
    if (missing(c)) return;
    request_camera(rdram, ctx, section, owner,
                   {tag, number, 2, 1, 0.0f, vec3_at(rdram, c + camera_kind::eye), 0.0f, vec3_at(rdram, c + camera_kind::target)});
}

// camera_move_toward_goal(owner, eye, target, fraction, q): 1 while the camera still moves, 0 on arrival.
inline int32_t camera_move(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const Vec3& eye, const Vec3& target,
                           float fraction, float q = 35.0f) {
    GuestFrame frame(ctx, 0x30);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_move_toward_goal_address), owner, eye.x, eye.y, eye.z,
                      target.x, target.y, target.z, fraction, q);
}
// The player's position and the view behind him: the eye `back` units behind along his yaw (x and z formed in
// double precision) and 20 up, looking at 17 above him. (0, 0, 0) and yaw 0 without a player object.
struct BehindPlayer {
    Vec3 at;
    Vec3 eye;
    Vec3 look() const { return {at.x, at.y + 17.0f, at.z}; }
};
inline BehindPlayer behind_player(uint8_t* rdram, zephr_context* ctx, double back = 40.0) {
    const uint32_t r = player_record(rdram);
    const uint32_t yaw = missing(r) ? 0 : load_u16(rdram, r + kind::yaw);
    const Vec3 p = record_vec3(rdram, r, kind::x);
    const double s = sin13(rdram, ctx, yaw);
    const double c = cos13(rdram, ctx, yaw);
    return {p, {static_cast<float>(static_cast<double>(p.x) - back * s), p.y + 20.0f,
                static_cast<float>(static_cast<double>(p.z) - back * c)}};
}

}  // namespace velquora::scene_slot
