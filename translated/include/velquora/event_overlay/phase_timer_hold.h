// The hold on a keyed event timer behind a module phase word W: while W is
// 0 the handler starts the timer (start_event_timer(k1, k2), untested in
// that call), sets W to 1 and returns its own state; while W is 1 it asks
// event_timer_reached_seconds(k1, k2, seconds) and, once that answers
// non-zero, plays the row's sound if it has one, stops the timer and returns
// the next state (W stays 1); any other W returns the own state and does
// nothing. A 24-byte frame with ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct PhaseTimerHoldRow {
    uint32_t address;
    uint16_t section;
    uint32_t word;        // module address of W
    uint32_t key_a, key_b;
    float seconds;
    bool sounds;
    uint32_t sound;
    int32_t own, next;
};

void phase_timer_hold(uint8_t* rdram, zephr_context* ctx, const PhaseTimerHoldRow& row);

}  // namespace velquora::event_overlay
