// The guide actor's legs: the blend to a motion record of the data ends a leg,
// that motion set on every part starts the next; messages and a camera cut
// between them, and flag 115 when the guide is done.
#include "scene32_access.h"

using namespace velquora::scene32;

// scene32_guide_reach_point1(task, objects): touching 0x802520D4 (radius 20) with no message: same target, message
ZEPHR_FUNC void func_80242A54_60F7D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!blend_to_motion_ended(rdram, ctx, t, objects, own(0x802520D4), 20) || !message_idle(rdram, ctx)) return;
    set_parts_motion(rdram, ctx, objects, own(0x802520D4));
    start_message(rdram, ctx, section, 0x802521D8);
    set_handler(rdram, ctx, t, 0x80242B14);
}

// scene32_guide_camera_cut(task, objects): after the message, a camera cut from the data
ZEPHR_FUNC void func_80242C3C_60F9BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    set_camera_block(rdram, {f32_at(rdram, 0x80258614), f32_at(rdram, 0x80258618), f32_at(rdram, 0x8025861C),
                             f32_at(rdram, 0x80258620), 16.5f, f32_at(rdram, 0x80258624)});
    request_camera_from_block(rdram, ctx, section, t, 0x802584D0, 964, 0, 1);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x80242D48);
}

// scene32_guide_pause_retarget(task, objects): from the 31st frame the next leg (0x802520E0)
ZEPHR_FUNC void func_80242D48_60FAC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::work_90) < 30) return;
    set_parts_motion(rdram, ctx, arg_u32(ctx, 1), own(0x802520E0));
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x80242DCC);
}

// scene32_guide_hold_wait(task, objects): the root part held at height 0 and yaw 7850; touch (radius 30) and no message: message
ZEPHR_FUNC void func_80242F38_60FCB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t root = large_record(rdram, object(rdram, objects, 0));
    if (!missing(root)) {
        store_f32(rdram, root + kind::y, 0.0f);
        store_u16(rdram, root + kind::yaw, 7850);
    }
    if (!blend_to_motion_ended(rdram, ctx, t, objects, own(0x802520F8), 30) || !message_idle(rdram, ctx)) return;
    start_message(rdram, ctx, section, 0x80252320);
    set_handler(rdram, ctx, t, 0x80242FE8);
}

// scene32_guide_reach_point3(task, objects): touching 0x802520F8 (radius 15) with no message: same target
ZEPHR_FUNC void func_80243020_60FDA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!blend_to_motion_ended(rdram, ctx, t, objects, own(0x802520F8), 15) || !message_idle(rdram, ctx)) return;
    set_parts_motion(rdram, ctx, objects, own(0x802520F8));
    set_handler(rdram, ctx, t, 0x802430D4);
}

// scene32_guide_touch_message(task, objects): from the 31st frame, on contact: the last leg and its message
ZEPHR_FUNC void func_8024315C_60FEDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_frame(rdram, t, task::work_90) < 30) return;
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    set_parts_motion(rdram, ctx, objects, own(0x80252110));
    start_message(rdram, ctx, section, 0x80252378);
    set_handler(rdram, ctx, t, 0x80243200);
}

// scene32_guide_touch_flag(task, objects): on contact flag 115, then the empty state
ZEPHR_FUNC void func_80243200_60FF80(uint8_t* rdram, zephr_context* ctx) { raise_flag_when_animation_ends(rdram, ctx, 115, 0x8024324C); }
