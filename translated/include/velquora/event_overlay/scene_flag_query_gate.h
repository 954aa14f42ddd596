// The scene-flag gate that asks scene_flag_byte_set() rather than reading
// the flag byte: non-zero gives SELF and nothing else; otherwise the steps
// the row names, in this order, then NEXT:
//   1. clock: event_clock_reached_us(t) == 0 gives SELF, the rest not run;
//   2. colour-transition test: get_color_transition_task() != 0 gives SELF,
//      the rest not run;
//   3. unblock: 0 into the input-block half-word;
//   4. fade: start_event_fade(the event task, r, g, b, duration, 0, mode)
//      through get_function;
//   5. sound: play_event_sound(id) through get_function.
// A 40-byte frame with ra at +0x24 when the row fades (the fade's three
// stack words), else 24 with ra at +0x14.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct SceneFlagQueryGateRow {
    uint32_t address;
    bool clocked;
    uint32_t microseconds;
    bool tests_transition;
    bool unblocks_input;
    bool fades;
    uint32_t color[3];
    uint32_t duration, mode;
    uint32_t sound;  // 0: none
    int32_t own, next;
};

void scene_flag_query_gate(uint8_t* rdram, zephr_context* ctx, const SceneFlagQueryGateRow& row);

}  // namespace velquora::event_overlay
