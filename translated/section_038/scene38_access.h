// What the set pieces of scene module 38 share: the module's own addresses
// (its section slot plus the module offset), its BSS words, the game_state,
// task and kind-record fields they use, and the services they call with the
// argument layouts the module passes (flags, the overlay-14 action request
// and its parameter blocks, the camera requests and approaches, the bank
// entries and models, the game-mode request, the task creators).
#pragma once

#include <cstdint>
#include <utility>

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/scene_family/scene_slot.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_038.h"

namespace velquora::scene38 {

using namespace velquora::guest;
using namespace velquora::scene_slot;

namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace kernel = velquora::kernel;

inline constexpr uint16_t section = 38;
// The module's image ends at 0x8025DDA0 (its stated size 0x1D4B0); its
// relocation records stay in the ROM image: every module address is formed
// here from the section's slot.

// A handler, datum or BSS word of the module at its link address, where the code finds it now.
inline uint32_t here(uint32_t link) { return own(section, link); }
inline float module_f32(const uint8_t* rdram, uint32_t link) { return load_f32(rdram, here(link)); }
inline double module_f64(const uint8_t* rdram, uint32_t link) { return load_f64(rdram, here(link)); }

// BSS words (past the image, zero at load), by owner.
namespace bss {
inline constexpr uint32_t platform = 0x8025DDA0;  // three words: 0x8025DDA0, +4, +8
inline constexpr uint32_t walkup_r1 = 0x8025DDB0;
inline constexpr uint32_t walkup_r2 = 0x8025DDC0;
inline constexpr uint32_t walkup_r3 = 0x8025DDD0;
inline constexpr uint32_t encounter(uint32_t n) { return 0x8025DDE0 + 0x10 * n; }  // E1..E4 as n = 0..3
inline constexpr uint32_t closing = 0x8025DE20;
inline constexpr uint32_t handover = 0x8025DE24;
}  // namespace bss

namespace gs {
inline constexpr uint32_t scene_id = 0x04;       // u16
inline constexpr uint32_t scene_extra = 0x06;    // u16
inline constexpr uint32_t return_yaw = 0x32;     // u16
inline constexpr uint32_t spawn_parent = 0x3C;   // word
inline constexpr uint32_t collidable_parent = 0x50;
inline constexpr uint32_t player_task = 0xDC;
inline constexpr uint32_t player_object = 0xE0;
inline constexpr uint32_t camera_object = 0xE8;
inline constexpr uint32_t return_point = 0x198;  // three floats
inline constexpr uint32_t fight_mode = 0x3A0;    // u8
inline constexpr uint32_t awaited_flag = 0x3A4;  // u16
inline constexpr uint32_t mode_byte = 0x3A6;     // u8
inline constexpr uint32_t colours = 0xF20;       // 15 bytes, then +0xF32..+0xF35
inline constexpr uint32_t object_colour = 0xF32;
inline constexpr uint32_t environment = 0x29C;   // two floats
}  // namespace gs

// Work-area fields that several set pieces use.
namespace work {
inline constexpr uint32_t counter = 0x3C;  // u16
inline constexpr uint32_t collision_data = 0x74;
inline constexpr uint32_t collidable = 0x800;  // bit of the work flags +0x2C
}  // namespace work

inline constexpr uint32_t model = 0x40;
inline constexpr uint32_t object_array_address = kernel::task_globals::task_object_array;  // kind record: the model address (slot selector 0)

// A float widened for a step the game takes in double precision.
inline double wide(float value) { return static_cast<double>(value); }

struct Vec3 {
    float x, y, z;
};

// The player's and the camera's kind records (game_state +0xE0 and +0xE8, each its object's word +0x2C).
inline uint32_t player_record(const uint8_t* rdram) {
    const uint32_t o = load_u32(rdram, game_state + gs::player_object);
    return missing(o) ? 0 : load_u32(rdram, o + kernel::game_object::large_record);
}
inline uint32_t camera_record(const uint8_t* rdram) {
    const uint32_t o = load_u32(rdram, game_state + gs::camera_object);
    return missing(o) ? 0 : load_u32(rdram, o + kernel::game_object::large_record);
}
inline Vec3 vec3_at(const uint8_t* rdram, uint32_t address) {
    return {load_f32(rdram, address), load_f32(rdram, address + 4), load_f32(rdram, address + 8)};
}
// The player's position; (0, 0, 0) without a player object.
inline Vec3 player_at(const uint8_t* rdram) {
    const uint32_t p = player_record(rdram);
    return missing(p) ? Vec3{} : vec3_at(rdram, p + kind::x);
}
inline void put_vec3(uint8_t* rdram, uint32_t address, const Vec3& v) {
    store_f32(rdram, address, v.x);
    store_f32(rdram, address + 4, v.y);
    store_f32(rdram, address + 8, v.z);
}
// The kind record (word +0x30) of the task's first object in the array its
// handler was given (read the array word before any call: calls reuse the
// argument registers); 0 when the task has no object, whose slot would name another task's.
inline bool has_object(const uint8_t* rdram, uint32_t task_address) {
    return !missing(load_u32(rdram, task_address + kernel::game_task::first_object));
}
inline uint32_t own_record(const uint8_t* rdram, uint32_t task_address, uint32_t objects) {
    return has_object(rdram, task_address) ? scenery_record(rdram, objects, 0) : 0;
}
// The number of the task's objects (its object list), so that an index past them names none.
inline uint32_t object_count(const uint8_t* rdram, uint32_t task_address) {
    uint32_t n = 0;
    for (uint32_t o = load_u32(rdram, task_address + kernel::game_task::first_object); !missing(o) && n < 0x400;
         o = load_u32(rdram, o + kernel::game_object::task_next))
        ++n;
    return n;
}
// Kind record (word +0x30) of the task's object i in the array, or 0 past the task's objects.
inline uint32_t object_record(const uint8_t* rdram, uint32_t task_address, uint32_t objects, uint32_t i) {
    return i < object_count(rdram, task_address) ? scenery_record(rdram, objects, i) : 0;
}
// The visible byte of the task's object i; skipped past the task's objects.
inline void set_shown(uint8_t* rdram, uint32_t task_address, uint32_t objects, uint32_t i, uint8_t visible) {
    if (i < object_count(rdram, task_address)) store_u8(rdram, object(rdram, objects, i) + object_visible, visible);
}
inline bool is_shown(const uint8_t* rdram, uint32_t task_address, uint32_t objects, uint32_t i) {
    return i < object_count(rdram, task_address) && load_u8(rdram, object(rdram, objects, i) + object_visible) != 0;
}
// A float of a row: its constant, or the module float it names (read at every call).
inline float value_of(const uint8_t* rdram, const event_overlay::FloatSource& s) {
    return s.module_word == 0 ? s.constant : load_f32(rdram, here(s.module_word));
}
// A u16 frame counter: stores old + 1 and gives the old value.
inline uint32_t tick(uint8_t* rdram, uint32_t task_address, uint32_t offset = work::counter) {
    const uint16_t old = load_u16(rdram, task_address + offset);
    store_u16(rdram, task_address + offset, static_cast<uint16_t>(old + 1));
    return old;
}

// ---- services ----
inline void next(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}
inline void flag_set(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_set, flag & 0xFFFF);
}
inline void flag_clear(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_clear, flag & 0xFFFF);
}
inline float sin13(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
}
inline float cos13(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::cos_13bit, angle);
}
inline uint32_t fight_mode(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_game_state_byte_3a0)) & 0xFF;
}
// An object of the module: the section-11 descriptor copied to the stack
// with the sort key replaced, created on the task; the task's objects are
// then collected. Gives their count: the object array holds other tasks'
// objects beyond it, so an index at or past the count names none of this task's.
inline uint32_t create_keyed_object(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t sort_key) {
    GuestFrame frame(ctx, 0x30);
    const uint32_t d = static_cast<uint32_t>(frame.at(0x18));
    copy_guest_bytes(rdram, d, scenery_descriptor, 16);
    store_u32(rdram, d + 4, sort_key);
    call_guest(rdram, ctx, s6::create_object, task_address, d);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task_address));
}
// Object i's kind record (word +0x30) when the task has that many objects, else 0.
inline uint32_t counted_record(const uint8_t* rdram, uint32_t count, uint32_t i = 0) {
    return i < count ? scenery_record(rdram, object_array_address, i) : 0;
}
inline uint32_t bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t bank, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_bank_entry_address, bank, entry));
}
// resolve_bank_entry_address(task, the kind record's model slot +0x40, bank, entry).
inline void resolve_model(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t record, uint32_t bank,
                          uint32_t entry) {
    if (missing(record)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::resolve_bank_entry_address, task_address, record + model, bank, entry);
}
// create_task(parent, the module's task descriptor): a child task or 0.
inline uint32_t create_child(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t descriptor) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, here(descriptor)));
}
inline void rumble(uint8_t* rdram, zephr_context* ctx, uint32_t channel, uint32_t a1, uint32_t a2) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_controller_rumble, channel, a1, a2);
}
// set_indexed_object_model_address(task, bank, entry, object, slot 0).
inline void set_model(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t bank, uint32_t entry,
                      uint32_t object_index = 0) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_model_address, task_address, bank, entry, object_index, uint32_t{0});
}
// The kind record's colour 2 from game_state +0xF32..+0xF35 as they stand now.
inline void copy_object_colour(uint8_t* rdram, uint32_t record) {
    if (!missing(record)) copy_guest_bytes(rdram, record + kind::colour_2, game_state + gs::object_colour, 4);
}

