/*
 * Walks a table of steps with a module word as the counter, handling at most one step per call. A
 * step whose condition fails, or whose actions lack a record, leaves the counter alone and is
 * tried again.
 */
#include "velquora/event_overlay/motion_sequence_exit_states.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void motion_sequence_exit_states(uint8_t* rdram, zephr_context* ctx, const MotionSequenceExitStatesRow& row) {
    HandlerFrame frame(rdram, ctx, motion_sequence_exit_states_frame_size, motion_sequence_exit_states_frame_ra);
    const uint32_t word = module_address(row.section, row.word);
    // Compared unsigned: a negative counter names no step, as one past the last does.
    const uint32_t k = load_u32(rdram, word);
    if (k >= row.step_count) return return_s32(ctx, row.own);
    const ExitSequenceStep& step = row.steps[k];
    if (!gate_condition_holds(rdram, ctx, step.condition)) return return_s32(ctx, row.own);
    if (!run_event_actions(rdram, ctx, row.section, step.actions, step.action_count)) return return_s32(ctx, row.own);
    // The field then has two meanings: for an exiting step it is the state to return, and the
    // counter keeps its value; otherwise it is the next counter value, which need not be k + 1.
    if (step.exits) return return_s32(ctx, step.then);
    store_u32(rdram, word, static_cast<uint32_t>(step.then));
    return_s32(ctx, row.own);
}

}  // namespace velquora::event_overlay
