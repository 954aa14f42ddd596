// Placement and motion from float sources: N while Kn's task or its first
// object On is missing; otherwise Kn's x, y, z (each a constant or a module
// float) and its u16 yaw +0x12 are stored, each store after walking the
// anchor chain again from the word 0x801DAB14, then the motion is posted and
// N + 1 returned. A 32-byte frame, ra at +0x1C.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct PlacementFloatSourcesRow {
    uint32_t address;
    uint16_t section;
    uint32_t task_index;      // n of Cn
    FloatSource position[3];
    int32_t yaw;
    ActorCall motion;
    int32_t n;
};

void placement_float_sources(uint8_t* rdram, zephr_context* ctx, const PlacementFloatSourcesRow& row);

}  // namespace velquora::event_overlay
