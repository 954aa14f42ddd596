// What the set pieces of scene module 38 share beyond the slot modules'
// common layer: the module's own addresses (its section slot plus the module
// offset), its BSS words, the objects of its tasks by index, the floats of its
// row tables, and the services it calls with the argument layouts the module
// passes (the pose action, the camera goals, the environment fade, the
// particles at rest and the walk-up object task).
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "velquora/event_overlay/families.h"
#include "velquora/scene_family/scene_support.h"
#include "velquora/section_038.h"

namespace velquora::scene38 {

using namespace velquora::scene_slot;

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

// A float widened for a step the game takes in double precision.
inline double wide(float value) { return static_cast<double>(value); }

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
// ---- services ----
inline void next(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}
// Object i's kind record (word +0x30) when the task has that many objects, else 0.
inline uint32_t counted_record(const uint8_t* rdram, uint32_t count, uint32_t i = 0) {
    return i < count ? scenery_record(rdram, object_array, i) : 0;
}
// resolve_bank_entry_address(task, the kind record's model slot +0x40, bank, entry).
inline void resolve_model(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t record, uint32_t bank,
                          uint32_t entry) {
    if (missing(record)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::resolve_bank_entry_address, task_address, record + kind::model_slot, bank, entry);
}
// Action 3 or 4 with its pose block: u16 +0x00, u32 +0x04, f32 +0x08 and u16 +0x0C (0 unless given).
inline void start_pose_action(uint8_t* rdram, zephr_context* ctx, uint32_t action, uint16_t a, uint32_t animation,
                              float speed, uint16_t d = 0) {
    start_action(rdram, ctx, action, pose_block(a, animation, speed, d));
}
inline uint32_t lerp_angle(uint8_t* rdram, zephr_context* ctx, uint32_t angle, uint32_t goal, float fraction) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s17::lerp_angle_shortest_address), angle, goal,
                                            fraction));
}

// set_camera_goal(module tag, number, owner, mode; kind, eye duration, eye, target duration, target, 0.0, fov target, -1, -1).
inline int32_t camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner,
                           uint32_t mode, uint32_t goal_kind, float eye_time, const Vec3& eye, float target_time,
                           const Vec3& target, float fov_target) {
    return request_camera(rdram, ctx, section, owner,
                          {tag, number, mode, goal_kind, eye_time, eye, target_time, target, 0.0f, fov_target});
}
// A goal taken at once (kind 1, durations 0.0).
inline int32_t camera_request(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner,
                              uint32_t mode, const Vec3& eye, const Vec3& target, float fov_target) {
    return camera_goal(rdram, ctx, tag, number, owner, mode, 1, 0.0f, eye, 0.0f, target, fov_target);
}
// The camera brought back behind the player: the approach to the view behind him at the given fraction; on
// arrival the camera is held there and action 1 gives the player back to normal control. True on arrival.
inline bool camera_back_to_player(uint8_t* rdram, zephr_context* ctx, uint32_t owner, float fraction, uint32_t tag,
                                  uint32_t number) {
    const BehindPlayer b = behind_player(rdram, ctx);
    if (camera_move(rdram, ctx, owner, b.eye, b.look(), fraction) != 0) return false;
    hold_camera(rdram, ctx, section, owner, tag, number);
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
// A particle of spawn_task_from_table_75c40 at rest: the position, +0x40 = 0.0,
// +0x44 = the word given, +0x48 and +0x94 = 0, the seven colour bytes (+0xA8,
// +0xA9, +0xAA, +0xAC, +0xAD, +0xAE, +0xAB), the s8 for +0x92, the size float
// (+0xA4) and the bytes +0x90 and +0x91.
inline void spawn_particle(uint8_t* rdram, zephr_context* ctx, const Vec3& at, uint32_t w44, const uint8_t (&bytes)[7],
                           int8_t fade, float size, uint8_t kind_byte, uint8_t kind_2 = 0) {
    scene_slot::spawn_particle(rdram, ctx,
                               Particle{at, {0.0f, std::bit_cast<float>(w44), 0.0f}, 0.0f,
                                        {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6]}, fade, size,
                                        kind_byte, kind_2});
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
    const uint32_t t = task_from_descriptor(rdram, ctx, section, load_u32(rdram, game_state + gs::spawn_parent), descriptor, 2);
    if (!missing(t)) {
        put_vec3(rdram, t + 0x90, {x, y, z});
        for (int i = 0; i < halves; ++i) store_u16(rdram, t + 0x9C + 2 * static_cast<uint32_t>(i), values[i]);
    }
    return_u32(ctx, t);
}

}  // namespace velquora::scene38
