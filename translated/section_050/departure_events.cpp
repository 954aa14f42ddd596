// The two departure events: actors that run an event script and then leave
// the scene by a game-mode request repeated every frame until it is taken.
// The scene-84 event also creates the three side tasks the module's other
// tasks and callbacks signal; the scene-90 event mirrors the camera while its
// script runs and adds periodic sounds while flag 678 is set. And the plain
// type-50 actor's empty behaviour.
#include "scene50_access.h"

using namespace velquora::scene50;

namespace {
constexpr uint32_t scene84_script = 0x8024823C;
constexpr uint32_t scene90_script = 0x8024F26C;
constexpr uint32_t side_a = 0x8024F230;
constexpr uint32_t side_b = 0x8024F244;
constexpr uint32_t side_c = 0x8024F258;

// create_task_from_descriptor(task, the descriptor's five words by value, layer 3).
uint32_t from_descriptor(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t descriptor) {
    return task_from_descriptor(rdram, ctx, section, task_address, descriptor, 3);
}
// A created side task takes the serial byte (the counter then rises); a task
// not created gets nothing and leaves the counter as it is.
void register_task(uint8_t* rdram, uint32_t created) {
    if (missing(created)) return;
    const uint16_t serial = load_u16(rdram, game_state + gs::serial_counter);
    store_u8(rdram, created + task::serial, static_cast<uint8_t>(serial));
    store_u16(rdram, game_state + gs::serial_counter, static_cast<uint16_t>(serial + 1));
}
void hand_bank_value(uint8_t* rdram, uint32_t from, uint32_t created) {
    if (!missing(created)) store_u16(rdram, created + task::param, load_u16(rdram, from + task::bank_value));
}
void run_script_then(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t next) {
    if (run_script(rdram, ctx, t)) install50(rdram, ctx, t, next);
}
}  // namespace

// scene50_scene84_event_load(task, objects): the bank, the task an actor, sound 1476
ZEPHR_FUNC void func_8024115C_677C0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_actor_task)) return;
    become_spawn_actor(rdram, ctx, section, t, 4, s50::scene50_scene84_event_start_address);
    sound_alt(rdram, ctx, 1476);
}

// scene50_scene84_event_start(task, objects): the script, slots 0 and 1, side tasks A (slot 2), B (slot 3), C (+0x1100)
ZEPHR_FUNC void func_802411D0_677C80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    pausable(rdram, ctx, t);
    init_script(rdram, ctx, t, scene84_script);
    set_slot(rdram, 0, t);
    partner_in_slot1(rdram);
    const uint32_t a = from_descriptor(rdram, ctx, t, side_a);
    set_slot(rdram, 2, a);
    register_task(rdram, a);
    const uint32_t b = from_descriptor(rdram, ctx, t, side_b);
    set_slot(rdram, 3, b);
    hand_bank_value(rdram, t, b);
    register_task(rdram, b);
    uint32_t c = 0;
    {
        GuestFrame frame(ctx, 0x18);
        c = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, load_u32(rdram, game_state + gs::side_parent),
                                             own50(side_c)));
    }
    store_u32(rdram, game_state + gs::side_task, c);
    hand_bank_value(rdram, t, c);
    register_task(rdram, c);
    install50(rdram, ctx, t, s50::scene50_scene84_event_wait_slots_address);
}

// scene50_scene84_event_wait_slots(task, objects)
ZEPHR_FUNC void func_8024133C_677DEC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (slots_ready(rdram, ctx)) install50(rdram, ctx, t, s50::scene50_scene84_event_run_script_address);
}

// scene50_scene84_event_run_script(task, objects)
ZEPHR_FUNC void func_80241374_677E24(uint8_t* rdram, zephr_context* ctx) {
    run_script_then(rdram, ctx, arg_u32(ctx, 0), s50::scene50_scene84_event_depart_address);
}

// scene50_scene84_event_depart(task, objects): mode 30, scene 84, every frame
ZEPHR_FUNC void func_802413A8_677E58(uint8_t* rdram, zephr_context* ctx) {
    store_u16(rdram, game_state + gs::scene_entry, 1);
    request_mode(rdram, ctx, 30, 84, 6, 1, 1);
}

// scene50_type50_actor_idle(task, objects)
ZEPHR_FUNC void func_80241494_677F44(uint8_t*, zephr_context*) {}

// scene50_scene90_event_load(task, objects): the bank, the task an actor
ZEPHR_FUNC void func_80241F50_678A00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (bank_ready(rdram, ctx, t, retire_actor_task)) become_spawn_actor(rdram, ctx, section, t, 4, s50::scene50_scene90_event_start_address);
}

// scene50_scene90_event_start(task, objects): the script, slots 0 and 1
ZEPHR_FUNC void func_80241FBC_678A6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    pausable(rdram, ctx, t);
    init_script(rdram, ctx, t, scene90_script);
    set_slot(rdram, 0, t);
    partner_in_slot1(rdram);
    slots_ready(rdram, ctx);
    install50(rdram, ctx, t, s50::scene50_scene90_event_next_address);
}

// scene50_scene90_event_next(task, objects)
ZEPHR_FUNC void func_8024201C_678ACC(uint8_t* rdram, zephr_context* ctx) {
    install50(rdram, ctx, arg_u32(ctx, 0), s50::scene50_scene90_event_run_script_address);
}

// scene50_scene90_event_run_script(task, objects): the camera mirror, sounds 1659 and 1726 with flag 678, the script
ZEPHR_FUNC void func_80242044_678AF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    mirror_camera(rdram);
    if (flag_test(rdram, ctx, 678)) {
        if (load_u16(rdram, game_state + gs::frame_counter) % 10 == 0) sound_alt(rdram, ctx, 1659);
        if (load_u16(rdram, game_state + gs::frame_counter) % 8 == 0) sound_alt(rdram, ctx, 1726);
    }
    run_script_then(rdram, ctx, t, s50::scene50_scene90_event_depart_address);
}

// scene50_scene90_event_depart(task, objects): sound 7 and mode 15, scene 90, every frame
ZEPHR_FUNC void func_802421B0_678C60(uint8_t* rdram, zephr_context* ctx) {
    sound_alt(rdram, ctx, 7);
    request_mode(rdram, ctx, 15, 90, 6, 2, 2);
}
