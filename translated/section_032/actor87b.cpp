// Actor 87b: placed once; flag 0x77 from actor 48a or 48c changes its motion,
// and it rests once that motion has ended.
#include "scene32_access.h"

using namespace velquora::scene32;

// scene32_actor87b_place(task, objects): at ([0x80258638], 0.0, [0x8025863C]) facing 7168
ZEPHR_FUNC void func_80243290_610010(uint8_t* rdram, zephr_context* ctx) {
    place_actor(rdram, ctx, 0x80258638, 0.0f, 0x8025863C, 7168, 0x8025211C, 0x80243348);
}

// scene32_actor87b_wait_signal(task, objects): the model step; flag 0x77 taken starts the second motion
ZEPHR_FUNC void func_80243348_6100C8(uint8_t* rdram, zephr_context* ctx) {
    take_flag(rdram, ctx, true, 0x77, 0x80252128, 0x802433D4);
}

// scene32_actor87b_wait_step(task, objects): the model step; its end brings the rest
ZEPHR_FUNC void func_802433D4_610154(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (animate_model_ended(rdram, ctx, t, arg_u32(ctx, 1))) set_handler(rdram, ctx, t, 0x80243414);
}
