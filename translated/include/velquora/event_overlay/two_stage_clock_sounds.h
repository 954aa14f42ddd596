// Two sounds at two clock times with a module stage word between them: at
// stage 0 the first time starts the first sound and sets the stage to 1; at
// stage 1 the second time starts the second sound and gives N + 1; every
// other call (and any other stage) gives N, the handler's own state, so the
// two sounds never start in one call. The clock gate's frame: 24 bytes, ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ClockSound {
    uint32_t microseconds;
    uint32_t sound;
};

struct TwoStageClockSoundsRow {
    uint32_t address;
    uint16_t section;
    uint32_t stage_word;  // module address
    ClockSound first, second;
    int32_t n;
};

void two_stage_clock_sounds(uint8_t* rdram, zephr_context* ctx, const TwoStageClockSoundsRow& row);

}  // namespace velquora::event_overlay
