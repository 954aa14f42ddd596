// The scene's five event directors (actor set-up, event slots, the event
// script run to its end), the routines the module's scripts call and the
// empty handlers finished directors are parked in.
#include "scene41_access.h"

using namespace velquora::scene41;

namespace {
constexpr uint32_t descriptors = 0x8024F6A0;  // eleven five-word task descriptors
constexpr uint32_t descriptor(uint32_t k) { return descriptors + 20 * k; }
constexpr uint32_t script_1 = 0x8024FAC4;
constexpr uint32_t script_2 = 0x802545D0;
constexpr uint32_t script_3 = 0x80255FFC;
constexpr uint32_t script_4 = 0x80257618;
constexpr uint32_t script_5 = 0x80257D5C;

uint32_t create_from_descriptor(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t k, uint32_t layer) {
    return task_from_descriptor(rdram, ctx, task_address, descriptor(k), layer);
}
uint32_t create_side_task(uint8_t* rdram, zephr_context* ctx, uint32_t k) {
    return create_child_task(rdram, ctx, section, load_u32(rdram, game_state + gs::side_parent), descriptor(k));
}
// A created task gets the serial byte (the counter then rises) and the director's bank value; nothing when none was created.
uint32_t registered(uint8_t* rdram, uint32_t director, uint32_t created) {
    if (missing(created)) return created;
    const uint16_t serial = load_u16(rdram, game_state + gs::serial_counter);
    store_u8(rdram, created + task::serial, static_cast<uint8_t>(serial));
    store_u16(rdram, game_state + gs::serial_counter, static_cast<uint16_t>(serial + 1));
    store_u16(rdram, created + task::param, load_u16(rdram, director + task::bank_value));
    return created;
}
// A director's event start: pausable, the script, the actor set-up, its own slot and the partner in slot 1.
void start_event(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t script, uint32_t actor_byte, uint32_t behaviour,
                 uint32_t own_slot) {
    pausable(rdram, ctx, t);
    init_script(rdram, ctx, t, script);
    become_spawn_actor(rdram, ctx, section, t, actor_byte, behaviour);
    set_slot(rdram, own_slot, t);
    partner_in_slot1(rdram);
}
void run_script_then(uint8_t* rdram, zephr_context* ctx, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    if (run_script(rdram, ctx, t)) install41(rdram, ctx, t, next);
}
void refresh_slots_then(uint8_t* rdram, zephr_context* ctx, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    slots_ready(rdram, ctx);
    install41(rdram, ctx, t, next);
}
uint32_t list_entry(uint8_t* rdram, zephr_context* ctx, uint32_t index) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_game_state_list_entry, index));
}
void select_entry(uint8_t* rdram, zephr_context* ctx, uint32_t index) {
    const uint32_t e = list_entry(rdram, ctx, index);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_word_1a8_address), e);
}
void set_signal_of(uint8_t* rdram, uint32_t side_word, uint32_t offset, uint16_t value) {
    const uint32_t t = load_u32(rdram, game_state + side_word);
    if (!missing(t)) store_u16(rdram, t + offset, value);  // the game does not check
}
void set_hold_of_slot1(uint8_t* rdram, uint32_t value) {
    const uint32_t t = slot_task(rdram, 1);
    if (!missing(t)) store_u32(rdram, t + 0x54, value);  // the game does not check
}
}  // namespace

// scene41_signal_cue_task_a(): side task A's signal
ZEPHR_FUNC void func_802408F0_6530A0(uint8_t* rdram, zephr_context*) { set_signal_of(rdram, gs::side_task, task::signal, 1); }

// scene41_signal_cue_task_b(): side task B's signal
ZEPHR_FUNC void func_80240904_6530B4(uint8_t* rdram, zephr_context*) { set_signal_of(rdram, gs::side_task_b, task::signal, 1); }

// scene41_clear_cue_task_b(): side task B's signal cleared
ZEPHR_FUNC void func_80240918_6530C8(uint8_t* rdram, zephr_context*) { set_signal_of(rdram, gs::side_task_b, task::signal, 0); }

