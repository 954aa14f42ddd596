// The creature's later states: the pause after a swing, the flight from the
// main actor (landing, contact, turning its back, the rest), the stun under a
// close camera and a tint, the recovery, and past the hit limit the flicker,
// the vanishing and the end.
#include <bit>
#include <cmath>

#include "scene41_access.h"

using namespace velquora::scene41;

namespace {
constexpr uint32_t stun_camera_tag = 0x8025BECC;
constexpr uint32_t counter = task::work_94;  // u16

// The push routine first: a nonzero result ends the frame.
bool pushed(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s41::scene41_creature_push_player, t) != 0;
}
// The contact header: the one-shot test with count 10, then the model collision; `stop` ends the frame.
ContactStep header(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t record) {
    return contact_step(rdram, ctx, t, objects, record, 10);
}
void arm_clear_to(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t next) {
    arm_blend(rdram, t);
    clear_work_flags(rdram, t, 0x80);
    install41(rdram, ctx, t, next);
}
// The green and blue bytes of parts 1..n-1.
void tint(uint8_t* rdram, uint32_t t, uint32_t objects, uint8_t green, uint8_t blue) {
    const uint32_t model = model_record(rdram, t);
    const uint32_t n = missing(model) ? 0 : load_u16(rdram, model + part_count);
    for (uint32_t i = 1; i < n; ++i) {
        const uint32_t r = part_record(rdram, objects, i);
        put_u8(rdram, r, 0x49, green);
        put_u8(rdram, r, 0x4A, blue);
    }
}
// The flight's waits: the push, then the contact header; a collision arms, clears work bit 0x80 and installs `next`.
void flee_wait(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t record, uint32_t next) {
    if (pushed(rdram, ctx, t)) return;
    const ContactStep s = header(rdram, ctx, t, objects, record);
    if (!s.stop && s.collided) arm_clear_to(rdram, ctx, t, next);
}
}  // namespace

// scene41_creature_pause_then_roam(task, objects): the pause count, then the watch
ZEPHR_FUNC void func_80243AF0_6562A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (counted_out(rdram, ctx, t, objects, contact::d80, 10)) install41(rdram, ctx, t, creature::watch);
}

// scene41_creature_flee_await_landing(task, objects): a collision: the wait for contact
ZEPHR_FUNC void func_80243B94_656344(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    flee_wait(rdram, ctx, t, objects, contact::dd4, creature::flee_await_contact);
}

// scene41_creature_flee_await_contact(task, objects): a collision: the turn away from the main actor
ZEPHR_FUNC void func_80243C54_656404(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_work_flags(rdram, t, 0x80);
    flee_wait(rdram, ctx, t, objects, contact::d98, s41::scene41_creature_turn_from_actor_address);
}

// scene41_creature_turn_from_actor(task, objects): its back turned to the main actor: a rest of 128 + rng(64)
ZEPHR_FUNC void func_80243D20_6564D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_work_flags(rdram, t, 0x80);
    if (pushed(rdram, ctx, t)) return;
    if (header(rdram, ctx, t, objects, contact::da4).stop) return;
    // The game reads the main actor through its task word without a test; with
    // no main actor (or no object) the turn is skipped and counts as done.
    const uint32_t a = first_part_record(rdram, var_u32(rdram, bss::actor_task));
    if (!missing(a)) {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::turn_task_toward_xz_offset, t, load_f32(rdram, a + kind::x),
                       load_f32(rdram, a + kind::z), uint32_t{48}, uint32_t{4096}) != 0)
            return;
    }
    store_u16(rdram, t + counter, static_cast<uint16_t>(random_below(rdram, ctx, 64) + 128));
    arm_to(rdram, ctx, t, s41::scene41_creature_rest_then_face_player_address);
}

// scene41_creature_rest_then_face_player(task, objects): the rest (cut short by contact bits 0x88), then facing the player
ZEPHR_FUNC void func_80243E0C_6565BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if ((load_u32(rdram, t + task::contact_result) & 0x88) != 0) store_u16(rdram, t + counter, 0);
    if (pushed(rdram, ctx, t)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (count_down(rdram, t, counter)) return;
    if (faces_player(rdram, ctx, t)) arm_to(rdram, ctx, t, creature::watch);
    turn_toward_player(rdram, ctx, t, 64);
}

