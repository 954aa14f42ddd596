// Calls that hand-written event handlers make by address again and again:
// the keyed frame counters of section 60 (start, stop, frames since, the
// frames-reached test at 0x801C1088), section 285's sound, and the float a
// frame count becomes.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace velquora::event_overlay {

inline bool frames_reached(uint8_t* rdram, zephr_context* ctx, uint32_t a, uint32_t b, uint32_t frames) {
    return guest::call_guest(rdram, ctx, LOOKUP_FUNC(section_60::event_frame_counter_reached_address), a, b, frames) != 0;
}
inline uint32_t frames_since(uint8_t* rdram, zephr_context* ctx, uint32_t a, uint32_t b) {
    return static_cast<uint32_t>(guest::call_guest(rdram, ctx, LOOKUP_FUNC(section_60::event_frames_since_address), a, b));
}
inline void start_frame_counter(uint8_t* rdram, zephr_context* ctx, uint32_t a, uint32_t b) {
    guest::call_guest(rdram, ctx, LOOKUP_FUNC(section_60::start_event_frame_counter_address), a, b);
}
inline void stop_frame_counter(uint8_t* rdram, zephr_context* ctx, uint32_t a, uint32_t b) {
    guest::call_guest(rdram, ctx, LOOKUP_FUNC(section_60::stop_event_frame_counter_address), a, b);
}
inline void play_event_sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    guest::call_guest(rdram, ctx, LOOKUP_FUNC(section_285::play_event_sound_address), id);
}
// The frames since a counter's start as the float the handlers compute with.
inline float frames_since_float(uint8_t* rdram, zephr_context* ctx, uint32_t a, uint32_t b) {
    return unsigned_to_float(frames_since(rdram, ctx, a, b));
}

}  // namespace velquora::event_overlay
