// What the camera routines share: the camera record and the player's kind
// record as the game state points at them, the camera block's fields, and
// the trigonometry and square root called the way the game calls them.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/patch2.h"
#include "velquora/section_011/camera_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace velquora::section11::camera {

inline constexpr uint32_t gs = globals::game_state;

inline uint32_t kind_record(const uint8_t* rdram, uint32_t object) {
    return guest::missing(object) ? 0 : guest::load_u32(rdram, object + kernel::game_object::large_record);
}
inline uint32_t camera_record(const uint8_t* rdram) {
    return kind_record(rdram, guest::load_u32(rdram, gs + game_state::camera_object));
}
inline uint32_t player_record(const uint8_t* rdram) {
    return kind_record(rdram, guest::load_u32(rdram, gs + game_state::player_object));
}

// A signed 13-bit angle from any angle value: bit 12 set reads as -4096..-1.
inline int32_t wrap13s(int32_t d) { return (d & 0x1000) ? (d | ~0x1FFF) : (d & 0xFFF); }

struct Vec3 {
    float x, y, z;
};
inline Vec3 load_vec(const uint8_t* rdram, uint32_t address, uint32_t stride = 4) {
    return {guest::load_f32(rdram, address), guest::load_f32(rdram, address + stride),
            guest::load_f32(rdram, address + 2 * stride)};
}
inline void store_vec(uint8_t* rdram, uint32_t address, const Vec3& v, uint32_t stride = 4) {
    guest::store_f32(rdram, address, v.x);
    guest::store_f32(rdram, address + stride, v.y);
    guest::store_f32(rdram, address + 2 * stride, v.z);
}

inline float sin13(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest_f32(rdram, ctx, section_6::sin_13bit, angle);
}
inline float cos13(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest_f32(rdram, ctx, section_6::cos_13bit, angle);
}
// atan2_13bit(f12 = y, f14 = x)
inline int32_t atan2_13(uint8_t* rdram, zephr_context* ctx, float y, float x) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, section_6::atan2_13bit, y, x);
}
inline float sqrt_f32(uint8_t* rdram, zephr_context* ctx, float x) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest_f32(rdram, ctx, section_6::sqrtf, x);
}
inline float distance3(uint8_t* rdram, zephr_context* ctx, const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return sqrt_f32(rdram, ctx, dx * dx + dy * dy + dz * dz);
}
// Heading of the camera's eye-to-target vector.
inline int32_t view_heading_of(uint8_t* rdram, zephr_context* ctx, uint32_t camera) {
    const Vec3 e = load_vec(rdram, camera + record::eye), t = load_vec(rdram, camera + record::target);
    return atan2_13(rdram, ctx, t.z - e.z, t.x - e.x);
}

// A segment cast from a to b through one of the nearest-cast wrappers
// (f12, f14, a2 = a; a3, stack words = b); v0 as the cast answers.
inline int32_t cast_segment(uint8_t* rdram, zephr_context* ctx, zephr_func_t* caster, const Vec3& a, const Vec3& b) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, caster, a.x, a.y, a.z, b.x, b.y, b.z);
}
// raycast_any_hit_skip_surfaces_5(mode, a, b): 1 when the segment is blocked under the side mode.
inline int32_t cast_any_hit(uint8_t* rdram, zephr_context* ctx, uint32_t mode, const Vec3& a, const Vec3& b) {
    guest::GuestFrame frame(ctx, 0x20);
    return guest::call_guest(rdram, ctx, section_11::raycast_any_hit_skip_surfaces_5, mode, a.x, a.y, a.z, b.x, b.y,
                             b.z);
}
inline Vec3 cast_hit_point(const uint8_t* rdram) { return load_vec(rdram, gs + game_state::cast_hit_point); }
inline Vec3 cast_slide_delta(const uint8_t* rdram) { return load_vec(rdram, gs + game_state::cast_slide_delta); }

