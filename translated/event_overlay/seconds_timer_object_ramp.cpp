/*
 * Writes a value proportional to a keyed timer's time into one float field of an event object,
 * then stops the timer and returns the next state once the limit is reached.
 */
#include "velquora/event_overlay/seconds_timer_object_ramp.h"

#include "velquora/event_overlay/clock_keyed_timer_turn.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

void seconds_timer_object_ramp(uint8_t* rdram, zephr_context* ctx, const SecondsTimerObjectRampRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), row.key_a, row.key_b,
                   row.seconds) != 0) {
        // The ending call writes no last value, so the field keeps what the previous call stored.
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), row.key_a, row.key_b);
        return return_s32(ctx, row.next);
    }
    const double t = keyed_timer_time(rdram, ctx, row.key_a, row.key_b, row.section, row.divisor);
    // A time of 2 with span 4 and scale 10 stores 5.
    const float value = static_cast<float>(t / row.span * row.scale);
    if (const uint32_t record = event_object_record(rdram, row.element); !missing(record))
        store_f32(rdram, record + row.field, value);
    return_s32(ctx, row.own);
}

}  // namespace velquora::event_overlay