// scene41_mark_entry_6_select_entry_7(): bit 0x40 of list entry 6's byte +0x92, then entry 7 selected
ZEPHR_FUNC void func_80240928_6530D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = list_entry(rdram, ctx, 6);
    if (!missing(e)) store_u8(rdram, e + 0x92, static_cast<uint8_t>(load_u8(rdram, e + 0x92) | 0x40));
    select_entry(rdram, ctx, 7);
}

// scene41_director1_start(task, objects): flag 327 keeps it here; the bank
ZEPHR_FUNC void func_80240964_653114(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (flag_test(rdram, ctx, 327)) return;
    if (bank_ready(rdram, ctx, t, retire_actor_task)) install41(rdram, ctx, t, s41::scene41_director1_setup_address);
}

// scene41_director1_setup(task, objects): script, actor, slots 2, 1, 0, 3 and the two side tasks
ZEPHR_FUNC void func_802409B4_653164(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    start_event(rdram, ctx, t, script_1, 3, s41::scene41_director1_wait_slots_address, 2);
    set_slot(rdram, 0, registered(rdram, t, create_from_descriptor(rdram, ctx, t, 8, 3)));
    set_slot(rdram, 3, registered(rdram, t, create_from_descriptor(rdram, ctx, t, 9, 3)));
    store_u32(rdram, game_state + gs::side_task, registered(rdram, t, create_side_task(rdram, ctx, 6)));
    store_u32(rdram, game_state + gs::side_task_b, registered(rdram, t, create_side_task(rdram, ctx, 7)));
}

// scene41_director1_wait_slots(task, objects): the slots ready, the descriptor-0 task
ZEPHR_FUNC void func_80240B80_653330(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!slots_ready(rdram, ctx)) return;
    create_from_descriptor(rdram, ctx, t, 0, 3);
    install41(rdram, ctx, t, s41::scene41_director1_run_script_address);
}

// scene41_director1_run_script(task, objects)
ZEPHR_FUNC void func_80240C04_6533B4(uint8_t* rdram, zephr_context* ctx) {
    run_script_then(rdram, ctx, s41::scene41_idle_a_address);
}

// scene41_idle_a(task, objects)
ZEPHR_FUNC void func_80240C38_6533E8(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }

// scene41_start_black_fade(): a 15-frame black fade (mode 2) under the task of event slot 0
ZEPHR_FUNC void func_80241B70_654320(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::start_screen_fade, slot_task(rdram, 0), uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{15},
               uint32_t{0}, uint32_t{2}, uint32_t{0});
}

// scene41_director2_start(task, objects): the player ready, the bank, sound 84
ZEPHR_FUNC void func_80241BB8_654368(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_ready(rdram)) return;
    if (!bank_ready(rdram, ctx, t, retire_actor_task)) return;
    sound(rdram, ctx, 84);
    install41(rdram, ctx, t, s41::scene41_director2_setup_address);
}

// scene41_director2_setup(task, objects): script, actor, slots 0 and 1
ZEPHR_FUNC void func_80241C18_6543C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    start_event(rdram, ctx, t, script_2, 4, s41::scene41_director2_refresh_slots_address, 0);
}

// scene41_director2_refresh_slots(task, objects)
ZEPHR_FUNC void func_80241CA0_654450(uint8_t* rdram, zephr_context* ctx) {
    refresh_slots_then(rdram, ctx, s41::scene41_director2_run_script_address);
}

// scene41_director2_run_script(task, objects): the script; the volley point in thousandths while the main actor lives
ZEPHR_FUNC void func_80241CD4_654484(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (run_script(rdram, ctx, t)) install(rdram, ctx, t, retire_actor_task);
    if (missing(var_u32(rdram, bss::actor_task))) return;
    mirror_floats(rdram, gs::point, own41(bss::volley_point), 3);
}

// scene41_release_gate(): the gate's release word; the hold word of the slot-1 task cleared
ZEPHR_FUNC void func_80241D84_654534(uint8_t* rdram, zephr_context*) {
    set_signal_of(rdram, gs::side_task, task::param, 1);
    set_hold_of_slot1(rdram, 0);
}

