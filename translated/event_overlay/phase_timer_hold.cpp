/*
 * Holds an event state for a number of seconds, with a module word as the phase. Phase 0 starts a
 * timer, and phase 1 polls it on later calls, then stops it and returns row.next.
 */
#include "velquora/event_overlay/phase_timer_hold.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

void phase_timer_hold(uint8_t* rdram, zephr_context* ctx, const PhaseTimerHoldRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    const uint32_t word = module_address(row.section, row.word);
    switch (load_u32(rdram, word)) {
    case 0:
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), row.key_a, row.key_b);
        // The phase changes only after the timer has started; the first poll comes with the next
        // call.
        store_u32(rdram, word, 1);
        break;
    case 1:
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), row.key_a, row.key_b,
                       row.seconds) == 0)
            break;
        if (row.sounds) call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_285::play_event_sound_address), row.sound);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), row.key_a, row.key_b);
        // The word is still 1 on the way out, as this handler writes it only in phase 0.
        return return_s32(ctx, row.next);
    // Another phase value does nothing and keeps returning row.own.
    default:
        break;
    }
    return_s32(ctx, row.own);
}

}  // namespace velquora::event_overlay
