/*
 * Turns an object by a fixed step per call while the event clock is between start and end,
 * optionally adding a fixed amount to a second field. Both changes add to what the record holds,
 * so the total depends on the number of calls made, not on elapsed time. It returns row.own until
 * the end, then row.next.
 */
#include "velquora/event_overlay/clock_window_rate_turn.h"

#include "velquora/event_overlay/clock_keyed_timer_turn.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void clock_window_rate_turn(uint8_t* rdram, zephr_context* ctx, const ClockWindowRateTurnRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (event_clock_reached_us(rdram, ctx, row.end_us)) return return_s32(ctx, row.next);
    if (event_clock_reached_us(rdram, ctx, row.start_us)) {
        // Field offset 0 means no rise.
        if (row.rise_field != 0) {
            const uint32_t record = event_object_record(rdram, row.element);
            if (!missing(record))
                store_f32(rdram, record + row.rise_field,
                          load_f32(rdram, record + row.rise_field) + module_f32(rdram, row.section, row.rise));
        }
        // The rate is in degrees per call; a rate of 45 adds 1024 units each time.
        const uint32_t step = static_cast<uint32_t>(turn_angle_step(module_f32(rdram, row.section, row.rate)));
        const uint32_t record = event_object_record(rdram, row.element);
        if (!missing(record))
            store_u16(rdram, record + row.angle_field, static_cast<uint16_t>(load_u16(rdram, record + row.angle_field) + step));
    }
    return_s32(ctx, row.own);
}

}  // namespace velquora::event_overlay
