/*
 * Places an actor from three float sources, sets its yaw and starts a motion, then returns row.n +
 * 1.
 */
#include "velquora/event_overlay/placement_float_sources.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void placement_float_sources(uint8_t* rdram, zephr_context* ctx, const PlacementFloatSourcesRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    // Checked before the first write, so a missing actor costs nothing and the step is retried.
    if (missing(placement_record(rdram, row.task_index))) return return_s32(ctx, row.n);
    for (uint32_t field = 0; field < 3; ++field) {
        const float value = float_of(rdram, row.section, row.position[field]);
        // Looked up again for each field; if the record goes missing here, only the store is
        // skipped and the motion still runs.
        const uint32_t record = placement_record(rdram, row.task_index);
        if (!missing(record)) store_f32(rdram, record + 4 + 4 * field, value);
    }
    const uint32_t record = placement_record(rdram, row.task_index);
    if (!missing(record)) store_u16(rdram, record + 0x12, static_cast<uint16_t>(row.yaw));
    run_actor_call(rdram, ctx, row.motion);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
