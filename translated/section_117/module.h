// What section 117's hand-written handlers share: the module's words and
// floats where the section is loaded and the camera shot (scalar, eye,
// target).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace velquora::section117 {

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

inline constexpr uint16_t section = 117;
inline constexpr uint32_t base = 0x801E1BE0;

// The guest address of module offset `offset` where the section is loaded.
inline uint32_t at(uint32_t offset) { return eo::module_address(section, base + offset); }
inline float module_float(const uint8_t* rdram, uint32_t offset) { return load_f32(rdram, at(offset)); }

// A float of a shot: a constant, or the module float at an offset.
struct ShotValue {
    float constant;
    uint32_t offset;  // 0: the constant
    float read(const uint8_t* rdram) const { return offset != 0 ? module_float(rdram, offset) : constant; }
};
inline constexpr ShotValue m(uint32_t offset) { return {0.0f, offset}; }
inline constexpr ShotValue c(float constant) { return {constant, 0}; }

// set_camera_scalar, set_camera_eye (x in f12, y in f14, z in a2), then the target.
struct Shot {
    ShotValue scalar;
    ShotValue eye[3], target[3];
};
inline void set_shot(uint8_t* rdram, zephr_context* ctx, const Shot& shot) {
    namespace s285 = velquora::section_285;
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), shot.scalar.read(rdram));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), shot.eye[0].read(rdram), shot.eye[1].read(rdram),
               shot.eye[2].read(rdram));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), shot.target[0].read(rdram),
               shot.target[1].read(rdram), shot.target[2].read(rdram));
}

// The frame of the handlers that pass four stack words (the trailing
// effects, actor 15's start): the words at +0x10, ra at +0x24.
inline constexpr uint32_t effects_frame_size = 40, effects_frame_ra = 0x24;

// The actor handlers' calls: a routine with no arguments, a motion or timed
// motion posted to a slot, a sound, a module word, and frame counter (4, b).
inline int32_t call(uint8_t* rdram, zephr_context* ctx, uint32_t routine) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(routine));
}
inline void post(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t motion, uint32_t p1, uint32_t p2, float speed,
                 bool timed) {
    eo::ActorCall a;
    a.kind = timed ? eo::ActorCall::Kind::timed_motion : eo::ActorCall::Kind::motion;
    a.slot = slot, a.motion = motion, a.p1 = p1, a.p2 = p2, a.speed = speed;
    eo::run_actor_call(rdram, ctx, a);
}
inline void play(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_285::play_event_sound_address), sound);
}
inline uint32_t word(const uint8_t* rdram, uint32_t offset) { return load_u32(rdram, at(offset)); }
inline void set_word(uint8_t* rdram, uint32_t offset, uint32_t value) { store_u32(rdram, at(offset), value); }
inline void start_counter(uint8_t* rdram, zephr_context* ctx, uint32_t b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::start_event_frame_counter_address), 4u, b);
}
inline void stop_counter(uint8_t* rdram, zephr_context* ctx, uint32_t b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::stop_event_frame_counter_address), 4u, b);
}
inline bool counter_reached(uint8_t* rdram, zephr_context* ctx, uint32_t b, uint32_t frames) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::event_frame_counter_reached_address), 4u, b, frames) != 0;
}
inline uint32_t frames_since(uint8_t* rdram, zephr_context* ctx, uint32_t b) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::event_frames_since_address), 4u, b));
}

}  // namespace velquora::section117
