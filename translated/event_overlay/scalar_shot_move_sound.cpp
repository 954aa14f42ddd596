/*
 * Runs the scalar shot move and, on the call where it ends, plays the row's sound before returning
 * the next state; earlier calls return the row's own state and play nothing.
 */
#include "velquora/event_overlay/scalar_shot_move_sound.h"

#include "velquora/guest.h"
#include "velquora/section_285.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void scalar_shot_move_sound(uint8_t* rdram, zephr_context* ctx, const ScalarShotMoveSoundRow& row) {
    HandlerFrame frame(rdram, ctx, scalar_shot_move_frame_size, scalar_shot_move_frame_ra);
    if (!scalar_shot_move_ended(rdram, ctx, row.move)) return return_s32(ctx, row.move.own);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_285::play_event_sound_address), row.sound);
    return_s32(ctx, row.move.next);
}

}  // namespace velquora::event_overlay
