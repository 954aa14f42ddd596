// Two-phase motion on a phase word W of the module. Phase 0: once the actor's
// readiness test gives non-zero, the call before (if any), the timed motion,
// and W := 1; N either way. Phase 1: once its busy test gives 0, the motion,
// the call after (if any), and N + 1; else N. Any other W: N. A 32-byte
// frame, ra at +0x1C.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct TwoPhaseMotionRow {
    uint32_t address;
    uint16_t section;
    uint32_t word;       // module address of the phase word
    uint32_t ready_test;
    uint32_t busy_test;
    ActorCall before;    // phase 0, before the timed motion (a value call or none)
    ActorCall timed;     // phase 0
    ActorCall motion;    // phase 1
    ActorCall after;     // phase 1, after the motion (a value call or none)
    int32_t n;
};

void two_phase_motion(uint8_t* rdram, zephr_context* ctx, const TwoPhaseMotionRow& row);

}  // namespace velquora::event_overlay
