// What the tasks of scene module 35 share: the module's own addresses (formed
// from the section's address slot), the game_state, task and kind-record
// fields they use, and the services they call with the argument layouts the
// module passes: the particle spawner, section 17's child tasks, section
// 153's effects, the camera moves and requests, flags, sounds and the random
// draws.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_035.h"
#include "velquora/section_153.h"
#include "velquora/section_data.h"
#include "zephr/convert.h"

namespace velquora::scene35 {

using namespace velquora::guest;

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace s35 = velquora::section_35;
namespace s153 = velquora::section_153;

inline constexpr uint32_t game_state = section11::game_state::address;
inline constexpr uint32_t object_array = kernel::task_globals::task_object_array;
// The section-11 object descriptor the module copies for its objects.
inline constexpr uint32_t scenery_descriptor = 0x80164F40;
// The section-11 callback every bank load of the module names.
inline constexpr uint32_t respawn_plain_task_by_type = 0x80126EAC;

// A datum, handler or variable of the module at its link-time address, where the code finds it now.
inline uint32_t own(uint32_t link_address) { return relocated_address(35, s35::link_address, link_address); }
inline float f32_at(const uint8_t* rdram, uint32_t link_address) { return load_f32(rdram, own(link_address)); }
inline double f64_at(const uint8_t* rdram, uint32_t link_address) { return load_f64(rdram, own(link_address)); }

// Module BSS: the boss body's x, which the zone camera compares with the player.
inline constexpr uint32_t boss_x = 0x8024F4F0;
// Module BSS of the descending platform: its phase (a word), the opponent's task.
inline constexpr uint32_t platform_phase = 0x8024F518;
inline constexpr uint32_t opponent_task = 0x8024F510;
inline uint32_t phase_now(const uint8_t* rdram) { return load_u32(rdram, own(platform_phase)); }
inline void set_phase(uint8_t* rdram, uint32_t phase) { store_u32(rdram, own(platform_phase), phase); }

namespace gs {
inline constexpr uint32_t tuning_column = 0x1D;   // byte
inline constexpr uint32_t default_parent = 0x3C;  // word
inline constexpr uint32_t player_object = 0xE0;
inline constexpr uint32_t camera_object = 0xE8;
inline constexpr uint32_t environment_values = 0x29C;  // two floats, saved at +0x2A4
inline constexpr uint32_t saved_values = 0x2A4;
inline constexpr uint32_t saved_colours = 0xF36;       // 19 bytes
}  // namespace gs

namespace task {
inline constexpr uint32_t first_object = 0x24;
inline constexpr uint32_t work_flags = 0x2C;
inline constexpr uint32_t counter = 0x3C;  // u16
inline constexpr uint32_t speed_x = 0x40;
inline constexpr uint32_t speed_y = 0x44;
inline constexpr uint32_t speed_z = 0x48;
inline constexpr uint32_t collision_data = 0x74;
inline constexpr uint32_t collision_position = 0x78;  // three floats
inline constexpr uint32_t collision_angles = 0x84;    // three u16
inline constexpr uint32_t collidable = 0x800;
}  // namespace task

// A child task of section 17's framework.
namespace child {
inline constexpr uint32_t life = 0x3C;      // u16
inline constexpr uint32_t kind = 0x91;      // u8, section 17's
inline constexpr uint32_t phase = 0x92;     // s16
inline constexpr uint32_t position = 0x94;  // three floats
inline constexpr uint32_t yaw = 0xA2;       // u16
}  // namespace child

namespace kind {
inline constexpr uint32_t x = 0x04;
inline constexpr uint32_t y = 0x08;
inline constexpr uint32_t z = 0x0C;
inline constexpr uint32_t rotation = 0x10;  // three u16
inline constexpr uint32_t flags = 0x24;
inline constexpr uint32_t display = 0x30;
inline constexpr uint32_t colour_1 = 0x48;  // bytes +0x48..+0x4B, alpha +0x4B
inline constexpr uint32_t alpha = 0x4B;
inline constexpr uint32_t colour_2 = 0x4C;  // bytes +0x4C..+0x4F
inline constexpr uint32_t eye = 0x30;       // camera kind record: the eye's three floats
}  // namespace kind

struct Vec3 {
    float x, y, z;
};

// Objects of the object array and their kind records.
inline uint32_t object(const uint8_t* rdram, uint32_t objects, uint32_t i) { return load_u32(rdram, objects + 4 * i); }
inline uint32_t small_record(const uint8_t* rdram, uint32_t object_address) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + kernel::game_object::small_record);
}
inline uint32_t large_record(const uint8_t* rdram, uint32_t object_address) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + kernel::game_object::large_record);
}
inline uint32_t player_record(const uint8_t* rdram) {
    return large_record(rdram, load_u32(rdram, game_state + gs::player_object));
}
inline uint32_t camera_record(const uint8_t* rdram) {
    return large_record(rdram, load_u32(rdram, game_state + gs::camera_object));
}
// The player's position; (0, 0, 0) when there is no player object (the game does not check).
inline Vec3 player_position(const uint8_t* rdram) {
    const uint32_t r = player_record(rdram);
    if (missing(r)) return {0.0f, 0.0f, 0.0f};
    return {load_f32(rdram, r + kind::x), load_f32(rdram, r + kind::y), load_f32(rdram, r + kind::z)};
}
inline Vec3 load_vec3(const uint8_t* rdram, uint32_t address) {
    return {load_f32(rdram, address), load_f32(rdram, address + 4), load_f32(rdram, address + 8)};
}
inline void store_vec3(uint8_t* rdram, uint32_t address, const Vec3& v) {
    store_f32(rdram, address, v.x);
    store_f32(rdram, address + 4, v.y);
    store_f32(rdram, address + 8, v.z);
}

