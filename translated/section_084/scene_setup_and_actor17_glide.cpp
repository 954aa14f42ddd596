// Section 84's second set-up and actor 17's glide: the bank load once event
// track 2 has started, the tinted object under the track-3 task, and the
// three-phase glide of the slot-1 actor on the keyed timer (4, 1).
#include "module.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

using namespace section84;

// Track 2's first machine above 0: bank 609 into the shared module's bank
// record 0, counted, 1 whatever the count answers; else 0, nothing loaded.
ZEPHR_FUNC void func_801EAB4C_74AF6C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (track_state(rdram, ctx, 2) <= 0) return return_s32(ctx, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resources_address), 609u, eo::event_module_word(0x8038DD90));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::count_bank_record_address));
    return_s32(ctx, 1);
}

// The same object as 0x801E3C64's, its own function.
ZEPHR_FUNC void func_801EABA4_74AFC4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    spawn_tinted_track3_object(rdram, ctx);
    return_s32(ctx, 2);
}

// Actor 17's glide on the phase word +0x118FC, 15 while it runs. 0: the
// timed motion (1, 0x03480052, 0, 0, 15.0), phase 1. 1: once actor 17 is not
// busy, the motion (1, 0x03480052, 0, 0x1100, 1.5) and the timer (4, 1)
// started, phase 2. 2: at 4.0 s the timer stopped and 16, nothing moved;
// before, z of the slot-1 kind record := (float)(elapsed / [+0x12E90]) *
// 0.25 * -29.0 + -10.0 in single precision and the glide sound while actor
// 17's motion is (0x03480052, 15 or 42). Any other phase: 15. A missing task
// or object takes no store and no sound.
ZEPHR_FUNC void func_801EBC00_74C020(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    constexpr int32_t self = 15;
    const uint32_t word = eo::module_address(section, m(0x118FC));
    switch (load_u32(rdram, word)) {
    case 0:
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_timed_motion_address), 1u, 0x03480052u, 0u, 0u, 15.0f);
        store_u32(rdram, word, 1);
        break;
    case 1:
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor17_busy_address)) != 0) break;
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 1u, 0x03480052u, 0u, 0x1100u, 1.5f);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 1u);
        store_u32(rdram, word, 2);
        break;
    case 2: {
        if (glide_ended(rdram, ctx, 4, 1, 4.0f)) return return_s32(ctx, self + 1);
        const float z = timer_quotient(rdram, ctx, 4, 1, m(0x12E90)) * 0.25f * -29.0f + -10.0f;
        glide_move(rdram, ctx, {2, 0xC, s60::event_actor17_motion_is_address, 0x03480052, 15, 42, m(0x12E98)}, z);
        break;
    }
    default:
        break;
    }
    return_s32(ctx, self);
}
