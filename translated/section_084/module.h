// Section 84's module addresses as its hand-written handlers form them: the
// module's link address plus an offset (module_address relocates them to
// where the section is loaded when they are read or written).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace section84 {

inline constexpr uint16_t section = 84;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t m(uint32_t offset) { return base + offset; }
inline constexpr velquora::event_overlay::FloatSource at(uint32_t offset) { return {0.0f, m(offset)}; }
inline constexpr velquora::event_overlay::FloatSource constant(float value) { return {value, 0}; }

}  // namespace section84

#include "zephr/context.h"

namespace section84 {

// What the hand-written handlers of the scene, glide and cue machines share.
// The signed state of machine 0 of event track `track` (get_event_track).
int32_t track_state(uint8_t* rdram, zephr_context* ctx, uint32_t track);
// Whether keyed event timer (k1, k2) has run `seconds`; it is stopped then.
bool glide_ended(uint8_t* rdram, zephr_context* ctx, uint32_t k1, uint32_t k2, float seconds);
// The timer's elapsed microseconds (unsigned 64-bit, made a double by
// __ull_to_d_zephr) divided by the module double at `divisor`, rounded to
// single precision.
float timer_quotient(uint8_t* rdram, zephr_context* ctx, uint32_t k1, uint32_t k2, uint32_t divisor);
// A glide's move: `value` stored at `field` of the kind record of chain task
// `chain`, then the glide sound at that record (sound 0x678, loudness the
// module float at `loudness`, distance scale 1.0) while the actor's motion
// query answers non-zero for (motion, first), or else for (motion, second).
// A missing task or object takes no store and no sound.
struct GlideMove {
    uint32_t chain, field;
    uint32_t query, motion, first, second;
    uint32_t loudness;
};
void glide_move(uint8_t* rdram, zephr_context* ctx, const GlideMove& move, float value);
// The glide sound at a kind record's x, y, z.
void glide_sound(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t loudness);
// The track-3 object: created under the task of 0x8038D8CC, collected, bank
// 1082 entry 2, then its second kind record posed, tinted and pointed at
// the runtime's render data; 2.
void spawn_tinted_track3_object(uint8_t* rdram, zephr_context* ctx);

}  // namespace section84