// scene41_creature_end(task, objects): the creature word and registry entry cleared, the actor's end handler
ZEPHR_FUNC void func_80243F08_6566B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_var_u32(rdram, bss::second_actor_task, 0);
    remove_registry(rdram, ctx, objects);
    install(rdram, ctx, t, retire_actor_task);
}

// scene41_creature_stunned(task, objects): the close camera and the tint every frame until the body settles: recovery, or past the hit limit the flicker
ZEPHR_FUNC void func_80243F68_656718(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t c = first_part_record(rdram, t);
    const float x = missing(c) ? 0.0f : load_f32(rdram, c + kind::x);
    const float z = missing(c) ? 0.0f : load_f32(rdram, c + kind::z);
    const float d = std::sqrt(x * x + z * z);
    {
        GuestFrame frame(ctx, 0x58);
        const uint32_t at = static_cast<uint32_t>(frame.at(0x48));
        call_guest(rdram, ctx, s11::get_part_world_position, at, objects, model_record(rdram, t), uint32_t{6});
        const float px = load_f32(rdram, at), py = load_f32(rdram, at + 4), pz = load_f32(rdram, at + 8);
        call_guest(rdram, ctx, s11::set_camera_goal, own41(stun_camera_tag), uint32_t{861}, t, uint32_t{0}, uint32_t{1},
                   4.0f, x - 100.0f * x / d, 230.0f, z - 100.0f * z / d, 4294967296.0f, px, py, pz, 0.0f, 35.0f,
                   int32_t{-1}, int32_t{-1});
    }
    set_var_u8(rdram, bss::follow_camera_on, 0);
    set_var_u8(rdram, bss::stunned_flag, 1);
    const bool plain = (load_u16(rdram, game_state + 0x30) & 0x0002) != 0;
    tint(rdram, t, objects, plain ? 255 : 180, plain ? 255 : 100);
    const bool limit_passed = static_cast<int32_t>(var_u32(rdram, bss::hit_limit)) < var_u8(rdram, bss::creature_hits);
    const ContactStep s = header(rdram, ctx, t, objects, limit_passed ? contact::dec : contact::de0);
    if (s.stop || !s.collided) return;
    arm_blend(rdram, t);
    clear_work_flags(rdram, t, 0x80);
    if (limit_passed) store_u16(rdram, game_state + 0xB9A, 0);
    tint(rdram, t, objects, 255, 255);
    install41(rdram, ctx, t, limit_passed ? s41::scene41_creature_flicker_address : s41::scene41_creature_recover_address);
}

// scene41_creature_recover(task, objects): facing the player: the follow camera back, the stun and hit-pending bytes cleared
ZEPHR_FUNC void func_802442FC_656AAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (header(rdram, ctx, t, objects, contact::da4).stop) return;
    if (faces_player(rdram, ctx, t)) {
        arm_blend(rdram, t);
        set_var_u8(rdram, bss::follow_camera_on, 1);
        set_var_u8(rdram, bss::stunned_flag, 0);
        set_var_u8(rdram, bss::burst_near_creature, 0);
        install41(rdram, ctx, t, creature::watch);
    }
    turn_toward_player(rdram, ctx, t, 64);
}

// scene41_creature_flicker(task, objects): the colour flicker sequence to its end
ZEPHR_FUNC void func_80244418_656BC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    int32_t over = 0;
    {
        GuestFrame frame(ctx, 0x18);
        over = call_guest(rdram, ctx, s11::run_color_flicker_sequence, t, uint32_t{255}, uint32_t{64});
    }
    if (over != 0) install41(rdram, ctx, t, s41::scene41_creature_vanish_address);
}

// scene41_creature_vanish(task, objects): the end next; gone, the creature word and registry entry cleared, the follow camera back
ZEPHR_FUNC void func_80244458_656C08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    install41(rdram, ctx, t, creature::end);
    set_var_u8(rdram, bss::creature_gone, 1);
    set_var_u8(rdram, bss::stunned_flag, 0);
    set_var_u32(rdram, bss::second_actor_task, 0);
    remove_registry(rdram, ctx, objects);
    set_var_u8(rdram, bss::follow_camera_on, 1);
}
