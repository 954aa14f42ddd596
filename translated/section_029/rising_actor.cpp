// The variant-0 actor that rises out of the ground once flag 71 is set, gets
// its introduction shot and enters the fight, and the three states every
// actor of the module shares afterwards: choose by the player's distance,
// turn to face the player, wait for a model contact before the attack wait.
#include "scene29_access.h"

using namespace velquora::scene29;

namespace {

constexpr uint32_t rise = 0x80243488;
constexpr uint32_t wait_flag72 = 0x80243510;
constexpr uint32_t hold = 0x80243564;
constexpr uint32_t intro_camera = 0x802435AC;
constexpr uint32_t intro_end = 0x802436F0;
constexpr uint32_t enter_combat = 0x80243820;
constexpr uint32_t choose_approach = 0x802438E4;
constexpr uint32_t face_player = 0x80243A4C;
constexpr uint32_t ready_attack = 0x80243B88;
constexpr uint32_t watch = 0x80243C48;
constexpr uint32_t turn_to_player = 0x802445F8;
constexpr uint32_t turn_to_lunge = 0x80244248;
constexpr uint32_t rise_step = 0x8024AAD0;
constexpr uint32_t facing_volume = 0x8024AAD8;
constexpr uint32_t intro_part = 6;

// The introduction shot on part 6 of the actor.
void intro_shot(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t tag, uint32_t number, const Vec3& p) {
    request_camera(rdram, ctx, section, task_address, {tag, number, 0, 1, 4.0f, {-75.0f, 57.0f, -372.0f}, time_not_given, p});
}
// Leaves a shared state for `target`: armed, no longer checking.
void go_to(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t target) {
    arm_blend(rdram, task_address);
    clear_work_flags(rdram, task_address, checking);
    set_handler(rdram, ctx, task_address, target);
}

}  // namespace

// scene29_rising_actor_wait(task, objects): after a passed contact test, flag 71 starts the rise
ZEPHR_FUNC void func_802433EC_605F1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (table_blend_running(rdram, ctx, t, objects, 3, 1)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (!flag_test(rdram, ctx, 71)) return;
    section17_flag(rdram, ctx, false);
    store_u16(rdram, t + task::work_94, 300);
    set_handler(rdram, ctx, t, rise);
}

// scene29_rising_actor_rise(task, objects): rises a step a frame; moves on on the 301st frame
ZEPHR_FUNC void func_80243488_605FB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t record = large_record(rdram, first_object(rdram, t));
    if (!missing(record))
        store_f32(rdram, record + kind::y,
                  static_cast<float>(static_cast<double>(load_f32(rdram, record + kind::y)) + f64_at(rdram, rise_step)));
    animate_model_ended(rdram, ctx, t, objects);
    const uint16_t n = load_u16(rdram, t + task::work_94);
    if (n != 0) {
        store_u16(rdram, t + task::work_94, static_cast<uint16_t>(n - 1));
        return;
    }
    store_u16(rdram, t + task::work_94, 0xFFFF);
    arm_blend(rdram, t);
    set_handler(rdram, ctx, t, wait_flag72);
}

// scene29_rising_actor_wait_flag72(task, objects): flag 72 plays sound 1643 and moves on
ZEPHR_FUNC void func_80243510_606040(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    animate_model_ended(rdram, ctx, t, arg_u32(ctx, 1));
    if (!flag_test(rdram, ctx, 72)) return;
    sound_alt(rdram, ctx, 1643);
    set_handler(rdram, ctx, t, hold);
}

// scene29_rising_actor_hold(task, objects): passes on to the introduction while flag 72 is set
ZEPHR_FUNC void func_80243564_606094(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    animate_model_ended(rdram, ctx, t, arg_u32(ctx, 1));
    if (flag_test(rdram, ctx, 72)) set_handler(rdram, ctx, t, intro_camera);
}

