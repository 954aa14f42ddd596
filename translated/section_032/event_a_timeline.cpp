// Event A's second half: the camera cut that starts the 142-frame timeline of
// views, sounds and actions, the hand-over to actor 48a on flag 0x73, the
// final view and the exit, which asks for game mode 30 on its count 70.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t hand_over_flag = 0x73;
constexpr uint32_t wait_for_actor = 0x8024244C;

// The event's fixed views, 1 to 6.
const View views[6] = {
    {0x802582D0, 560, {0x80258564, 18.0f, 0x80258568, 0x8025856C, 0x80258570, 0x80258574}},
    {0x80258310, 600, {0x80258578, 13.0f, 0x8025857C, 0x80258580, 0x80258584, 0x80258588}},
    {0x80258350, 615, {-75.0f, 0x8025858C, 0x80258590, 0x80258594, 0x80258598, 0x8025859C}},
    {0x80258390, 636, {-75.0f, 0x802585A0, 0x802585A4, 0x802585A8, 0x802585AC, 0x802585B0}},
    {0x802583D0, 653, {-59.5f, 0x802585BC, 0x802585C0, 0x802585C4, 12.0f, 0x802585C8}},
    {0x80258410, 771, {-71.0f, 0x802585D4, 0x802585D8, 0x802585DC, 0x802585E0, 0x802585E4}},
};
void view(uint8_t* rdram, zephr_context* ctx, uint32_t t, int n) { show_view(rdram, ctx, t, views[n - 1]); }

void set_player_yaw(uint8_t* rdram, uint16_t yaw) {
    const uint32_t player = player_record(rdram);
    if (!missing(player)) store_u16(rdram, player + kind::yaw, yaw);
}

}  // namespace

// scene32_event_a_camera_cut(task, objects): once no action runs: view 1, action 4, the player facing 7168, the timeline
ZEPHR_FUNC void func_80241DD0_60EB50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    view(rdram, ctx, t, 1);
    start_action(rdram, ctx, 4, pose_block(0x1000, 0x04100025, 3.0f));
    set_player_yaw(rdram, 7168);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x80241F20);
}

// scene32_event_a_timeline(task, objects): every frame, events on counts 60, 90, 102, 132 and 142 (the last places
// the player and goes on)
ZEPHR_FUNC void func_80241F20_60ECA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    switch (count_frame(rdram, t, task::counter)) {
        case 60:
            sound(rdram, ctx, 427);
            break;
        case 90:
            store_u8(rdram, game_state + 0x434, 1);
            view(rdram, ctx, t, 2);
            sound(rdram, ctx, 7);
            break;
        case 102:
            view(rdram, ctx, t, 3);
            start_action(rdram, ctx, 3, pose_block(0x1000, 0x01B8000B, 1.0f, 10));
            break;
        case 132:
            view(rdram, ctx, t, 4);
            break;
        case 142: {
            const uint32_t player = player_record(rdram);
            if (!missing(player)) {
                store_f32(rdram, player + kind::x, f32_at(rdram, 0x802585B4));
                store_f32(rdram, player + kind::z, f32_at(rdram, 0x802585B8));
                store_u16(rdram, player + kind::yaw, 4096);
            }
            view(rdram, ctx, t, 5);
            start_action(rdram, ctx, 4, pose_block(0, 0x01B8000B, 3.0f));
            music(rdram, ctx, 124);
            set_handler(rdram, ctx, t, 0x8024236C);
            break;
        }
        default:
            break;
    }
}

// scene32_event_a_resume(task, objects): once no action runs, action 3
ZEPHR_FUNC void func_8024236C_60F0EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    store_u16(rdram, t + task::counter, 0);
    start_action(rdram, ctx, 3, pose_block(0x1000, 0x04100026, 1.0f, 10));
    set_handler(rdram, ctx, t, 0x802423E0);
}

// scene32_event_a_signal_actor(task, objects): once no action runs, action 4 and flag 0x73 for actor 48a
ZEPHR_FUNC void func_802423E0_60F160(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    start_action(rdram, ctx, 4, pose_block(0x1100, 0x04100026, 5.0f));
    flag_set(rdram, ctx, hand_over_flag);
    set_handler(rdram, ctx, t, wait_for_actor);
}

// scene32_event_a_final_camera(task, objects): once no action runs, view 6 and action 3, then the exit
ZEPHR_FUNC void func_802424FC_60F27C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    view(rdram, ctx, t, 6);
    start_action(rdram, ctx, 3, pose_block(0, 0x0348007A, 1.0f, 20));
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x80242638);
}

// scene32_event_a_exit(task, objects): the player turned toward 7168 every frame; count 40 sets byte +0x434 to 4 with
// sound 8, count 70 requests game mode 30 once (a refusal is not retried); the mode change ends the scene
ZEPHR_FUNC void func_80242638_60F3B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count_frame(rdram, t, task::counter);
    const uint32_t player = player_record(rdram);
    if (!missing(player)) {
        GuestFrame frame(ctx, 0x18);
        const int32_t yaw = call_guest(rdram, ctx, LOOKUP_FUNC(s17::lerp_angle_shortest_address), uint32_t{load_u16(rdram, player + kind::yaw)},
                                       uint32_t{7168}, 0.1f);
        store_u16(rdram, player + kind::yaw, static_cast<uint16_t>(yaw));
    }
    if (c == 40) {
        store_u8(rdram, game_state + 0x434, 4);
        sound(rdram, ctx, 8);
    }
    if (c == 70) {
        store_u16(rdram, game_state + 0x04, 22);
        request_mode(rdram, ctx, 30, 22, 6, 1, 0);
    }
}