// A frame counter that tests its old value: stores old + 1 and gives the old value.
inline uint32_t count(uint8_t* rdram, uint32_t task_address, uint32_t offset = task::counter) {
    const uint16_t old = load_u16(rdram, task_address + offset);
    store_u16(rdram, task_address + offset, static_cast<uint16_t>(old + 1));
    return old;
}
inline void or_word(uint8_t* rdram, uint32_t address, uint32_t bits) {
    store_u32(rdram, address, load_u32(rdram, address) | bits);
}

// ---- resident services, each with the frame its call needs ----
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task_address, own(handler));
}
inline void set_pausable(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_pausable, task_address);
}
inline void destroy(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task_address);
}
inline uint32_t collect_objects(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task_address));
}
inline bool bank_ready(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::load_task_bank, task_address, respawn_plain_task_by_type) != 0;
}
inline bool flag_test(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::game_flag_test, flag) != 0;
}
inline void flag_set(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_set, flag);
}
inline bool state_bit_435(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::get_state_bit_435) != 0;
}
inline int32_t rng(uint8_t* rdram, zephr_context* ctx, int32_t n) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::rng_next, n);
}
inline uint32_t bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t bank, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_bank_entry_address, bank, entry));
}
inline void play_sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound, id & 0xFFFF);
}
inline void play_music(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_music, id & 0xFFFF);
}
// The section-14 queries and setters that take at most one word.
inline int32_t section14_call(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t a0 = 0) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(address), a0);
}
inline bool player_within(uint8_t* rdram, zephr_context* ctx, float x, float z, float radius) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::player_within_xz_radius_address), x, z, radius) != 0;
}
inline bool bank_and_player_ready(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    return bank_ready(rdram, ctx, task_address) &&
           section14_call(rdram, ctx, s14::current_combatant_flag_63_set_address) != 0;
}
// camera_move_toward_goal(task, eye, target, fraction, 35.0): 1 while the camera still moves.
inline int32_t camera_move(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const Vec3& eye, const Vec3& target,
                           float fraction) {
    GuestFrame frame(ctx, 0x28);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_move_toward_goal_address), owner, eye.x, eye.y, eye.z,
                      target.x, target.y, target.z, fraction, 35.0f);
}
// set_camera_goal(tag, number, owner, 0; mode 1, rate 0, eye, rate 0, target, 0.0, 35.0, -1, -1).
inline int32_t camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner,
                           const Vec3& eye, const Vec3& target, float after_target) {
    GuestFrame frame(ctx, 0x48);
    return call_guest(rdram, ctx, s11::set_camera_goal, own(tag), number, owner, uint32_t{0}, uint32_t{1}, 0.0f, eye.x,
                      eye.y, eye.z, 0.0f, target.x, target.y, target.z, after_target, 35.0f, int32_t{-1}, int32_t{-1});
}

