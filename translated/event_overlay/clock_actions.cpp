/*
 * Answers n until the event clock reaches the row's time, then sets up one shot and answers n + 1.
 */
#include "velquora/event_overlay/clock_actions.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void clock_shot_setup(uint8_t* rdram, zephr_context* ctx, const ClockShotSetupRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
    set_up_shot(rdram, ctx, row.shot);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