// set_camera_goal(tag, number, owner, mode, kind 1, eye speed, eye, target speed (both `speed`), target, fov speed
// 0.0, the camera's current fov, roll step and roll -1): an immediate placement request that leaves the roll
// alone; v0 as set_camera_goal answers.
inline int32_t request_immediate_placement(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number,
                                           uint32_t owner, uint32_t mode, const Vec3& eye, const Vec3& target,
                                           float speed = 0.0f) {
    const uint32_t camera = camera_record(rdram);
    const uint32_t fov = guest::missing(camera) ? 0 : guest::load_u32(rdram, camera + record::fov);
    auto word = [](float v) { return std::bit_cast<uint32_t>(v); };
    const uint32_t words[13] = {1, word(speed), word(eye.x), word(eye.y), word(eye.z), word(speed), word(target.x), word(target.y),
                                word(target.z), 0, fov, 0xFFFFFFFFu, 0xFFFFFFFFu};
    guest::GuestFrame frame(ctx, 0x48);
    for (uint32_t i = 0; i < 13; ++i) frame.set_stack_argument(rdram, 0x10 + 4 * i, words[i]);
    return guest::call_guest(rdram, ctx, section_11::set_camera_goal, tag, number, owner, mode);
}

// camera_update(&yaw, &pitch): the view's yaw and pitch from the port's camera patch.
inline void camera_update(uint8_t* rdram, zephr_context* ctx, uint32_t yaw_out, uint32_t pitch_out) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, patch2::camera_update, yaw_out, pitch_out);
}
inline int32_t camera_get_roll(uint8_t* rdram, zephr_context* ctx, uint32_t roll_out) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, patch2::camera_get_roll, roll_out);
}

// set_task_handler(task, handler)
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_6::set_task_handler, task, handler);
}
// The camera handlers keep the near and far planes of the camera record current.
inline void copy_planes(uint8_t* rdram, uint32_t camera) {
    if (guest::missing(camera)) return;
    guest::store_u32(rdram, camera + record::near_plane, guest::load_u32(rdram, globals::game_state + block::near_plane));
    guest::store_u32(rdram, camera + record::far_plane, guest::load_u32(rdram, globals::game_state + block::far_plane));
}
// A mode's marker: entry 1 of the task's object array; its 80-byte kind record sits on the camera target.
inline uint32_t marker_of(const uint8_t* rdram, uint32_t objects) {
    return guest::missing(objects) ? 0 : guest::load_u32(rdram, objects + 4);
}
inline void place_marker(uint8_t* rdram, uint32_t marker, uint32_t camera) {
    const uint32_t r = guest::missing(marker) ? 0 : guest::load_u32(rdram, marker + kernel::game_object::small_record);
    if (!guest::missing(r) && !guest::missing(camera)) guest::copy_guest_bytes(rdram, r + 0x04, camera + record::target, 12);
}

// A steady state's hand-off of the waiting request: a placement is settled by
// `settle(1)`, measured by `measure` where the mode keeps its own angles
// (null where it does not) and released; a timed move takes the task over
// through camera_goal_step_then(task, move, steady), and false says the
// state's frame ends there; any other request is dropped.
inline bool hand_off_camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t task, zephr_func_t* settle,
                                 zephr_func_t* measure, uint32_t move, uint32_t steady) {
    if (guest::load_u8(rdram, gs + block::goal_active) == 0) return true;
    guest::GuestFrame frame(ctx, 0x18);
    switch (guest::load_u8(rdram, gs + block::goal_kind)) {
    case 1:
        guest::call_guest(rdram, ctx, settle, 1);
        if (measure != nullptr) guest::call_guest(rdram, ctx, measure);
        guest::call_guest(rdram, ctx, section_11::release_camera_goal);
        return true;
    case 2: guest::call_guest(rdram, ctx, section_11::camera_goal_step_then, task, move, steady); return false;
    default:
        guest::store_u8(rdram, gs + block::goal_active, 0);
        guest::store_u8(rdram, gs + block::goal_kind, 0);
        return true;
    }
}

// What the two modes with a marker on the target and view angles of their
// own (mode 1, the free flight, and mode 4, the editor) name of themselves.
struct MarkerMode {
    uint32_t camera_descriptor, marker_descriptor;
    uint32_t roll;          // the mode's roll angle, cleared at the start
    uint32_t marker_scale;  // the word the marker's three scales take
    zephr_func_t* measure;  // measures the mode's angles from the view
    uint32_t move, steady;  // the handlers of its move state and its steady state
};

