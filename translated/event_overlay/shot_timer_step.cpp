/*
 * Starts the shot timer and returns the row's n without any test, so the row must already hold the
 * state wanted afterwards.
 */
#include "velquora/event_overlay/shot_timer_step.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void shot_timer_step(uint8_t* rdram, zephr_context* ctx, const ShotTimerStepRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::start_shot_timer)));
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
