// The calls and module accesses that section 66's hand-written cast handlers
// share: a service through get_function, a motion post, the module's words
// and floats where it is loaded, chain actor k's placement fields (skipped
// while the record is missing) and the keyed event timers (4, b).
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "zephr/func.h"

namespace velquora::section66_cast {

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

inline constexpr uint16_t section = 66;

inline int32_t call(uint8_t* rdram, zephr_context* ctx, uint32_t routine) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(routine));
}
inline void call(uint8_t* rdram, zephr_context* ctx, uint32_t routine, uint32_t a0) {
    call_guest(rdram, ctx, LOOKUP_FUNC(routine), a0);
}
inline void post(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t motion, uint32_t p1, uint32_t p2, float speed,
                 bool timed = false) {
    eo::ActorCall c;
    c.kind = timed ? eo::ActorCall::Kind::timed_motion : eo::ActorCall::Kind::motion;
    c.slot = slot, c.motion = motion, c.p1 = p1, c.p2 = p2, c.speed = speed;
    eo::run_actor_call(rdram, ctx, c);
}
inline void play(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    call(rdram, ctx, eo::service_address(eo::Service::play_event_sound), sound);
}

inline uint32_t word(const uint8_t* rdram, uint32_t address) { return eo::module_u32(rdram, section, address); }
inline void set_word(uint8_t* rdram, uint32_t address, uint32_t value) {
    store_u32(rdram, eo::module_address(section, address), value);
}
inline float module_float(const uint8_t* rdram, uint32_t address) { return eo::module_f32(rdram, section, address); }

// One field of chain actor k's placement record, skipped while it is missing.
inline void store_field(uint8_t* rdram, uint32_t k, uint32_t offset, float value) {
    const uint32_t record = eo::chain_actor_record(rdram, k);
    if (!missing(record)) store_f32(rdram, record + offset, value);
}
inline void store_yaw(uint8_t* rdram, uint32_t k, uint16_t yaw) {
    const uint32_t record = eo::chain_actor_record(rdram, k);
    if (!missing(record)) store_u16(rdram, record + 0x12, yaw);
}

inline bool timer_reached(uint8_t* rdram, zephr_context* ctx, uint32_t key_b, float seconds) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, key_b,
                      std::bit_cast<uint32_t>(seconds)) != 0;
}
inline void start_timer(uint8_t* rdram, zephr_context* ctx, uint32_t key_b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, key_b);
}
inline void stop_timer(uint8_t* rdram, zephr_context* ctx, uint32_t key_b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, key_b);
}

}  // namespace velquora::section66_cast
