// The large actor's close-range states: short chains that turn it toward the
// player, wait for its contact test and body collision, stalk or approach the
// player for a counted time, strike the player away from part 12, or hold the
// camera still, then return to the director or hand over to a charge or the
// volley. Each runs the shared state frame (pre-step, frame start, contact
// test, body collision) before its body.
#include <cmath>

#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

constexpr uint32_t contact_recover = 0x80258F00;
constexpr uint32_t contact_touch = 0x80258F18;
constexpr uint32_t contact_face = 0x80258F3C;
constexpr uint32_t contact_run = 0x80258F48;
constexpr uint32_t contact_strike = 0x80258F60;
constexpr uint32_t contact_hold = 0x80258F6C;
constexpr uint32_t hold_camera_tag = 0x8025C22C;
constexpr uint32_t timer = task::work_94;

void hide_marker(uint8_t* rdram) { set_var_u32(rdram, bss::marker_shown, 0); }

// The face states: facing the player within 511, arm (a sound when the state has one) and go on; the turn by 64
// every frame whose contact test passed.
void face_player(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t volume, uint32_t next) {
    if (state_frame(rdram, ctx, t, objects, true, contact_face, 10).stop) return;
    if (faces_player(rdram, ctx, t)) {
        arm_blend(rdram, t);
        if (volume != 0) sound_at_creature(rdram, ctx, t, 1642, volume);
        install41(rdram, ctx, t, next);
    }
    turn_toward_player(rdram, ctx, t, 64);
}

// The touch waits before a stalk or an approach: on touch, work bit 0x80, armed, a timer of 64..127.
void await_touch(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t next) {
    const ContactStep s = state_frame(rdram, ctx, t, objects, true, contact_touch, 10);
    if (s.stop || !s.collided) return;
    set_work_flags(rdram, t, 0x80);
    arm_blend(rdram, t);
    store_u16(rdram, t + timer, static_cast<uint16_t>(random_below(rdram, ctx, 64) + 64));
    install41(rdram, ctx, t, next);
}

// A counted state's end: u16 +0x94 counted down; on the frame it reads 0 it becomes 0xFFFF, armed, the director.
void count_down_to_director(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    if (count_down(rdram, t, timer)) return;
    store_u16(rdram, t + timer, 0xFFFF);
    arm_to(rdram, ctx, t, s41::scene41_actor_director_address);
}

}  // namespace

// scene41_face_player_a(task, objects): marker hidden; facing the player, sound 1642 and the touch wait before a stalk
ZEPHR_FUNC void func_80246964_659114(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    hide_marker(rdram);
    face_player(rdram, ctx, t, objects, 0x8025C5B0, s41::scene41_await_touch_a_address);
}

// scene41_await_touch_a(task, objects): on touch, the stalk with a timer of 64..127
ZEPHR_FUNC void func_80246AA8_659258(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    await_touch(rdram, ctx, t, objects, s41::scene41_stalk_player_address);
}

// scene41_stalk_player(task, objects): the turn by 128 while the timer runs; within 108 the charge, run out the volley
ZEPHR_FUNC void func_80246B68_659318(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (state_frame(rdram, ctx, t, objects, true, contact_run, 10).stop) return;
    if (!count_down(rdram, t, timer)) {
        // The run-out goes to the volley unarmed: this hand-over's steps name no arming (the volley's aim
        // runs its own contact test first), so none is added here.
        store_u16(rdram, t + timer, 0xFFFF);
        install41(rdram, ctx, t, s41::scene41_volley_aim_address);
        return;
    }
    turn_toward_player(rdram, ctx, t, 128);
    if (!near_player(rdram, ctx, t, 108.0f)) return;
    arm_blend(rdram, t);
    store_u16(rdram, t + timer, static_cast<uint16_t>(random_below(rdram, ctx, 128) + 128));
    install41(rdram, ctx, t, s41::scene41_charge_at_player_address);
}

// scene41_face_player_b(task, objects): marker hidden; facing the player, sound 1642 and the touch wait before an approach
ZEPHR_FUNC void func_80246C5C_65940C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    hide_marker(rdram);
    face_player(rdram, ctx, t, objects, 0x8025C5B4, s41::scene41_await_touch_b_address);
}

// scene41_await_touch_b(task, objects): on touch, the approach with a timer of 64..127
ZEPHR_FUNC void func_80246DA0_659550(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    await_touch(rdram, ctx, t, objects, s41::scene41_approach_player_address);
}

