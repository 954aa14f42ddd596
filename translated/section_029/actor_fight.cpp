// The actor's close-range fighting states: the watch with its long timer,
// the strike and its recovery, the turn-and-lunge pair and the keep-range
// countdown. The strike and the lunge push the player at most once, when the
// player is near the actor's part 12, and end on the end byte of object 6.
#include <cmath>

#include "scene29_access.h"

using namespace velquora::scene29;

namespace {

constexpr uint32_t watch = 0x80243C48;
constexpr uint32_t strike = 0x80243E38;
constexpr uint32_t strike_recover = 0x8024412C;
constexpr uint32_t lunge = 0x80244328;
constexpr uint32_t keep_range = 0x80244518;
constexpr uint32_t choose_approach = 0x802438E4;
constexpr uint32_t turn_to_player = 0x802445F8;
constexpr uint32_t wait_contact = 0x802448C8;
constexpr uint32_t contact_hold = 0x80244988;
constexpr uint32_t watch_volume = 0x8024AADC;
constexpr uint32_t strike_hit_volume = 0x8024AAE0;
constexpr uint32_t strike_push_volume = 0x8024AAE4;
constexpr uint32_t lunge_volume = 0x8024AAE8;
constexpr uint32_t front_parts = 0xE3F001;
constexpr uint32_t back_parts = 0x1C0FFE;
constexpr uint32_t end_object = 6;
constexpr uint32_t end_byte = 0x6A;
constexpr uint32_t strike_part = 12;

int16_t timer(const uint8_t* rdram, uint32_t t) { return load_s16(rdram, t + task::work_94); }
void set_timer(uint8_t* rdram, uint32_t t, int32_t v) { store_s16(rdram, t + task::work_94, static_cast<int16_t>(v)); }
uint32_t actor_of(const uint8_t* rdram, uint32_t t) { return large_record(rdram, first_object(rdram, t)); }

// Event bit 0x80: the contact hold in scene 16 with flag 79, else the contact wait.
void on_event_80(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    arm_blend(rdram, t);
    const bool hold = flag_test(rdram, ctx, 79) && load_u16(rdram, game_state + gs::scene_id) == 16;
    set_handler(rdram, ctx, t, hold ? contact_hold : wait_contact);
}
// The split gate: the second contact test over the back parts; true while armed and not met.
bool split_pending(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    const uint32_t p = own(motion_table + 12 * 9);
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s11::test_task_contact_once_b, objects, model_record(rdram, t), load_u32(rdram, p),
                      load_u32(rdram, p + 4), load_u32(rdram, p + 8), uint32_t{10}, back_parts) != 0;
}
// The push of a strike or lunge: only with the timer non-zero and the player near part 12 (a sum of absolute differences).
bool push_if_near(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    const Vec3 part = part_position(rdram, ctx, t, objects, strike_part);
    if (timer(rdram, t) == 0) return false;
    const uint32_t player = player_record(rdram);
    const float d = std::fabs(load_f32(rdram, player + kind::y) - part.y) + std::fabs(load_f32(rdram, player + kind::x) - part.x) +
                    std::fabs(load_f32(rdram, player + kind::z) - part.z);
    if (!(d < 30.0f)) return false;
    set_timer(rdram, t, 0);
    return true;
}
void push_player(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    start_push(rdram, ctx, load_s16(rdram, actor_of(rdram, t) + kind::yaw) + 2048, 2.0f, 2.0f);
}
// Steps 4.3 to 4.6 of the strike and the lunge: the split collision checks; true when the end byte is set.
bool strike_swing(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    animate_parts(rdram, ctx, t, objects, front_parts);
    if (split_pending(rdram, ctx, t, objects)) return false;
    animate_parts(rdram, ctx, t, objects, back_parts);
    animate_model_ended(rdram, ctx, t, objects);
    const uint32_t record = large_record(rdram, object(rdram, objects, end_object));
    return !missing(record) && load_u8(rdram, record + end_byte) != 0;
}

}  // namespace

