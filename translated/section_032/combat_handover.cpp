// The combat hand-over: the entry spawns the opponent from the shared spawn
// table once the bank is loaded; the switch hands both combatants to the
// combat overlay and puts the player at the fight position.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {
constexpr uint32_t partner_task = 0x8025A290;  // scene32_combat_partner_task
}  // namespace

// scene32_combat_entry(task, objects): once the bank is loaded, the opponent (spawn-table 87) and the fight bytes
ZEPHR_FUNC void func_80244930_6116B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, own(partner_task), static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_task_from_table_83300, uint32_t{87})));
    }
    store_u8(rdram, game_state + 0xBA2, 1);
    store_u8(rdram, game_state + 0xBA4, 1);
    set_handler(rdram, ctx, t, 0x80244998);
}

// scene32_combat_switch(task, objects): once the combat overlay has the tasks, the player at the fight position
ZEPHR_FUNC void func_80244A04_611784(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t partner = load_u32(rdram, own(partner_task));
    GuestFrame frame(ctx, 0x18);
    // No opponent was spawned: the game hands task 0 over and writes through it; the hand-over is skipped and the
    // sequence goes on as after an accepted one.
    if (!missing(partner) && call_guest(rdram, ctx, s11::switch_to_overlay20_handler, partner) == 0) return;
    store_u16(rdram, game_state + 0x3A4, 0);
    call_guest(rdram, ctx, s11::set_game_state_word_3a2, uint32_t{0});
    call_guest(rdram, ctx, s6::play_sound_alt, uint32_t{7});
    const uint32_t player = player_record(rdram);
    if (!missing(player)) {
        store_f32(rdram, player + kind::x, -95.0f);
        store_f32(rdram, player + kind::y, -470.0f);
        store_f32(rdram, player + kind::z, f32_at(rdram, 0x80258778));
        store_u16(rdram, player + kind::yaw, 5120);
    }
    store_u16(rdram, t + task::counter, 0);
    call_guest(rdram, ctx, s11::save_playing_sound_ids);
    set_handler(rdram, ctx, t, 0x80244AC0);
}
