// The clock-gated fade with a colour transition: event_clock_reached_us(t) ==
// 0 gives SELF and nothing else (the scene flag byte is not asked);
// otherwise, in this order, 0 into the input-block half-word, the fade
// start_event_fade(the event task, r, g, b, duration, 0, mode), the row's
// colour-transition call, and NEXT. The call is start_color_transition or
// set_color_transition (a0..a3 the first colour's r, g, b, a, the stack words
// +0x10..+0x1C the second colour's, +0x20 the length) or
// clear_color_transition (no arguments); every result but the clock's is
// dropped. A 48-byte frame with ra at +0x2C when the call takes colours,
// else 40 with ra at +0x24.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct ClockFadeColorTransitionRow {
    enum class Transition : uint8_t { start, set, clear };
    uint32_t address;
    uint32_t microseconds;
    uint32_t color[3];
    uint32_t duration, mode;
    Transition transition;
    uint32_t from[4], to[4];
    uint32_t length;
    int32_t own, next;
};

inline constexpr uint32_t transition_frame_size = 48;
inline constexpr uint32_t transition_frame_ra = 0x2C;

void clock_fade_color_transition(uint8_t* rdram, zephr_context* ctx, const ClockFadeColorTransitionRow& row);

}  // namespace velquora::event_overlay
