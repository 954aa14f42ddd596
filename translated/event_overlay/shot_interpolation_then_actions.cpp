/*
 * Drives a camera shot interpolation and, on the call where it finishes, runs the row's actions
 * before returning the next state. interpolate_shot opens no frame, so its caller must already
 * hold one that fits the fourteen arguments.
 */
#include "velquora/event_overlay/shot_interpolation_then_actions.h"

#include "velquora/guest.h"
#include "velquora/section_285.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

bool interpolate_shot(uint8_t* rdram, zephr_context* ctx, const ShotInterpolationRow& shot) {
    const auto at = [&](const FloatSource& s) {
        return float_of(rdram, shot.section, s);
    };
    return call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_285::interpolate_camera_shot_address), at(shot.start_time),
                      at(shot.end_time), at(shot.eye_start[0]), at(shot.eye_start[1]), at(shot.eye_start[2]),
                      at(shot.eye_end[0]), at(shot.eye_end[1]), at(shot.eye_end[2]), at(shot.target_start[0]),
                      at(shot.target_start[1]), at(shot.target_start[2]), at(shot.target_end[0]),
                      at(shot.target_end[1]), at(shot.target_end[2])) != 0;
}

void shot_interpolation_then_actions(uint8_t* rdram, zephr_context* ctx, const ShotInterpolationThenActionsRow& row) {
    HandlerFrame frame(rdram, ctx, shot_interpolation_frame_size, shot_interpolation_frame_ra);
    if (!interpolate_shot(rdram, ctx, row.shot)) return return_s32(ctx, row.own);
    // No record is looked up here and 0 is passed instead, so a missing record cannot hold the
    // state back as it does in the handlers that resolve records first.
    for (uint32_t i = 0; i < row.action_count; ++i) run_event_action(rdram, ctx, row.shot.section, row.actions[i], 0);
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
