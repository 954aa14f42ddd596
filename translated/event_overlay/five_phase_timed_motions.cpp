/*
 * Posts four motions one after another, keeping its place between calls in a phase word in the
 * overlay's memory. Phase 0 posts at once, phases 1 and 4 wait for the busy test to return zero,
 * and phases 2 and 3 wait for the ready test to return nonzero. Only phase 4 ends the step.
 */
#include "velquora/event_overlay/five_phase_timed_motions.h"

#include "velquora/guest.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {
bool test(uint8_t* rdram, zephr_context* ctx, uint32_t routine) { return call_guest(rdram, ctx, LOOKUP_FUNC(routine)) != 0; }
}  // namespace

void five_phase_timed_motions(uint8_t* rdram, zephr_context* ctx, const FivePhaseTimedMotionsRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    const uint32_t word = module_address(row.section, row.word);
    const uint32_t phase = load_u32(rdram, word);
    // The phase was read once on entry, so a call advances by one phase at most.
    const auto advance = [&](const ActorCall& call) {
        run_actor_call(rdram, ctx, call);
        store_u32(rdram, word, phase + 1);
    };
    switch (phase) {
    case 0:
        advance(row.motions[0]);
        break;
    case 1:
        if (!test(rdram, ctx, row.busy)) advance(row.motions[1]);
        break;
    case 2:
        if (test(rdram, ctx, row.ready)) advance(row.motions[2]);
        break;
    case 3:
        if (test(rdram, ctx, row.ready)) {
            // The release call goes out just before the last motion, under the same ready test.
            run_actor_call(rdram, ctx, row.release);
            advance(row.motions[3]);
        }
        break;
    case 4:
        if (!test(rdram, ctx, row.busy)) return return_s32(ctx, row.n + 1);
        break;
    default:  // 5 or more: tested before the jump table
        break;
    }
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