// The overlay-14 action request: mode 2, then state 1.
inline void request_actions(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_half_190_address), uint32_t{2});
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_half_18e_address), uint32_t{1});
}
inline bool actions_ready(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::overlay14_action_ready_address)) != 0;
}
inline bool action_running(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::get_overlay14_action_id_address)) != 0;
}
// An action's 32-byte parameter block on the guest stack, zero-filled; `fill` writes the fields the action names.
template <typename Fill>
inline void start_action(uint8_t* rdram, zephr_context* ctx, uint32_t action, Fill fill) {
    GuestFrame frame(ctx, 0x40);
    const uint32_t block = static_cast<uint32_t>(frame.at(0x18));
    fill_guest_bytes(rdram, block, 0, 32);
    fill(block);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_overlay14_action_address), action, block);
}
inline void start_action_without_block(uint8_t* rdram, zephr_context* ctx, uint32_t action) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_overlay14_action_address), action, uint32_t{0});
}
// The pose block of actions 3 and 4: u16 +0x00, u32 +0x04, f32 +0x08 and, when given, u16 +0x0C.
inline void start_pose_action(uint8_t* rdram, zephr_context* ctx, uint32_t action, uint16_t a, uint32_t animation,
                              float speed, uint16_t d = 0) {
    start_action(rdram, ctx, action, [&](uint32_t b) {
        store_u16(rdram, b, a);
        store_u32(rdram, b + 0x04, animation);
        store_f32(rdram, b + 0x08, speed);
        store_u16(rdram, b + 0x0C, d);
    });
}
inline bool player_within(uint8_t* rdram, zephr_context* ctx, float x, float z, float radius) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::player_within_xz_radius_address), x, z, radius) != 0;
}
inline uint32_t lerp_angle(uint8_t* rdram, zephr_context* ctx, uint32_t angle, uint32_t goal, float fraction) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s17::lerp_angle_shortest_address), angle, goal,
                                            fraction));
}

