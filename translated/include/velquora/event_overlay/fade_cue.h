// The fade cue: one or two conditions tested in the row's order (the screen
// fade idle, i.e. the busy byte game_state+0x164 clear; the event clock at
// the row's time), the first that fails giving N; when all hold, 0 into the
// input-block halfword where the row says so, then start_event_fade(event
// task, r, g, b, duration, 0, mode) and N + 1. A 40-byte frame with ra at
// +0x24: the fade's arguments 5 to 7 go at +0x10 to +0x18.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

enum class FadeCondition : uint8_t { fade_idle, clock };

struct FadeCueRow {
    uint32_t address;
    FadeCondition conditions[2];
    uint32_t condition_count;  // 1 or 2
    uint32_t microseconds;     // the clock condition's time
    bool unblocks_input;
    uint32_t color[3];
    uint32_t duration;
    uint32_t mode;
    int32_t n;
};

void fade_cue(uint8_t* rdram, zephr_context* ctx, const FadeCueRow& row);

}  // namespace velquora::event_overlay
