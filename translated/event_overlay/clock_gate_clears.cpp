/*
 * Returns n until the event clock reaches the row's time, then zeroes the listed words of the
 * module and returns n + 1.
 */
#include "velquora/event_overlay/clock_gate_clears.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void clock_gate_clears(uint8_t* rdram, zephr_context* ctx, const ClockGateClearsRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
    // word_count must not exceed the entries held in row.words.
    for (uint32_t i = 0; i < row.word_count; ++i) store_u32(rdram, module_address(row.section, row.words[i]), 0);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