// scene29_actor_watch(task, objects): counts its timer, strikes a player within 72, leaves one beyond 180
ZEPHR_FUNC void func_80243C48_606778(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (common_checks(rdram, ctx, t)) return;
    if (table_blend_running(rdram, ctx, t, objects, 7, 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (timer(rdram, t) == 0) {
        set_timer(rdram, t, -1);
        return rearm_to(rdram, ctx, t, contact_hold);
    }
    set_timer(rdram, t, timer(rdram, t) - 1);
    if (event(rdram, t, 0x10)) return rearm_to(rdram, ctx, t, wait_contact);
    if (event(rdram, t, 0x80)) return on_event_80(rdram, ctx, t);
    if (near_player(rdram, ctx, t, 72.0f)) {
        arm_blend(rdram, t);
        set_timer(rdram, t, 1);
        sound_at_record(rdram, ctx, actor_of(rdram, t), 1645, f32_at(rdram, watch_volume));
        set_handler(rdram, ctx, t, strike);
    } else {
        turn_toward_player(rdram, ctx, t, 64);
    }
    if (!near_player(rdram, ctx, t, 180.0f)) rearm_to(rdram, ctx, t, choose_approach);
}

// scene29_actor_strike(task, objects): pushes a player near part 12 once; the end byte ends it
ZEPHR_FUNC void func_80243E38_606968(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (common_checks(rdram, ctx, t)) return;
    if (event(rdram, t, 0x10)) {
        arm_blend(rdram, t);
        sound_at_record(rdram, ctx, actor_of(rdram, t), 823, f32_at(rdram, strike_hit_volume));
        return set_handler(rdram, ctx, t, contact_hold);
    }
    if (event(rdram, t, 0x80)) return on_event_80(rdram, ctx, t);
    if (push_if_near(rdram, ctx, t, objects)) {
        sound_at_record(rdram, ctx, actor_of(rdram, t), 1725, f32_at(rdram, strike_push_volume));
        push_player(rdram, ctx, t);
    }
    if (!strike_swing(rdram, ctx, t, objects)) return;
    arm_blend(rdram, t);
    set_timer(rdram, t, random_below(rdram, ctx, 64) + 16);
    set_handler(rdram, ctx, t, strike_recover);
}

// scene29_actor_strike_recover(task, objects): its timer while the player stays within 180
ZEPHR_FUNC void func_8024412C_606C5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (common_checks(rdram, ctx, t)) return;
    if (event(rdram, t, 0x08 | 0x80)) {
        set_timer(rdram, t, 64);
        return rearm_to(rdram, ctx, t, keep_range);
    }
    if (table_blend_running(rdram, ctx, t, objects, 7, 1)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (timer(rdram, t) == 0) {
        set_timer(rdram, t, -1);
        return rearm_to(rdram, ctx, t, choose_approach);
    }
    set_timer(rdram, t, timer(rdram, t) - 1);
    if (!near_player(rdram, ctx, t, 180.0f)) rearm_to(rdram, ctx, t, choose_approach);
}

// scene29_actor_turn_to_lunge(task, objects): turns until facing the player, then the lunge
ZEPHR_FUNC void func_80244248_606D78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (common_checks(rdram, ctx, t)) return;
    if (table_blend_running(rdram, ctx, t, objects, 5, 5)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (turn_toward_player(rdram, ctx, t, 64) != 0) return;
    sound_at_record(rdram, ctx, actor_of(rdram, t), 1645, f32_at(rdram, lunge_volume));
    rearm_to(rdram, ctx, t, lunge);
}

// scene29_actor_lunge(task, objects): a push when the state before left a timer; the end byte ends it
ZEPHR_FUNC void func_80244328_606E58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (common_checks(rdram, ctx, t)) return;
    if (push_if_near(rdram, ctx, t, objects)) push_player(rdram, ctx, t);
    if (!strike_swing(rdram, ctx, t, objects)) return;
    set_timer(rdram, t, 64);
    rearm_to(rdram, ctx, t, keep_range);
}

// scene29_actor_keep_range(task, objects): counts down while the player stays within 234
ZEPHR_FUNC void func_80244518_607048(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!near_player(rdram, ctx, t, 234.0f)) {
        arm_blend(rdram, t);
        clear_work_flags(rdram, t, checking);
        return set_handler(rdram, ctx, t, turn_to_player);
    }
    if (table_blend_running(rdram, ctx, t, objects, 2, 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (timer(rdram, t) != 0) return set_timer(rdram, t, timer(rdram, t) - 1);
    set_timer(rdram, t, -1);
    rearm_to(rdram, ctx, t, choose_approach);
}
