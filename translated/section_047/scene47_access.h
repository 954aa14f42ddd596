// What the tasks of scene module 47 share beyond the slot modules' common
// layer: the module's own addresses, its shared distance variable, the
// take-over of the player with the support actions of section 14, the fixed
// and behind-the-player camera requests, the objects it builds from section
// 11's descriptor, and the particle spawner with the argument layout both of
// its emitters pass.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "velquora/scene_family/scene_slot.h"
#include "velquora/section_014.h"
#include "velquora/section_047.h"
#include "velquora/section_153.h"

namespace velquora::scene47 {

using namespace velquora::scene_slot;

namespace s14 = velquora::section_14;
namespace s153 = velquora::section_153;

inline constexpr uint16_t section = 47;
inline constexpr uint32_t nearest_sound_distance = 0x80246C60;  // module BSS: float
inline constexpr uint32_t opponent_task = 0x80246C70;           // module BSS: the opponent's task
inline constexpr uint32_t object_array = kernel::task_globals::task_object_array;
inline constexpr uint32_t counter = 0x3C;  // u16 of the task header

namespace gs {
inline constexpr uint32_t scene_id = 0x04;
inline constexpr uint32_t scene_entry = 0x06;
inline constexpr uint32_t tuning_column = 0x1D;  // byte
inline constexpr uint32_t player_task = 0xDC;
inline constexpr uint32_t player_object = 0xE0;
inline constexpr uint32_t camera_object = 0xE8;
inline constexpr uint32_t scene_colour = 0xF32;  // four bytes new scenery copies
}  // namespace gs

inline uint32_t own47(uint32_t link) { return own(section, link); }
inline float f32_at(const uint8_t* rdram, uint32_t link) { return load_f32(rdram, own47(link)); }
inline double f64_at(const uint8_t* rdram, uint32_t link) { return load_f64(rdram, own47(link)); }
inline uint16_t u16_at(const uint8_t* rdram, uint32_t link) { return load_u16(rdram, own47(link)); }

struct Vec3 {
    float x, y, z;
};
inline Vec3 vec3_at(const uint8_t* rdram, uint32_t link) {
    return {f32_at(rdram, link), f32_at(rdram, link + 4), f32_at(rdram, link + 8)};
}

inline uint32_t large_record_of(const uint8_t* rdram, uint32_t object_address) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + kernel::game_object::large_record);
}
inline uint32_t player_record(const uint8_t* rdram) {
    return large_record_of(rdram, load_u32(rdram, game_state + gs::player_object));
}
inline uint32_t camera_record(const uint8_t* rdram) {
    return large_record_of(rdram, load_u32(rdram, game_state + gs::camera_object));
}
// Three floats of a record; (0, 0, 0) without one (the game does not check).
inline Vec3 vec3_of(const uint8_t* rdram, uint32_t record, uint32_t offset) {
    if (missing(record)) return {0.0f, 0.0f, 0.0f};
    return {load_f32(rdram, record + offset), load_f32(rdram, record + offset + 4), load_f32(rdram, record + offset + 8)};
}

// A frame counter that tests its old value: stores old + 1 and gives the old value.
inline uint32_t count(uint8_t* rdram, uint32_t task_address) {
    const uint16_t old = load_u16(rdram, task_address + counter);
    store_u16(rdram, task_address + counter, static_cast<uint16_t>(old + 1));
    return old;
}
inline void next(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}

inline void flag_set(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_set, flag);
}
inline void flag_clear(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_clear, flag);
}
inline uint32_t rng(uint8_t* rdram, zephr_context* ctx, uint32_t n) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::rng_next, n));
}
inline float sine(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
}
inline float cosine(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::cos_13bit, angle);
}
inline bool module_bank_ready(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    return bank_ready(rdram, ctx, task_address, retire_task);
}
inline bool state_bit_435(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::get_state_bit_435) != 0;
}
inline void request_mode(uint8_t* rdram, zephr_context* ctx, uint32_t mode, uint32_t scene, uint32_t fifth) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::request_game_mode, mode, scene, uint32_t{1}, uint32_t{1}, fifth);
}

