/*
 * Turns an object by a fixed step on each call until the event clock reaches its time, then runs a
 * list of actions.
 */
#include "velquora/event_overlay/angle_step_clock_gate.h"

#include "velquora/event_overlay/clock_keyed_timer_turn.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void angle_step_clock_gate(uint8_t* rdram, zephr_context* ctx, const AngleStepClockGateRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    // The step comes before the clock test, so the call that ends the wait turns the object too.
    add_to_object_angle(rdram, row.element, row.step);
    if (!event_clock_reached_us(rdram, ctx, row.time_us)) return return_s32(ctx, row.own);
    for (uint32_t i = 0; i < row.action_count; ++i) run_event_action(rdram, ctx, row.section, row.actions[i], 0);
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
