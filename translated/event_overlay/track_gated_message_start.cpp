/*
 * Starts a timed message once an event track reaches its threshold, returning n before that and n
 * + 1 on the starting call.
 */
#include "velquora/event_overlay/track_gated_message_start.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void track_gated_message_start(uint8_t* rdram, zephr_context* ctx, const TrackGatedMessageStartRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    const uint32_t track = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::get_event_track)), row.track));
    if (load_s32(rdram, track + 0xC) < row.threshold) return return_s32(ctx, row.n);
    // The arguments are placed by hand: a leading float goes in f12 and uses up the first slot, so
    // the record address goes in r5, not r4.
    set_f32(ctx, 12, row.delay);
    ctx->r5 = guest_word(module_address(row.section, row.record));
    LOOKUP_FUNC(service_address(Service::start_timed_message))(rdram, ctx);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
