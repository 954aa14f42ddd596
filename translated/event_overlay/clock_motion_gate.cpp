/*
 * Returns n until the event clock reaches the row's time, then makes the row's actor call once and
 * returns n + 1.
 */
#include "velquora/event_overlay/clock_motion_gate.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void clock_motion_gate(uint8_t* rdram, zephr_context* ctx, const ClockMotionGateRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
    run_actor_call(rdram, ctx, row.motion);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
