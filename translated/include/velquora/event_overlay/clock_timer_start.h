// Clock gate that starts a timer: event_clock_reached_us(T) 0 gives the own
// state; once reached, a keyed event timer (k1, k2) or the shot timer
// (start_shot_timer, or start_scalar_shot_timer, which starts the same timer
// (0, 8000)) is started, with an optional play_event_sound before it or
// after it, and the next state. A 24-byte frame, ra at +0x14.
//
// Kept apart from the clock gate, whose single action has no keyed timer
// start, no scalar shot timer and no sound beside a timer (a member that
// starts the shot timer alone makes what the clock gate's shot_timer action
// makes), and from the gated action list, whose frame is 32 bytes.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct ClockTimerStartRow {
    enum class Timer : uint8_t { keyed, shot, scalar_shot };
    uint32_t address;
    uint32_t microseconds;
    Timer timer;
    uint32_t key1, key2;  // keyed: start_event_timer's keys
    bool plays_sound;
    uint32_t sound;
    bool sound_after;     // the sound follows the timer start
    int32_t own, next;
};

void clock_timer_start(uint8_t* rdram, zephr_context* ctx, const ClockTimerStartRow& row);

}  // namespace velquora::event_overlay
