// The ramp of an event object's float on a keyed timer tested in seconds:
// event_timer_reached_seconds(key a, key b, seconds) gives the next state
// after stop_event_timer(key a, key b), the float keeping the last value
// written; before that the float at `field` of the object's record (the
// event object array's object k, word +0x30) takes
//   (float)((t / span) * scale),  t = (double)elapsed / D,
// in double precision, and the own state is returned. A missing object takes
// no store. A 24-byte frame with ra at +0x14.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct SecondsTimerObjectRampRow {
    uint32_t address;
    uint16_t section;
    uint32_t element;
    uint32_t key_a, key_b;
    float seconds;
    uint32_t divisor;   // module address of the double D
    double span, scale;
    uint32_t field;     // offset of the float in the record
    int32_t own, next;
};

void seconds_timer_object_ramp(uint8_t* rdram, zephr_context* ctx, const SecondsTimerObjectRampRow& row);

}  // namespace velquora::event_overlay
