/*
 * Runs the scalar shot move and calls a module routine on each pass that leaves it unfinished. The
 * ending pass skips that routine and may copy the camera's eye and target into module words.
 */
#include "velquora/event_overlay/scalar_shot_move_step_routine.h"

#include "velquora/game_globals.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void scalar_shot_move_step_routine(uint8_t* rdram, zephr_context* ctx, const ScalarShotMoveStepRoutineRow& row) {
    HandlerFrame frame(rdram, ctx, scalar_shot_move_frame_size, scalar_shot_move_frame_ra);
    if (!scalar_shot_move_ended(rdram, ctx, row.move)) {
        LOOKUP_FUNC(module_address(row.move.section, row.routine))(rdram, ctx);
        return return_s32(ctx, row.move.own);
    }
    // Zero turns off both copies; kept_target has no test of its own, so it must be valid whenever
    // kept_eye is set.
    if (row.kept_eye != 0) {
        const uint32_t camera = load_u32(rdram, velquora::globals::camera_holder);
        const uint32_t record = missing(camera) ? 0 : load_u32(rdram, camera + 0x2C);
        if (!missing(record)) {  // no camera: nothing to keep
            const uint32_t eye = module_address(row.move.section, row.kept_eye);
            const uint32_t target = module_address(row.move.section, row.kept_target);
            // Offsets 0x30, 0x34 and 0x38 of the record go to three consecutive floats.
            for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, eye + 4 * i, load_f32(rdram, record + 0x30 + 4 * i));
            for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, target + 4 * i, load_f32(rdram, record + 0x3C + 4 * i));
        }
    }
    return_s32(ctx, row.move.next);
}

}  // namespace velquora::event_overlay
