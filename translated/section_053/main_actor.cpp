// The main event actor: once the player and its bank are ready it becomes an
// actor, starts the module's long script, fills event slots 0 to 2 and creates
// the glow actor (slot 2) and the light column (game_state +0x1100); it mirrors
// its position for the script while the script runs, then idles. Also the
// script callback of the scene-change fade and the module's empty routine.
#include "scene53_access.h"

using namespace velquora::scene53;

namespace {
constexpr uint32_t main_script = 0x80248D98;
constexpr uint32_t glow_descriptor = 0x80248ADC;
constexpr uint32_t column_descriptor = 0x80248AF0;

// A side task takes the main task's bank value and the serial byte; the counter rises whether or not it was made.
void register_side_task(uint8_t* rdram, uint32_t main, uint32_t created) {
    const uint16_t serial = load_u16(rdram, game_state + gs::serial_counter);
    if (!missing(created)) {
        store_u16(rdram, created + task::param, load_u16(rdram, main + task::bank_value));
        store_u8(rdram, created + task::serial, static_cast<uint8_t>(serial));
    }
    store_u16(rdram, game_state + gs::serial_counter, static_cast<uint16_t>(serial + 1));
}
}  // namespace

// scene53_noop()
ZEPHR_FUNC void func_80240904_68DC14(uint8_t*, zephr_context*) {}

// scene53_main_actor_setup(task, objects): player and bank ready: the actor, the script, slots 0-2, both side tasks
ZEPHR_FUNC void func_8024096C_68DC7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_ready(rdram)) return;
    if (!bank_ready(rdram, ctx, t, retire_actor_task)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::save_playing_sound_ids);
    }
    pausable(rdram, ctx, t);
    actor_handlers(rdram, t);
    become_actor(rdram, ctx, t, spawn_type(rdram, t), 2, 4, own53(s53::scene53_main_actor_wait_slots_address));
    init_script(rdram, ctx, t, main_script);
    set_slot(rdram, 0, t);
    partner_in_slot1(rdram);
    const uint32_t glow = task_from_descriptor(rdram, ctx, section, t, glow_descriptor, 3);
    set_slot(rdram, 2, glow);
    register_side_task(rdram, t, glow);
    uint32_t column = 0;
    {
        GuestFrame frame(ctx, 0x18);
        column = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, load_u32(rdram, game_state + gs::side_parent),
                                                  own53(column_descriptor)));
    }
    store_u32(rdram, game_state + gs::side_task, column);
    store_u32(rdram, game_state + main_task, t);
    register_side_task(rdram, t, column);
}

// scene53_main_actor_run_script(task, objects): the actor's position mirrored in thousandths, the script to its end
ZEPHR_FUNC void func_80240B0C_68DE1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = first_part_record(rdram, t);
    if (!missing(r)) {
        mirror_floats(rdram, gs::actor_mirror, r + kind::x, 3);
    }
    if (!run_script(rdram, ctx, t)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::resume_saved_sound_ids);
    }
    install53(rdram, ctx, t, s53::scene53_main_actor_idle_address);
}

// scene53_main_actor_idle(task, objects)
ZEPHR_FUNC void func_80240BB8_68DEC8(uint8_t*, zephr_context*) {}

// scene53_exit_fade(): exit kind 2, sound 7, a 15-frame black fade (mode 1) under the light column
ZEPHR_FUNC void func_80241B30_68EE40(uint8_t* rdram, zephr_context* ctx) {
    store_u16(rdram, game_state + gs::exit_kind, 2);
    sound_alt(rdram, ctx, 7);
    black_fade(rdram, ctx, load_u32(rdram, game_state + gs::side_task), 15, 1);
}
