// The cut-scene director: its two invisible objects and two side tasks, a
// camera cut on its fourth frame and the player taken over on flag 122, the
// player led through walks, poses and fixed views, hand-overs with the
// scene's actor (0x73 go, 0x77 done), the objects' fade-in and, on flag
// 0x7B, their hiding and the director's rest.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t director_task = 0x8025A2F0;  // scene32_director_task
constexpr uint32_t go_flag = 0x73;
constexpr uint32_t done_flag = 0x77;
constexpr uint32_t end_flag = 0x7B;
constexpr uint32_t rest_director = 0x8024EF28;

bool take_done(uint8_t* rdram, zephr_context* ctx) { return consume_flag(rdram, ctx, done_flag); }
uint32_t list_entry(uint8_t* rdram, zephr_context* ctx, uint32_t index) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_game_state_list_entry, index));
}
// An object of the director as created: bank 652 entry `entry`, flag 0x100, its set-up record, at the origin, alpha 0.
void hidden_object(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t index, uint32_t setup) {
    set_bank_entry(rdram, ctx, t, index, 652, index);
    const uint32_t record = small_record(rdram, object(rdram, object_array, index));
    if (missing(record)) return;  // no object was free: the game would write through 0
    store_u32(rdram, record + kind::flags, load_u32(rdram, record + kind::flags) | 0x100);
    store_u32(rdram, record + kind::display, own(setup) | 0x40000000);
    store_f32(rdram, record + kind::x, 0.0f);
    store_f32(rdram, record + kind::y, 0.0f);
    store_f32(rdram, record + kind::z, 0.0f);
    store_u8(rdram, record + kind::alpha, 0);
}
// Raises an object's alpha by 3; true once it has passed 250 (then it is 255).
bool fade_in(uint8_t* rdram, uint32_t objects, uint32_t index) {
    const uint32_t record = small_record(rdram, object(rdram, objects, index));
    if (missing(record)) return true;  // the game does not check
    const auto alpha = static_cast<uint8_t>(load_u8(rdram, record + kind::alpha) + 3);
    store_u8(rdram, record + kind::alpha, alpha > 250 ? 255 : alpha);
    return alpha > 250;
}

}  // namespace

// scene32_director_entry(task, objects): once the bank is loaded, the director is known; with flag 0x7A it rests
ZEPHR_FUNC void func_8024E3C0_61B140(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    store_u32(rdram, own(director_task), t);
    if (flag_test(rdram, ctx, 0x7A)) return set_handler(rdram, ctx, t, rest_director);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x8024E43C);
}

// scene32_director_setup(task, objects): on flag 0x79 the two hidden objects and the flags cleared
ZEPHR_FUNC void func_8024E43C_61B1BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 0x79)) return;
    section17_flag(rdram, ctx, false);
    create_keyed_scenery(rdram, ctx, t, 0x80000C00);
    create_keyed_scenery(rdram, ctx, t, 0x80000300);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
    }
    hidden_object(rdram, ctx, t, 0, 0x80254B78);
    hidden_object(rdram, ctx, t, 1, 0x80254BC8);
    for (uint32_t f : {go_flag, done_flag, end_flag}) flag_clear(rdram, ctx, f);
    store_u16(rdram, t + task::counter, 0);
    if (const uint32_t record = list_entry(rdram, ctx, 1); !missing(record)) store_u8(rdram, record + 0xA6, 255);
    set_handler(rdram, ctx, t, 0x8024E60C);
}

// scene32_director_spawn_side_tasks(task, objects): once resource 133 is loaded, the two side tasks
ZEPHR_FUNC void func_8024E60C_61B38C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::request_resource_load_checked, t, uint32_t{133}, uint32_t{0}) == 0) return;
    }
    create_child_task_in(rdram, ctx, t, 0x80254A54, 0x8025A2F4);  // scene32_director_side_tasks
    create_child_task_in(rdram, ctx, t, 0x80254A68, 0x8025A2F8);
    set_handler(rdram, ctx, t, 0x8024E67C);
}

// scene32_action_seq_camera(task, objects): a cut on the call that finds the counter at 3; flag 122 with no field
// action requested takes the player over
ZEPHR_FUNC void func_8024E67C_61B3FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::counter) == 3) {
        set_camera_block(rdram, {f32_at(rdram, 0x8025A040), -126.5f, f32_at(rdram, 0x8025A044), f32_at(rdram, 0x8025A048),
                                 f32_at(rdram, 0x8025A04C), f32_at(rdram, 0x8025A050)});
        request_camera_from_block(rdram, ctx, section, t, 0x80259B3C, 618, 0, 1, 0.0f, 0.0f, f32_at(rdram, 0x8025A054));
    }
    if (!flag_test(rdram, ctx, 122) || section14_call(rdram, ctx, s14::get_game_state_half_18e_address) != 0) return;
    take_player_control(rdram, ctx);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x8024E7EC);
}

// scene32_director_walk_player(task, objects): once actions may start, the walk (action 2)
ZEPHR_FUNC void func_8024E7EC_61B56C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!actions_ready(rdram, ctx)) return;
    start_action(rdram, ctx, 2, walk_block(150.0f, f32_at(rdram, 0x8025A058), 0.0f, 0x1100, 0x0168003E, 1.0f, 0, 150));
    set_handler(rdram, ctx, t, 0x8024E87C);
}

