// Track-gated actions: the state of machine m of track T (get_event_track(T),
// word +0xC + 24m) compared, signed, with a threshold S. Below S the waiting
// actions run and the handler returns its own state; at S or above the
// actions run in order and it returns its next state. The actions are those
// of the gated action list (velquora/event_overlay/gated_actions.h): frame
// counter starts, posts, module-word stores, module routines, the camera's
// scalar, eye and target, placements. The records that placements write are
// resolved before anything is done; a missing link, object or entry keeps
// the own state and writes nothing.
//
// A 24-byte frame with ra at +0x14, or 32 bytes with ra at +0x1C when an
// action passes words on the stack (a post's rate, a fade's arguments).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/gated_actions.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_track_waiting_actions = 2;
inline constexpr uint32_t max_track_gated_actions = 6;

struct TrackGatedActionsRow {
    uint32_t address;
    uint16_t section;
    uint32_t track;
    uint32_t machine;
    int32_t threshold;
    EventAction waiting[max_track_waiting_actions];
    uint32_t waiting_count;
    EventAction actions[max_track_gated_actions];
    uint32_t action_count;
    int32_t own, next;
};

// True when one of the row's actions passes stack words (the 32-byte frame).
bool track_gated_actions_use_stack(const TrackGatedActionsRow& row);

void track_gated_actions(uint8_t* rdram, zephr_context* ctx, const TrackGatedActionsRow& row);

}  // namespace velquora::event_overlay
