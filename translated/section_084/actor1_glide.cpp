// Section 84's slot-0 actor glide on the keyed timer (4, 0) and the track-7
// wait that starts that timer.
#include "module.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

using namespace section84;

// At 7.5 s on timer (4, 0): the timer stopped, the timed motion
// (0, 0x03480027, 0, 0, 15.0), 4, z left as the last call wrote it. Before:
// z of the slot-0 actor's kind record := [+0x12C3C] + [+0x12C38] * f, with
// f = (float)(elapsed / [+0x12C30]) / 7.5 in single precision; the glide
// sound at the record while actor 1's motion is (0x0168003E, 10 or 28); 3.
// A missing task or object takes no store and no sound.
ZEPHR_FUNC void func_801E51E4_745604(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (glide_ended(rdram, ctx, 4, 0, 7.5f)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_timed_motion_address), 0u, 0x03480027u, 0u, 0u, 15.0f);
        return return_s32(ctx, 4);
    }
    const float f = timer_quotient(rdram, ctx, 4, 0, m(0x12C30)) / 7.5f;
    const float z = eo::module_f32(rdram, section, m(0x12C3C)) + eo::module_f32(rdram, section, m(0x12C38)) * f;
    glide_move(rdram, ctx, {1, 0xC, s60::event_actor01_motion_is_address, 0x0168003E, 10, 28, m(0x12C40)}, z);
    return_s32(ctx, 3);
}

// Track 7's first machine at 19 or more and the waits satisfied: the keyed
// timer (4, 0) started, 11; else 10 (the waits not asked below 19).
ZEPHR_FUNC void func_801E5594_7459B4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (track_state(rdram, ctx, 7) < 19) return return_s32(ctx, 10);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_waits_satisfied_address)) == 0) return return_s32(ctx, 10);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 0u);
    return_s32(ctx, 11);
}
