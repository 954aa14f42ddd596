/*
 * Delays a list of event actions by a number of calls counted in a module word, then returns
 * row.next once they succeed.
 */
#include "velquora/event_overlay/counted_actions.h"

#include "velquora/game_globals.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void counted_actions(uint8_t* rdram, zephr_context* ctx, const CountedActionsRow& row) {
    HandlerFrame frame(rdram, ctx, gated_actions_frame_size, gated_actions_frame_ra);
    // While the fade byte is nonzero the count does not advance either.
    if (row.scene_clear && load_u8(rdram, velquora::globals::screen_fade_busy_byte) != 0)
        return return_s32(ctx, row.own);
    const uint32_t word = module_address(row.section, row.word);
    const int32_t count = load_s32(rdram, word);
    if (count < row.limit) {
        store_u32(rdram, word, static_cast<uint32_t>(count + 1));
        return return_s32(ctx, row.own);
    }
    // A false result keeps the step. The count stays at the limit, so the next call tries the
    // actions again.
    if (!run_event_actions(rdram, ctx, row.section, row.actions, row.action_count)) return return_s32(ctx, row.own);
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
