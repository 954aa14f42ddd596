// The effect actor's last states (a contact with action 3 and a message, the
// camera move that ends in the effect at a fixed point) and the follow
// sequence's entry and its camera cut after the message.
#include "scene32_access.h"

using namespace velquora::scene32;

// scene32_effect_touch_message(task, objects): on contact action 3, the message and the next target; else the push
ZEPHR_FUNC void func_80249A84_616804(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!animate_model_ended(rdram, ctx, t, objects)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::apply_model_step_offset_address), t, 5.0f);
        return;
    }
    start_action(rdram, ctx, 3, pose_block(4096, 0x01680041, 1.0f, 15));
    start_message(rdram, ctx, section, 0x802530C4);
    set_parts_motion(rdram, ctx, objects, own(0x8025307C));
    store_u16(rdram, t + task::work_9c, 0);
    set_handler(rdram, ctx, t, 0x80249B54);
}

// scene32_effect_spawn(task, objects): from the 11th frame a camera move each frame; on arrival with contact sound 443,
// the effect at (120, -190, -440) and flag 115
ZEPHR_FUNC void func_8024A224_616FA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::work_9c) < 10) return;
    const bool hit = animate_model_ended(rdram, ctx, t, arg_u32(ctx, 1));
    const int32_t moving = request_camera_from_block(rdram, ctx, section, t, 0x802590AC, 992, 0, 2, f32_at(rdram, 0x802591E0),
                                                     f32_at(rdram, 0x802591E4));
    if (moving != 0 || !hit) return;
    sound(rdram, ctx, 443);
    {
        GuestFrame frame(ctx, 0x48);
        call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, 120.0f, -190.0f, -440.0f, uint32_t{0}, 0.0f, 0.0f, 0.0f,
                   uint32_t{255}, uint32_t{255}, uint32_t{255}, uint32_t{0}, uint32_t{128}, uint32_t{128}, uint32_t{128},
                   int32_t{-4}, f32_at(rdram, 0x802591E8), uint32_t{0}, uint32_t{0});
    }
    flag_set(rdram, ctx, 115);
    set_handler(rdram, ctx, t, 0x8024A3B4);
}

// scene32_effect_idle(task, objects): the actor's rest
ZEPHR_FUNC void func_8024A3B4_617134(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }

// scene32_follow_entry(task, objects): once the bank is loaded, idle when flag 118 says the sequence ran, else the trigger
ZEPHR_FUNC void func_8024A3C0_617140(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    if (flag_test(rdram, ctx, 118)) return set_handler(rdram, ctx, t, 0x8024A984);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x8024A434);
}

// scene32_follow_action_camera(task, objects): after the message flag 115, action 4 and a camera cut
ZEPHR_FUNC void func_8024A644_6173C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    flag_set(rdram, ctx, 115);
    start_action(rdram, ctx, 4, pose_block(0x1100, 0x0348007A, 10.0f));
    set_camera_block(rdram, {f32_at(rdram, 0x802592E4), f32_at(rdram, 0x802592E8), f32_at(rdram, 0x802592EC), -75.0f,
                             f32_at(rdram, 0x802592F0), f32_at(rdram, 0x802592F4)});
    request_camera_from_block(rdram, ctx, section, t, 0x802591F0, 323, 0, 1);
    set_handler(rdram, ctx, t, 0x8024A780);
}
