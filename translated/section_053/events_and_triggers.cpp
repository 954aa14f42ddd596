// The module's other scripted events: the duel actor whose script ends in a
// battle, the flag-499 event that ends in a scene change, the one-shot event
// guarded by flag 578, and the script states of the two proximity triggers.
// Each starts its script, waits for the event slots, runs the script every
// frame and then does its closing action.
#include "scene53_access.h"

using namespace velquora::scene53;

namespace {
constexpr uint32_t flag578_script = 0x8024F414;

void script_then(uint8_t* rdram, zephr_context* ctx, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    if (run_script(rdram, ctx, t)) install53(rdram, ctx, t, next);
}
}  // namespace

// scene53_duel_actor_setup(task, objects): marker byte every frame; player and bank ready: the actor (mode 2, byte 3)
ZEPHR_FUNC void func_8024167C_68E98C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u8(rdram, game_state + gs::duel_marker, 1);
    if (!player_ready(rdram)) return;
    if (!bank_ready(rdram, ctx, t, retire_actor_task)) return;
    actor_handlers(rdram, t);
    become_actor(rdram, ctx, t, spawn_type(rdram, t), 2, 3,
                 own53(s53::scene53_combat_event_init_address));
}

// scene53_duel_actor_run_script(task, objects): the script, then the battle start
ZEPHR_FUNC void func_8024179C_68EAAC(uint8_t* rdram, zephr_context* ctx) {
    script_then(rdram, ctx, s53::scene53_combat_event_start_combat_address);
}

// scene53_flag499_event_run_script(task, objects): the camera mirror, the script, then the leave state
ZEPHR_FUNC void func_802418B4_68EBC4(uint8_t* rdram, zephr_context* ctx) {
    mirror_camera(rdram);
    script_then(rdram, ctx, s53::scene53_flag499_event_leave_address);
}

// scene53_flag499_event_leave(task, objects): game mode 16 into scene 240, asked every frame
ZEPHR_FUNC void func_802419B4_68ECC4(uint8_t* rdram, zephr_context* ctx) { request_mode(rdram, ctx, 16, 240, 0, 1, 0); }

// scene53_flag578_event_setup(task, objects): player ready and flag 578 clear: the flag set, the script, slot 1
ZEPHR_FUNC void func_80241A34_68ED44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_ready(rdram)) return;
    if (flag_test(rdram, ctx, 578)) return;
    flag_set(rdram, ctx, 578);
    pausable(rdram, ctx, t);
    init_script(rdram, ctx, t, flag578_script);
    partner_in_slot1(rdram);
    install53(rdram, ctx, t, s53::scene53_flag578_event_wait_slots_address);
}

// scene53_flag578_event_wait_slots(task, objects)
ZEPHR_FUNC void func_80241AB8_68EDC8(uint8_t* rdram, zephr_context* ctx) {
    slots_then(rdram, ctx, s53::scene53_flag578_event_run_address);
}

// scene53_flag578_event_idle(task, objects)
ZEPHR_FUNC void func_80241B24_68EE34(uint8_t*, zephr_context*) {}

// scene53_trigger_a_wait_slots(task, objects)
ZEPHR_FUNC void func_80241C7C_68EF8C(uint8_t* rdram, zephr_context* ctx) {
    slots_then(rdram, ctx, s53::scene53_proximity_event_a_run_address);
}

// scene53_trigger_b_run_script(task, objects): the camera mirror, the script; once ended, mode 16 into scene 97
// every frame (no state follows, so the mirror and the script call repeat too)
ZEPHR_FUNC void func_80241F2C_68F23C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    mirror_camera(rdram);
    if (run_script(rdram, ctx, t)) request_mode(rdram, ctx, 16, 97, 1, 6, 2);
}
