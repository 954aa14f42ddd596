// The event scenes' other states: the waits for the event slots, the combat
// scene's script start and its hand-over to the fight layer, the flag-499
// scene's start, the flag-578 script state, both proximity triggers (30 units
// of a fixed point, inclusive) and trigger A's script state with its scene
// request, the three one-shot screen fades and the entry's signal to the
// panel task.
#include "scene53_access.h"

using namespace velquora::scene53;

namespace {
constexpr uint32_t combat_script = 0x8024BCD8;
constexpr uint32_t flag499_script = 0x8024E67C;
constexpr uint32_t trigger_a_script = 0x8024FDC0;
constexpr uint32_t trigger_b_script = 0x80250054;
constexpr uint32_t input_hold = 0x80089354;  // kernel word: newly pressed buttons are ignored while nonzero


// A proximity trigger: the ready player within 30 units of (x, y, z), squared distance summed in
// single floats as ((dx² + dy²) + dz²); true when it fired (the request, the script, the task words).
bool proximity_fires(uint8_t* rdram, zephr_context* ctx, uint32_t t, float x, float y, float z, uint32_t script) {
    if (!player_ready(rdram)) return false;
    const uint32_t p = large_record(rdram, load_u32(rdram, game_state + gs::player_object));
    if (missing(p)) return false;
    const float dx = x - load_f32(rdram, p + kind::x);
    const float dy = y - load_f32(rdram, p + kind::y);
    const float dz = z - load_f32(rdram, p + kind::z);
    if ((dx * dx + dy * dy) + dz * dz > 900.0f) return false;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::request_state_18e, uint32_t{0});
    }
    init_script(rdram, ctx, t, script);
    store_u32(rdram, game_state + gs::side_task, t);
    partner_in_slot1(rdram);
    return true;
}
}  // namespace

// scene53_entry_signal_panel(): the signal of the panel task in game_state +0x1100 (none stored: nothing)
ZEPHR_FUNC void func_802408F0_68DC00(uint8_t* rdram, zephr_context*) { signal_task_in(rdram, gs::side_task); }

// scene53_main_actor_wait_slots(task, objects)
ZEPHR_FUNC void func_80240AD4_68DDE4(uint8_t* rdram, zephr_context* ctx) {
    slots_then(rdram, ctx, s53::scene53_main_actor_run_script_address);
}

// scene53_combat_event_init(task, objects): the duel script, slots 0 and 1, game_state +0x1104
ZEPHR_FUNC void func_80241708_68EA18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    pausable(rdram, ctx, t);
    init_script(rdram, ctx, t, combat_script);
    set_slot(rdram, 0, t);
    store_u32(rdram, game_state + main_task, t);
    partner_in_slot1(rdram);
    install53(rdram, ctx, t, s53::scene53_combat_event_wait_slots_address);
}

// scene53_combat_event_wait_slots(task, objects)
ZEPHR_FUNC void func_80241764_68EA74(uint8_t* rdram, zephr_context* ctx) {
    slots_then(rdram, ctx, s53::scene53_duel_actor_run_script_address);
}

// scene53_combat_event_start_combat(task, objects): the fight layer takes the task; sound 7 and +0x3A4 = 499
ZEPHR_FUNC void func_802417D0_68EAE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    bool switched = false;
    {
        GuestFrame frame(ctx, 0x18);
        switched = call_guest(rdram, ctx, s11::switch_to_overlay20_handler, t) != 0;
    }
    if (!switched) return;
    sound_alt(rdram, ctx, 7);
    store_u16(rdram, game_state + gs::awaited_flag, 499);
}

// scene53_flag499_event_init(task, objects): flag 499 set: the script and slot 1
ZEPHR_FUNC void func_8024180C_68EB1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 499)) return;
    pausable(rdram, ctx, t);
    init_script(rdram, ctx, t, flag499_script);
    partner_in_slot1(rdram);
    install53(rdram, ctx, t, s53::scene53_flag499_event_wait_slots_address);
}

