// The two-mover scene: the first mover (type 48) and the second (type 321)
// spawned, the first placed and walking; the camera glides in; after the
// white fade and 60 frames the scene resumes; the first mover walks off
// turning, both are dismissed, flag 0x73 is set and the scene task ends.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t first_mover = 0x8025A2D4;  // scene32_pair_mover_tasks
constexpr uint32_t second_mover = 0x8025A2D8;
constexpr uint32_t input_block = 0x80089354;

uint32_t mover(const uint8_t* rdram, uint32_t slot) { return load_u32(rdram, own(slot)); }
int32_t on_mover(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service, uint32_t m) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, service, m);
}
void send(uint8_t* rdram, zephr_context* ctx, uint32_t m, uint32_t point) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::actor_play_animation, m, own(point));
}
void turn(uint8_t* rdram, zephr_context* ctx, uint32_t m) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::add_task_yaw, m, uint32_t{113});
}

}  // namespace

// scene32_pair_spawn_movers(task, objects): the two movers
ZEPHR_FUNC void func_8024C300_619080(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, own(first_mover), static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_task_from_table_83300, uint32_t{48})));
        store_u32(rdram, own(second_mover), static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_task_from_table_83300, uint32_t{321})));
    }
    set_handler(rdram, ctx, t, 0x8024C350);
}

// scene32_pair_place_first(task, objects): once the first mover can move: placed facing 0x1000 and sent to its point
ZEPHR_FUNC void func_8024C350_6190D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t m = mover(rdram, first_mover);
    if (on_mover(rdram, ctx, s11::actor_accepts_requests, m) == 0) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_task_position, m, 111.8f, -130.0f, -213.3f);
        call_guest(rdram, ctx, s11::set_task_yaw, m, uint32_t{0x1000});
    }
    send(rdram, ctx, m, 0x80253968);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024C3D8);
}

// scene32_pair_camera_in(task, objects): the camera moved toward the point block; on arrival the conversation
ZEPHR_FUNC void func_8024C5B4_619334(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const auto b = camera_block(rdram);
    int32_t moving = 0;
    {
        GuestFrame frame(ctx, 0x28);
        moving = call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_move_toward_goal_address), t, b[0], b[1], b[2], b[3], b[4],
                            b[5], f32_at(rdram, 0x80259740), 35.0f);
    }
    if (moving == 0) set_handler(rdram, ctx, t, 0x8024C630);
}

// scene32_pair_fade_out(task, objects): once no message shows: input unblocked and a 20-frame white fade (mode 1)
ZEPHR_FUNC void func_8024C87C_6195FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    store_u16(rdram, input_block, 0);
    {
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s6::start_screen_fade, t, uint32_t{255}, uint32_t{255}, uint32_t{255}, uint32_t{20},
                   uint32_t{0}, uint32_t{1}, uint32_t{0});
    }
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024C8F0);
}

// scene32_pair_resume(task, objects): on the 61st frame a view, a message and the first mover sent on
ZEPHR_FUNC void func_8024CDE8_619B68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count(rdram, t, task::work_90) <= 59) return;
    set_camera_block(rdram, six_floats(rdram, 0x802597E8));
    request_camera_from_block(rdram, ctx, t, 0x80259690, 744, 0, 1);
    start_message(rdram, ctx, 0x80253E2C);
    send(rdram, ctx, mover(rdram, first_mover), 0x80253980);
    store_u16(rdram, t + task::work_92, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
    }
    set_handler(rdram, ctx, t, 0x8024CF30);
}

// scene32_pair_turn_walk(task, objects): the first mover turns 113 a frame; once it stands, sent to its last point
ZEPHR_FUNC void func_8024D134_619EB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t m = mover(rdram, first_mover);
    turn(rdram, ctx, m);
    if (on_mover(rdram, ctx, s11::actor_animation_running, m) != 0) return;
    send(rdram, ctx, m, 0x80253974);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024D19C);
}

// scene32_pair_dismiss(task, objects): the first mover turns while below 0x800; on the 41st frame both movers
// dismissed, flag 0x73 and the scene task's end
ZEPHR_FUNC void func_8024D19C_619F1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t m = mover(rdram, first_mover);
    // The yaw is compared as the u16 it is: a mover that cannot move answers 0xFFFF and is not turned.
    if ((on_mover(rdram, ctx, s11::get_task_yaw, m) & 0xFFFF) < 0x800) turn(rdram, ctx, m);
    if (count(rdram, t, task::work_90) <= 39) return;
    on_mover(rdram, ctx, s11::start_task_removal, m);
    on_mover(rdram, ctx, s11::start_task_removal, mover(rdram, second_mover));
    flag_set(rdram, ctx, 0x73);
    on_mover(rdram, ctx, s6::destroy_task, t);
}
