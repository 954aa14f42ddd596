// Event C, the first-visit talk: parked for good once flag 0x75 says it ran;
// else the player's walk to a spot once the message and the support module
// allow it, the motions under the camera's cuts and glide, the last message,
// and the camera's return behind the player, which ends the event's task.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t played_flag = 0x75;

}  // namespace

// scene32_event_c_entry(task, objects): the trigger, unless flag 0x75 says the event ran
ZEPHR_FUNC void func_802477E0_614560(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, played_flag)) set_handler(rdram, ctx, t, 0x8024781C);
}

// scene32_event_c_walk_player(task, objects): with no message and the support module ready, the walk (action 2), a
// camera cut and sound 7
ZEPHR_FUNC void func_802478B4_614634(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx) || !actions_ready(rdram, ctx)) return;
    start_action(rdram, ctx, 2, walk_block(f32_at(rdram, 0x80258CFC), 200.0f, f32_at(rdram, 0x80258D00), 0x1100, 0x0168003E, 1.0f, 0, 120));
    set_camera_block(rdram, six_floats(rdram, 0x80258D04));
    request_camera_from_block(rdram, ctx, section, t, 0x80258BD0, 191, 0, 1);
    sound(rdram, ctx, 7);
    set_handler(rdram, ctx, t, 0x80247A2C);
}

// scene32_event_c_first_motion(task, objects): once no action runs, action 3, the second message and music 124
ZEPHR_FUNC void func_80247A2C_6147AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    start_action(rdram, ctx, 3, pose_block(0x1000, 0x03480017, 1.0f, 20));
    start_message(rdram, ctx, section, 0x80252A84);
    music(rdram, ctx, 124);
    set_handler(rdram, ctx, t, 0x80247AAC);
}

// scene32_event_c_motion_loop(task, objects): once no action runs, action 4 and the view the motion steps request
ZEPHR_FUNC void func_80247AAC_61482C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    start_action(rdram, ctx, 4, pose_block(0, 0x03480017, 3.0f));
    store_u16(rdram, t + task::counter, 0);
    set_camera_block(rdram, six_floats(rdram, 0x80258D1C));
    set_handler(rdram, ctx, t, 0x80247B60);
}

// scene32_event_c_camera_glide(task, objects): with no message the camera glides to the block's view; on arrival a
// cut, the second walk (action 2) and the third message
ZEPHR_FUNC void func_80247DA0_614B20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    if (request_camera_from_block(rdram, ctx, section, t, 0x80258C48, 332, 0, 2, f32_at(rdram, 0x80258D50), time_not_given) != 0) return;
    set_camera_block(rdram, {f32_at(rdram, 0x80258D54), f32_at(rdram, 0x80258D58), 201.0f, f32_at(rdram, 0x80258D5C),
                             f32_at(rdram, 0x80258D60), f32_at(rdram, 0x80258D64)});
    request_camera_from_block(rdram, ctx, section, t, 0x80258C84, 343, 0, 1);
    start_action(rdram, ctx, 2, walk_block(f32_at(rdram, 0x80258D68), 188.0f, f32_at(rdram, 0x80258D6C), 0x1100, 0x0168003E, 1.0f, 0, 90));
    start_message(rdram, ctx, section, 0x80252B64);
    set_handler(rdram, ctx, t, 0x80247FA4);
}

// scene32_event_c_motion_hold(task, objects): once no action runs, action 4
ZEPHR_FUNC void func_8024800C_614D8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    start_action(rdram, ctx, 4, pose_block(0, 0x03480017, 3.0f));
    set_handler(rdram, ctx, t, 0x8024806C);
}

// scene32_event_c_last_message(task, objects): with no message, the last one
ZEPHR_FUNC void func_80248108_614E88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    start_message(rdram, ctx, section, 0x80252DEC);
    set_handler(rdram, ctx, t, 0x8024814C);
}

// scene32_event_c_camera_return(task, objects): the camera moved 20 behind the player; on arrival a hold, control
// back, music 38 and 51, and the event's task ends
ZEPHR_FUNC void func_80248190_614F10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (camera_toward_player(rdram, ctx, t, f32_at(rdram, 0x80258D7C), 20.0) != 0) return;
    hold_camera(rdram, ctx, section, t, 0x80258CC0, 459);
    start_action_without_block(rdram, ctx, 1);
    section17_flag(rdram, ctx, true);
    music(rdram, ctx, 38);
    music(rdram, ctx, 51);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, t);
}
