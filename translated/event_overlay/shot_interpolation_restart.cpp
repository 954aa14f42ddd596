/*
 * Passes fourteen floats to the guest camera interpolation on each call and returns n while it
 * reports zero. On a nonzero result it starts the shot timer and returns n + 1.
 */
#include "velquora/event_overlay/shot_interpolation_restart.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void shot_interpolation_restart(uint8_t* rdram, zephr_context* ctx, const ShotInterpolationRow& row) {
    HandlerFrame frame(rdram, ctx, shot_interpolation_frame_size, shot_interpolation_frame_ra);
    // A nonzero module word is read afresh on each call, so a change to it takes effect on the
    // next pass; zero selects the constant stored in the row.
    const auto at = [&](const FloatSource& source) {
        return source.module_word != 0 ? module_f32(rdram, row.section, source.module_word) : source.constant;
    };
    const int32_t done = call_guest(
        rdram, ctx, LOOKUP_FUNC(service_address(Service::interpolate_camera_shot)), at(row.start_time), at(row.end_time),
        at(row.eye_start[0]), at(row.eye_start[1]), at(row.eye_start[2]), at(row.eye_end[0]), at(row.eye_end[1]),
        at(row.eye_end[2]), at(row.target_start[0]), at(row.target_start[1]), at(row.target_start[2]),
        at(row.target_end[0]), at(row.target_end[1]), at(row.target_end[2]));
    if (done == 0) return return_s32(ctx, row.n);
    call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::start_shot_timer)));
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
