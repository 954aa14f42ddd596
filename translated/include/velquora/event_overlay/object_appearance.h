// Object appearance: a gate on the event clock or on the first machine of a
// track, then element k of the event object array shown at a place. Once the
// condition holds: position x, y, z (+0x04..+0x0C of the element's 80-byte
// record, each a constant or a module float), yaw (u16 +0x12), scale x and y
// (+0x18, +0x1C) when the row lists them, alpha 255 (+0x4B), the object's
// visible byte (+0x22) 1, start_event_frame_counter(key), and N + 1; while it
// fails, N. A missing array word, element or record skips the stores only:
// the counter still starts and the states are the same. A 24-byte frame with
// ra at +0x14.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

// The event clock reached `value` microseconds, or the state of machine 0
// of get_event_track(track) at `threshold` or above (signed).
struct ClockOrTrackCondition {
    enum class Kind : uint8_t { clock, track };
    Kind kind;
    uint32_t value;     // clock: microseconds
    uint32_t track;
    int32_t threshold;  // track
};
bool condition_holds(uint8_t* rdram, zephr_context* ctx, const ClockOrTrackCondition& condition);

struct ObjectAppearanceRow {
    uint32_t address;
    uint16_t section;
    ClockOrTrackCondition condition;
    uint32_t element;
    FloatSource position[3];
    uint32_t yaw;
    bool scales;        // scale x and y written
    float scale[2];
    uint32_t key_a, key_b;
    int32_t n;
};

void object_appearance(uint8_t* rdram, zephr_context* ctx, const ObjectAppearanceRow& row);

}  // namespace velquora::event_overlay
