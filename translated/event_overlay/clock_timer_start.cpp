/*
 * Waits for a time on the event clock, then starts one of three timers, with an optional sound
 * before or after it, and returns row.next. Until then it returns row.own and starts nothing.
 */
#include "velquora/event_overlay/clock_timer_start.h"

#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace velquora::event_overlay {

void clock_timer_start(uint8_t* rdram, zephr_context* ctx, const ClockTimerStartRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.own);
    const auto sound = [&] { call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), row.sound); };
    // This test and the one after the switch exclude each other through sound_after, so the sound
    // plays at most once.
    if (row.plays_sound && !row.sound_after) sound();
    switch (row.timer) {
    case ClockTimerStartRow::Timer::keyed:
        // Only the keyed timer takes arguments; the two shot timers are started without any.
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), row.key1, row.key2);
        break;
    case ClockTimerStartRow::Timer::shot:
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_address));
        break;
    case ClockTimerStartRow::Timer::scalar_shot:
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
        break;
    }
    if (row.plays_sound && row.sound_after) sound();
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
