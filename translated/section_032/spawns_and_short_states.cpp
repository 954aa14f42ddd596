// Two spawn entries that turn their own task into an actor, three states of
// the type-48 actor that trade flag 115 with the scene, and the 50-frame wait
// of the scene task that starts at 0x80243420.
#include "scene32_access.h"

using namespace velquora::scene32;

// scene32_spawn_actor87(task) -> the actor's task, or 0 (tried again next frame) when no actor record is free
ZEPHR_FUNC void func_80243258_60FFD8(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, become_actor(rdram, ctx, arg_u32(ctx, 0), 87, 0, 4, own(0x80243290)));
}

// scene32_spawn_actor48(task) -> the actor's task, or 0
ZEPHR_FUNC void func_80243F70_610CF0(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, become_actor(rdram, ctx, arg_u32(ctx, 0), 48, 0, 4, own(0x80243FA8)));
}

// scene32_actor48_touch_flag(task, objects): on contact flag 115
ZEPHR_FUNC void func_802440EC_610E6C(uint8_t* rdram, zephr_context* ctx) { raise_flag_when_animation_ends(rdram, ctx, 115, 0x80244138); }

// scene32_actor48_flag_message(task, objects): the model's collision each frame; on flag 115 a new target and a message
ZEPHR_FUNC void func_802441A8_610F28(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    animate_model_ended(rdram, ctx, t, objects);  // keeps the model's response running; the answer is not used
    if (!flag_test(rdram, ctx, 115)) return;
    flag_clear(rdram, ctx, 115);
    set_parts_motion(rdram, ctx, objects, own(0x80252418));
    start_message(rdram, ctx, section, 0x80252510);
    set_handler(rdram, ctx, t, 0x80244240);
}

// scene32_actor48_touch_next(task, objects): on contact the next state, its counter cleared
ZEPHR_FUNC void func_80244320_6110A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!animate_model_ended(rdram, ctx, t, arg_u32(ctx, 1))) return;
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024436C);
}

// scene32_wait50_action3(task, objects): on the 51st frame sound 430 and action 3, whether or not it is accepted
ZEPHR_FUNC void func_80243CF8_610A78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::counter) < 50) return;
    sound(rdram, ctx, 430);
    start_action(rdram, ctx, 3, pose_block(4096, 0x04100044, 1.0f, 20));
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x80243D84);
}
