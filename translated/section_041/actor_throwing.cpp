// The large actor's throws: the straight shot at the marker point (the actor
// turns toward the player until it faces the marker within 639 and the player
// stands near the point, then starts one projectile there), and the volley
// (aim at part 6 with the camera moved onto it, a wind-up of 32, four arcing
// projectiles over 41 frames recording where the player stood, the wait for
// touch and a random rest). During the intro (the sound set on) the aim skips
// its facing and camera, the throws skip their camera, and the end hands the
// actor back to the intro.
#include <cmath>

#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

constexpr uint32_t contact_rest = 0x80258F0C;
constexpr uint32_t contact_shot = 0x80258F24;
constexpr uint32_t contact_windup = 0x80258F30;
constexpr uint32_t contact_face = 0x80258F3C;
constexpr uint32_t straight_descriptor = 0x80258EA4;
constexpr uint32_t arcing_descriptor = 0x80258EB8;
constexpr uint32_t shot_radius_squared = 0x8025C5D0;
constexpr uint32_t throw_timer = task::param;  // u16 +0x90: the wind-up and throwing timers
constexpr uint32_t rest_timer = task::work_94;
constexpr uint32_t volley_index = 0x9A;  // u16 of a new arcing projectile

float marker_point(const uint8_t* rdram, uint32_t i) { return data_f32(rdram, bss::marker_point + 4 * i); }
bool intro(const uint8_t* rdram) { return var_u8(rdram, bss::sound_set) != 0; }

// The camera onto the volley point when its eye is more than 50 (taxicab in x and z) from it: true when it moved.
bool camera_onto_volley_point(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t tag, uint32_t number) {
    const Vec3 eye = camera_point(rdram, camera_kind::eye);
    const Vec3 q{data_f32(rdram, bss::volley_point), data_f32(rdram, bss::volley_point + 4),
                  data_f32(rdram, bss::volley_point + 8)};
    if (!(std::fabs(eye.x - q.x) + std::fabs(eye.z - q.z) > 50.0f)) return false;
    camera_goal(rdram, ctx, t, {tag, number, eye, q});
    return true;
}

// A projectile task for slot i, given its slot number in u16 +0x90; 0 when none was made.
uint32_t start_projectile(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t descriptor, int32_t slot) {
    const uint32_t p = task_from_descriptor(rdram, ctx, t, descriptor, 3);
    if (!missing(p)) store_u16(rdram, p + task::param, static_cast<uint16_t>(slot));
    return p;
}
void fill_slot(uint8_t* rdram, int32_t slot, int32_t x, int32_t y, int32_t z, int32_t yaw) {
    const uint32_t s = slot_record(static_cast<uint32_t>(slot));
    store_s32(rdram, s + 0x04, x);
    store_s32(rdram, s + 0x08, y);
    store_s32(rdram, s + 0x0C, z);
    store_u8(rdram, s, 1);
    store_s32(rdram, s + 0x10, yaw);
}

// The straight shot when the player stands within the shot radius of the marker point: true once started.
bool shoot_at_marker(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    const uint32_t p = player_record(rdram);
    if (missing(p)) return false;
    const float x = marker_point(rdram, 0), z = marker_point(rdram, 2);
    const float dx = x - load_f32(rdram, p + kind::x), dz = z - load_f32(rdram, p + kind::z);
    if (!(data_f32(rdram, shot_radius_squared) > dx * dx + dz * dz)) return false;
    const int32_t slot = free_slot(rdram);
    if (slot < 0 || missing(start_projectile(rdram, ctx, t, straight_descriptor, slot))) return false;
    fill_slot(rdram, slot, zephr::trunc_to_s32(x), zephr::trunc_to_s32(marker_point(rdram, 1)), zephr::trunc_to_s32(z),
              zephr::trunc_to_s32(marker_point(rdram, 3)));
    return true;
}

// An arcing projectile with the next volley index, its slot holding the player's point and yaw.
void throw_arcing(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    const int32_t slot = free_slot(rdram);
    if (slot < 0) return;
    const uint32_t a = start_projectile(rdram, ctx, t, arcing_descriptor, slot);
    if (missing(a)) return;
    const uint32_t count = var_u32(rdram, bss::volley_count);
    store_u16(rdram, a + volley_index, static_cast<uint16_t>(count));
    set_var_u32(rdram, bss::volley_count, count + 1);
    const uint32_t p = player_record(rdram);
    if (missing(p)) {  // no player to record: the slot is only taken
        store_u8(rdram, slot_record(static_cast<uint32_t>(slot)), 1);
        return;
    }
    fill_slot(rdram, slot, zephr::trunc_to_s32(load_f32(rdram, p + kind::x)),
              zephr::trunc_to_s32(load_f32(rdram, p + kind::y)), zephr::trunc_to_s32(load_f32(rdram, p + kind::z)),
              load_s16(rdram, p + kind::yaw));
}

}  // namespace

