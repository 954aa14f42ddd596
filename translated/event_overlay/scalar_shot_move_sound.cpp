#include "velquora/event_overlay/scalar_shot_move_sound.h"

#include "velquora/guest.h"
#include "velquora/section_285.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void scalar_shot_move_sound(uint8_t* rdram, zephr_context* ctx, const ScalarShotMoveSoundRow& row) {
    HandlerFrame frame(rdram, ctx, scalar_shot_move_frame_size, scalar_shot_move_frame_ra);
    float v[16];
    for (int i = 0; i < 16; ++i) {
        const FloatSource& s = row.move.values[i];
        v[i] = s.module_word != 0 ? module_f32(rdram, row.move.section, s.module_word) : s.constant;
    }
    const int32_t done =
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_285::interpolate_camera_shot_scalar_address), v[0], v[1],
                   v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]);
    if (done == 0) return return_s32(ctx, row.move.own);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_285::play_event_sound_address), row.sound);
    return_s32(ctx, row.move.next);
}

}  // namespace velquora::event_overlay
