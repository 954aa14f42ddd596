// The actor's states that bring it back into line with the player: turn
// toward the player, stalk until close, wait for and hold a model contact,
// turn away and rest for a while before it chooses an approach again.
#include "scene29_access.h"

using namespace velquora::scene29;

namespace {

constexpr uint32_t begin_stalk = 0x80244714;
constexpr uint32_t stalk = 0x8024476C;
constexpr uint32_t watch = 0x80243C48;
constexpr uint32_t wait_contact = 0x802448C8;
constexpr uint32_t contact_hold = 0x80244988;
constexpr uint32_t turn_away = 0x80244A54;
constexpr uint32_t rest_state = 0x80244B3C;
constexpr uint32_t choose_approach = 0x802438E4;
constexpr uint32_t stalk_volume = 0x8024AAEC;

}  // namespace

// scene29_actor_turn_to_player(task, objects): turns by up to 128 a frame; facing, the stalk begins
ZEPHR_FUNC void func_802445F8_607128(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (common_checks(rdram, ctx, t)) return;
    set_work_flags(rdram, t, checking);
    if (table_blend_running(rdram, ctx, t, objects, 5, 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (faces_player(rdram, ctx, t)) rearm_to(rdram, ctx, t, begin_stalk);
    turn_toward_player(rdram, ctx, t, 128);
}

// scene29_actor_begin_stalk(task, objects): one frame into the stalk
ZEPHR_FUNC void func_80244714_607244(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (common_checks(rdram, ctx, t)) return;
    set_work_flags(rdram, t, checking);
    rearm_to(rdram, ctx, t, stalk);
}

// scene29_actor_stalk(task, objects): turns by up to 48 a frame until the player is within 54, then the watch
ZEPHR_FUNC void func_8024476C_60729C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (common_checks(rdram, ctx, t)) return;
    if (table_blend_running(rdram, ctx, t, objects, 8, 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
    turn_toward_player(rdram, ctx, t, 48);
    if (event(rdram, t, 0x10)) {
        arm_blend(rdram, t);
        sound_at_record(rdram, ctx, large_record(rdram, first_object(rdram, t)), 823, f32_at(rdram, stalk_volume));
        return set_handler(rdram, ctx, t, contact_hold);
    }
    if (event(rdram, t, 0x80)) return rearm_to(rdram, ctx, t, wait_contact);
    if (!near_player(rdram, ctx, t, 54.0f)) return;
    set_work_flags(rdram, t, checking);
    store_u16(rdram, t + task::work_94, static_cast<uint16_t>(random_below(rdram, ctx, 256) + 512));
    set_handler(rdram, ctx, t, watch);
}

// scene29_actor_wait_contact(task, objects): a model contact goes to the contact hold
ZEPHR_FUNC void func_802448C8_6073F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (common_checks(rdram, ctx, t)) return;
    if (table_blend_running(rdram, ctx, t, objects, 10, 10)) return;
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    arm_blend(rdram, t);
    clear_work_flags(rdram, t, checking);
    set_handler(rdram, ctx, t, contact_hold);
}

// scene29_actor_contact_hold(task, objects): keeps checking; a model contact turns the actor away
ZEPHR_FUNC void func_80244988_6074B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    set_work_flags(rdram, t, checking);
    if (common_checks(rdram, ctx, t)) return;
    if (table_blend_running(rdram, ctx, t, objects, 4, 10)) return;
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    arm_blend(rdram, t);
    clear_work_flags(rdram, t, checking);
    set_handler(rdram, ctx, t, turn_away);
}

// scene29_actor_turn_away(task, objects): turns its back to the player, then rests 128 to 191 frames
ZEPHR_FUNC void func_80244A54_607584(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    set_work_flags(rdram, t, checking);
    if (common_checks(rdram, ctx, t)) return;
    if (table_blend_running(rdram, ctx, t, objects, 5, 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
    const uint32_t player = player_record(rdram);
    int32_t r = 0;
    {
        GuestFrame frame(ctx, 0x18);
        r = call_guest(rdram, ctx, s11::turn_task_toward_xz_offset, t, std::bit_cast<uint32_t>(load_f32(rdram, player + kind::x)),
                       std::bit_cast<uint32_t>(load_f32(rdram, player + kind::z)), uint32_t{48}, uint32_t{4096});
    }
    if (r != 0) return;
    store_u16(rdram, t + task::work_94, static_cast<uint16_t>(random_below(rdram, ctx, 64) + 128));
    rearm_to(rdram, ctx, t, rest_state);
}

// scene29_actor_rest(task, objects): its timer (ended early by event bits 0x8 or 0x80), then faces the player again
ZEPHR_FUNC void func_80244B3C_60766C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (event(rdram, t, 0x08 | 0x80)) store_u16(rdram, t + task::work_94, 0);
    if (common_checks(rdram, ctx, t)) return;
    animate_model_ended(rdram, ctx, t, objects);
    const uint16_t n = load_u16(rdram, t + task::work_94);
    if (n != 0) return store_u16(rdram, t + task::work_94, static_cast<uint16_t>(n - 1));
    if (faces_player(rdram, ctx, t)) rearm_to(rdram, ctx, t, choose_approach);
    turn_toward_player(rdram, ctx, t, 64);
}
