/*
 * Drives a camera shot until it ends, then runs steps, fills six floats of an effect record,
 * passes it on and runs more steps.
 */
#include "velquora/event_overlay/camera_shot_effect_record.h"

#include "velquora/event_overlay/gated_actions.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

void camera_shot_effect_record(uint8_t* rdram, zephr_context* ctx, const CameraShotEffectRecordRow& row) {
    HandlerFrame frame(rdram, ctx, camera_shot_effect_record_frame_size(row), camera_shot_effect_record_frame_ra(row));
    // This test makes the interpolation call itself, so it has to run on every waiting call.
    if (!camera_shot_ended(rdram, ctx, row.section, row.scalar, row.values)) return return_s32(ctx, row.own);
    run_steps(rdram, ctx, row.section, row.before, row.before_count);
    const uint32_t record = module_address(row.section, row.record);
    // An index table scatters the six values: index 5 lands at byte 20. Words it doesn't name keep
    // their contents.
    for (uint32_t i = 0; i < 6; ++i)
        store_f32(rdram, record + 4 * effect_record_word_index[i], float_of(rdram, row.section, row.words[i]));
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_param_block_address), record);
    run_steps(rdram, ctx, row.section, row.after, row.after_count);
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