// Section 14's services (an overlay: reached through the function map).
inline int32_t section14_call(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t a0 = 0) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(address), a0);
}
inline bool player_within(uint8_t* rdram, zephr_context* ctx, float x, float z, float radius) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::player_within_xz_radius_address), x, z, radius) == 1;
}
inline bool actions_ready(uint8_t* rdram, zephr_context* ctx) {
    return section14_call(rdram, ctx, s14::overlay14_action_ready_address) == 1;
}
inline bool no_action_runs(uint8_t* rdram, zephr_context* ctx) {
    return section14_call(rdram, ctx, s14::get_overlay14_action_id_address) == 0;
}
inline void section17_flag(uint8_t* rdram, zephr_context* ctx, bool set) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx,
               LOOKUP_FUNC(set ? s17::set_overlay17_flag_36644_address : s17::clear_overlay17_flag_36644_address));
}
// The support layer's request mode 2 and request 1.
inline void hold_player(uint8_t* rdram, zephr_context* ctx) {
    section14_call(rdram, ctx, s14::set_game_state_half_190_address, 2);
    section14_call(rdram, ctx, s14::set_game_state_half_18e_address, 1);
}
// The module's take-over: section 17's control flag cleared, then the support layer's request.
inline void take_over(uint8_t* rdram, zephr_context* ctx) {
    section17_flag(rdram, ctx, false);
    hold_player(rdram, ctx);
}

// The 32-byte parameter block of a support action, on the stack; the fields
// a state does not name are zero (the game leaves whatever the stack held; no
// action reads them).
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
inline void start_action(uint8_t* rdram, zephr_context* ctx, uint32_t number, const ActionBlock& block) {
    GuestFrame frame(ctx, 0x38);
    const uint32_t at = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 32; ++i) store_u8(rdram, at + i, block.bytes[i]);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_overlay14_action_address), number, at);
}
inline void start_action_without_block(uint8_t* rdram, zephr_context* ctx, uint32_t number) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_overlay14_action_address), number, uint32_t{0});
}
// Action 6, the walk to (x, z) facing `angle`.
inline ActionBlock walk_block(float x, float z, float speed, uint16_t frames, uint16_t angle) {
    ActionBlock b;
    return b.f32_at(0x00, x).f32_at(0x04, z).f32_at(0x08, 0.0f).u16_at(0x0C, 0x1100).u32_at(0x10, 0x0168003E)
        .f32_at(0x14, speed).u16_at(0x18, 0).u16_at(0x1A, frames).u16_at(0x1C, angle);
}
// Action 5, a pose: {0x1000, animation, 3.0, time}.
inline ActionBlock pose_block(uint32_t animation, uint16_t time) {
    ActionBlock b;
    return b.u16_at(0x00, 0x1000).u32_at(0x04, animation).f32_at(0x08, 3.0f).u16_at(0x0C, time);
}

// Once the support layer is ready: action `number` with `block`, then `next_state`.
inline void action_when_ready(uint8_t* rdram, zephr_context* ctx, uint32_t number, const ActionBlock& block,
                              uint32_t next_state) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!actions_ready(rdram, ctx)) return;
    start_action(rdram, ctx, number, block);
    next(rdram, ctx, t, next_state);
}
// Once no action runs: pose action 5 with `animation` and `time`; true when it started.
inline bool pose_when_idle(uint8_t* rdram, zephr_context* ctx, uint32_t animation, uint16_t time) {
    if (!no_action_runs(rdram, ctx)) return false;
    start_action(rdram, ctx, 5, pose_block(animation, time));
    return true;
}