// scene29_rising_actor_intro_camera(task, objects): the shot on part 6 while flag 72 holds, until a contact
ZEPHR_FUNC void func_802435AC_6060DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const Vec3 p = part_position(rdram, ctx, t, objects, intro_part);
    if (!flag_test(rdram, ctx, 72)) return;
    intro_shot(rdram, ctx, t, 0x8024A5E0, 492, p);
    if (table_blend_running(rdram, ctx, t, objects, 1, 10)) return;
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    arm_blend(rdram, t);
    set_handler(rdram, ctx, t, intro_end);
}

// scene29_rising_actor_intro_end(task, objects): the shot until a contact hit; then flag 73 and the fight
ZEPHR_FUNC void func_802436F0_606220(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const Vec3 p = part_position(rdram, ctx, t, objects, intro_part);
    intro_shot(rdram, ctx, t, 0x8024A618, 511, p);
    if (table_blend_running(rdram, ctx, t, objects, 5, 10)) return;
    flag_set(rdram, ctx, 73);
    store_u8(rdram, game_state + gs::intro_ended, 1);
    set_handler(rdram, ctx, t, enter_combat);
}

// scene29_actor_enter_combat(task, objects): the fighting set-up in one frame
ZEPHR_FUNC void func_80243820_606350(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t model = model_record(rdram, t);
    if (!missing(model)) {
        const uint32_t record5 = own(motion_table + 12 * 5);
        for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, model + 0x1C + 4 * i, load_u32(rdram, record5 + 4 * i));
        store_u16(rdram, model + blend_armed, 1);
    }
    section17_flag(rdram, ctx, true);
    set_work_flags(rdram, t, 0x23E0);
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, t + work::fight_bytes + i, 27);
    store_u8(rdram, t + work::fight_bytes + 3, 0);
    store_u8(rdram, t + work::fight_bytes + 4, 10);
    store_u32(rdram, t + work::flags_54, load_u32(rdram, t + work::flags_54) | 0xE1);
    const uint32_t actor = object(rdram, objects, 0);
    const uint32_t record = large_record(rdram, actor);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::add_registry_entry, actor, uint32_t{0}, record + kind::x, record + kind::y,
                   record + kind::z);
    }
    set_handler(rdram, ctx, t, choose_approach);
}

// scene29_actor_choose_approach(task, objects): by the player's distance: turn, lunge, face or keep turning
ZEPHR_FUNC void func_802438E4_606414(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    set_work_flags(rdram, t, checking);
    if (common_checks(rdram, ctx, t)) return;
    if (table_blend_running(rdram, ctx, t, objects, 5, 10)) return;
    set_work_flags(rdram, t, checking);
    animate_model_ended(rdram, ctx, t, objects);
    if (!near_player(rdram, ctx, t, 234.0f)) return go_to(rdram, ctx, t, turn_to_player);
    if (near_player(rdram, ctx, t, 54.0f)) return go_to(rdram, ctx, t, turn_to_lunge);
    if (near_player(rdram, ctx, t, 162.0f)) return go_to(rdram, ctx, t, face_player);
    turn_toward_player(rdram, ctx, t, 22);
}

// scene29_actor_face_player(task, objects): turns by up to 64 a frame; facing the player, the attack wait
ZEPHR_FUNC void func_80243A4C_60657C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (common_checks(rdram, ctx, t)) return;
    if (table_blend_running(rdram, ctx, t, objects, 5, 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (faces_player(rdram, ctx, t)) {
        arm_blend(rdram, t);
        sound_at_record(rdram, ctx, large_record(rdram, first_object(rdram, t)), 1642, f32_at(rdram, facing_volume));
        set_handler(rdram, ctx, t, ready_attack);
    }
    turn_toward_player(rdram, ctx, t, 64);
}

// scene29_actor_ready_attack(task, objects): a model contact starts the watch with a counter of 512 to 767
ZEPHR_FUNC void func_80243B88_6066B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (common_checks(rdram, ctx, t)) return;
    if (table_blend_running(rdram, ctx, t, objects, 4, 10)) return;
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    set_work_flags(rdram, t, checking);
    arm_blend(rdram, t);
    store_u16(rdram, t + task::work_94, static_cast<uint16_t>(random_below(rdram, ctx, 256) + 512));
    set_handler(rdram, ctx, t, watch);
}
