#include "velquora/event_overlay/clock_motion_gate.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void clock_motion_gate(uint8_t* rdram, zephr_context* ctx, const ClockMotionGateRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
    const Service route = row.motion.kind == ActorCall::Kind::motion ? Service::post_actor_motion
                                                                     : Service::post_actor_timed_motion;
    call_guest(rdram, ctx, LOOKUP_FUNC(service_address(route)), row.motion.slot, row.motion.motion, row.motion.p1,
               row.motion.p2, row.motion.speed);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
