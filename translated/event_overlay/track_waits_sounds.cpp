/*
 * Plays the row's sounds in order once an event track has reached its threshold and the event
 * waits are satisfied. It returns n until both hold, then n + 1.
 */
#include "velquora/event_overlay/track_waits_sounds.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void track_waits_sounds(uint8_t* rdram, zephr_context* ctx, const TrackWaitsSoundsRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    const uint32_t track = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::get_event_track)), row.track));
    if (load_s32(rdram, track + 0xC) < row.threshold) return return_s32(ctx, row.n);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::event_waits_satisfied))) == 0)
        return return_s32(ctx, row.n);
    // The second bound caps the list at four: a count of 6 plays the first four.
    for (uint32_t i = 0; i < row.sound_count && i < 4; ++i)
        call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::play_event_sound)), row.sounds[i]);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
