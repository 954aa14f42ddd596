// The walk on a keyed frame counter that tests first and plays footsteps:
//   1. event_frame_counter_reached(A, B, F) (through get_function) non-zero:
//      stop_event_frame_counter(A, B) and NEXT, nothing written;
//   2. else c = event_frames_since(A, B) as the float of an unsigned count,
//      t = c / F in single precision (not clamped, and the end value itself is
//      never written: the reaching call writes nothing);
//   3. per store in order: field OFFSET of the kind record of chain body n
//      (the anchor's first child is n = 1) := SCALE * t + BASE, the chain
//      walked afresh for each store;
//   4. the footsteps (velquora/event_overlay/actor_walk_frames.h) at the body
//      of the row; OWN.
// A missing body takes no store and plays no footstep. A 32-byte frame with
// ra at +0x1C (the sound's two stack words).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct WalkStore {
    uint32_t body;    // n of Cn
    uint32_t offset;  // the float field of its kind record
    FloatSource scale, base;
};

inline constexpr uint32_t max_walk_stores = 2;

struct FrameCounterWalkFootstepsRow {
    uint32_t address;
    uint16_t section;
    uint32_t key_a, key_b;
    uint32_t frames;  // F
    WalkStore stores[max_walk_stores];
    uint32_t store_count;
    uint32_t footstep_body;  // n of the body the footsteps play at
    Footsteps footsteps;
    int32_t own, next;
};

void frame_counter_walk_footsteps(uint8_t* rdram, zephr_context* ctx, const FrameCounterWalkFootstepsRow& row);

}  // namespace velquora::event_overlay
