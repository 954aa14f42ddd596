// The keyed-timer gate with actions: event_timer_reached_seconds(a, b, S)
// (S as a float in a2) answering 0 gives the own state and nothing else;
// otherwise the actions run in the row's order and the handler returns its
// next state. The actions are those of the gated action list
// (velquora/event_overlay/gated_actions.h): the timer's stop, the input
// unblock, the shot timer's start, a fade, a sound, posts, module-word stores.
// A placement's record is resolved before anything is done; a missing link
// or object keeps the own state and does nothing.
//
// A 24-byte frame with ra at +0x14, or 32 bytes with ra at +0x1C when an
// action passes words on the stack (a post's rate, a fade's arguments).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/gated_actions.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_seconds_timer_actions = 6;

struct SecondsTimerGatedActionsRow {
    uint32_t address;
    uint16_t section;
    uint32_t key_a, key_b;
    float seconds;
    EventAction actions[max_seconds_timer_actions];
    uint32_t action_count;
    int32_t own, next;
};

// True when one of the row's actions passes stack words (the 32-byte frame).
bool seconds_timer_gated_actions_use_stack(const SecondsTimerGatedActionsRow& row);

void seconds_timer_gated_actions(uint8_t* rdram, zephr_context* ctx, const SecondsTimerGatedActionsRow& row);

}  // namespace velquora::event_overlay
