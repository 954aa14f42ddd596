/*
 * Holds an event step until its conditions pass, then starts a screen fade and lets the event move
 * on. While a condition fails, the handler returns row.n and has changed neither the input block
 * nor the fade, so it can be called again.
 */
#include "velquora/event_overlay/fade_cue.h"

#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {
bool holds(uint8_t* rdram, zephr_context* ctx, FadeCondition condition, uint32_t microseconds) {
    if (condition == FadeCondition::clock) return event_clock_reached_us(rdram, ctx, microseconds);
    return load_u8(rdram, globals::game_state + section11::game_state::transition_running) == 0;
}
}  // namespace

void fade_cue(uint8_t* rdram, zephr_context* ctx, const FadeCueRow& row) {
    HandlerFrame frame(rdram, ctx, fade_frame_size, fade_frame_ra);
    // The conditions are tested in list order and the first failure ends the call; an empty list
    // passes at once.
    for (uint32_t i = 0; i < row.condition_count; ++i)
        if (!holds(rdram, ctx, row.conditions[i], row.microseconds)) return return_s32(ctx, row.n);
    if (row.unblocks_input) store_u16(rdram, globals::input_block_half, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::start_event_screen_fade)),
               load_u32(rdram, globals::event_task_word), row.color[0], row.color[1], row.color[2], row.duration, 0,
               row.mode);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
