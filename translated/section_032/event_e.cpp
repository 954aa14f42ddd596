// Event E: once the task's bank is loaded its hidden object is set up (or,
// after flag 125, the event rests at once); flag 124 shows it with a partner
// task and stops the player; five frames after game flag 0x7D the player is
// taken over, walked and posed; on flag 0x73 the camera eases back behind him
// and control returns.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {
constexpr uint32_t rest_state = 0x8024C2F4;
}  // namespace

// scene32_hidden_object_setup(task, objects): the bank loaded: the rest after flag 125, else one hidden object of
// bank 608
ZEPHR_FUNC void func_8024BC80_618A00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    if (flag_test(rdram, ctx, 125)) return set_handler(rdram, ctx, t, rest_state);
    create_keyed_scenery(rdram, ctx, t, 0x80000C00);
    const uint32_t made = collect_objects(rdram, ctx, t);
    // The game binds and writes the object unchecked; an object that was not created is left out.
    const uint32_t hidden = collected_object(rdram, made, 0);
    if (!missing(hidden)) set_bank_entry(rdram, ctx, t, 0, 608, 0);
    if (const uint32_t r = small_record(rdram, hidden); !missing(r)) {
        store_u32(rdram, r + kind::display, 0x8017AD28);
        for (uint32_t axis : {kind::scale_z, kind::scale_y, kind::scale_x}) store_f32(rdram, r + axis, 1.0f);
        store_f32(rdram, r + kind::x, -600.0f);
        store_f32(rdram, r + kind::y, 0.0f);
        store_f32(rdram, r + kind::z, 0.0f);
        store_u16(rdram, r + kind::yaw, 0);
    }
    if (!missing(hidden)) store_u8(rdram, hidden + 0x22, 0);
    store_u16(rdram, t + task::counter, 0);
    store_u8(rdram, game_state + 0xBA2, 1);
    set_handler(rdram, ctx, t, 0x8024BDE8);
}

// scene32_hidden_object_reveal(task, objects): flag 124: flags 0x73 and 0x77 cleared, the partner task, the object
// shown and the player stopped
ZEPHR_FUNC void func_8024BDE8_618B68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!flag_test(rdram, ctx, 124)) return;
    flag_clear(rdram, ctx, 0x73);
    flag_clear(rdram, ctx, 0x77);
    create_child_task_in(rdram, ctx, t, 0x80253954, 0x8025A2D0);  // scene32_reveal_child_task
    if (const uint32_t shown = object(rdram, objects, 0); !missing(shown)) store_u8(rdram, shown + 0x22, 1);
    if (const uint32_t player = load_u32(rdram, game_state + gs::player_task); !missing(player)) {
        store_f32(rdram, player + task::velocity_x, 0.0f);
        store_f32(rdram, player + task::velocity_z, 0.0f);
    }
    store_u16(rdram, t + task::counter, 0);
    section17_flag(rdram, ctx, false);
    set_handler(rdram, ctx, t, 0x8024BE88);
}

// scene32_event_e_take_player(task, objects): counts only while flag 0x7D is set; after 5 such frames the take-over
ZEPHR_FUNC void func_8024BE88_618C08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 0x7D)) return;
    if (count_frame(rdram, t, task::counter) <= 4) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_half_190_address), uint32_t{2});
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_half_18e_address), uint32_t{1});
    }
    set_handler(rdram, ctx, t, 0x8024BEF0);
}

// scene32_event_e_walk_player(task, objects): once actions may start, the walk (action 2)
ZEPHR_FUNC void func_8024BEF0_618C70(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!actions_ready(rdram, ctx)) return;
    start_action(rdram, ctx, 2,
                 walk_block(f32_at(rdram, 0x80259710), f32_at(rdram, 0x80259714), 0.0f, 0x1100, 0x0168003E, 1.0f, 0, 150));
    set_handler(rdram, ctx, t, 0x8024BF80);
}

// scene32_event_e_pose_player(task, objects): once no action runs, the pose (action 5)
ZEPHR_FUNC void func_8024BF80_618D00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    start_action(rdram, ctx, 5, pose_block(0x1100, 0x0348007A, 10.0f, 20));
    set_handler(rdram, ctx, t, 0x8024BFEC);
}

// scene32_event_e_wait_cue(task, objects): the partner's flag 0x73 (not cleared) starts the camera's return
ZEPHR_FUNC void func_8024BFEC_618D6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (flag_test(rdram, ctx, 0x73)) set_handler(rdram, ctx, t, 0x8024C028);
}

// scene32_event_e_camera_return(task, objects): the eased return; at its end the event's model hidden and byte
// +0xBA2 cleared
ZEPHR_FUNC void func_8024C028_618DA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!ease_camera_back(rdram, ctx, t, {0x80259718, 0x80259720, 0x80259484, 392, 0x802594C4, 398})) return;
    if (const uint32_t model = object(rdram, objects, 0); !missing(model)) store_u8(rdram, model + 0x22, 0);
    store_u8(rdram, game_state + 0xBA2, 0);
    set_handler(rdram, ctx, t, rest_state);
}

// scene32_hidden_object_idle(task, objects): where the event rests
ZEPHR_FUNC void func_8024C2F4_619074(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
