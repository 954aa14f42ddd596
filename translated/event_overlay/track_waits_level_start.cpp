/*
 * Waits for an event track's threshold and then for the event waits, calls the routine named by
 * the row with six arguments, and returns n + 1.
 */
#include "velquora/event_overlay/track_waits_level_start.h"

#include <bit>

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

// The fifth and sixth arguments are written into the frame at the current stack pointer, so the
// caller must have opened one with room for them.
void start_actor_level(uint8_t* rdram, zephr_context* ctx, const LevelStart& start) {
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, sp + 0x10, start.to);
    store_u32(rdram, sp + 0x14, start.mode);
    ctx->r4 = start.enable;
    ctx->r5 = start.key;
    // The float travels as its bit pattern in an integer register: 1.0 becomes 0x3F800000, where a
    // numeric cast would pass 1.
    ctx->r6 = std::bit_cast<uint32_t>(start.seconds);
    ctx->r7 = start.from;
    LOOKUP_FUNC(start.routine)(rdram, ctx);
}

void track_waits_level_start(uint8_t* rdram, zephr_context* ctx, const TrackWaitsLevelStartRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    const uint32_t record = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::get_event_track)), row.track));
    if (load_s32(rdram, record + 0xC) < row.threshold) return return_s32(ctx, row.n);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::event_waits_satisfied))) == 0)
        return return_s32(ctx, row.n);
    start_actor_level(rdram, ctx, row.start);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