// scene53_flag499_event_wait_slots(task, objects)
ZEPHR_FUNC void func_8024187C_68EB8C(uint8_t* rdram, zephr_context* ctx) {
    slots_then(rdram, ctx, s53::scene53_flag499_event_run_script_address);
}

// scene53_flag578_event_run(task, objects): the script, then idle
ZEPHR_FUNC void func_80241AF0_68EE00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (run_script(rdram, ctx, t)) install53(rdram, ctx, t, s53::scene53_flag578_event_idle_address);
}

// scene53_proximity_event_a_init(task, objects): within 30 of (193, F, -25): the script, and the task of the
// game_state list's entry 0 hidden with its word +0x74 cleared
ZEPHR_FUNC void func_80241B8C_68EE9C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!proximity_fires(rdram, ctx, t, 193.0f, data_f32(rdram, 0x80252568), -25.0f, trigger_a_script)) return;
    uint32_t listed = 0;
    {
        GuestFrame frame(ctx, 0x18);
        listed = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_game_state_list_entry, uint32_t{0}));
    }
    if (!missing(listed)) {
        const uint32_t o = load_u32(rdram, listed + task::first_object);
        if (!missing(o)) store_u8(rdram, o + object_visible, 0);
        store_u32(rdram, listed + 0x74, 0);
    }
    install53(rdram, ctx, t, s53::scene53_trigger_a_wait_slots_address);
}

// scene53_proximity_event_a_run(task, objects): the camera mirror, the script; once ended, exit kind 2 and
// mode 16 into scene 96 every frame
ZEPHR_FUNC void func_80241CB4_68EFC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    mirror_camera(rdram);
    if (!run_script(rdram, ctx, t)) return;
    store_u16(rdram, game_state + gs::exit_kind, 2);
    request_mode(rdram, ctx, 16, 96, 1, 6, 2);
}

// scene53_proximity_event_b_init(task, objects): within 30 of (-52, F, F): the script
ZEPHR_FUNC void func_80241E1C_68F12C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!proximity_fires(rdram, ctx, t, -52.0f, data_f32(rdram, 0x8025256C), data_f32(rdram, 0x80252570),
                         trigger_b_script))
        return;
    install53(rdram, ctx, t, s53::scene53_proximity_event_b_wait_slots_address);
}

// scene53_proximity_event_b_wait_slots(task, objects)
ZEPHR_FUNC void func_80241EF4_68F204(uint8_t* rdram, zephr_context* ctx) {
    slots_then(rdram, ctx, s53::scene53_trigger_b_run_script_address);
}

// scene53_screen_fade_block_input(): buttons held off, input unblocked, a 15-frame fade (mode 2) under +0x1104
ZEPHR_FUNC void func_8024090C_68DC1C(uint8_t* rdram, zephr_context* ctx) {
    store_u16(rdram, input_hold, 2);
    store_u8(rdram, game_state + 0x164, 0);
    store_u8(rdram, game_state + 0x15D, 0);
    black_fade(rdram, ctx, load_u32(rdram, game_state + main_task), 15, 2);
}

// scene53_screen_fade_slot1_task(): a 15-frame fade (mode 2) under the task of event slot 1
ZEPHR_FUNC void func_802419EC_68ECFC(uint8_t* rdram, zephr_context* ctx) {
    black_fade(rdram, ctx, slot_task(rdram, 1), 15, 2);
}

// scene53_screen_fade_with_sound(): sound 7, a 15-frame fade (mode 1) under +0x1100
ZEPHR_FUNC void func_80241DCC_68F0DC(uint8_t* rdram, zephr_context* ctx) {
    sound_alt(rdram, ctx, 7);
    black_fade(rdram, ctx, load_u32(rdram, game_state + gs::side_task), 15, 1);
}
