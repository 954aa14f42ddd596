// The light sweep step that event overlays keep as a module routine: the low
// byte of the module counter word, as a signed byte, becomes one direction
// component of light 0 (the other two 0, which set_event_light_direction
// stores as 1); the counter then grows by 4 and starts again at 16 once it
// reaches 112. Some modules first set light 0's colour.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct LightSweep {
    uint32_t counter;        // module address of the s32 counter
    uint32_t axis;           // 0 x, 1 y, 2 z
    bool sets_white_first;   // set_event_light_color(0, 255, 255, 255) before the direction
};

void light_sweep_step(uint8_t* rdram, zephr_context* ctx, uint16_t section, const LightSweep& sweep);

}  // namespace velquora::event_overlay
