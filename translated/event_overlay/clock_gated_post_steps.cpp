#include "velquora/event_overlay/clock_gated_post_steps.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void run_steps(uint8_t* rdram, zephr_context* ctx, uint16_t section, const EventAction* steps, uint32_t count) {
    // Steps never hold a tested place or object action (the generator
    // refuses them), so no record is resolved ahead.
    for (uint32_t i = 0; i < count; ++i) run_event_action(rdram, ctx, section, steps[i], 0);
}

void clock_gated_post_steps(uint8_t* rdram, zephr_context* ctx, const ClockGatedPostStepsRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.own);
    run_steps(rdram, ctx, row.section, row.steps.before, row.steps.before_count);
    run_actor_call(rdram, ctx, row.post);
    run_steps(rdram, ctx, row.section, row.steps.after, row.steps.after_count);
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
