// The clock gate with a placement for each result: in the call that passes
// it writes one placement and returns N + 1; in a call that fails it writes
// the other (or nothing) and returns N. A placement writes the listed fields
// of one kind record in the order x, y, z, yaw, then its colour bytes: those
// of chain actor k (the first object's word +0x2C of the k-th task below the
// actor root task), or of the event's module object k (word +0x30 of entry k
// of the array that the track-3 objects word names). The record is looked up
// again for every field; a store whose task, object or record is missing is
// skipped. The clock gate's frame: 24 bytes, ra at +0x14.
//
// Kept apart from the placements of the gated action list, which differ in
// four steps: that list runs in a 32-byte frame (ra at +0x1C); it resolves a
// placement's record before it acts and keeps its own state, writing
// nothing, when the record is missing, where this gate still passes and only
// skips the stores; its waiting call writes no placement; and it writes no
// colour bytes (chain actor k here is its slot k - 1 there).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

enum class PlacementTarget : uint8_t { none, chain_actor, module_object };

struct ObjectPlacement {
    PlacementTarget target = PlacementTarget::none;
    uint32_t index = 0;
    FloatSource position[3] = {};
    uint32_t yaw = 0;
    uint32_t fields = 0;    // bit 0 x, 1 y, 2 z, 3 yaw, 4 the colour bytes
    uint8_t color[4] = {};  // r, g, b, a at +0x48 .. +0x4B
};

struct ClockGatedPlacementRow {
    uint32_t address;
    uint16_t section;
    uint32_t microseconds;
    ObjectPlacement passed, waiting;
    int32_t n;
};

// The kind record a placement writes, looked up now; 0 when missing.
uint32_t placement_target_record(const uint8_t* rdram, PlacementTarget target, uint32_t index);
void write_placement(uint8_t* rdram, uint16_t section, const ObjectPlacement& placement);
void clock_gated_placement(uint8_t* rdram, zephr_context* ctx, const ClockGatedPlacementRow& row);

}  // namespace velquora::event_overlay
