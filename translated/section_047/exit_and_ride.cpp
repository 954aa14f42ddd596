// Scene module 47's two ways out: the exit to scene 72 (after a one-second
// delay the trigger point, a fixed view and the walk to the mark, then game
// mode 9) and the 301-frame ride that carries the player to scene 80 with
// an object wrapping its height, game flag 416 and game mode 16.
#include "scene47_access.h"

using namespace velquora::scene47;

namespace {

constexpr uint32_t exit_delay = 0x80243B3C;
constexpr uint32_t exit_wait_player = 0x80243B88;
constexpr uint32_t exit_walk_player = 0x80243C84;
constexpr uint32_t exit_request_mode = 0x80243D1C;
constexpr uint32_t exit_idle = 0x80243D88;
constexpr uint32_t exit_byte = 0x434;  // game_state
constexpr uint32_t exit_trigger_z = 0x80246C10;
constexpr uint32_t exit_view = 0x80246C14;
constexpr uint32_t exit_tag = 0x80246B64;

constexpr uint32_t ride_place_player = 0x80243F38;
constexpr uint32_t ride_start_action = 0x80244074;
constexpr uint32_t ride_move = 0x802440D8;
constexpr uint32_t ride_idle = 0x80244248;
constexpr uint32_t ride_view = 0x80246C2C;
constexpr uint32_t ride_tag = 0x80246B9C;
constexpr uint32_t speed_down = 0x80246C48;
constexpr uint32_t speed_up = 0x80246C50;
constexpr uint32_t speed = 0x94;  // task float

}  // namespace

// scene47_exit_setup(task, objects)
ZEPHR_FUNC void func_80243B10_674250(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, exit_delay);
}

// scene47_exit_delay(task, objects): from count 60 the exit byte 1 and the trigger test
ZEPHR_FUNC void func_80243B3C_67427C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t) < 60) return;
    store_u8(rdram, game_state + exit_byte, 1);
    next(rdram, ctx, t, exit_wait_player);
}

// scene47_exit_wait_player(task, objects): within 25 of (-65, trigger z) the take-over and the fixed view
ZEPHR_FUNC void func_80243B88_6742C8(uint8_t* rdram, zephr_context* ctx) {
    trigger_with_view(rdram, ctx, -65.0f, f32_at(rdram, exit_trigger_z), 25.0f, exit_tag, 585, exit_view,
                      exit_walk_player);
}

// scene47_exit_walk_player(task, objects): action 6 to (-42, 272) facing 7168
ZEPHR_FUNC void func_80243C84_6743C4(uint8_t* rdram, zephr_context* ctx) {
    action_when_ready(rdram, ctx, 6, walk_facing_block(-42.0f, 272.0f, 1.0f, 150, 7168), exit_request_mode);
}

// scene47_exit_request_mode(task, objects): after the walk, scene 72 by game mode 9 (its answer not looked at)
ZEPHR_FUNC void func_80243D1C_67445C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    store_u8(rdram, game_state + exit_byte, 4);
    store_u16(rdram, game_state + gs::scene_id, 72);
    request_mode(rdram, ctx, 9, 72, 1);
    next(rdram, ctx, t, exit_idle);
}

// scene47_ride_setup(task, objects): once a current combatant exists, the object at height 20 and sound 429
ZEPHR_FUNC void func_80243D94_6744D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (load_u32(rdram, game_state + gs::player_task) == 0) return;
    build_keyed_scenery(rdram, ctx, t, 0x80000600);
    set_bank_entry(rdram, ctx, t, 0, 660, 2);
    const uint32_t o = object(rdram, object_array, 0);
    const uint32_t r = scenery_record(rdram, object_array, 0);
    or_u32(rdram, r, kind::flags, 0x13);
    if (!missing(o)) {
        uint32_t setup;
        {
            GuestFrame frame(ctx, 0x18);
            setup = static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, o));
        }
        put_u32(rdram, r, kind::display, setup);
    }
    or_u32(rdram, r, kind::flags, 0x400);
    put_scale(rdram, r, 1.0f, 1.0f, 1.0f);
    put_position(rdram, r, 0.0f, 20.0f, 0.0f);
    if (!missing(r)) store_u16(rdram, r + kind::yaw, 0);
    copy_scenery_colour(rdram, r);
    store_f32(rdram, t + speed, 0.0f);
    section17_flag(rdram, ctx, false);
    sound(rdram, ctx, 429);
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, ride_place_player);
}

// scene47_ride_place_player(task, objects): the combatant's parts hidden, the player at the origin facing 7168,
// the fixed view
ZEPHR_FUNC void func_80243F38_674678(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    section14_call(rdram, ctx, s14::save_current_combatant_part_mask_address);
    section14_call(rdram, ctx, s14::override_current_combatant_part_mask_address, 0);
    const uint32_t combatant = load_u32(rdram, game_state + gs::player_task);
    if (!missing(combatant)) {
        store_u32(rdram, combatant + task::work_flags, load_u32(rdram, combatant + task::work_flags) & ~0x40u);
        store_f32(rdram, combatant + 0x44, 0.0f);
    }
    const uint32_t p = player_record(rdram);
    put_position(rdram, p, 0.0f, 0.0f, 0.0f);
    if (!missing(p)) store_u16(rdram, p + kind::yaw, 7168);
    request_take_over(rdram, ctx);
    fixed_camera(rdram, ctx, ride_tag, 707, t, ride_view);
    next(rdram, ctx, t, ride_start_action);
}

// scene47_ride_start_action(task, objects): action 4 once the support layer is ready
ZEPHR_FUNC void func_80244074_6747B4(uint8_t* rdram, zephr_context* ctx) {
    ActionBlock b;
    action_when_ready(rdram, ctx, 4, b.u16_at(0x00, 0x1100).u32_at(0x04, 0x01680041).f32_at(0x08, 2.0f), ride_move);
}

// scene47_ride_move(task, objects): counts 0..300; the height wraps by 20 at 10 or less; at 300 scene 80
ZEPHR_FUNC void func_802440D8_674818(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t c = count_frame(rdram, t);
    float v = load_f32(rdram, t + speed);
    if (c >= 30 && c < 90) v = static_cast<float>(static_cast<double>(v) - f64_at(rdram, speed_down));
    if (c >= 240 && c < 301) v = static_cast<float>(static_cast<double>(v) + f64_at(rdram, speed_up));
    store_f32(rdram, t + speed, v);
    if (c == 300) {
        for (uint32_t id : {1638u, 427u, 10u}) sound(rdram, ctx, id);
        flag_set(rdram, ctx, 416);
        store_u16(rdram, game_state + gs::scene_entry, 33);
        store_u16(rdram, game_state + gs::scene_id, 80);
        request_mode(rdram, ctx, 16, 80, 2);
        next(rdram, ctx, t, ride_idle);
        return;
    }
    const uint32_t r = scenery_record(rdram, objects, 0);
    if (missing(r)) return;
    float h = load_f32(rdram, r + kind::y) + v;
    if (static_cast<double>(h) <= 10.0) h = static_cast<float>(static_cast<double>(h) + 20.0);
    store_f32(rdram, r + kind::y, h);
}
