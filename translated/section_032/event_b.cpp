// Event B: the set-up with its collidable ground object, three child tasks
// and the take-over; the cut-scene start under a black fade; the player's
// motion chain, handed over to actor 48c on flag 0x73 three times.
#include "scene32_access.h"
#include "zephr/traps.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t hand_over_flag = 0x73;
constexpr uint32_t partner_flag = 0x77;
constexpr uint32_t input_block = 0x80089354;
constexpr uint32_t collidable = 0x800;

const View views[3] = {
    {0x80258640, 356, {0x80258708, 16.0f, 0x8025870C, 0x80258710, 0x80258714, 0x80258718}},
    {0x80258680, 532, {0x80258730, 0x80258734, 0x80258738, -51.0f, 0x8025873C, 0x80258740}},
    {0x802586C0, 621, {-64.5f, 0x80258744, 0x80258748, 0x8025874C, 15.5f, 0x80258750}},
};
void view(uint8_t* rdram, zephr_context* ctx, uint32_t t, int n) { show_view(rdram, ctx, t, views[n - 1]); }

void signal_actor48c(uint8_t* rdram, zephr_context* ctx) { flag_set(rdram, ctx, hand_over_flag); }

}  // namespace

// scene32_event_b_setup(task, objects): the ground object (collidable through the task), the take-over, three child
// tasks and sound 429
ZEPHR_FUNC void func_80243420_6101A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t ground = make_ground_object(rdram, ctx, t, 0);
    store_u32(rdram, t + 0x2C, load_u32(rdram, t + 0x2C) | collidable);
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, t + 0x74,
                  static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_bank_entry_address, uint32_t{load_u16(rdram, t + 0x36)},
                                                   uint32_t{1})));
    }
    const uint32_t record = small_record(rdram, ground);
    if (!missing(record)) {
        for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, t + 0x78 + 4 * i, load_u32(rdram, record + kind::x + 4 * i));
    }
    for (uint32_t i = 0; i < 3; ++i) store_u16(rdram, t + 0x84 + 2 * i, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_half_190_address), uint32_t{2});
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_half_18e_address), uint32_t{1});
    }
    flag_clear(rdram, ctx, hand_over_flag);
    flag_clear(rdram, ctx, partner_flag);
    create_child_task_in(rdram, ctx, t, 0x802523C4, 0x8025A280);  // scene32_event_b_child_tasks
    create_child_task_in(rdram, ctx, t, 0x802523D8, 0x8025A284);
    create_child_task_in(rdram, ctx, t, 0x802523EC, 0x8025A288);
    section17_flag(rdram, ctx, false);
    sound(rdram, ctx, 429);
    set_handler(rdram, ctx, t, 0x80243678);
}

// scene32_event_b_start_cutscene(task, objects): the player placed, view 1, action 4, input unblocked, a 30-frame
// black fade
ZEPHR_FUNC void func_80243678_6103F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t player = player_record(rdram);
    if (!missing(player)) {
        store_f32(rdram, player + kind::x, f32_at(rdram, 0x80258700));
        store_f32(rdram, player + kind::y, 0.0f);
        store_f32(rdram, player + kind::z, f32_at(rdram, 0x80258704));
        store_u16(rdram, player + kind::yaw, 7168);
    }
    view(rdram, ctx, t, 1);
    start_action(rdram, ctx, 4, pose_block(0x1000, 0x04100036, 10.0f));
    store_u16(rdram, t + task::counter, 0);
    store_u16(rdram, input_block, 0);
    black_fade(rdram, ctx, t, 30, 2);
    set_handler(rdram, ctx, t, 0x8024381C);
}

// scene32_event_b_repeat_motion(task, objects): once no action runs: three more of the first motion, then the second
ZEPHR_FUNC void func_8024381C_61059C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    if (count_frame(rdram, t, task::counter) < 3) {
        start_action(rdram, ctx, 4, pose_block(0x1000, 0x04100036, 10.0f));
        return;
    }
    start_action(rdram, ctx, 4, pose_block(0x1000, 0x04100027, 6.0f));
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x802438D8);
}

