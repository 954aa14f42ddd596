// The shot interpolation gate with completion actions: one call of
// interpolate_camera_shot with the row's fourteen floats (each a constant or
// a module float read at this call); while it answers 0 the own state; in
// the call it answers non-zero, the row's actions in order (the actions of
// the gated action list: a shot-timer restart, a fixed eye and target, ...),
// then the next state. A 64-byte frame with ra at +0x3C, as the plain gate's.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_shot_completion_actions = 4;

struct ShotInterpolationThenActionsRow {
    uint32_t address;
    ShotInterpolationRow shot;  // its n is not used
    EventAction actions[max_shot_completion_actions];
    uint32_t action_count;
    int32_t own, next;
};

void shot_interpolation_then_actions(uint8_t* rdram, zephr_context* ctx, const ShotInterpolationThenActionsRow& row);

// interpolate_camera_shot with the shot's floats (f12 start, f14 end, a2/a3
// the eye's start x/y, ten stack words from +0x10 of the caller's frame,
// which must hold them); true once the shot has ended.
bool interpolate_shot(uint8_t* rdram, zephr_context* ctx, const ShotInterpolationRow& shot);

}  // namespace velquora::event_overlay
