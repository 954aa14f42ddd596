/*
 * Starts the row's motion and zeroes a module word, optionally held back by a guest busy test.
 */
#include "velquora/event_overlay/motion_clear_word.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void motion_clear_word(uint8_t* rdram, zephr_context* ctx, const MotionClearWordRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    const bool gated = row.busy_test != 0;
    if (gated && call_guest(rdram, ctx, LOOKUP_FUNC(row.busy_test)) != 0) return return_s32(ctx, row.n);
    run_actor_call(rdram, ctx, row.motion);
    store_u32(rdram, module_address(row.section, row.word), 0);
    // Only a gated row moves on; without a test it returns row.n and repeats if called again.
    return_s32(ctx, gated ? row.n + 1 : row.n);
}

}  // namespace velquora::event_overlay