// scene41_aim_at_marker(task, objects): facing the marker point within 639 with the player near it, one straight
// shot; else the turn toward the player by 128
ZEPHR_FUNC void func_80247C54_65A404(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_var_u32(rdram, bss::marker_shown, 1);
    if (state_frame(rdram, ctx, t, objects, true, contact_face, 10).stop) return;
    if (faces_point(rdram, ctx, t, marker_point(rdram, 0), marker_point(rdram, 2), 639)) {
        arm_blend(rdram, t);
        if (shoot_at_marker(rdram, ctx, t)) {
            install41(rdram, ctx, t, s41::scene41_after_marker_shot_address);
            return;
        }
    }
    turn_toward_player(rdram, ctx, t, 128);
}

// scene41_after_marker_shot(task, objects): on touch, sound 1737 and the director
ZEPHR_FUNC void func_80247EB0_65A660(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_work_flags(rdram, t, 0x80);
    const ContactStep s = state_frame(rdram, ctx, t, objects, true, contact_shot, 10);
    if (s.stop || !s.collided) return;
    arm_blend(rdram, t);
    clear_work_flags(rdram, t, 0x80);
    sound_at_creature(rdram, ctx, t, 1737, 0x8025C5D4);
    install41(rdram, ctx, t, s41::scene41_actor_director_address);
}

// scene41_volley_aim(task, objects): facing the marker point within 511 (at once during the intro), the volley
// point at part 6 with the camera onto it, the wind-up; else the turn toward the player by 128
ZEPHR_FUNC void func_80247FEC_65A79C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_var_u32(rdram, bss::volley_count, 0);
    set_var_u32(rdram, bss::marker_shown, 0);
    if (state_frame(rdram, ctx, t, objects, false, contact_face, 10).stop) return;
    if (intro(rdram)) {
        arm_blend(rdram, t);
        store_u16(rdram, t + throw_timer, 32);
        install41(rdram, ctx, t, s41::scene41_volley_windup_address);
        return;
    }
    if (faces_point(rdram, ctx, t, marker_point(rdram, 0), marker_point(rdram, 2))) {
        arm_blend(rdram, t);
        store_u16(rdram, t + throw_timer, 32);
        set_volley_point(rdram, part_position(rdram, ctx, t, objects, 6));
        if (camera_onto_volley_point(rdram, ctx, t, 0x8025C414, 1437)) set_var_u8(rdram, bss::follow_camera_on, 0);
        install41(rdram, ctx, t, s41::scene41_volley_windup_address);
    }
    turn_toward_player(rdram, ctx, t, 128);
}

// scene41_volley_windup(task, objects): the camera onto the volley point; the timer, then sound 1737 and the throws
ZEPHR_FUNC void func_80248280_65AA30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_work_flags(rdram, t, 0x80);
    camera_onto_volley_point(rdram, ctx, t, 0x8025C468, 1454);
    if (state_frame(rdram, ctx, t, objects, true, contact_windup, 10).stop) return;
    if (count_down(rdram, t, throw_timer)) return;
    arm_blend(rdram, t);
    store_u16(rdram, t + throw_timer, 40);
    clear_work_flags(rdram, t, 0x80);
    sound_at_creature(rdram, ctx, t, 1737, 0x8025C5D8);
    install41(rdram, ctx, t, s41::scene41_volley_fire_address);
}

// scene41_volley_fire(task, objects): 41 counted frames; at timer values 36, 24, 12 and 0 an arcing projectile
ZEPHR_FUNC void func_80248484_65AC34(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_work_flags(rdram, t, 0x80);
    if (!intro(rdram)) camera_onto_volley_point(rdram, ctx, t, 0x8025C4C0, 1481);
    animate_model_ended(rdram, ctx, t, objects);
    if (var_u32(rdram, bss::volley_count) != 4 && load_u16(rdram, t + throw_timer) % 12 == 0)
        throw_arcing(rdram, ctx, t);
    if (count_down(rdram, t, throw_timer)) return;
    store_u16(rdram, t + throw_timer, 0xFFFF);
    install41(rdram, ctx, t, s41::scene41_volley_await_touch_address);
}

// scene41_volley_await_touch(task, objects): not framed; on touch the follow camera back and the rest
ZEPHR_FUNC void func_80248738_65AEE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    settled_to(rdram, ctx, t, s41::scene41_volley_rest_address);
}

// scene41_volley_rest(task, objects): once its contact test passes, a rest of rng_next(64) frames
ZEPHR_FUNC void func_802487AC_65AF5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_work_flags(rdram, t, 0x80);
    if (state_frame(rdram, ctx, t, objects, true, contact_rest, 10).stop) return;
    store_u16(rdram, t + rest_timer, static_cast<uint16_t>(random_below(rdram, ctx, 64)));
    arm_to(rdram, ctx, t, s41::scene41_volley_end_address);
}

// scene41_volley_end(task, objects): not framed; the rest, then the director with the marker shown (the intro's
// flag-320 wait during the intro)
ZEPHR_FUNC void func_80248860_65B010(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_down(rdram, t, rest_timer)) return;
    store_u16(rdram, t + rest_timer, 0xFFFF);
    arm_blend(rdram, t);
    if (intro(rdram)) {
        install41(rdram, ctx, t, s41::scene41_actor_await_flag_320_address);
        return;
    }
    set_var_u32(rdram, bss::marker_shown, 1);
    install41(rdram, ctx, t, s41::scene41_actor_director_address);
}
