// Actor placement with a motion: the actor's task is the task n first-child
// links (+8) below the track-4 task word 0x801DAB14, its object that task's
// first object (+0x24), the record written the object's kind record (+0x2C).
// Gate: none; the guard (the task's first-object word 0 gives the own state
// and writes nothing); or the clock (event_clock_reached_us(T) 0 gives the
// own state). Then x (+4), y (+8), z (+0xC) and the u16 yaw (+0x12) as far
// as the row gives them, the chain followed again for every store; the steps
// before the post, post_actor_motion (its value at sp+0x10), the steps after
// it; the next state (N without a gate). A 32-byte frame, ra at +0x1C.
//
// Kept apart from the gated action list and from the placement family: the
// guard tests the task and its first object but not the kind record, a step
// that neither has (the list resolves the record and keeps its own state
// when it is missing, the placement's gate tests the record). A member
// without the guard makes what a gated action list with place_untested, its
// steps and the motion makes.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct ActorPlacementPostRow {
    enum class Gate : uint8_t { none, guard, clock };
    uint32_t address;
    uint16_t section;
    Gate gate;
    uint32_t microseconds;   // the clock gate's time
    uint32_t chain;          // n: the actor's motion slot + 1
    FloatSource position[3];
    uint32_t yaw;
    uint32_t fields;         // bit 0 x, 1 y, 2 z, 3 yaw
    ActorCall post;
    CueSteps steps;
    int32_t own, next;       // no gate: next is N
};

void actor_placement_post(uint8_t* rdram, zephr_context* ctx, const ActorPlacementPostRow& row);

}  // namespace velquora::event_overlay