// camera_move_toward_goal(owner, eye, target, fraction, q): 1 while the camera still moves.
inline int32_t camera_approach(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const Vec3& eye, const Vec3& target,
                               float fraction, float q) {
    GuestFrame frame(ctx, 0x30);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_move_toward_goal_address), owner, eye.x, eye.y, eye.z,
                      target.x, target.y, target.z, fraction, q);
}
// set_camera_goal(module tag, number, owner, mode; kind, eye duration, eye, target duration, target, 0.0, fov target, -1, -1).
inline int32_t camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner,
                           uint32_t mode, uint32_t goal_kind, float eye_time, const Vec3& eye, float target_time,
                           const Vec3& target, float fov_target) {
    GuestFrame frame(ctx, 0x48);
    return call_guest(rdram, ctx, s11::set_camera_goal, here(tag), number, owner, mode, goal_kind, eye_time, eye.x, eye.y,
                      eye.z, target_time, target.x, target.y, target.z, 0.0f, fov_target, int32_t{-1}, int32_t{-1});
}
// A goal taken at once (kind 1, durations 0.0).
inline int32_t camera_request(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner,
                              uint32_t mode, const Vec3& eye, const Vec3& target, float fov_target) {
    return camera_goal(rdram, ctx, tag, number, owner, mode, 1, 0.0f, eye, 0.0f, target, fov_target);
}
// The camera held where it stands: a mode-2 request with its current eye and target.
inline void camera_hold(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner) {
    const uint32_t c = camera_record(rdram);
    const Vec3 eye = missing(c) ? Vec3{} : vec3_at(rdram, c + 0x30);
    const Vec3 target = missing(c) ? Vec3{} : vec3_at(rdram, c + 0x3C);
    camera_request(rdram, ctx, tag, number, owner, 2, eye, target, 35.0f);
}
// The camera brought back behind the player: the approach to the eye 40 behind
// and 20 above the player (double precision) looking at 17 above, at the
// given fraction; on arrival the camera is held there and action 1 gives the
// player back to normal control. True on arrival.
inline bool camera_back_to_player(uint8_t* rdram, zephr_context* ctx, uint32_t owner, float fraction, uint32_t tag,
                                  uint32_t number) {
    const uint32_t p = player_record(rdram);
    const Vec3 at = missing(p) ? Vec3{} : vec3_at(rdram, p + kind::x);
    const uint32_t yaw = missing(p) ? 0 : load_u16(rdram, p + kind::yaw);
    const double s = sin13(rdram, ctx, yaw);
    const double c = cos13(rdram, ctx, yaw);
    const Vec3 eye{static_cast<float>(wide(at.x) - 40.0 * s), at.y + 20.0f, static_cast<float>(wide(at.z) - 40.0 * c)};
    if (camera_approach(rdram, ctx, owner, eye, {at.x, at.y + 17.0f, at.z}, fraction, 35.0f) != 0) return false;
    camera_hold(rdram, ctx, tag, number, owner);
    start_action_without_block(rdram, ctx, 1);
    return true;
}
// fade_environment_colors(the 19 byte targets, the two float targets, the byte step, the float step): 1 when all arrived.
template <size_t... I>
inline int32_t fade_environment_unpacked(uint8_t* rdram, zephr_context* ctx, const int32_t (&bytes)[19], float f1, float f2,
                                         uint32_t step, float float_step, std::index_sequence<I...>) {
    GuestFrame frame(ctx, 0x60);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::fade_environment_colors_address), bytes[I]..., f1, f2, step, float_step);
}
inline int32_t fade_environment(uint8_t* rdram, zephr_context* ctx, const int32_t (&bytes)[19], float f1, float f2,
                                uint32_t step, float float_step) {
    return fade_environment_unpacked(rdram, ctx, bytes, f1, f2, step, float_step, std::make_index_sequence<19>{});
}
// func_8012FE50_50F560(mode, scene, b3, b4, b5): the game-mode request; its result is not read.
inline void request_mode(uint8_t* rdram, zephr_context* ctx, uint32_t mode, uint32_t scene, uint32_t b3, uint32_t b4,
                         uint32_t b5) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::request_game_mode, mode, scene & 0xFFFF, b3, b4, b5);
}
// create_task_from_descriptor(parent, the module descriptor's five words, layer).
inline uint32_t task_from_descriptor(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t descriptor,
                                     uint32_t layer) {
    const uint32_t d = here(descriptor);
    GuestFrame frame(ctx, 0x28);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::create_task_from_descriptor, parent, load_u32(rdram, d),
                                            load_u32(rdram, d + 4), load_u32(rdram, d + 8), load_u32(rdram, d + 12),
                                            load_u32(rdram, d + 16), layer));
}

