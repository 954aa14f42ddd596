// Place-then-post cues behind ordered gates: the gates of
// ordered_gate_motion.h in order, the first that fails giving N with no
// action; when all hold chain actor k is placed (x, y, z, then the u16 yaw,
// the chain walked again for each store) and then the motion is posted to
// its slot, and N + 1 is returned. A 32-byte frame, ra at +0x1C, the
// motion's value at +0x10.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct OrderedGatePlacePostRow {
    uint32_t address;
    uint16_t section;
    CueGate gates[2];
    uint32_t gate_count;
    uint32_t k;  // the chain actor placed
    FloatSource position[3];
    uint32_t yaw;
    CueAction motion;
    int32_t n;
};

void ordered_gate_place_post(uint8_t* rdram, zephr_context* ctx, const OrderedGatePlacePostRow& row);

}  // namespace velquora::event_overlay
