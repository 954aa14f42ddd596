/*
 * Drives a guest camera interpolation that takes sixteen floats and turns its result into a state
 * number: the row's own state while the guest routine returns zero, its next state otherwise. The
 * test is separate from the handler and opens no frame, so a caller must already hold one.
 */
#include "velquora/event_overlay/scalar_shot_move.h"

#include "velquora/guest.h"
#include "velquora/section_285.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

bool scalar_shot_move_ended(uint8_t* rdram, zephr_context* ctx, const ScalarShotMoveRow& row) {
    float v[16];
    for (int i = 0; i < 16; ++i) v[i] = float_of(rdram, row.section, row.values[i]);
    const int32_t done =
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_285::interpolate_camera_shot_scalar_address), v[0], v[1],
                   v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]);
    return done != 0;
}

void scalar_shot_move(uint8_t* rdram, zephr_context* ctx, const ScalarShotMoveRow& row) {
    HandlerFrame frame(rdram, ctx, scalar_shot_move_frame_size, scalar_shot_move_frame_ra);
    return_s32(ctx, scalar_shot_move_ended(rdram, ctx, row) ? row.next : row.own);
}

}  // namespace velquora::event_overlay
