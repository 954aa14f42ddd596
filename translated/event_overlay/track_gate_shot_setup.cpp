/*
 * Sets up a camera shot once an event track reaches a threshold, with an optional clock test
 * before it and an optional waits test after. A failed test returns n; success returns n + 1.
 */
#include "velquora/event_overlay/track_gate_shot_setup.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void track_gate_shot_setup(uint8_t* rdram, zephr_context* ctx, const TrackGateShotSetupRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (row.clock_first && !event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
    const uint32_t track = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::get_event_track)), row.track));
    // Entries are 24 bytes apart, so machine 2 reads offset 0x3C.
    if (load_s32(rdram, track + 0xC + 24 * row.machine) < row.threshold) return return_s32(ctx, row.n);
    if (row.waits && call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::event_waits_satisfied))) == 0)
        return return_s32(ctx, row.n);
    set_up_shot(rdram, ctx, row.shot);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
