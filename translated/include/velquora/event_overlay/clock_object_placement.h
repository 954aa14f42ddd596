// Clock-gated placement of an event object: event_clock_reached_us(T) 0 gives
// the own state and writes nothing; once reached, object k of the track-3
// task's object array (word 0x8038D8D0) gets x (+4), y (+8), z (+0xC) and the
// u16 yaw (+0x12) in its kind record (object word +0x30), the array, object
// and record read again for every store, then, where the row shows it, its
// visible byte (+0x22) := 1; the next state. A 24-byte frame, ra at +0x14.
//
// Kept apart from the clock gate with a placement (clock_gated_placement),
// whose object placement makes the same stores in the same frame but has no
// visible byte and returns N and N + 1 only.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct ClockObjectPlacementRow {
    uint32_t address;
    uint16_t section;
    uint32_t microseconds;
    uint32_t object;         // k
    FloatSource position[3];
    uint32_t yaw;
    bool shows;
    int32_t own, next;
};

void clock_object_placement(uint8_t* rdram, zephr_context* ctx, const ClockObjectPlacementRow& row);

}  // namespace velquora::event_overlay