// scene32_director_action5_a(task, objects): once no action runs, a pose (action 5)
ZEPHR_FUNC void func_8024E87C_61B5FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    start_action(rdram, ctx, 5, pose_block(0x1100, 0x0348007A, 5.0f, 20));
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x8024E8EC);
}

// scene32_director_cue_walk(task, objects): flag 0x73 once at count 60; the actor's 0x77 brings the second walk
ZEPHR_FUNC void func_8024E8EC_61B66C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::counter) == 60) flag_set(rdram, ctx, go_flag);
    if (!take_done(rdram, ctx)) return;
    start_action(rdram, ctx, 2, walk_block(-45.0f, 464.0f, 0.0f, 0x1100, 0x0168003F, f32_at(rdram, 0x8025A05C), 0, 150));
    set_handler(rdram, ctx, t, 0x8024E9A8);
}

// scene32_director_wait_player_west(task, objects): the player's x strictly below -10.0: a view
ZEPHR_FUNC void func_8024E9A8_61B728(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t player = player_record(rdram);
    if (missing(player) || !(static_cast<double>(load_f32(rdram, player + kind::x)) < -10.0)) return;
    show_view(rdram, ctx, t, {0x80259B7C, 730, {-73.5f, 0x8025A060, 0x8025A064, 0x8025A068, 0x8025A06C, 0x8025A070}});
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x8024EACC);
}

// scene32_director_place_player(task, objects): on count 0 the player at z 454.0 facing 6144; once no action runs,
// list entry 8 as word +0x1A8 and a pose (action 5)
ZEPHR_FUNC void func_8024EACC_61B84C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::counter) == 0) {
        if (const uint32_t player = player_record(rdram); !missing(player)) {
            store_f32(rdram, player + kind::z, 454.0f);
            store_u16(rdram, player + kind::yaw, 6144);
        }
    }
    if (action_running(rdram, ctx)) return;
    const uint32_t entry = list_entry(rdram, ctx, 8);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_word_1a8_address), entry);
    }
    start_action(rdram, ctx, 5, pose_block(0x1100, 0x0348007A, 5.0f, 20));
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x8024EB90);
}

// scene32_director_camera_cue(task, objects): from count 30 a view (its +0x38 from the data) and flag 0x73
ZEPHR_FUNC void func_8024EB90_61B910(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::counter) < 30) return;
    const auto b = six_floats(rdram, 0x8025A074);
    set_camera_block(rdram, b);
    CameraGoal r{0x80259BBC, 777, 0, 1, 0.0f, {b[0], b[1], b[2]}, 0.0f, {b[3], b[4], b[5]}};
    r.f2 = f32_at(rdram, 0x8025A08C);
    request_camera(rdram, ctx, section, t, r);
    flag_set(rdram, ctx, go_flag);
    set_handler(rdram, ctx, t, 0x8024ECAC);
}

// scene32_director_action5_b(task, objects): the actor's 0x77 taken: a pose (action 5)
ZEPHR_FUNC void func_8024ECAC_61BA2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!take_done(rdram, ctx)) return;
    start_action(rdram, ctx, 5, pose_block(0x1100, 0x01900016, 1.0f, 20));
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x8024ED2C);
}

// scene32_director_delayed_cue(task, objects): from count 20 flag 0x73
ZEPHR_FUNC void func_8024ED2C_61BAAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::counter) < 20) return;
    flag_set(rdram, ctx, go_flag);
    set_handler(rdram, ctx, t, 0x8024ED80);
}

// scene32_action_seq_action5(task, objects): the actor's 0x77 taken: sound 370 and a pose (action 5)
ZEPHR_FUNC void func_8024ED80_61BB00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!take_done(rdram, ctx)) return;
    sound(rdram, ctx, 370);
    start_action(rdram, ctx, 5, pose_block(0x1000, 0x01900016, 1.0f, 20));
    set_handler(rdram, ctx, t, 0x8024EE04);
}

// scene32_director_fade_in_first(task, objects): object 0 fades in by 3 a frame
ZEPHR_FUNC void func_8024EE04_61BB84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!fade_in(rdram, arg_u32(ctx, 1), 0)) return;
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x8024EE60);
}

// scene32_director_fade_in_second(task, objects): from count 70 object 1 fades in by 3 a frame
ZEPHR_FUNC void func_8024EE60_61BBE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::counter) < 70) return;
    if (fade_in(rdram, arg_u32(ctx, 1), 1)) set_handler(rdram, ctx, t, 0x8024EED0);
}

// scene32_director_wait_end(task, objects): on flag 0x7B both objects hidden and the rest
ZEPHR_FUNC void func_8024EED0_61BC50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!flag_test(rdram, ctx, end_flag)) return;
    for (uint32_t i = 0; i < 2; ++i)
        if (const uint32_t record = small_record(rdram, object(rdram, objects, i)); !missing(record))
            store_u8(rdram, record + kind::alpha, 0);
    set_handler(rdram, ctx, t, rest_director);
}

// scene32_rest_director(task, objects): the director's end
ZEPHR_FUNC void func_8024EF28_61BCA8(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
