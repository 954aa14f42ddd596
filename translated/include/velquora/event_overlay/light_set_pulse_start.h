// Light set with a pulse start: the light-set step (count, per light its
// colour then direction, the ambient colour), then a pulse's start values in
// two module words (direction 1, step count 0); N. A 24-byte frame.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct LightSetPulseStartRow {
    uint32_t address;
    LightSetRow lights;
    uint16_t section;
    uint32_t direction_word;  // module address: takes 1
    uint32_t step_word;       // module address: takes 0
};

void light_set_pulse_start(uint8_t* rdram, zephr_context* ctx, const LightSetPulseStartRow& row);

}  // namespace velquora::event_overlay
