/*
 * Counts calls in a module word and, once the limit is reached, runs a short list of actions and
 * returns n + 1.
 */
#include "velquora/event_overlay/counted_step.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

void counted_step(uint8_t* rdram, zephr_context* ctx, const CountedStepRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    const uint32_t word = module_address(row.section, row.word);
    const int32_t count = load_s32(rdram, word);
    // With a limit of 3 and a word starting at 0, three calls only count and the fourth runs the
    // actions. The word is left at the limit.
    if (count < row.limit) {
        store_s32(rdram, word, count + 1);
        return return_s32(ctx, row.n);
    }
    for (uint32_t i = 0; i < row.action_count; ++i) {
        const CountedAction& action = row.actions[i];
        // A sound uses only a, a frame counter uses a and b, and other kinds do nothing.
        if (action.kind == CountedAction::Kind::sound)
            call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::play_event_sound)), action.a);
        else if (action.kind == CountedAction::Kind::start_frame_counter)
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_frame_counter_address), action.a, action.b);
    }
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
