// Actor 48f of event D: cued by the event on flag 0x73, it talks in five
// message steps (each on the model's contact with no message shown) under two
// views, spins while it blends into its last motion, and 60 frames later
// gives the event its flag back and ends its task.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {
constexpr uint32_t cue_flag = 0x73;
}  // namespace

// scene32_spawn_actor48f(task) -> the actor's task, or 0 when no actor record is free
ZEPHR_FUNC void func_8024A990_617710(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, become_actor(rdram, ctx, arg_u32(ctx, 0), 48, 0, 4, own(0x8024A9C8)));
}

// scene32_actor48f_place(task, objects): at (-70.0, -200.0, -540.0) facing 0x1800
ZEPHR_FUNC void func_8024A9C8_617748(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t root = large_record(rdram, object(rdram, arg_u32(ctx, 1), 0));
    if (!missing(root)) {
        store_f32(rdram, root + kind::x, -70.0f);
        store_f32(rdram, root + kind::y, -200.0f);
        store_f32(rdram, root + kind::z, -540.0f);
        store_u16(rdram, root + kind::yaw, 0x1800);
    }
    set_handler(rdram, ctx, t, 0x8024AA38);
}

// scene32_actor48f_wait_cue(task, objects): no model step; the event's flag taken brings a motion and a message
ZEPHR_FUNC void func_8024AA38_6177B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!consume_flag(rdram, ctx, cue_flag)) return;
    set_parts_motion(rdram, ctx, objects, own(0x802534A0));
    start_message(rdram, ctx, section, 0x80253524);
    set_handler(rdram, ctx, t, 0x8024AAC4);
}

// scene32_actor48f_talk_view(task, objects): the motion ended and no message: the next motion and message, a view
ZEPHR_FUNC void func_8024AAC4_617844(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!step_done_and_quiet(rdram, ctx)) return;
    set_parts_motion(rdram, ctx, objects, own(0x802534AC));
    start_message(rdram, ctx, section, 0x8025360C);
    show_view(rdram, ctx, t, {0x80259268, 440, {-110.5f, 0x802592FC, 0x80259300, 0x80259304, 0x80259308, 0x8025930C}});
    set_handler(rdram, ctx, t, 0x8024AC24);
}

// scene32_contact_msg_2, _3, _4(task, objects): three talk stops on the model's contact with no message shown
ZEPHR_FUNC void func_8024AC24_6179A4(uint8_t* rdram, zephr_context* ctx) {
    talk_on_step(rdram, ctx, 0x802534B8, 0x80253738, false, 0x8024ACB8);
}
ZEPHR_FUNC void func_8024ACB8_617A38(uint8_t* rdram, zephr_context* ctx) {
    talk_on_step(rdram, ctx, 0x802534C4, 0x80253800, false, 0x8024AD4C);
}
ZEPHR_FUNC void func_8024AD4C_617ACC(uint8_t* rdram, zephr_context* ctx) {
    talk_on_step(rdram, ctx, 0x802534D0, 0x802538B8, false, 0x8024ADE0);
}

// scene32_actor48f_last_view(task, objects): the motion ended and no message: the last view and the actor's
// parameters for the spin
ZEPHR_FUNC void func_8024ADE0_617B60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!step_done_and_quiet(rdram, ctx)) return;
    show_view(rdram, ctx, t, {0x802592A4, 510, {0x80259310, 0x80259314, 0x80259318, -75.0f, 0x8025931C, 0x80259320}});
    store_u32(rdram, t + 0x2C, load_u32(rdram, t + 0x2C) | 0x3E0);
    // Byte +0x50 lies past the actor parameters +0x4C..+0x4F; it is written as the actor asks.
    const uint8_t parameters[5] = {2, 15, 2, 0, 0};
    for (uint32_t i = 0; i < 5; ++i) store_u8(rdram, t + 0x4C + i, parameters[i]);
    store_u32(rdram, t + 0x54, 1);
    set_handler(rdram, ctx, t, 0x8024AF34);
}

// scene32_actor48f_spin_and_blend(task, objects): turns 182 a frame (not wrapped) while blending; the blend complete
// with at least 0x2400 turned ends the spin facing 0x400
ZEPHR_FUNC void func_8024AF34_617CB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t root = large_record(rdram, object(rdram, objects, 0));
    if (missing(root)) return;  // the game does not check
    store_u16(rdram, root + kind::yaw, static_cast<uint16_t>(load_u16(rdram, root + kind::yaw) + 182));
    if (!blend_to_motion_ended(rdram, ctx, t, objects, own(0x80253488), 20)) return;
    if (static_cast<int16_t>(load_u16(rdram, root + kind::yaw)) < 0x2400) return;
    set_parts_motion(rdram, ctx, objects, own(0x80253494));
    store_u16(rdram, root + kind::yaw, 0x400);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x8024B024);
}

// scene32_actor48f_leave(task, objects): model steps; at count 60 the flag back to the event and the task's end
ZEPHR_FUNC void func_8024B024_617DA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    animate_model_ended(rdram, ctx, t, arg_u32(ctx, 1));
    if (count_frame(rdram, t, task::counter) != 60) return;
    flag_set(rdram, ctx, cue_flag);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, t);
}