// scene41_approach_player(task, objects): the turn by 128; within 162 the marker shown and the director
ZEPHR_FUNC void func_80246E60_659610(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (state_frame(rdram, ctx, t, objects, true, contact_run, 10).stop) return;
    turn_toward_player(rdram, ctx, t, 128);
    if (!near_player(rdram, ctx, t, 162.0f)) return;
    arm_blend(rdram, t);
    set_var_u32(rdram, bss::marker_shown, 1);
    install41(rdram, ctx, t, s41::scene41_actor_director_address);
}

// scene41_turn_to_player(task, objects): marker hidden; the turn by 64 complete, sound 1645 and the strike
ZEPHR_FUNC void func_80246F24_6596D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    actor_frame_start(rdram, ctx, t);
    hide_marker(rdram);
    if (state_frame(rdram, ctx, t, objects, false, contact_face, 5).stop) return;
    if (turn_toward_player(rdram, ctx, t, 64)) return;
    sound_at_creature(rdram, ctx, t, 1645, 0x8025C5B8);
    arm_to(rdram, ctx, t, s41::scene41_push_until_touch_address);
}

// scene41_push_until_touch(task, objects): a player within taxicab 40 of part 12 pushed a quarter turn off the
// actor's facing; the masked contact; object 6's contact byte ends the strike with sound 1640
ZEPHR_FUNC void func_8024700C_6597BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    actor_frame_start(rdram, ctx, t);
    const Vec3 q = part_position(rdram, ctx, t, objects, 12);
    const uint32_t p = player_record(rdram);
    const uint32_t a = first_part_record(rdram, t);
    if (!missing(p) && !missing(a)) {
        const float m = std::fabs(load_f32(rdram, p + kind::y) - q.y) + std::fabs(load_f32(rdram, p + kind::x) - q.x) +
                        std::fabs(load_f32(rdram, p + kind::z) - q.z);
        if (m < 40.0f) push(rdram, ctx, load_s16(rdram, a + kind::yaw) + 2048, bss::body_push_half);
    }
    if (masked_contact_pending(rdram, ctx, t, objects, contact_strike)) return;
    const uint32_t k6 = part_record(rdram, objects, 6);
    if (missing(k6) || load_u8(rdram, k6 + 0x6A) == 0) return;
    arm_blend(rdram, t);
    store_u16(rdram, t + timer, 64);
    sound_at_creature(rdram, ctx, t, 1640, 0x8025C5BC);
    install41(rdram, ctx, t, s41::scene41_touch_recover_address);
}

// scene41_touch_recover(task, objects): no frame start; the timer, then the director
ZEPHR_FUNC void func_80247224_6599D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (state_frame(rdram, ctx, t, objects, false, contact_recover, 10).stop) return;
    count_down_to_director(rdram, ctx, t);
}

// scene41_hold_camera_await_touch(task, objects): marker hidden, the camera held where it is; on touch the next wait
ZEPHR_FUNC void func_802472C8_659A78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    actor_frame_start(rdram, ctx, t);
    hide_marker(rdram);
    camera_goal(rdram, ctx, t,
                {hold_camera_tag, 1151, camera_point(rdram, camera_kind::eye), camera_point(rdram, camera_kind::target)});
    set_var_u8(rdram, bss::follow_camera_on, 0);
    const ContactStep s = state_frame(rdram, ctx, t, objects, false, contact_hold, 10);
    if (s.stop || !s.collided) return;
    arm_blend(rdram, t);
    clear_work_flags(rdram, t, 0x80);
    install41(rdram, ctx, t, s41::scene41_await_touch_c_address);
}

// scene41_await_touch_c(task, objects): work bit 0x80 while waiting; on touch the follow camera back, then the face
ZEPHR_FUNC void func_80247420_659BD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_work_flags(rdram, t, 0x80);
    const ContactStep s = state_frame(rdram, ctx, t, objects, true, contact_touch, 10);
    if (s.stop || !s.collided) return;
    settled_to(rdram, ctx, t, s41::scene41_face_player_c_address);
}

// scene41_face_player_c(task, objects): facing the player, the director; the turn by 64
ZEPHR_FUNC void func_802474E4_659C94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    face_player(rdram, ctx, t, objects, 0, s41::scene41_actor_director_address);
}

// scene41_count_down_to_director(task, objects): not framed; the timer, then the director
ZEPHR_FUNC void func_80247FA8_65A758(uint8_t* rdram, zephr_context* ctx) { count_down_to_director(rdram, ctx, arg_u32(ctx, 0)); }
