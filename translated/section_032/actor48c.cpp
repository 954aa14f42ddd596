// Actor 48c of event B: it answers the event's three signals on flag 0x73,
// signals actor 87b on 0x77, turns, talks twice and ends the scene with the
// request for game mode 16.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {
constexpr uint32_t hand_over_flag = 0x73;
constexpr uint32_t partner_flag = 0x77;
}  // namespace

// scene32_actor48c_place(task, objects): at (-56.5, 0.0, 274.0) facing 7168
ZEPHR_FUNC void func_80243FA8_610D28(uint8_t* rdram, zephr_context* ctx) {
    place_actor(rdram, ctx, -56.5f, 0.0f, 274.0f, 7168, 0x80252400, 0x80244060);
}

// scene32_actor48c_wait_signal(task, objects): the model step; event B's first signal starts the answering motion
ZEPHR_FUNC void func_80244060_610DE0(uint8_t* rdram, zephr_context* ctx) {
    take_flag(rdram, ctx, true, hand_over_flag, 0x80252418, 0x802440EC);
}

// scene32_actor48c_after_message(task, objects): once the message has closed, the resting motion
ZEPHR_FUNC void func_80244138_610EB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!message_idle(rdram, ctx)) return;
    set_parts_motion(rdram, ctx, objects, own(0x80252400));
    set_handler(rdram, ctx, t, 0x802441A8);
}

// scene32_actor48c_signal_partner(task, objects): the motion ended and no message: flag 0x77 for actor 87b
ZEPHR_FUNC void func_80244240_610FC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!step_done_and_quiet(rdram, ctx)) return;
    flag_set(rdram, ctx, partner_flag);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x802442A0);
}

// scene32_actor48c_wait_signal_2(task, objects): no model step; event B's third signal starts the next motion
ZEPHR_FUNC void func_802442A0_611020(uint8_t* rdram, zephr_context* ctx) {
    take_flag(rdram, ctx, false, hand_over_flag, 0x80252424, 0x80244320);
}

// scene32_actor48c_wait_blend(task, objects): from count 20 the query step toward 0x8025243C (20 frames); when it is
// complete, that motion
ZEPHR_FUNC void func_8024436C_6110EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::work_90) < 20) return;
    if (!blend_then_set_motion(rdram, ctx, t, arg_u32(ctx, 1), own(0x8025243C), 20)) return;
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024443C);
}

// scene32_actor48c_turn_until_step(task, objects): from count 30 the actor turns by 58 a frame; the motion's end
// brings a message
ZEPHR_FUNC void func_8024443C_6111BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_frame(rdram, t, task::work_90) >= 30) {
        const uint32_t root = large_record(rdram, object(rdram, objects, 0));
        if (!missing(root)) store_u16(rdram, root + kind::yaw, static_cast<uint16_t>(load_u16(rdram, root + kind::yaw) + 58));
    }
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    set_parts_motion(rdram, ctx, objects, own(0x8025240C));
    start_message(rdram, ctx, section, 0x80252618);
    set_handler(rdram, ctx, t, 0x802444F8);
}

// scene32_actor48c_last_talk(task, objects): the motion ended and no message: the last message
ZEPHR_FUNC void func_802444F8_611278(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!step_done_and_quiet(rdram, ctx)) return;
    set_parts_motion(rdram, ctx, objects, own(0x80252418));
    start_message(rdram, ctx, section, 0x80252844);
    set_handler(rdram, ctx, t, 0x8024458C);
}

// scene32_actor48c_exit(task, objects): the motion ended and no message: sound 1638 and one request for game mode 16
// (scene value 268); the actor rests whether or not it was accepted
ZEPHR_FUNC void func_8024458C_61130C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!step_done_and_quiet(rdram, ctx)) return;
    sound(rdram, ctx, 1638);
    store_u16(rdram, game_state + 0x04, 268);
    request_mode(rdram, ctx, 16, 268, 6, 1, 0);
    set_handler(rdram, ctx, t, 0x80244610);
}
