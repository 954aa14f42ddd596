// The creature's fight against the player: it watches the player's distance,
// faces the player, waits for a collision, strikes with part 12 when the
// player comes within 72, cools down and may swing again; hit bits of its
// contact-result word send it to its flight states.
#include <cmath>

#include "scene41_access.h"

using namespace velquora::scene41;

namespace {
constexpr uint32_t counter = task::work_94;  // u16: the timer, or the strike window
constexpr uint32_t previous_contact = 0x9C;
constexpr uint32_t pause_then_roam = 0x80243AF0;

uint16_t timer(const uint8_t* rdram, uint32_t t) { return load_u16(rdram, t + counter); }
void set_timer(uint8_t* rdram, uint32_t t, uint32_t v) { store_u16(rdram, t + counter, static_cast<uint16_t>(v)); }
uint32_t contact_bits(const uint8_t* rdram, uint32_t t) { return load_u32(rdram, t + task::contact_result); }
void arm_clear_to(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t next) {
    arm_blend(rdram, t);
    clear_work_flags(rdram, t, 0x80);
    install41(rdram, ctx, t, next);
}
// Object 6's kind-record byte +0x6A: the strike movement has ended.
bool strike_over(const uint8_t* rdram, uint32_t objects) {
    const uint32_t r = part_record(rdram, objects, 6);
    return !missing(r) && load_u8(rdram, r + 0x6A) != 0;
}
// The strike: part 12 within a taxicab 30 of the player while the window is
// open closes it and pushes the player a quarter turn off the creature's yaw.
void strike(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, bool with_sound) {
    const Vec3 q = part_position(rdram, ctx, t, objects, 12);
    const uint32_t p = player_record(rdram);
    const uint32_t c = first_part_record(rdram, t);
    if (timer(rdram, t) == 0 || missing(p) || missing(c)) return;
    const float d = std::fabs(load_f32(rdram, p + kind::y) - q.y) + std::fabs(load_f32(rdram, p + kind::x) - q.x) +
                    std::fabs(load_f32(rdram, p + kind::z) - q.z);
    if (!(d < 30.0f)) return;
    set_timer(rdram, t, 0);
    if (with_sound) sound_at_creature(rdram, ctx, t, 1725, 0x8025BF6C);
    push(rdram, ctx, load_s16(rdram, c + kind::yaw) + 2048);
}
// Steps 5 to 7 of the attack: the masked collisions and the second contact test; true when it ends the frame.
bool strike_collisions(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    return masked_contact_pending(rdram, ctx, t, objects, contact::dc8);
}
}  // namespace

// scene41_creature_watch(task, objects): by the player's distance: face (beyond 234, or 54..162), close turn (within 54), or turn by 22
ZEPHR_FUNC void func_80242E5C_65560C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_work_flags(rdram, t, 0x80);
    if (creature_frame_start(rdram, ctx, t)) return;
    if (contact_pending(rdram, ctx, t, objects, contact::da4, 10)) return;
    set_work_flags(rdram, t, 0x80);
    animate_model_ended(rdram, ctx, t, objects);
    if (!near_player(rdram, ctx, t, 234.0f)) return arm_clear_to(rdram, ctx, t, s41::scene41_creature_face_player_address);
    if (near_player(rdram, ctx, t, 54.0f)) return arm_clear_to(rdram, ctx, t, s41::scene41_creature_close_turn_address);
    if (near_player(rdram, ctx, t, 162.0f)) return arm_clear_to(rdram, ctx, t, s41::scene41_creature_face_player_address);
    turn_toward_player(rdram, ctx, t, 22);
}

// scene41_creature_face_player(task, objects): facing: sound 1642 and the wait for contact; the turn by 64 every frame
ZEPHR_FUNC void func_80242FE0_655790(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (creature_frame_start(rdram, ctx, t)) return;
    if (contact_step(rdram, ctx, t, objects, contact::da4, 10).stop) return;
    if (faces_player(rdram, ctx, t)) {
        arm_blend(rdram, t);
        sound_at_creature(rdram, ctx, t, 1642, 0x8025BF60);
        install41(rdram, ctx, t, s41::scene41_creature_await_contact_address);
    }
    turn_toward_player(rdram, ctx, t, 64);
}

// scene41_creature_await_contact(task, objects): a collision: the ready timer 128 + rng(128)
ZEPHR_FUNC void func_8024312C_6558DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (creature_frame_start(rdram, ctx, t)) return;
    const ContactStep s = contact_step(rdram, ctx, t, objects, contact::d98, 10);
    if (s.stop || !s.collided) return;
    set_work_flags(rdram, t, 0x80);
    arm_blend(rdram, t);
    set_timer(rdram, t, random_below(rdram, ctx, 128) + 128);
    install41(rdram, ctx, t, s41::scene41_creature_ready_address);
}

