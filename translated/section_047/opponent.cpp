// Scene module 47's opponent encounter: the type-16471 opponent waits
// between two marks; when the player comes near, the camera turns toward it,
// a message plays while it paces, it takes position and the combat layer
// takes it and the player. Game flag 368 marks the encounter as done.
#include "scene47_access.h"

using namespace velquora::scene47;

namespace {

constexpr uint32_t place = 0x8024363C;
constexpr uint32_t wait_player = 0x802436C0;
constexpr uint32_t turn_camera = 0x80243724;
constexpr uint32_t start_talk = 0x802437F0;
constexpr uint32_t talk = 0x802438F8;
constexpr uint32_t prepare = 0x802439B4;
constexpr uint32_t start_fight = 0x80243A74;
constexpr uint32_t idle = 0x80243B04;
constexpr uint32_t done_flag = 368;
constexpr uint32_t waiting_byte = 0xBA2;  // game_state
constexpr uint32_t fight_flag = 0x3A4;    // game_state u16
constexpr uint32_t mark_a = 0x80244430;
constexpr uint32_t mark_b = 0x8024443C;
constexpr uint32_t position_point = 0x80244448;
constexpr uint32_t first_point = 0x80244454;
constexpr uint32_t second_point = 0x80244460;
constexpr uint32_t trigger_z = 0x80246BE8;
constexpr uint32_t turn_goal = 0x80246BEC;  // target x, y, z, then the fraction
constexpr uint32_t talk_eye = 0x80246BFC;
constexpr uint32_t talk_target_x = 0x80246C08;
constexpr uint32_t talk_target_z = 0x80246C0C;
constexpr uint32_t message = 0x802444D0;
constexpr uint32_t talk_tag = 0x80246B18;

uint32_t opponent(const uint8_t* rdram) { return load_u32(rdram, own47(opponent_task)); }

int32_t mover_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service, uint32_t a1 = 0, uint32_t a2 = 0) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, service, opponent(rdram), a1, a2);
}
void move_to(uint8_t* rdram, zephr_context* ctx, uint32_t point) {
    mover_call(rdram, ctx, s11::actor_play_animation, own47(point));  // task_move_to_point
}
void move_to_mode3(uint8_t* rdram, zephr_context* ctx, uint32_t point, uint32_t n) {
    mover_call(rdram, ctx, s11::actor_play_animation_timed_then_full, own47(point), n);  // task_move_to_point_mode3
}
int32_t no_argument(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, service);
}

}  // namespace

// scene47_opponent_setup(task, objects): after the bank, the opponent (none once flag 368 is set)
ZEPHR_FUNC void func_802435B8_673CF8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    if (flag_test(rdram, ctx, done_flag)) {
        next(rdram, ctx, t, idle);
        return;
    }
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, own47(opponent_task),
                  static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_task_from_table_83300, uint32_t{16471})));
    }
    store_u8(rdram, game_state + waiting_byte, 1);
    next(rdram, ctx, t, place);
}

// scene47_opponent_place(task, objects): once the opponent can move, at its start facing 3413, toward mark A
ZEPHR_FUNC void func_8024363C_673D7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (mover_call(rdram, ctx, s11::actor_accepts_requests) != 1) return;  // task_can_move
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_task_position, opponent(rdram), std::bit_cast<uint32_t>(-323.1f),
                   std::bit_cast<uint32_t>(0.0f), std::bit_cast<uint32_t>(484.2f));
    }
    mover_call(rdram, ctx, s11::set_task_yaw, 3413);
    move_to(rdram, ctx, mark_a);
    next(rdram, ctx, t, wait_player);
}

// scene47_opponent_wait_player(task, objects): not while state bit 435 is set
ZEPHR_FUNC void func_802436C0_673E00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (state_bit_435(rdram, ctx)) return;
    if (!player_within(rdram, ctx, -200.0f, f32_at(rdram, trigger_z), 40.0f)) return;
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, turn_camera);
}

// scene47_opponent_turn_camera(task, objects): from count 2 the support layer held and the target turned
ZEPHR_FUNC void func_80243724_673E64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count_frame(rdram, t);
    if (c < 2) return;
    if (c == 2) request_take_over(rdram, ctx);
    const Vec3 eye = record_vec3(rdram, camera_record(rdram), 0x30);
    if (camera_move(rdram, ctx, t, eye, data_vec3(rdram, turn_goal), f32_at(rdram, turn_goal + 12))) return;
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, start_talk);
}

// scene47_opponent_start_talk(task, objects): from count 60 the message, the talk view and the walk to mark A
ZEPHR_FUNC void func_802437F0_673F30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t) < 60) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::start_message, own47(message));
    }
    camera_goal(rdram, ctx, talk_tag, 450, t, 0, data_vec3(rdram, talk_eye),
                {f32_at(rdram, talk_target_x), 12.5f, f32_at(rdram, talk_target_z)});
    store_u16(rdram, t + task::counter, 0);
    move_to(rdram, ctx, mark_a);
    next(rdram, ctx, t, talk);
}

// scene47_opponent_talk(task, objects): pacing A -> B while the message runs; its end sends the opponent to position
ZEPHR_FUNC void func_802438F8_674038(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (mover_call(rdram, ctx, s11::actor_animation_running) == 0) {  // is_task_moving
        if (load_u16(rdram, t + task::counter) == 0) {
            store_u16(rdram, t + task::counter, 1);
            move_to(rdram, ctx, mark_b);
        } else {
            count_frame(rdram, t);
        }
    }
    if (no_argument(rdram, ctx, s6::get_message_state) != 0) {
        move_to(rdram, ctx, mark_a);
        store_u16(rdram, t + task::counter, 0);
    }
    if (no_argument(rdram, ctx, s6::message_idle) == 1) {
        move_to_mode3(rdram, ctx, position_point, 5);
        store_u16(rdram, t + task::counter, 0);
        next(rdram, ctx, t, prepare);
    }
}

// scene47_opponent_prepare(task, objects): counts 60, 135, 240 and 270, each met once
ZEPHR_FUNC void func_802439B4_6740F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count_frame(rdram, t);
    switch (c) {
    case 60:
        move_to(rdram, ctx, first_point);
        mover_call(rdram, ctx, s11::add_task_yaw, static_cast<uint32_t>(-2503));
        break;
    case 135: move_to_mode3(rdram, ctx, second_point, 20); break;
    case 240: no_argument(rdram, ctx, LOOKUP_FUNC(s17::ensure_overlay17_singleton_task_address)); break;
    case 270: next(rdram, ctx, t, start_fight); break;
    default: break;
    }
}

// scene47_opponent_start_fight(task, objects): tried every frame until the combat layer takes the opponent
ZEPHR_FUNC void func_80243A74_6741B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::switch_to_overlay20_handler, opponent(rdram)) == 0) return;
        call_guest(rdram, ctx, s11::save_playing_sound_ids);
    }
    store_u16(rdram, game_state + fight_flag, done_flag);
    {
        // The two descriptions of this call disagree on which halfword a 0 lands in; the written section-11
        // service decides (it copies game_state +0x02 into +0x3A2).
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_game_state_word_3a2, uint32_t{0});
    }
    sound_alt(rdram, ctx, 10);
    const uint32_t r = player_record(rdram);
    if (!missing(r)) store_f32(rdram, r + kind::x, load_f32(rdram, r + kind::x) + -40.0f);
    store_u8(rdram, game_state + waiting_byte, 0);
    next(rdram, ctx, t, idle);
}
