// Section 69's one-off camera steps: the opening sound with the shot timer
// and the closing run's held shot released by the event clock. The
// machines' other states, the binding of the event's seven actor slots among
// them, are rows of the family tables in handlers/.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_069.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 69;

void play(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), sound);
}
void start_shot_timer(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_address));
}

}  // namespace

// Sound 113, then the shot timer for the glide after it; 1.
ZEPHR_FUNC void func_801E1C00_7002C0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    play(rdram, ctx, 113);
    start_shot_timer(rdram, ctx);
    return_s32(ctx, 1);
}

// Until 2 s of event time the camera is pinned to its held set-up every
// call (0); the call that sees the time plays sound 114 and starts the shot
// timer instead, without setting the camera (1).
ZEPHR_FUNC void func_801E96E8_707DA8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 2'000'000)) {
        play(rdram, ctx, 114);
        start_shot_timer(rdram, ctx);
        return return_s32(ctx, 1);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), eo::module_f32(rdram, section, 0x80208868), 72.5f,
               29.3f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), 1.0f,
               eo::module_f32(rdram, section, 0x8020886C), -4.0f);
    return_s32(ctx, 0);
}