// A particle of spawn_task_from_table_75c40 at rest: the position, +0x40 = 0.0,
// +0x44 = the word given, +0x48 and +0x94 = 0, the seven colour bytes (+0xA8,
// +0xA9, +0xAA, +0xAC, +0xAD, +0xAE, +0xAB), the s8 for +0x92, the size float
// (+0xA4) and the bytes +0x90 and +0x91.
inline void spawn_particle(uint8_t* rdram, zephr_context* ctx, const Vec3& at, uint32_t w44, const uint8_t (&bytes)[7],
                           int8_t fade, float size, uint8_t kind_byte, uint8_t kind_2 = 0) {
    GuestFrame frame(ctx, 0x50);
    call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, at.x, at.y, at.z, 0.0f, w44, uint32_t{0}, uint32_t{0},
               uint32_t{bytes[0]}, uint32_t{bytes[1]}, uint32_t{bytes[2]}, uint32_t{bytes[3]}, uint32_t{bytes[4]},
               uint32_t{bytes[5]}, uint32_t{bytes[6]}, int32_t{fade}, size, uint32_t{kind_byte}, uint32_t{kind_2});
}
// A walk-up object task from the module descriptor under game_state +0x3C
// (layer 2): x, y, z in f12, f14 and a2, then `halves` half-words from a3 on
// stored from +0x9C. The task, or 0 (then nothing is stored).
inline void spawn_walkup(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor, int halves) {
    const float x = arg_f32(ctx, 0);
    const float y = arg_f32(ctx, 1);
    const float z = arg_word_f32(rdram, ctx, 2);
    uint16_t values[5] = {};
    for (int i = 0; i < halves; ++i) values[i] = static_cast<uint16_t>(arg_word(rdram, ctx, 3 + i));
    const uint32_t t = task_from_descriptor(rdram, ctx, load_u32(rdram, game_state + gs::spawn_parent), descriptor, 2);
    if (!missing(t)) {
        put_vec3(rdram, t + 0x90, {x, y, z});
        for (int i = 0; i < halves; ++i) store_u16(rdram, t + 0x9C + 2 * static_cast<uint32_t>(i), values[i]);
    }
    return_u32(ctx, t);
}

}  // namespace velquora::scene38
