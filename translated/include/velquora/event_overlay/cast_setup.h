// A cast's set-up steps: the binding of its actor slots (each actor's model
// bank loaded into the next record of the actor bank pool and counted, its
// motion mailbox and, where it has one, its timed-motion mailbox bound to its
// slot) and the start of its actor chain (the option setters, each task
// created under the chain task the row names, the release of the actors, a
// module word stored where the step stores one). The steps are actions of the
// gated action list, made in the row's order with their results not looked
// at; then N. A task whose parent link below the actor root task is broken is
// not created; the steps after it go on.
//
// Kept apart from the gated action list, which has the same steps without a
// gate: these steps run in the 24-byte frame of the single-call shapes (ra at
// +0x14), the gated action list in its 32-byte frame (ra at +0x1C).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/gated_actions.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_cast_steps = 24;  // six slots behind four banks: 19 steps

struct CastSetupRow {
    uint32_t address;
    uint16_t section;
    EventAction steps[max_cast_steps];
    uint32_t step_count;
    int32_t n;
};

void cast_setup(uint8_t* rdram, zephr_context* ctx, const CastSetupRow& row);

}  // namespace velquora::event_overlay
