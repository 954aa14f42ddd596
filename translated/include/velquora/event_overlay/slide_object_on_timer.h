// The slide of an event object on a keyed event timer: object k of the event
// object array moves along x and z by the fraction of the timer (key a, key b)
// that another handler started,
//   frac = (float)((elapsed / D) / div)   in double precision,
// elapsed the timer's microseconds (an unsigned 64-bit count converted by
// __ull_to_d_zephr), D a module double, div a constant; the fraction is not
// clamped. x = X0 + DX * frac in single precision; z = Z0 + DZ * frac in
// single precision, or in double precision with the bases and scales taken as
// doubles (module doubles read high word first) and the sum stored as a float.
//
// Two orders: end_first asks event_clock_reached_us(end) first, and in the
// call that reaches it stops the timer and gives NEXT without a move, else
// moves and gives SELF; move_first moves first, then asks the clock, and in
// the call that reaches it stores the end position (two module floats),
// stops the timer and gives NEXT; timer_first asks the slide's own timer
// (event_timer_reached_seconds(key a, key b, seconds)) first, and in the call
// that reaches it stops the timer and gives NEXT without a move. A missing
// object takes no store; the results stay. A 24-byte frame with ra at +0x14.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

// A value a slide adds or scales by: a constant, or the module float (or, in
// double precision, the module double) at an address.
struct SlideSource {
    double constant = 0.0;
    uint32_t module_word = 0;  // 0: the constant
};

struct SlideObjectOnTimerRow {
    uint32_t address;
    uint16_t section;
    uint32_t object;             // k of the event object array
    uint32_t key_a, key_b;       // the timer
    uint32_t divisor_double;     // module address of D
    double divisor;              // div
    SlideSource x_base, x_scale; // single precision
    bool z_double;
    SlideSource z_base, z_scale;
    uint32_t end_us;
    bool move_first;
    uint32_t end_x, end_z;       // move_first: the module floats of the end position
    int32_t own, next;
    bool timer_first = false;    // the timer's own end, not end_us, ends the slide
    float timer_seconds = 0.0f;
};

void slide_object_on_timer(uint8_t* rdram, zephr_context* ctx, const SlideObjectOnTimerRow& row);

// The fraction of a keyed timer: (float)((elapsed / D) / div) in double
// precision, D the module double at `divisor_double` of `section`.
float keyed_timer_fraction(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b, uint16_t section,
                           uint32_t divisor_double, double divisor);

}  // namespace velquora::event_overlay
