#include "velquora/event_overlay/placement_float_sources.h"

#include "velquora/game_globals.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

uint32_t anchor_kind_record(const uint8_t* rdram, uint32_t n) {
    uint32_t task = load_u32(rdram, globals::actor_layer_task);
    for (uint32_t i = 0; i < n && !missing(task); ++i) task = load_u32(rdram, task + 8);
    if (missing(task)) return 0;
    const uint32_t object = load_u32(rdram, task + 0x24);
    return missing(object) ? 0 : load_u32(rdram, object + 0x2C);
}

void placement_float_sources(uint8_t* rdram, zephr_context* ctx, const PlacementFloatSourcesRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    if (missing(anchor_kind_record(rdram, row.task_index))) return return_s32(ctx, row.n);
    for (uint32_t field = 0; field < 3; ++field) {
        const FloatSource& source = row.position[field];
        const float value = source.module_word != 0 ? module_f32(rdram, row.section, source.module_word) : source.constant;
        const uint32_t record = anchor_kind_record(rdram, row.task_index);
        if (!missing(record)) store_f32(rdram, record + 4 + 4 * field, value);
    }
    const uint32_t record = anchor_kind_record(rdram, row.task_index);
    if (!missing(record)) store_u16(rdram, record + 0x12, static_cast<uint16_t>(row.yaw));
    run_actor_call(rdram, ctx, row.motion);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
