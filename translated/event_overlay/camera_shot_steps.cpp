/*
 * Makes a camera shot's interpolation call each time it is run, and runs a list of steps once that
 * call answers nonzero. The end test stands apart from the handler so that other handlers can gate
 * on it too.
 */
#include "velquora/event_overlay/camera_shot_steps.h"

#include "velquora/event_overlay/gated_actions.h"
#include "velquora/guest.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace s285 = velquora::section_285;

namespace velquora::event_overlay {

bool camera_shot_ended(uint8_t* rdram, zephr_context* ctx, uint16_t section, bool scalar, const FloatSource (&values)[16]) {
    float v[16];
    for (int i = 0; i < 16; ++i) {
        const FloatSource& s = values[i];
        // A module word of 0 selects the constant, so offset 0 of the module can't serve as a
        // source.
        v[i] = s.module_word != 0 ? module_f32(rdram, section, s.module_word) : s.constant;
    }
    // The scalar form takes all 16 values, the other only the first 14, so entries 14 and 15 have
    // no effect there.
    return scalar ? call_guest(rdram, ctx, LOOKUP_FUNC(s285::interpolate_camera_shot_scalar_address), v[0], v[1], v[2],
                               v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]) != 0
                  : call_guest(rdram, ctx, LOOKUP_FUNC(s285::interpolate_camera_shot_address), v[0], v[1], v[2], v[3],
                               v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13]) != 0;
}

void camera_shot_steps(uint8_t* rdram, zephr_context* ctx, const CameraShotStepsRow& row) {
    HandlerFrame frame(rdram, ctx, camera_shot_frame_size(row), camera_shot_frame_ra(row));
    if (!camera_shot_ended(rdram, ctx, row.section, row.scalar, row.values)) return return_s32(ctx, row.own);
    run_steps(rdram, ctx, row.section, row.steps, row.step_count);
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
