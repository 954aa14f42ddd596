// The large actor's first states: its bank, the type-248 actor with the push
// values of the level, the scaled and tinted model with its companion task,
// the waits for flags 319 and 320 around the intro volley, and the frame the
// fight begins (contact record, fight fields, registry entry).
#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

constexpr uint32_t shot_push_extra = 0x8025C7E0;  // word; its low half is the shots' push value
constexpr uint32_t sound_set = 0x8025C7E8;        // u8: 1 during the intro volley
constexpr uint32_t contact_wait = 0x80258F0C;
constexpr uint32_t contact_fight = 0x80258F3C;
constexpr uint32_t companion_descriptor = 0x80258E90;
constexpr uint32_t tint_display = 0x80258F88;
constexpr uint32_t model_scale = 0x8025C590;
constexpr uint32_t counter = task::work_94;

}  // namespace

// scene41_actor_start(task, objects): the bank, the type-248 actor and the push values of the level
ZEPHR_FUNC void func_802450F8_6578A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, own41(s41::scene41_remove_actor_address))) return;
    set_var_u32(rdram, bss::marker_shown, 0);
    pausable(rdram, ctx, t);
    set_work_flags(rdram, t, 0x80);
    become_actor(rdram, ctx, t, 248, 2, 4, own41(s41::scene41_actor_setup_address));
    const uint32_t model = model_record(rdram, t);
    if (!missing(model)) store_u16(rdram, model + 0x0E, static_cast<uint16_t>(load_u16(rdram, model + 0x0E) | 0x8000));
    arm_blend(rdram, t);
    const uint8_t level = load_u8(rdram, game_state + 0x1D);
    set_var_u32(rdram, shot_push_extra, level == 0 ? 100 : level == 1 ? 200 : 400);
    set_var_u32(rdram, bss::body_push_extra, level == 0 ? 150 : level == 1 ? 300 : 600);
}

// scene41_actor_setup(task, objects): object 0 scaled, the companion task, parts 1..n-1 tinted, 144 frames of intro
ZEPHR_FUNC void func_802451EC_65799C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_var_u32(rdram, bss::actor_task, t);
    if (contact_step(rdram, ctx, t, objects, contact_wait, 10).stop) return;
    const float s = data_f32(rdram, model_scale);
    put_scale(rdram, part_record(rdram, objects, 0), s, s, s);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_task, load_u32(rdram, game_state + gs::side_parent),
                   own41(companion_descriptor));
    }
    tint_parts(rdram, t, objects, tint_display, 255, 150, 150);
    arm_blend(rdram, t);
    store_u16(rdram, t + counter, 144);
    install41(rdram, ctx, t, s41::scene41_actor_await_flag_319_address);
}

// scene41_actor_await_flag_319(task, objects): the volley point kept at part 6 until flag 319
ZEPHR_FUNC void func_80245360_657B10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_volley_point(rdram, part_position(rdram, ctx, t, objects, 6));
    animate_model_ended(rdram, ctx, t, objects);
    if (flag_test(rdram, ctx, 319)) install41(rdram, ctx, t, s41::scene41_actor_intro_countdown_address);
}

// scene41_actor_intro_countdown(task, objects): the counted intro, then the intro volley with the volley sound set
ZEPHR_FUNC void func_802453E0_657B90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_volley_point(rdram, part_position(rdram, ctx, t, objects, 6));
    if (!counted_out(rdram, ctx, t, objects, contact_fight, 10)) return;
    set_var_u8(rdram, sound_set, 1);
    install41(rdram, ctx, t, s41::scene41_volley_aim_address);
}

// scene41_actor_await_flag_320(task, objects): yaw 4096 every frame; flag 320 switches the follow camera on
ZEPHR_FUNC void func_802454C4_657C74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (contact_step(rdram, ctx, t, objects, contact_wait, 10).stop) return;
    const uint32_t root = first_part_record(rdram, t);
    if (!missing(root)) store_u16(rdram, root + kind::yaw, 4096);
    if (!flag_test(rdram, ctx, 320)) return;
    set_var_u8(rdram, sound_set, 0);
    store_u8(rdram, game_state + 0x39C, 1);
    set_var_u8(rdram, bss::follow_camera_on, 1);
    install41(rdram, ctx, t, s41::scene41_actor_begin_fight_address);
}

// scene41_actor_begin_fight(task, objects): the fight's contact record, flags and fields, the registry entry, the director
ZEPHR_FUNC void func_8024557C_657D2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    join_fight(rdram, ctx, t, objects, contact_fight);
    store_u8(rdram, game_state + 0xBA2, 1);
    install41(rdram, ctx, t, s41::scene41_actor_director_address);
}
