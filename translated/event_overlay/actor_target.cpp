/*
 * Holds the event at own while an optional ready routine answers 0, then makes one actor call and
 * one target call and answers next.
 */
#include "velquora/event_overlay/actor_target.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void actor_target(uint8_t* rdram, zephr_context* ctx, const ActorTargetRow& row) {
    HandlerFrame frame(rdram, ctx, actor_target_frame_size(row), actor_target_frame_ra(row));
    if (row.ready != 0 && call_guest(rdram, ctx, LOOKUP_FUNC(row.ready)) == 0) return return_s32(ctx, row.own);
    run_actor_call(rdram, ctx, row.post);
    const auto store = [&] {
        if (row.store != 0) store_u32(rdram, module_address(row.section, row.store), 0);
    };
    // The word is cleared before the target call, which then runs with it at 0, or after, which
    // overwrites anything that call left there.
    if (row.store_first) store();
    call_guest(rdram, ctx, LOOKUP_FUNC(row.target), row.x);
    if (!row.store_first) store();
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