// set_camera_goal(tag, number, owner, a3; mode 1, rate 0, eye, rate 0, target, 0.0, 35.0, -1, -1).
inline void camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner, uint32_t a3,
                        const Vec3& eye, const Vec3& target) {
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, s11::set_camera_goal, own47(tag), number, owner, a3, uint32_t{1}, 0.0f, eye.x, eye.y, eye.z,
               0.0f, target.x, target.y, target.z, 0.0f, 35.0f, int32_t{-1}, int32_t{-1});
}
// A fixed view from six consecutive floats of module data (eye, then target).
inline void fixed_camera(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner,
                         uint32_t eye) {
    camera_goal(rdram, ctx, tag, number, owner, 0, vec3_at(rdram, eye), vec3_at(rdram, eye + 12));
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
// camera_move_toward_goal(owner, eye, target, fraction, 35.0): true while the camera still moves.
inline bool camera_move(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const Vec3& eye, const Vec3& target,
                        float fraction) {
    GuestFrame frame(ctx, 0x28);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_move_toward_goal_address), owner, eye.x, eye.y, eye.z,
                      target.x, target.y, target.z, fraction, 35.0f) == 1;
}
// The player's position and a point 40 units behind it (x and z formed in double) and 20 up.
struct BehindPlayer {
    Vec3 at;
    Vec3 eye;
};
inline BehindPlayer behind_player(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = player_record(rdram);
    const uint32_t yaw = missing(r) ? 0 : load_u16(rdram, r + kind::yaw);
    const Vec3 p = vec3_of(rdram, r, kind::x);
    const double s = sine(rdram, ctx, yaw), c = cosine(rdram, ctx, yaw);
    return {p, {static_cast<float>(static_cast<double>(p.x) - 40.0 * s), p.y + 20.0f,
                static_cast<float>(static_cast<double>(p.z) - 40.0 * c)}};
}

// An object of section 11's descriptor with sort key `key`, created on the task; the task's objects collected.
inline void build_object(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t key, uint32_t copies = 1) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t d = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, d + i, load_u32(rdram, scenery_descriptor + i));
    store_u32(rdram, d + 4, key);
    for (uint32_t i = 0; i < copies; ++i) call_guest(rdram, ctx, s6::create_object, task_address, d);
    call_guest(rdram, ctx, s6::collect_task_objects, task_address);
}
inline void put_u32(uint8_t* rdram, uint32_t record, uint32_t offset, uint32_t value) {
    if (!missing(record)) store_u32(rdram, record + offset, value);
}
inline void copy_scene_colour(uint8_t* rdram, uint32_t record) {
    for (uint32_t i = 0; i < 4; ++i) put_u8(rdram, record, kind::colour_2 + i, load_u8(rdram, game_state + gs::scene_colour + i));
}

// One particle of spawn_task_from_table_75c40 (both emitters pass velocity x
// and z, +0x94, +0xAB, +0x90 and +0x91 the same way).
struct Particle {
    Vec3 at;
    float rise, push_z;
    std::array<uint8_t, 6> colours;
    int32_t fade;   // the signed byte for +0x92
    float size;     // +0xA4
};
inline void spawn_particle(uint8_t* rdram, zephr_context* ctx, const Particle& p) {
    GuestFrame frame(ctx, 0x50);
    const auto& c = p.colours;
    call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, p.at.x, p.at.y, p.at.z, 0.0f, p.rise, p.push_z, 0.0f,
               uint32_t{c[0]}, uint32_t{c[1]}, uint32_t{c[2]}, uint32_t{c[3]}, uint32_t{c[4]}, uint32_t{c[5]},
               uint32_t{180}, p.fade, p.size, uint32_t{11}, uint32_t{0});
}
// The push value of the tuning column from a u16 table of module data.
inline uint32_t push_value(const uint8_t* rdram, uint32_t table) {
    return u16_at(rdram, table + 2 * load_u8(rdram, game_state + gs::tuning_column));
}

}  // namespace velquora::scene47
