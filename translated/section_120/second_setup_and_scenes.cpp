// Section 120's handlers of the second half: the second object set-up, the
// byte of object 2, actor 1's four-phase motion and the screen fade with its
// sound. The other handlers of this stretch, the actor binding among them,
// are rows of the family tables in handlers/.
#include "object_setup.h"
#include "scene_calls.h"

using namespace velquora::section120;

// The second object set-up (after track 2's first machine reaches 2): its
// own descriptors, object 0 without render flags, display set-up or colour,
// and another display set-up for objects 1 and 2.
ZEPHR_FUNC void func_801E4918_7A38F8(uint8_t* rdram, zephr_context* ctx) {
    const ObjectSetup setup = {
        {at(0x67C0), at(0x67C0), at(0x67D0), at(0x67E0), at(0x67C0), at(0x67C0)},
        {
            {{0.0f, 0.0f, 0.0f}, true, 0, 0, {-1}, {-1}},
            {{0.0f, 0.0f, 0.0f}, false, 768, 0x801D9F00, {0, 255, 255, 255}, {255, 255, 255, 255}},
            {{0.0f, 0.0f, 0.0f}, false, 768, 0x801D9F00, {0, 255, 255, 0}, {255, 255, 255, 255}},
            {{0.0f, 0.0f, 0.0f}, false, 256, 0x801DA088, {255, 255, 255, 127}, {-1}},
            {{-145.0f, 0.0f, 0.0f}, true, 0, 0, {-1}, {-1}},
            {{0.0f, 0.0f, 0.0f}, true, 0, 0, {-1}, {-1}},
        },
    };
    run_object_setup(rdram, ctx, setup);
}

// Object 2 of the object array hidden (its visible byte +0x22 := 0); 4.
ZEPHR_FUNC void func_801E4FC4_7A3FA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t home = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, home, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, home + 4, static_cast<uint32_t>(ctx->r5));
    const uint32_t object = eo::event_object(rdram, 2);
    if (!missing(object)) store_u8(rdram, object + 0x22, 0);
    return_s32(ctx, 4);
}


// Actor 1 through four phases on the phase word +0x68A0 (read once): the
// timed motion and the motion of 0x01B8003C, then those of 0x0348007A; 11,
// and 12 on the call that posts the last motion (the word stays 3).
ZEPHR_FUNC void func_801E5508_7A44E8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t word = at(0x68A0);
    const auto busy = [&] { return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_busy_address)) != 0; };
    switch (load_u32(rdram, word)) {
    case 0:
        timed(rdram, ctx, 0, 0x01B8003C, 0, 0, 3.0f);
        store_u32(rdram, word, 1);
        break;
    case 1:
        if (!busy()) {
            post(rdram, ctx, 0, 0x01B8003C, 0, 0, 4.0f);
            store_u32(rdram, word, 2);
        }
        break;
    case 2:
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_is_ready_address)) != 0) {
            timed(rdram, ctx, 0, 0x0348007A, 0, 0, 3.0f);
            store_u32(rdram, word, 3);
        }
        break;
    case 3:
        if (!busy()) {
            post(rdram, ctx, 0, 0x0348007A, 0, 256, 10.0f);
            return return_s32(ctx, 12);
        }
        break;
    default:
        break;
    }
    return_s32(ctx, 11);
}

// 6 while the fade byte is set, and until 2 s of event time; then the input
// unblocked, a black fade of 15 frames in mode 1 under the event task, sound
// 10, and 7.
ZEPHR_FUNC void func_801E6A5C_7A5A3C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::fade_frame_size, eo::fade_frame_ra);
    if (load_u8(rdram, globals::screen_fade_busy_byte) != 0) return return_s32(ctx, 6);
    if (!eo::event_clock_reached_us(rdram, ctx, 2000000)) return return_s32(ctx, 6);
    store_u16(rdram, globals::input_block_half, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_event_screen_fade_address), load_u32(rdram, globals::event_task_word),
               0u, 0u, 0u, 15u, 0u, 1u);
    play_event_sound(rdram, ctx, 10);
    return_s32(ctx, 7);
}
