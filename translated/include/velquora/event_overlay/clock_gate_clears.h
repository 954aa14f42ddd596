// The clock gate that, in the call that passes, stores 0 into one to four
// module words in the order listed (counters and stage words that other
// machines read) before it returns N + 1; before that it only waits (N).
// The frame is the clock gate's: 24 bytes, ra at +0x14.
//
// Kept apart from the gated action list: its clock condition with set WORD 0
// actions makes the same stores, but in its 32-byte frame with ra at +0x1C.
// A member that clears one word makes what the clock gate's clear action
// makes.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ClockGateClearsRow {
    uint32_t address;
    uint16_t section;
    uint32_t microseconds;
    uint32_t words[4];  // module addresses, at the section's link address
    uint32_t word_count;
    int32_t n;
};

void clock_gate_clears(uint8_t* rdram, zephr_context* ctx, const ClockGateClearsRow& row);

}  // namespace velquora::event_overlay