// scene41_creature_ready(task, objects): timer out: flight; hit bits: flight; the player within 72: the attack; else the turn
ZEPHR_FUNC void func_802431FC_6559AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (creature_frame_start(rdram, ctx, t)) return;
    if (contact_step(rdram, ctx, t, objects, contact::db0, 10).stop) return;
    const uint16_t c = timer(rdram, t);
    if (c == 0) {
        set_timer(rdram, t, 0xFFFF);
        return arm_to(rdram, ctx, t, creature::flee_await_contact);
    }
    set_timer(rdram, t, c - 1u);
    if ((contact_bits(rdram, t) & 0x10) != 0 || (contact_bits(rdram, t) & 0x80) != 0)
        return arm_to(rdram, ctx, t, creature::flee_await_landing);
    if (near_player(rdram, ctx, t, 72.0f)) {
        arm_blend(rdram, t);
        set_timer(rdram, t, 1);
        sound_at_creature(rdram, ctx, t, 1645, 0x8025BF64);
        return install41(rdram, ctx, t, s41::scene41_creature_attack_address);
    }
    turn_toward_player(rdram, ctx, t, 64);
}

// scene41_creature_attack(task, objects): new hit bits: flight; the strike with sound 1725; the end of the movement: cool-down
ZEPHR_FUNC void func_8024339C_655B4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (creature_frame_start(rdram, ctx, t)) return;
    if ((load_u32(rdram, t + previous_contact) & 0x08) == 0) {
        const uint32_t w = contact_bits(rdram, t);
        if ((w & 0x10) != 0 || (w & 0x80) != 0) {
            arm_blend(rdram, t);
            if ((w & 0x10) != 0) {
                sound_at_creature(rdram, ctx, t, 823, 0x8025BF68);
                install41(rdram, ctx, t, creature::flee_await_contact);
            } else {
                install41(rdram, ctx, t, creature::flee_await_landing);
            }
            return store_u32(rdram, t + previous_contact, contact_bits(rdram, t));
        }
    }
    store_u32(rdram, t + previous_contact, contact_bits(rdram, t));
    strike(rdram, ctx, t, objects, true);
    if (strike_collisions(rdram, ctx, t, objects)) return;
    if (!strike_over(rdram, objects)) return;
    arm_blend(rdram, t);
    set_timer(rdram, t, random_below(rdram, ctx, 64) + 16);
    install41(rdram, ctx, t, s41::scene41_creature_cool_down_address);
}

// scene41_creature_cool_down(task, objects): hit bits 0x08/0x80: the swing; timer out or the player beyond 180: the watch
ZEPHR_FUNC void func_8024368C_655E3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (creature_frame_start(rdram, ctx, t)) return;
    if ((contact_bits(rdram, t) & 0x08) != 0 || (contact_bits(rdram, t) & 0x80) != 0) {
        arm_blend(rdram, t);
        set_timer(rdram, t, 64);
        return install41(rdram, ctx, t, s41::scene41_creature_swing_address);
    }
    if (contact_step(rdram, ctx, t, objects, contact::db0, 10).stop) return;
    const uint16_t c = timer(rdram, t);
    if (c != 0) {
        set_timer(rdram, t, c - 1u);
        if (!near_player(rdram, ctx, t, 180.0f)) arm_to(rdram, ctx, t, creature::watch);
        return;
    }
    set_timer(rdram, t, 0xFFFF);
    arm_to(rdram, ctx, t, creature::watch);
}

// scene41_creature_close_turn(task, objects): facing after the turn: sound 1645, the swing window
ZEPHR_FUNC void func_802437C4_655F74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (creature_frame_start(rdram, ctx, t)) return;
    if (contact_step(rdram, ctx, t, objects, contact::da4, 5).stop) return;
    if (turn_toward_player(rdram, ctx, t, 64)) return;
    sound_at_creature(rdram, ctx, t, 1645, 0x8025BF70);
    arm_blend(rdram, t);
    set_timer(rdram, t, 1);
    install41(rdram, ctx, t, s41::scene41_creature_swing_address);
}

// scene41_creature_swing(task, objects): the silent strike; the end of the movement: sound 1640 and the pause
ZEPHR_FUNC void func_802438BC_65606C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (creature_frame_start(rdram, ctx, t)) return;
    strike(rdram, ctx, t, objects, false);
    if (strike_collisions(rdram, ctx, t, objects)) return;
    if (!strike_over(rdram, objects)) return;
    arm_blend(rdram, t);
    set_timer(rdram, t, 64);
    sound_at_creature(rdram, ctx, t, 1640, 0x8025BF74);
    install41(rdram, ctx, t, pause_then_roam);
}
