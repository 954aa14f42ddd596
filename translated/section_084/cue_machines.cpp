// Section 84's cue-machine handlers that fit no family: actor 17's cue with
// its counted sound, and actor 18's two-second slide along x with sounds.
#include "module.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

using namespace section84;

// Actor 17's cue on the phase word +0x118FC and the call counter +0x11900,
// 20 while it runs. 0: the timed motion (1, 0x03480037, 0, 0, 15.0), the
// counter 0, phase 1. 1: once actor 17 is not busy the motion
// (1, 0x03480037, 0, 0, 3.0) and phase 2; then, posted or not, the glide
// sound at the slot-1 kind record when the counter is 4 (loudness
// [+0x12E9C]), and the counter counts the call. 2: once actor 17 is ready,
// its target cleared and 21. Any other phase: 20.
ZEPHR_FUNC void func_801EBE6C_74C28C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    constexpr int32_t self = 20;
    const uint32_t word = eo::module_address(section, m(0x118FC));
    const uint32_t counter = eo::module_address(section, m(0x11900));
    switch (load_u32(rdram, word)) {
    case 0:
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_timed_motion_address), 1u, 0x03480037u, 0u, 0u, 15.0f);
        store_u32(rdram, counter, 0);
        store_u32(rdram, word, 1);
        break;
    case 1:
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor17_busy_address)) == 0) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 1u, 0x03480037u, 0u, 0u, 3.0f);
            store_u32(rdram, word, 2);
        }
        if (load_u32(rdram, counter) == 4) {
            if (const uint32_t record = eo::placement_record(rdram, 2); !missing(record))
                glide_sound(rdram, ctx, record, m(0x12E9C));
        }
        store_u32(rdram, counter, load_u32(rdram, counter) + 1);
        break;
    case 2:
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor17_is_ready_address)) == 0) break;
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor17_set_target_address), 0u);
        return return_s32(ctx, self + 1);
    default:
        break;
    }
    return_s32(ctx, self);
}

// Actor 18's slide on the phase word +0x11A4C and the keyed timer (4, 2), 19
// while it runs. 0: the motion (2, 0x03200052, 0, 0x1100, 4.0), the timer
// started, phase 1. 1: at 2.0 s the timer stopped, actor 18's target
// cleared, the timed motion (2, 0x03200051, 0, 0, 15.0) and 20 with the
// phase kept, x not moved; before, x of the slot-2 kind record :=
// (float)(elapsed / [+0x12F00]) * 0.5 * -13.0 + 35.0 in single precision and
// the glide sound (loudness [+0x12F08]) while actor 18's motion is
// (0x03200052, 24 or 56). Any other phase: 19. A missing task or object
// takes no store and no sound.
ZEPHR_FUNC void func_801EDD3C_74E15C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    constexpr int32_t self = 19;
    const uint32_t word = eo::module_address(section, m(0x11A4C));
    switch (load_u32(rdram, word)) {
    case 0:
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 2u, 0x03200052u, 0u, 0x1100u, 4.0f);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 2u);
        store_u32(rdram, word, 1);
        break;
    case 1: {
        if (glide_ended(rdram, ctx, 4, 2, 2.0f)) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor18_set_target_address), 0u);
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_timed_motion_address), 2u, 0x03200051u, 0u, 0u, 15.0f);
            return return_s32(ctx, self + 1);
        }
        const float x = timer_quotient(rdram, ctx, 4, 2, m(0x12F00)) * 0.5f * -13.0f + 35.0f;
        glide_move(rdram, ctx, {3, 4, s60::event_actor18_motion_is_address, 0x03200052, 24, 56, m(0x12F08)}, x);
        break;
    }
    default:
        break;
    }
    return_s32(ctx, self);
}
