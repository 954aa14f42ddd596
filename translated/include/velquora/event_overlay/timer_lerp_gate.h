// The timer gate with an interpolated float: event_timer_reached_seconds(k1,
// k2, seconds) gives the next state after stop_event_timer(k1, k2) and an
// optional sound; before that the elapsed microseconds of the timer, turned
// into a double (__ull_to_d_zephr) and divided by the module double D, are
// narrowed to a float q, and offset + scale * (q / span) (single precision;
// span and offset each a constant or a module float) is stored into the float at `field` of
// the target record: an event object's record (+0x30 of array entry k) or
// the kind record of the actor in slot k. A missing target keeps the own
// state and writes nothing. A 24-byte frame with ra at +0x14.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct TimerLerpGateRow {
    uint32_t address;
    uint16_t section;
    uint32_t key_a, key_b;
    float seconds;
    uint32_t divisor;     // module address of the double D
    FloatSource span;
    float scale;
    FloatSource offset;   // a constant or a module float
    bool actor;           // the target: the actor in slot `index`, else event object `index`
    uint32_t index;
    uint32_t field;       // offset of the float in the record
    uint32_t sound;       // played when the timer has run out; 0: none
    int32_t own, next;
};

void timer_lerp_gate(uint8_t* rdram, zephr_context* ctx, const TimerLerpGateRow& row);

// event_timer_elapsed_us(k1, k2) turned into a double, divided by the module
// double at `divisor` and narrowed to a float: the timer's seconds as the
// interpolating handlers take them.
float timer_seconds(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b, uint16_t section,
                    uint32_t divisor);

}  // namespace velquora::event_overlay
