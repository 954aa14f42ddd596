// Five phases of an actor's motions on a module phase word: a timed motion,
// a motion once it has ended, a motion once the actor is ready, then the
// release call and a second timed motion once it is ready again, and N + 1
// once that one has ended. Every other call gives N; a phase word of 5 or
// more (unsigned) gives N at once, so the game's five-entry jump table is
// never indexed past its end. A 32-byte frame (ra at +0x1C), the speed of a
// motion at +0x10.
//
//   phase 0   motions[0] (timed); phase 1
//   phase 1   busy test 0: motions[1]; phase 2
//   phase 2   ready test non-zero: motions[2]; phase 3
//   phase 3   ready test non-zero: the release call, motions[3] (timed); phase 4
//   phase 4   busy test 0: N + 1
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct FivePhaseTimedMotionsRow {
    uint32_t address;
    uint16_t section;
    uint32_t word;      // the phase word (module address)
    uint32_t busy;      // the actor's busy test (guest address)
    uint32_t ready;     // its ready test
    ActorCall release;  // the value call of phase 3
    ActorCall motions[4];
    int32_t n;
};

inline constexpr uint32_t five_phase_count = 5;

void five_phase_timed_motions(uint8_t* rdram, zephr_context* ctx, const FivePhaseTimedMotionsRow& row);

}  // namespace velquora::event_overlay