// scene41_hold_slot1_task(): the hold word of the slot-1 task
ZEPHR_FUNC void func_80241DA4_654554(uint8_t* rdram, zephr_context*) { set_hold_of_slot1(rdram, 1); }

// scene41_select_entry_10()
ZEPHR_FUNC void func_80241DB8_654568(uint8_t* rdram, zephr_context* ctx) { select_entry(rdram, ctx, 10); }

// scene41_director3_start(task, objects): the bank, the gate task (unregistered), the actor
ZEPHR_FUNC void func_80241DE0_654590(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    pausable(rdram, ctx, t);
    if (!bank_ready(rdram, ctx, t, retire_actor_task)) return;
    store_u32(rdram, game_state + gs::side_task, create_from_descriptor(rdram, ctx, t, 10, 5));
    become_spawn_actor(rdram, ctx, section, t, 4, s41::scene41_director3_setup_address);
}

// scene41_director3_setup(task, objects): script, slots 0 and 1
ZEPHR_FUNC void func_80241EB0_654660(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    init_script(rdram, ctx, t, script_3);
    set_slot(rdram, 0, t);
    partner_in_slot1(rdram);
    refresh_slots_then(rdram, ctx, s41::scene41_director3_run_script_address);
}

// scene41_director3_run_script(task, objects)
ZEPHR_FUNC void func_80241F08_6546B8(uint8_t* rdram, zephr_context* ctx) {
    run_script_then(rdram, ctx, s41::scene41_idle_b_address);
}

// scene41_idle_b(task, objects)
ZEPHR_FUNC void func_80241F3C_6546EC(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }

// scene41_director4_start(task, objects): the pillar stage at exactly 100, the bank, the actor
ZEPHR_FUNC void func_802420FC_6548AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (var_u8(rdram, bss::pillar_stage) != 100) return;
    if (bank_ready(rdram, ctx, t, retire_actor_task)) become_spawn_actor(rdram, ctx, section, t, 4, s41::scene41_director4_setup_address);
}

// scene41_director4_setup(task, objects): script, slots 0 and 1
ZEPHR_FUNC void func_80242178_654928(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    pausable(rdram, ctx, t);
    init_script(rdram, ctx, t, script_4);
    set_slot(rdram, 0, t);
    partner_in_slot1(rdram);
    refresh_slots_then(rdram, ctx, s41::scene41_director4_run_script_address);
}

// scene41_director4_run_script(task, objects): the script, then music 74
ZEPHR_FUNC void func_802421D8_654988(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!run_script(rdram, ctx, t)) return;
    music(rdram, ctx, 74);
    install41(rdram, ctx, t, s41::scene41_director4_end_address);
}

// scene41_director4_end(task, objects): the actor's end handler
ZEPHR_FUNC void func_80242218_6549C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    install(rdram, ctx, t, retire_actor_task);
}

// scene41_director5_start(task, objects): the player ready and flag 325 clear, the bank, sounds saved, actor, script
ZEPHR_FUNC void func_80242240_6549F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_ready(rdram) || flag_test(rdram, ctx, 325)) return;
    if (!bank_ready(rdram, ctx, t, retire_actor_task)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::save_playing_sound_ids);
    }
    pausable(rdram, ctx, t);
    become_actor(rdram, ctx, t, spawn_type(rdram, t), 2, 3, own41(s41::scene41_director5_refresh_slots_address));
    actor_handlers(rdram, t);
    init_script(rdram, ctx, t, script_5);
    set_slot(rdram, 0, t);
    partner_in_slot1(rdram);
}

// scene41_director5_refresh_slots(task, objects)
ZEPHR_FUNC void func_80242310_654AC0(uint8_t* rdram, zephr_context* ctx) {
    refresh_slots_then(rdram, ctx, s41::scene41_director5_run_script_address);
}

// scene41_director5_run_script(task, objects): the script every frame, its result not tested
ZEPHR_FUNC void func_80242344_654AF4(uint8_t* rdram, zephr_context* ctx) { run_script(rdram, ctx, arg_u32(ctx, 0)); }
