// The track-and-waits gate whose action starts an event actor's level
// transition: while track T's first machine is below S (signed) or the armed
// waits are not met it returns N; once both hold it calls the actor's start
// routine with its six arguments (a0 enable, a1 timer key, a2 seconds as
// float bits, a3 start level, the end level at sp+0x10 and the mode at
// sp+0x14) and returns N + 1. The two stacked words need a 32-byte frame
// (ra at +0x1C), as for a posted motion.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct LevelStart {
    uint32_t routine;  // the actor's start routine (section 60)
    uint32_t enable, key;
    float seconds;
    uint32_t from, to, mode;
};

struct TrackWaitsLevelStartRow {
    uint32_t address;
    uint32_t track;
    int32_t threshold;
    int32_t n;
    LevelStart start;
};

void track_waits_level_start(uint8_t* rdram, zephr_context* ctx, const TrackWaitsLevelStartRow& row);

// The start call alone, in the caller's frame (its sp+0x10 and +0x14 take the stacked words).
void start_actor_level(uint8_t* rdram, zephr_context* ctx, const LevelStart& start);

}  // namespace velquora::event_overlay
