// The light calls in the handler's own order: set_event_light_count(n),
// set_event_light_color(i, r, g, b), set_event_light_direction(i, x, y, z)
// and set_event_ambient_color(r, g, b), every argument an integer in a0 to
// a3, then N. A clocked form tests the event clock first: short of its time
// it calls nothing else and gives N, else it makes the calls and gives N + 1.
// A 24-byte frame with ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct LightCall {
    enum class Kind : uint8_t { count, color, direction, ambient };
    Kind kind;
    int32_t args[4];  // as passed: count n; colour i r g b; direction i x y z; ambient r g b
};

inline constexpr uint32_t max_light_calls = 16;

struct OrderedLightCallsRow {
    uint32_t address;
    bool clocked;
    uint32_t microseconds;
    LightCall calls[max_light_calls];
    uint32_t call_count;
    int32_t n;
};

void ordered_light_calls(uint8_t* rdram, zephr_context* ctx, const OrderedLightCallsRow& row);

}  // namespace velquora::event_overlay
