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
// Keyed event timer (k1, k2)'s elapsed microseconds as a double, made by
// __ull_to_d_zephr from the unsigned 64-bit count.
double timer_elapsed_us(uint8_t* rdram, zephr_context* ctx, uint32_t k1, uint32_t k2);
// Whether the actor's motion query (event_actorNN_motion_is) answers
// non-zero for (motion, first), or else for (motion, second).
bool motion_at_either(uint8_t* rdram, zephr_context* ctx, uint32_t query, uint32_t motion, uint32_t first,
                      uint32_t second);
// play_positional_sound at the x, y, z of a kind record: sound 0x678,
// loudness the module float at `loudness`, distance scale 1.0.
void glide_sound(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t loudness);
// The track-3 object: created under the task of 0x8038D8CC, collected, bank
// 1082 entry 2, then its second kind record posed, tinted and pointed at
// the runtime's render data; 2.
void spawn_tinted_track3_object(uint8_t* rdram, zephr_context* ctx);

}  // namespace section84
