// The turn of an event object by a rate per call inside a window of event
// time: event_clock_reached_us(end) gives the next state at once and changes
// nothing; otherwise, once event_clock_reached_us(start) holds, the object's
// record (word +0x30 of the event object array's object k) takes, for a
// rising row, the module float R added to its float at `rise_field` first,
// and then trunc(rate * 2048.0 / 90.0) (single precision, the product first,
// toward zero) added to its 16-bit angle at `angle_field` with the 16-bit
// wrap; the own state either way. The rate is the module float read at the
// call that turns. A missing object or record skips the stores. A 24-byte
// frame, ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ClockWindowRateTurnRow {
    uint32_t address;
    uint16_t section;
    uint32_t element;      // k of the event object array
    uint32_t angle_field;  // 0x10, 0x12 or 0x14 of the record
    uint32_t rate;         // module address of the degrees per call
    uint32_t start_us, end_us;
    uint32_t rise_field;   // 0: no rise; else 0x4, 0x8 or 0xC of the record
    uint32_t rise;         // module address of the float added there
    int32_t own, next;
};

void clock_window_rate_turn(uint8_t* rdram, zephr_context* ctx, const ClockWindowRateTurnRow& row);

}  // namespace velquora::event_overlay
