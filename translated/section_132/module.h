// What section 132's hand-written handlers share: the module's words and
// floats where the section is loaded, the bodies of the actor task chain,
// the frame counters and the camera and sound services they call.
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace velquora::section132 {

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace globals = velquora::globals;

inline constexpr uint16_t section = 132;

// The guest address of module address `address` (at the link address) where
// the section is loaded.
inline uint32_t at(uint32_t address) { return eo::module_address(section, address); }
inline float module_float(const uint8_t* rdram, uint32_t address) { return load_f32(rdram, at(address)); }

// The walk phase of actor 1's walk and the call counter of its delayed post.
inline constexpr uint32_t step_word = 0x801E7144;

// The kind record of the level n body (n links below the actor-parent task,
// its first object's word +0x2C); 0 while a link or the object is missing.
inline uint32_t body(const uint8_t* rdram, uint32_t level) { return eo::placement_record(rdram, level); }

inline void place_body(uint8_t* rdram, uint32_t level, float x, float y, float z, uint16_t facing) {
    const uint32_t record = body(rdram, level);
    if (missing(record)) return;  // no body to place: the store is skipped
    store_f32(rdram, record + 4, x);
    store_f32(rdram, record + 8, y);
    store_f32(rdram, record + 0xC, z);
    store_u16(rdram, record + 0x12, facing);
}

inline uint32_t frames_since(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), key_a, key_b));
}
inline bool frames_reached(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b, uint32_t n) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), key_a, key_b, n) != 0;
}
inline void start_counter(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_frame_counter_address), key_a, key_b);
}
inline void stop_counter(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), key_a, key_b);
}
inline int32_t machine_state(uint8_t* rdram, zephr_context* ctx, uint32_t track, uint32_t machine = 0) {
    const uint32_t record =
        static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), track));
    return load_s32(rdram, record + 0xC + 24 * machine);
}
inline void post_motion(uint8_t* rdram, zephr_context* ctx, bool timed, uint32_t slot, uint32_t motion, uint32_t p1,
                        uint32_t p2, float f) {
    call_guest(rdram, ctx,
               LOOKUP_FUNC(timed ? s60::post_actor_timed_motion_address : s60::post_actor_motion_address), slot,
               motion, p1, p2, f);
}
// The footstep of a walk: sound 1661 at the level n body's position (none
// without the body), its loudness the module float at `loudness`, distance
// factor 1.0.
inline constexpr uint32_t footstep_sound = 1661;
inline void footstep(uint8_t* rdram, zephr_context* ctx, uint32_t level, uint32_t loudness) {
    eo::play_sound_at_actor(rdram, ctx, level - 1, footstep_sound, module_float(rdram, loudness));
}
// The footsteps of the level n body's walk: the footstep when its motion
// test finds `motion` at `first`, or else (asked only then) at `second`.
inline void footsteps(uint8_t* rdram, zephr_context* ctx, uint32_t level, uint32_t motion_is, uint32_t motion,
                      uint32_t first, uint32_t second, uint32_t loudness) {
    eo::play_footsteps(rdram, ctx, section, level - 1,
                       {motion_is, motion, first, second, footstep_sound, {0.0f, loudness}, 1.0f});
}

// The frames the hand-written handlers open: 24 bytes with ra at +0x14, or
// 32 with ra at +0x1C when a call takes words on the stack.
inline constexpr uint32_t stack_frame_size = 32, stack_frame_ra = 0x1C;

}  // namespace velquora::section132
