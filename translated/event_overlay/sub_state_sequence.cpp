/*
 * Runs at most one step per call from a table indexed by a module word. When a step's test passes,
 * its calls run, and it either returns the next state or stores the index for the following call.
 */
#include "velquora/event_overlay/sub_state_sequence.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {

// The test field is a routine address for ready and free, but a time in microseconds for clock.
bool step_may_run(uint8_t* rdram, zephr_context* ctx, const SequenceStep& step) {
    switch (step.kind) {
    case SequenceStep::Test::none:
        return true;
    case SequenceStep::Test::ready:
        return call_guest(rdram, ctx, LOOKUP_FUNC(step.test)) != 0;
    case SequenceStep::Test::free:
        return call_guest(rdram, ctx, LOOKUP_FUNC(step.test)) == 0;
    case SequenceStep::Test::clock:
        return event_clock_reached_us(rdram, ctx, step.test);
    case SequenceStep::Test::absent:
        break;
    }
    return false;
}

}  // namespace

void sub_state_sequence(uint8_t* rdram, zephr_context* ctx, const SubStateSequenceRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    const uint32_t word = module_address(row.section, row.word);
    const uint32_t sub = load_u32(rdram, word);
    // The word is read as unsigned, so 0xFFFFFFFF is turned away by this one comparison too.
    if (sub >= sub_state_sequence_steps) return return_s32(ctx, row.own);
    const SequenceStep& step = row.steps[sub];
    if (step.kind == SequenceStep::Test::absent || !step_may_run(rdram, ctx, step)) return return_s32(ctx, row.own);
    for (uint32_t i = 0; i < step.call_count; ++i) run_actor_call(rdram, ctx, step.calls[i]);
    if (step.finishes) return return_s32(ctx, row.next);
    store_u32(rdram, word, step.then);
    return_s32(ctx, row.own);
}

}  // namespace velquora::event_overlay
