// The turn of an event object on a keyed event timer, ended by the event
// clock: event_clock_reached_us(end) gives the next state after the end
// steps (the angle set to a fixed value where the row says so, then
// stop_event_timer(key a, key b), then a module word zeroed where the row
// says so); before that time the object's 16-bit angle (+0x12 of its record,
// the event object array's object k, word +0x30) moves by one step and the
// own state is returned. The step, in degrees per call:
//   t = (double)elapsed / D          (elapsed: the timer's unsigned 64-bit
//                                      microseconds, made a double by __ull_to_d_zephr)
//   d = (float)(B + (t / span) * slope)   in double precision (B absent: no sum)
//   step = trunc(d * 2048 / 90)      in single precision, toward zero
// added, or subtracted for a reverse turn, with the 16-bit wrap. A missing
// object takes no store; the results stay. A 24-byte frame, ra at +0x14.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct ClockKeyedTimerTurnRow {
    uint32_t address;
    uint16_t section;
    uint32_t element;           // k of the event object array
    uint32_t key_a, key_b;      // the timer
    uint32_t end_us;            // the event time that ends the turn
    uint32_t divisor;           // module address of the double D
    bool has_base;
    double base, span, slope;
    bool reverse;               // the step is subtracted
    bool sets_end_angle;
    uint32_t end_angle;         // stored as a u16 at the end
    uint32_t end_clear;         // module word zeroed at the end; 0: none
    int32_t own, next;
};

void clock_keyed_timer_turn(uint8_t* rdram, zephr_context* ctx, const ClockKeyedTimerTurnRow& row);

// event_timer_elapsed_us(key a, key b) made a double and divided by the
// module double at `divisor` of `section`: the timer's time in double precision.
double keyed_timer_time(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b, uint16_t section,
                        uint32_t divisor);
// The same from an elapsed count already read.
double keyed_timer_time(uint8_t* rdram, zephr_context* ctx, uint64_t elapsed_us, uint16_t section, uint32_t divisor);
uint64_t keyed_timer_elapsed_us(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b);

// The angle step of a turn of d degrees per call: trunc(d * 2048 / 90) in
// single precision (a NaN or an out-of-range value gives INT32_MIN).
int32_t turn_angle_step(float degrees);
// Adds `step` (two's complement: a subtraction is its negation) to the angle
// of element k's record, with the 16-bit wrap; a missing element is left alone.
void add_to_object_angle(uint8_t* rdram, uint32_t element, uint32_t step);

}  // namespace velquora::event_overlay
