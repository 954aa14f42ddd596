// The counted handler whose acting step is an action list: a module word W
// counts the calls (signed); while W is below the limit L the call stores
// W + 1 and gives OWN; at L or above the actions run in order (those of the
// gated action list, velquora/event_overlay/gated_actions.h) and NEXT, W left
// as it is unless an action stores it. From 0 the handler acts on call L + 1.
// With the scene-clear gate a set screen-fade busy byte gives OWN before
// anything, so nothing is counted while the fade runs. A place or object
// action whose record is missing keeps OWN and acts on nothing. A 32-byte
// frame with ra at +0x1C (a motion's rate or a fade's words on the stack).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/gated_actions.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_counted_actions = 6;

struct CountedActionsRow {
    uint32_t address;
    uint16_t section;
    uint32_t word;  // module address of W
    int32_t limit;  // L
    bool scene_clear;
    EventAction actions[max_counted_actions];
    uint32_t action_count;
    int32_t own, next;
};

void counted_actions(uint8_t* rdram, zephr_context* ctx, const CountedActionsRow& row);

}  // namespace velquora::event_overlay
