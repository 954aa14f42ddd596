// What the tasks of scene module 47 share beyond the slot modules' common
// layer: the module's own addresses, its shared distance variable, the
// take-over of the player, the walk and pose blocks of the support actions it
// starts, the fixed camera views of its data, and the particle spawner with
// the argument layout both of its emitters pass.
#pragma once

#include <array>
#include <cstdint>

#include "velquora/scene_family/scene_support.h"
#include "velquora/section_047.h"

namespace velquora::scene47 {

using namespace velquora::scene_slot;

inline constexpr uint16_t section = 47;
inline constexpr uint32_t nearest_sound_distance = 0x80246C60;  // module BSS: float
inline constexpr uint32_t opponent_task = 0x80246C70;           // module BSS: the opponent's task

inline uint32_t own47(uint32_t link) { return own(section, link); }
inline float f32_at(const uint8_t* rdram, uint32_t link) { return load_f32(rdram, own47(link)); }
inline double f64_at(const uint8_t* rdram, uint32_t link) { return load_f64(rdram, own47(link)); }
inline uint16_t u16_at(const uint8_t* rdram, uint32_t link) { return load_u16(rdram, own47(link)); }
// Three consecutive floats of the module's data.
inline Vec3 data_vec3(const uint8_t* rdram, uint32_t link) { return vec3_at(rdram, own47(link)); }
inline void next(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}

// request_game_mode(mode, scene, 1, 1, fifth); its answer is not looked at.
inline void request_mode(uint8_t* rdram, zephr_context* ctx, uint32_t mode, uint32_t scene, uint32_t fifth) {
    scene_slot::request_mode(rdram, ctx, mode, scene, 1, 1, fifth);
}
// The module's take-over: section 17's control flag cleared, then the support layer's request.
inline void take_over(uint8_t* rdram, zephr_context* ctx) {
    section17_flag(rdram, ctx, false);
    request_take_over(rdram, ctx);
}

// Action 6, the walk to (x, z) facing `angle`.
inline ActionBlock walk_facing_block(float x, float z, float speed, uint16_t frames, uint16_t angle) {
    return walk_block(x, z, 0.0f, 0x1100, 0x0168003E, speed, 0, frames).u16_at(0x1C, angle);
}
// Once the support layer is ready: action `number` with `block`, then `next_state`.
inline void action_when_ready(uint8_t* rdram, zephr_context* ctx, uint32_t number, const ActionBlock& block,
                              uint32_t next_state) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!actions_ready(rdram, ctx)) return;
    start_action(rdram, ctx, number, block);
    next(rdram, ctx, t, next_state);
}
// Once no action runs: pose action 5 {0x1000, animation, 3.0, time}; true when it started.
inline bool pose_when_idle(uint8_t* rdram, zephr_context* ctx, uint32_t animation, uint16_t time) {
    if (action_running(rdram, ctx)) return false;
    start_action(rdram, ctx, 5, pose_block(0x1000, animation, 3.0f, time));
    return true;
}

// set_camera_goal(tag, number, owner, a3; mode 1, rate 0, eye, rate 0, target, 0.0, 35.0, -1, -1).
inline void camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner, uint32_t a3,
                        const Vec3& eye, const Vec3& target) {
    request_camera(rdram, ctx, section, owner, {tag, number, a3, 1, 0.0f, eye, 0.0f, target});
}
// A fixed view from six consecutive floats of module data (eye, then target).
inline void fixed_camera(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner,
                         uint32_t eye) {
    camera_goal(rdram, ctx, tag, number, owner, 0, data_vec3(rdram, eye), data_vec3(rdram, eye + 12));
}
// On a trigger point (the player within `radius` of (x, z)): the take-over, a fixed view, then `next_state`.
inline void trigger_with_view(uint8_t* rdram, zephr_context* ctx, float x, float z, float radius, uint32_t tag,
                              uint32_t number, uint32_t view, uint32_t next_state) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_within(rdram, ctx, x, z, radius)) return;
    take_over(rdram, ctx);
    fixed_camera(rdram, ctx, tag, number, t, view);
    next(rdram, ctx, t, next_state);
}

// One drifting particle of spawn_task_from_table_75c40, as both emitters pass it: at rest along x, rising,
// pushed along z, the six colour bytes and 180 for +0xAB, the fade byte, the size, kind 11.
struct Drift {
    Vec3 at;
    float rise, push_z;
    std::array<uint8_t, 6> colours;
    int32_t fade;   // the signed byte for +0x92
    float size;     // +0xA4
};
inline void spawn_drift(uint8_t* rdram, zephr_context* ctx, const Drift& p) {
    const auto& c = p.colours;
    spawn_particle(rdram, ctx,
                   Particle{p.at, {0.0f, p.rise, p.push_z}, 0.0f, {c[0], c[1], c[2], c[3], c[4], c[5], 180},
                            p.fade, p.size, 11});
}
// The push value of the tuning column from a u16 table of module data.
inline uint32_t push_value(const uint8_t* rdram, uint32_t table) {
    return u16_at(rdram, table + 2 * load_u8(rdram, game_state + gs::tuning_column));
}

}  // namespace velquora::scene47
