// The clock gate that starts one or two sounds (play_event_sound, in order)
// and then stores 0 into up to two module words (stage words of other sound
// cues) in the call that passes, before it returns N + 1; before that it
// only waits (N). The frame is the clock gate's: 24 bytes, ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ClockSoundGateRow {
    uint32_t address;
    uint16_t section;
    uint32_t microseconds;
    uint32_t sounds[2];
    uint32_t sound_count;  // 1 or 2
    uint32_t words[2];     // module addresses, at the section's link address
    uint32_t word_count;   // 0 to 2
    int32_t n;
};

void clock_sound_gate(uint8_t* rdram, zephr_context* ctx, const ClockSoundGateRow& row);

}  // namespace velquora::event_overlay
