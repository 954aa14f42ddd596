/*
 * Spreads one event step over repeated calls, keeping its phase in a guest word: row.n comes back
 * until busy_test gives 0 in phase 1, then row.n + 1.
 */
#include "velquora/event_overlay/two_phase_motion.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void two_phase_motion(uint8_t* rdram, zephr_context* ctx, const TwoPhaseMotionRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    const uint32_t word = module_address(row.section, row.word);
    const uint32_t phase = load_u32(rdram, word);
    if (phase == 0) {
        if (call_guest(rdram, ctx, LOOKUP_FUNC(row.ready_test)) != 0) {
            run_actor_call(rdram, ctx, row.before);
            run_actor_call(rdram, ctx, row.timed);
            store_u32(rdram, word, 1);
        }
        // Leaves even when the word has just become 1, so busy_test waits for a later call.
        return return_s32(ctx, row.n);
    }
    // The && skips busy_test in phases above 1, which just return row.n.
    if (phase == 1 && call_guest(rdram, ctx, LOOKUP_FUNC(row.busy_test)) == 0) {
        run_actor_call(rdram, ctx, row.motion);
        run_actor_call(rdram, ctx, row.after);
        return return_s32(ctx, row.n + 1);
    }
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
