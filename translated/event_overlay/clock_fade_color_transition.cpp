/*
 * At a set time on the event clock, starts a screen fade and, in the same call, starts, sets or
 * clears a colour transition. Before that time it returns row.own and touches neither. Afterwards
 * it returns row.next.
 */
#include "velquora/event_overlay/clock_fade_color_transition.h"

#include "velquora/event_overlay/owner_words.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace velquora::event_overlay {

void clock_fade_color_transition(uint8_t* rdram, zephr_context* ctx, const ClockFadeColorTransitionRow& row) {
    using T = ClockFadeColorTransitionRow::Transition;
    const bool colours = row.transition != T::clear;
    // Both frame constants must be chosen by the same test: the two transition calls that carry
    // colours use the transition frame, the clearing one uses the fade frame.
    HandlerFrame frame(rdram, ctx, colours ? transition_frame_size : fade_frame_size,
                       colours ? transition_frame_ra : fade_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.own);
    // This halfword is zeroed only once the time is reached, and before the fade call runs.
    store_u16(rdram, globals::input_block_half, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_event_screen_fade_address), load_u32(rdram, runtime_word(globals::event_task_word)),
               row.color[0], row.color[1], row.color[2], row.duration, 0u, row.mode);
    // Any transition kind other than start and clear takes the set routine, with the same nine
    // arguments.
    if (colours)
        call_guest(rdram, ctx,
                   LOOKUP_FUNC(row.transition == T::start ? s60::start_color_transition_address
                                                          : s60::set_color_transition_address),
                   row.from[0], row.from[1], row.from[2], row.from[3], row.to[0], row.to[1], row.to[2], row.to[3],
                   row.length);
    else
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::clear_color_transition_address));
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
