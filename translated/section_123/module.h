// What section 123's hand-written handlers share: the module's own words and
// floats where the section is loaded (by module offset) and the calls of the
// event handlers (velquora/event_overlay/handler_calls.h): track states,
// sounds and the light colour call.
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/event_overlay/handler_calls.h"
#include "velquora/event_overlay/routine_frame.h"

namespace velquora::section123 {

using namespace velquora::event_overlay::handler_scope;
inline constexpr uint16_t section = 123;
inline constexpr auto at = &eo::slot_address<section>;
inline constexpr auto module_float = &eo::slot_float<section>;
inline int32_t module_s32(const uint8_t* rdram, uint32_t offset) {
    return static_cast<int32_t>(eo::slot_word<section>(rdram, offset));
}

inline void light_color(uint8_t* rdram, zephr_context* ctx, uint32_t light, uint32_t r, uint32_t g, uint32_t b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_color_address), light, r, g, b);
}
inline uint32_t float_bits(float value) { return std::bit_cast<uint32_t>(value); }

using RoutineFrame = eo::RoutineFrame;

// The module routines that several handlers call.
inline constexpr uint32_t pulse_reset = 0x801E292C;
inline constexpr uint32_t colour_pulse_step = 0x801E2980;
inline constexpr uint32_t scale_pulse_step = 0x801E4BCC;
inline constexpr uint32_t spin_step = 0x801E51C0;  // the other share's turn of element 6

}  // namespace velquora::section123
