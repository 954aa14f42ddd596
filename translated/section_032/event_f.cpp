// Event F: played once (game flag 0x7E) when the player comes within 25.0 of
// either of two points; the take-over with a message and a partner task, the
// walk, a pose (action 5) with a camera cut that hands the scene to the
// walker's chain on flag 115, the player turned toward heading 0 until the
// walker's flag 119 comes back, and the camera's eased return.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {
constexpr uint32_t played_flag = 0x7E;
constexpr uint32_t rest_state = 0x8024D898;
}  // namespace

// scene32_event_f_setup(task, objects): once the bank is loaded: idle when played, else the wait
ZEPHR_FUNC void func_8024D230_619FB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    if (flag_test(rdram, ctx, played_flag)) return set_handler(rdram, ctx, t, rest_state);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x8024D2A4);
}

// scene32_event_f_wait_player(task, objects): the player near (540.0, -60.0) or else (560.0, -100.0): the event
// marked played, the partner task, the take-over and the first message
ZEPHR_FUNC void func_8024D2A4_61A024(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_within(rdram, ctx, 540.0f, -60.0f, 25.0f) && !player_within(rdram, ctx, 560.0f, -100.0f, 25.0f)) return;
    flag_set(rdram, ctx, played_flag);
    flag_clear(rdram, ctx, 0x73);
    flag_clear(rdram, ctx, 0x77);
    create_child_task_in(rdram, ctx, t, 0x802541F4, 0x8025A2E0);  // scene32_event_f_child_task
    take_player_control(rdram, ctx);
    start_message(rdram, ctx, section, 0x802542B0);
    store_u16(rdram, t + task::counter, 0);
    section17_flag(rdram, ctx, false);
    set_handler(rdram, ctx, t, 0x8024D384);
}

// scene32_event_f_walk_player(task, objects): actions startable and the message closed: the walk (action 2)
ZEPHR_FUNC void func_8024D384_61A104(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!actions_ready(rdram, ctx) || !message_idle(rdram, ctx)) return;
    start_action(rdram, ctx, 2,
                 walk_block(f32_at(rdram, 0x80259A68), f32_at(rdram, 0x80259A6C), 0.0f, 0x1100, 0x0168003F, 1.0f, 0, 250));
    set_handler(rdram, ctx, t, 0x8024D424);
}

// scene32_relay_lead_action5(task, objects): no action running: the pose (action 5), a cut and flag 115 for the walker
ZEPHR_FUNC void func_8024D424_61A1A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    start_action(rdram, ctx, 5, pose_block(0x1100, 0x0348007A, 10.0f, 20));
    show_view(rdram, ctx, t, {0x80259850, 331, {0x80259A70, -117.0f, 0x80259A74, 0x80259A78, 0x80259A7C, 0x80259A80}});
    flag_set(rdram, ctx, 0x73);
    set_handler(rdram, ctx, t, 0x8024D564);
}

// scene32_relay_lead_turn_player(task, objects): the player turned 0.05 of the shorter arc toward heading 0 every
// frame; the walker's flag 119 taken ends the turn
ZEPHR_FUNC void func_8024D564_61A2E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (const uint32_t player = player_record(rdram); !missing(player)) {
        GuestFrame frame(ctx, 0x18);
        const int32_t yaw = call_guest(rdram, ctx, LOOKUP_FUNC(s17::lerp_angle_shortest_address),
                                       int32_t{load_s16(rdram, player + kind::yaw)}, uint32_t{0}, uint32_t{0x3D4CCCCD});
        store_u16(rdram, player + kind::yaw, static_cast<uint16_t>(yaw));
    }
    if (consume_flag(rdram, ctx, 0x77)) set_handler(rdram, ctx, t, 0x8024D5DC);
}

// scene32_event_f_camera_return(task, objects): the eased return, then the rest
ZEPHR_FUNC void func_8024D5DC_61A35C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (ease_camera_back(rdram, ctx, t, {0x80259A88, 0x80259A90, 0x80259890, 367, 0x802598D0, 373}))
        set_handler(rdram, ctx, t, rest_state);
}
