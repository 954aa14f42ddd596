/*
 * Runs one list of steps and answers n in the same call, with no gate to hold it back.
 */
#include "velquora/event_overlay/cast_setup.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void cast_setup(uint8_t* rdram, zephr_context* ctx, const CastSetupRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    run_steps(rdram, ctx, row.section, row.steps, row.step_count);
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
