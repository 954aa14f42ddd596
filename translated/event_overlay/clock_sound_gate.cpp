/*
 * Returns n until the event clock reaches the row's time; then it plays the listed sounds in
 * order, zeroes the listed module words and returns n + 1.
 */
#include "velquora/event_overlay/clock_sound_gate.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void clock_sound_gate(uint8_t* rdram, zephr_context* ctx, const ClockSoundGateRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
    for (uint32_t i = 0; i < row.sound_count; ++i)
        call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::play_event_sound)), row.sounds[i]);
    // The words are cleared after the sound calls, so those calls still run with the old values in
    // place.
    for (uint32_t i = 0; i < row.word_count; ++i) store_u32(rdram, module_address(row.section, row.words[i]), 0);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
