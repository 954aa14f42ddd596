// The grey pulse step that event overlays keep as a module routine: one
// event object's red, green and blue bytes (kind record +0x48..+0x4A) from
// the module step word s and phase word: s / 30 as a float x, the level
// 127 + 128 x while the phase is 0 and 255 - 128 x while it is 1, truncated.
// The step then grows by 1 and, past 30 (unsigned), starts again at 0 with
// the phase toggled. An entry without an object is skipped.
#pragma once

#include <cstdint>

namespace velquora::event_overlay {

struct GreyPulse {
    uint32_t step;    // module address of the u32 step word
    uint32_t phase;   // module address of the phase word (0 or 1)
    uint32_t object;  // k of the event object array
};

// One step; gives the level as a byte.
uint8_t grey_pulse_step(uint8_t* rdram, uint16_t section, const GreyPulse& pulse);

}  // namespace velquora::event_overlay