// scene32_event_b_motion_cycle(task, objects): once no action runs, by the counter: two motions, then the third with
// a message and the first hand-over
ZEPHR_FUNC void func_802438D8_610658(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    switch (count_frame(rdram, t, task::counter)) {
        case 0:
            start_action(rdram, ctx, 4, pose_block(0x1000, 0x04100036, 10.0f));
            break;
        case 1:
            start_action(rdram, ctx, 4, pose_block(0x1000, 0x04100027, 6.0f));
            break;
        case 2:
            start_action(rdram, ctx, 4, pose_block(0x1000, 0x04100036, 10.0f));
            start_message(rdram, ctx, section, 0x80252454);
            signal_actor48c(rdram, ctx);
            store_u16(rdram, t + task::counter, 0);
            set_handler(rdram, ctx, t, 0x802439EC);
            break;
        default:
            break;
    }
}

// scene32_event_b_wait_signal(task, objects): the message closed and actor 48c's answer on flag 0x73: action 5
ZEPHR_FUNC void func_802439EC_61076C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx) || !flag_test(rdram, ctx, hand_over_flag)) return;
    flag_clear(rdram, ctx, hand_over_flag);
    start_action(rdram, ctx, 5, pose_block(0x1010, 0x04100028, 6.0f, 10));
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x80243A78);
}

// func_80243A78_6107F8(task, objects): the player turns by 102 a frame while the counter stands at 4; once no action
// runs, five steps by the counter (the last with view 2 and the second hand-over), later counts only count
ZEPHR_FUNC void func_80243A78_6107F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (load_u16(rdram, t + task::counter) == 4) {
        const uint32_t player = player_record(rdram);
        if (!missing(player)) store_u16(rdram, player + kind::yaw, static_cast<uint16_t>(load_u16(rdram, player + kind::yaw) - 102));
    }
    if (action_running(rdram, ctx)) return;
    const uint32_t f = count_frame(rdram, t, task::counter);
    if (f >= 5) return;
    switch (f) {
        case 0:
            start_action(rdram, ctx, 4, pose_block(0x1010, 0x01B8000B, 5.0f));
            break;
        case 1:
            start_action(rdram, ctx, 3, pose_block(0x1000, 0x04100024, 1.0f, 10));
            break;
        case 2:
            start_action(rdram, ctx, 4, pose_block(0x1000, 0x04100024, 5.0f));
            break;
        case 3:
            start_action(rdram, ctx, 3, pose_block(0, 0x0348007A, 1.0f, 20));
            break;
        case 4:
            view(rdram, ctx, t, 2);
            start_action(rdram, ctx, 4, pose_block(0x1100, 0x0348007A, 8.0f));
            store_u16(rdram, t + task::counter, 0);
            signal_actor48c(rdram, ctx);
            set_handler(rdram, ctx, t, 0x80243CF8);
            break;
        default:  // the bound above keeps the index in the table
            switch_error("func_80243A78_6107F8", 0x80243A78, own(0x8025871C));
    }
}

// scene32_event_b_final_steps(task, objects): once no action runs, by the counter: three motions, then view 3 and the
// third hand-over
ZEPHR_FUNC void func_80243D84_610B04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    switch (count_frame(rdram, t, task::counter)) {
        case 0:
            start_action(rdram, ctx, 4, pose_block(0x1000, 0x04100044, 6.0f));
            break;
        case 1:
            start_action(rdram, ctx, 3, pose_block(0x1000, 0x04100026, 1.0f, 10));
            break;
        case 2:
            start_action(rdram, ctx, 4, pose_block(0x1000, 0x04100026, 6.0f));
            break;
        case 3:
            view(rdram, ctx, t, 3);
            signal_actor48c(rdram, ctx);
            set_handler(rdram, ctx, t, 0x80243F64);
            break;
        default:
            break;
    }
}
