// Section 84's camera machine's first state; its other states are rows of
// handlers/.
#include "module.h"
#include "velquora/guest.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s285 = velquora::section_285;

// Every call: the shot float 5.0 and the camera scalar +0x12C68; then, once
// the clock holds 0 (always), the shot timer and 1; otherwise 0.
ZEPHR_FUNC void func_801E8C00_749020(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_shot_global_float_address), 5.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address),
               eo::module_f32(rdram, section84::section, section84::m(0x12C68)));
    if (!eo::event_clock_reached_us(rdram, ctx, 0)) return return_s32(ctx, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_address));
    return_s32(ctx, 1);
}
