// Actor 87d, placed once and then only animated, and the rising effect: the
// bank-660 object at the ground spot that climbs 0.5 a frame and wraps at 20.0.
#include "scene32_access.h"

using namespace velquora::scene32;

// scene32_spawn_actor87d(model record) -> the actor's task, or 0 when no actor record is free
ZEPHR_FUNC void func_8024461C_61139C(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, become_actor(rdram, ctx, arg_u32(ctx, 0), 87, 0, 4, own(0x80244654)));
}

// scene32_actor87d_place(task, objects): at ([0x80258754], 0.0, [0x80258758]) facing 7168
ZEPHR_FUNC void func_80244654_6113D4(uint8_t* rdram, zephr_context* ctx) {
    place_actor(rdram, ctx, 0x80258754, 0.0f, 0x80258758, 7168, 0x80252448, 0x8024470C);
}

// scene32_actor87d_model_step(task, objects): the model step, for the rest of the scene
ZEPHR_FUNC void func_8024470C_61148C(uint8_t* rdram, zephr_context* ctx) {
    animate_model_ended(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1));
}

// scene32_rising_effect_setup(task, objects): the object (bank 660 entry 2) and its rise of 0.5 a frame
ZEPHR_FUNC void func_80244734_6114B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    make_ground_object(rdram, ctx, t, 2);
    store_f32(rdram, t + 0x94, 0.5f);
    set_handler(rdram, ctx, t, 0x802448CC);
}

// scene32_rising_effect_update(task, objects): y += the rise; from 20.0 on (in double) 20.0 lower
ZEPHR_FUNC void func_802448CC_61164C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t record = small_record(rdram, object(rdram, arg_u32(ctx, 1), 0));
    if (missing(record)) return;  // the game does not check
    const float y = load_f32(rdram, record + kind::y) + load_f32(rdram, t + 0x94);
    store_f32(rdram, record + kind::y, y);
    if (static_cast<double>(y) >= 20.0) store_f32(rdram, record + kind::y, y - 20.0f);
}
