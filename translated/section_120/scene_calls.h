// What section 120's hand-written handlers share: the module's own words and
// floats where the section is loaded (by module offset) and the calls of the
// event handlers (velquora/event_overlay/handler_calls.h), the camera record,
// camera shots, motions, positional sounds and the placement of the anchor
// chain's kind records.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/handler_calls.h"
#include "velquora/event_overlay/ordered_gate_motion.h"

namespace velquora::section120 {

using namespace velquora::event_overlay::handler_scope;
inline constexpr uint16_t section = 120;
inline constexpr auto at = &eo::slot_address<section>;
inline constexpr auto module_float = &eo::slot_float<section>;

// The camera's kind record (the camera object's word +0x2C); 0 when missing.
inline uint32_t camera_record(const uint8_t* rdram) {
    const uint32_t camera = load_u32(rdram, globals::camera_holder);
    return missing(camera) ? 0 : load_u32(rdram, camera + 0x2C);
}
namespace camera {
inline constexpr uint32_t eye_x = 0x30, eye_y = 0x34, eye_z = 0x38;
inline constexpr uint32_t target_x = 0x3C, target_y = 0x40, target_z = 0x44;
}  // namespace camera

inline void shot_global_float(uint8_t* rdram, zephr_context* ctx, float value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_shot_global_float_address), value);
}
// A shot: the scalar, then the eye, then the target (x in f12, y in f14, z in a2).
struct Shot {
    float scalar;
    float eye[3], target[3];
};
inline void set_shot(uint8_t* rdram, zephr_context* ctx, const Shot& shot) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), shot.scalar);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), shot.eye[0], shot.eye[1], shot.eye[2]);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), shot.target[0], shot.target[1], shot.target[2]);
}

// post M (S; p1, p2; v) and timed M (S; p1, p2; v); the caller's frame holds sp+0x10.
inline void post(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t motion, uint32_t p1, uint32_t p2, float v) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), slot, motion, p1, p2, v);
}
inline void timed(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t motion, uint32_t p1, uint32_t p2, float v) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_timed_motion_address), slot, motion, p1, p2, v);
}
// play_positional_sound(x, y, z, id, w, d): w and d at sp+0x10 and sp+0x14.
inline void positional_sound(uint8_t* rdram, zephr_context* ctx, float x, float y, float z, uint32_t id, float w,
                             float d) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_positional_sound_address), x, y, z, id, w, d);
}

// Kn := position (x, y, z), yaw a: the chain is read afresh for every store,
// and a store whose link or object is missing is skipped.
using eo::place_chain_actor;
inline float kind_float(const uint8_t* rdram, uint32_t n, uint32_t offset) {
    const uint32_t record = eo::placement_record(rdram, n);
    return missing(record) ? 0.0f : load_f32(rdram, record + offset);
}

}  // namespace velquora::section120
