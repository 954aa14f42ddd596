// What hand-written event handlers use again and again: the words and
// floats of their module in the event slot by module offset, the keyed frame
// counters of section 60 (start, stop, frames since, the frames-reached test
// at 0x801C1088), section 285's sound, the float a frame count becomes and
// the byte a computed colour becomes. A section brings them in with
// `using namespace velquora::event_overlay::handler_scope` and names its own
// module words with the slot_* templates.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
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

// Module offset `offset` of section `Section` in the event slot (0x801E1BE0),
// where the section is loaded now, and its word and float.
template <uint16_t Section>
uint32_t slot_address(uint32_t offset) {
    return module_address(Section, 0x801E1BE0 + offset);
}
template <uint16_t Section>
float slot_float(const uint8_t* rdram, uint32_t offset) {
    return guest::load_f32(rdram, slot_address<Section>(offset));
}
template <uint16_t Section>
uint32_t slot_word(const uint8_t* rdram, uint32_t offset) {
    return guest::load_u32(rdram, slot_address<Section>(offset));
}
template <uint16_t Section>
void set_slot_word(uint8_t* rdram, uint32_t offset, uint32_t value) {
    guest::store_u32(rdram, slot_address<Section>(offset), value);
}

namespace handler_scope {
using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace globals = velquora::globals;
using eo::frames_reached;
using eo::frames_since;
using eo::frames_since_float;
using eo::machine_state;
using eo::play_event_sound;
using eo::start_frame_counter;
using eo::stop_frame_counter;
inline constexpr uint32_t base = 0x801E1BE0;
inline uint8_t to_byte(float value) { return eo::byte_conversion(value); }
}  // namespace handler_scope

}  // namespace velquora::event_overlay
