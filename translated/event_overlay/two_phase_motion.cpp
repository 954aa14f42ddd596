#include "velquora/event_overlay/two_phase_motion.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {
void run(uint8_t* rdram, zephr_context* ctx, const ActorCall& call) {
    switch (call.kind) {
    case ActorCall::Kind::none:
        break;
    case ActorCall::Kind::motion:
    case ActorCall::Kind::timed_motion:
        call_guest(rdram, ctx,
                   LOOKUP_FUNC(service_address(call.kind == ActorCall::Kind::motion ? Service::post_actor_motion
                                                                                    : Service::post_actor_timed_motion)),
                   call.slot, call.motion, call.p1, call.p2, call.speed);
        break;
    case ActorCall::Kind::value:
        call_guest(rdram, ctx, LOOKUP_FUNC(call.operation), call.value);
        break;
    }
}
}  // namespace

void two_phase_motion(uint8_t* rdram, zephr_context* ctx, const TwoPhaseMotionRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    const uint32_t word = module_address(row.section, row.word);
    const uint32_t phase = load_u32(rdram, word);
    if (phase == 0) {
        if (call_guest(rdram, ctx, LOOKUP_FUNC(row.ready_test)) != 0) {
            run(rdram, ctx, row.before);
            run(rdram, ctx, row.timed);
            store_u32(rdram, word, 1);
        }
        return return_s32(ctx, row.n);
    }
    if (phase == 1 && call_guest(rdram, ctx, LOOKUP_FUNC(row.busy_test)) == 0) {
        run(rdram, ctx, row.motion);
        run(rdram, ctx, row.after);
        return return_s32(ctx, row.n + 1);
    }
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
