// Clock-gated actor cue with further steps: event_clock_reached_us(T) 0
// gives the own state and does nothing else; once reached, the steps before
// the post, one motion post (post_actor_motion or post_actor_timed_motion,
// its value at sp+0x10), the steps after it, and the next state. The steps
// are actions of the gated action list (a sound, a store into a module word,
// a frame-counter or timer start, a call). A 32-byte frame, ra at +0x1C.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_cue_steps = 4;

// Steps on either side of a handler's main call.
struct CueSteps {
    EventAction before[max_cue_steps];
    uint32_t before_count;
    EventAction after[max_cue_steps];
    uint32_t after_count;
};

struct ClockGatedPostStepsRow {
    uint32_t address;
    uint16_t section;
    uint32_t microseconds;
    ActorCall post;
    CueSteps steps;
    int32_t own, next;
};

void clock_gated_post_steps(uint8_t* rdram, zephr_context* ctx, const ClockGatedPostStepsRow& row);

// The steps of one side in order, inside the caller's frame.
void run_steps(uint8_t* rdram, zephr_context* ctx, uint16_t section, const EventAction* steps, uint32_t count);

}  // namespace velquora::event_overlay
