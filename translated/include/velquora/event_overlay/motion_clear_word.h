// Motion with a phase reset: optionally gated on an actor's busy test (N
// while it gives non-zero), then the motion posted, a module word (a phase
// word) cleared, and N + 1 (ungated: N). A 32-byte frame, ra at +0x1C.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct MotionClearWordRow {
    uint32_t address;
    uint16_t section;
    uint32_t busy_test;  // guest address of the busy test, 0: ungated
    ActorCall motion;
    uint32_t word;       // module address of the word that takes 0
    int32_t n;
};

void motion_clear_word(uint8_t* rdram, zephr_context* ctx, const MotionClearWordRow& row);

}  // namespace velquora::event_overlay
