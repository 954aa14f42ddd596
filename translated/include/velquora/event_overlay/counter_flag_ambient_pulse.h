// Counter-flag ambient pulse (a step routine: no arguments, no result): with
// c the module's signed counter word and x = c / 30, while the flag word is
// non-zero red = x * 215 + 40 and green = x * -40 + 40, else red = x * -215 +
// 255 and green = x * 40; R and G are the low bytes of their truncations. R,
// G and G are stored as floats into the three module floats from `colours`,
// then set_event_ambient_color(R, G, G); then c + 1 is stored, and when it
// reaches 31 the flag toggles and the counter is set to 0. So the ambient
// runs from (40, 40, 40) to (255, 0, 0) over 31 calls rising and back over 31
// falling. A 24-byte frame with ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct CounterFlagAmbientPulseRow {
    uint32_t address;
    uint16_t section;
    uint32_t counter;  // module addresses
    uint32_t flag;
    uint32_t colours;  // red, green, blue floats
};

void counter_flag_ambient_pulse(uint8_t* rdram, zephr_context* ctx, const CounterFlagAmbientPulseRow& row);

}  // namespace velquora::event_overlay
