/*
 * Plays two sounds at two event-clock times, keeping the stage in a guest word between calls;
 * row.n comes back until the second has played, then row.n + 1.
 */
#include "velquora/event_overlay/two_stage_clock_sounds.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void two_stage_clock_sounds(uint8_t* rdram, zephr_context* ctx, const TwoStageClockSoundsRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    const uint32_t stage = module_address(row.section, row.stage_word);
    zephr_func_t* play = LOOKUP_FUNC(service_address(Service::play_event_sound));
    switch (load_u32(rdram, stage)) {
    case 0:
        if (event_clock_reached_us(rdram, ctx, row.first.microseconds)) {
            call_guest(rdram, ctx, play, row.first.sound);
            store_u32(rdram, stage, 1);
        }
        // Stage 1 is first tested on a later call, even if the clock has already reached the
        // second time.
        break;
    case 1:
        if (event_clock_reached_us(rdram, ctx, row.second.microseconds)) {
            call_guest(rdram, ctx, play, row.second.sound);
            // The stage word stays 1; only the returned value reports the end.
            return return_s32(ctx, row.n + 1);
        }
        break;
    default:
        break;
    }
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