// A marker mode's start state: the camera and marker objects made, the task
// named the camera's owner in both words, the camera object stored and the
// marker hidden; goal entry 0 snapped to, the roll cleared, `mode_setup` (a
// mode's own calls, made in the start's call frame; may be null) and the
// task's bank entry; then the marker's scale and position, the planes, and
// the first request: a placement is measured and released, a timed move
// starts, anything else goes to the steady state.
inline void start_marker_mode(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects,
                              const MarkerMode& mode, void (*mode_setup)(uint8_t* rdram, zephr_context* ctx)) {
    {
        guest::GuestFrame frame(ctx, 0x18);
        guest::call_guest(rdram, ctx, section_6::create_object, task, mode.camera_descriptor);
        guest::call_guest(rdram, ctx, section_6::create_object, task, mode.marker_descriptor);
        guest::call_guest(rdram, ctx, section_6::collect_task_objects, task);
    }
    guest::store_u32(rdram, gs + 0x54, task);
    guest::store_u32(rdram, gs + 0xE4, task);
    guest::store_u32(rdram, gs + game_state::camera_object, guest::load_u32(rdram, task + kernel::game_task::first_object));
    const uint32_t marker = marker_of(rdram, objects);
    if (!guest::missing(marker)) guest::store_u8(rdram, marker + kernel::game_object::visible, 0);
    {
        guest::GuestFrame frame(ctx, 0x18);
        guest::call_guest(rdram, ctx, section_11::camera_snap_to_goal_entry, 0);
        guest::store_s16(rdram, mode.roll, 0);
        if (mode_setup != nullptr) mode_setup(rdram, ctx);
        guest::call_guest(rdram, ctx, section_11::set_indexed_object_bank_entry, task, 1, 202, 1);
    }
    const uint32_t camera = camera_record(rdram);
    const uint32_t r = guest::missing(marker) ? 0 : guest::load_u32(rdram, marker + kernel::game_object::small_record);
    if (!guest::missing(r)) {
        const uint32_t scale = guest::load_u32(rdram, mode.marker_scale);
        for (uint32_t o : {0x20u, 0x1Cu, 0x18u}) guest::store_u32(rdram, r + o, scale);
    }
    if (guest::missing(camera)) return;
    place_marker(rdram, marker, camera);
    copy_planes(rdram, camera);
    guest::GuestFrame frame(ctx, 0x18);
    switch (guest::load_u8(rdram, globals::game_state + block::goal_kind)) {
    case 1:
        guest::call_guest(rdram, ctx, mode.measure);
        guest::call_guest(rdram, ctx, section_11::release_camera_goal);
        guest::call_guest(rdram, ctx, section_6::set_task_handler, task, mode.steady);
        break;
    case 2: guest::call_guest(rdram, ctx, section_11::camera_goal_step_then, task, mode.move, mode.steady); break;
    default: guest::call_guest(rdram, ctx, section_6::set_task_handler, task, mode.steady); break;
    }
}

// A marker mode's move state: the timed move steps; once it arrives the
// angles are measured and the move closed, the task handed back to the
// steady state.
inline void step_marker_mode_move(uint8_t* rdram, zephr_context* ctx, uint32_t task, const MarkerMode& mode) {
    guest::GuestFrame frame(ctx, 0x18);
    if (guest::call_guest(rdram, ctx, section_11::camera_goal_step) != 0) return;
    guest::call_guest(rdram, ctx, mode.measure);
    guest::call_guest(rdram, ctx, section_11::finish_camera_goal_move, task, mode.steady);
}

// A marker mode's steady state takes the waiting request: a placement is
// settled by `settle(1)`, then measured.
inline bool hand_off_marker_mode_goal(uint8_t* rdram, zephr_context* ctx, uint32_t task, zephr_func_t* settle,
                                      const MarkerMode& mode) {
    return hand_off_camera_goal(rdram, ctx, task, settle, mode.measure, mode.move, mode.steady);
}

}  // namespace velquora::section11::camera