// set_camera_goal with the whole request: tag pair, owner, the byte a3, the mode word, rates, eye and target,
// then 0.0, 35.0, -1, -1.
struct CameraRequest {
    uint32_t tag, number, owner;
    uint32_t a3 = 0, mode = 1;
    float eye_rate = 10.0f;
    Vec3 eye;
    float target_rate = 10.0f;
    Vec3 target;
};
inline int32_t camera_request(uint8_t* rdram, zephr_context* ctx, const CameraRequest& r) {
    GuestFrame frame(ctx, 0x48);
    return call_guest(rdram, ctx, s11::set_camera_goal, own(r.tag), r.number, r.owner, r.a3, r.mode, r.eye_rate,
                      r.eye.x, r.eye.y, r.eye.z, r.target_rate, r.target.x, r.target.y, r.target.z, 0.0f, 35.0f,
                      int32_t{-1}, int32_t{-1});
}
// A section-17 service reached through the function map (the overlay may be replaced).
inline int32_t section17_call(uint8_t* rdram, zephr_context* ctx, uint32_t address) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(address));
}

// An object of its own: the section-11 descriptor copied with its sort key
// replaced, created on the task, then the task's objects collected.
inline void build_object(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t sort_key) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t d = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, d + i, load_u32(rdram, scenery_descriptor + i));
    store_u32(rdram, d + 4, sort_key);
    call_guest(rdram, ctx, s6::create_object, task_address, d);
    call_guest(rdram, ctx, s6::collect_task_objects, task_address);
}
inline void set_bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index, uint32_t bank,
                           uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task_address, index, bank, entry);
}

// A task of a module descriptor: create_task_from_descriptor(word game_state+0x3C, the five words, layer 3).
inline uint32_t task_from_descriptor(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor) {
    const uint32_t d = own(descriptor);
    GuestFrame frame(ctx, 0x20);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::create_task_from_descriptor,
                                            load_u32(rdram, game_state + gs::default_parent), load_u32(rdram, d),
                                            load_u32(rdram, d + 4), load_u32(rdram, d + 8), load_u32(rdram, d + 12),
                                            load_u32(rdram, d + 16), uint32_t{3}));
}

// One particle of spawn_task_from_table_75c40: position, speeds, the float
// for +0x94, the seven colour bytes (+0xA8, +0xA9, +0xAA, +0xAC, +0xAD,
// +0xAE, +0xAB), the signed byte for +0x92, the float for +0xA4 and the
// bytes for +0x90 and +0x91.
struct Particle {
    Vec3 position;
    Vec3 speed;
    float f94;
    std::array<uint8_t, 7> bytes;
    int8_t fade;
    float size;
    uint8_t kind;
    uint8_t kind_2 = 0;
};
inline int32_t spawn_particle(uint8_t* rdram, zephr_context* ctx, const Particle& p) {
    GuestFrame frame(ctx, 0x50);
    const auto& b = p.bytes;
    return call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, p.position.x, p.position.y, p.position.z, p.speed.x,
                      p.speed.y, p.speed.z, p.f94, uint32_t{b[0]}, uint32_t{b[1]}, uint32_t{b[2]}, uint32_t{b[3]},
                      uint32_t{b[4]}, uint32_t{b[5]}, uint32_t{b[6]}, int32_t{p.fade}, p.size, uint32_t{p.kind},
                      uint32_t{p.kind_2});
}

// A section-17 child task: spawn_overlay17_child_task(position, speeds, +0xA0, +0xA2, +0xA4, kind, +0xAC, +0xA8).
struct Child {
    Vec3 position;
    Vec3 speed;
    uint16_t a0 = 0, a2 = 0, a4 = 0;
    uint8_t kind;
    uint8_t ac = 0;
    uint32_t a8 = 0;
};
inline uint32_t spawn_child(uint8_t* rdram, zephr_context* ctx, const Child& c) {
    GuestFrame frame(ctx, 0x38);
    return static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s17::spawn_overlay17_child_task_address),
                                            c.position.x, c.position.y, c.position.z, c.speed.x, c.speed.y, c.speed.z,
                                            uint32_t{c.a0}, uint32_t{c.a2}, uint32_t{c.a4}, uint32_t{c.kind},
                                            uint32_t{c.ac}, c.a8));
}
// A section-153 effect: spawn_effect_task_at(position, speeds, kind).
inline int32_t spawn_effect(uint8_t* rdram, zephr_context* ctx, const Vec3& at, const Vec3& speed, uint32_t kind_byte) {
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s153::spawn_effect_task_at_address), at.x, at.y, at.z, speed.x, speed.y,
                      speed.z, kind_byte);
}

// A double-precision step converted to single precision for the call.
inline float single(double value) { return static_cast<float>(value); }

}  // namespace velquora::scene35
