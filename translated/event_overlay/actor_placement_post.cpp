#include "velquora/event_overlay/actor_placement_post.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void actor_placement_post(uint8_t* rdram, zephr_context* ctx, const ActorPlacementPostRow& row) {
    using Gate = ActorPlacementPostRow::Gate;
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    if (row.gate == Gate::guard) {
        // A missing task has no object either: the guard waits for both.
        const uint32_t task = cast_task(rdram, row.chain);
        if (task == 0 || load_u32(rdram, task + 0x24) == 0) return return_s32(ctx, row.own);
    }
    if (row.gate == Gate::clock && !event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.own);
    // Every store follows the chain again; a missing link skips its store
    // rather than write through address 0.
    for (uint32_t i = 0; i < 3; ++i) {
        if ((row.fields & (1u << i)) == 0) continue;
        const FloatSource& s = row.position[i];
        const float value = s.module_word != 0 ? module_f32(rdram, row.section, s.module_word) : s.constant;
        if (const uint32_t record = placement_record(rdram, row.chain); record != 0)
            store_f32(rdram, record + 4 + 4 * i, value);
    }
    if ((row.fields & 8u) != 0) {
        if (const uint32_t record = placement_record(rdram, row.chain); record != 0)
            store_u16(rdram, record + 0x12, static_cast<uint16_t>(row.yaw));
    }
    run_steps(rdram, ctx, row.section, row.steps.before, row.steps.before_count);
    run_actor_call(rdram, ctx, row.post);
    run_steps(rdram, ctx, row.section, row.steps.after, row.steps.after_count);
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
