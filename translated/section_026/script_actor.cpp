// The type-88 script actor: a spawner that, unless flag 8 is set, saves the
// playing sounds, plays sound 7 and becomes the actor; the actor runs the
// module's event script, publishes its position in thousandths and starts
// music 99 after 30 frames. Also the script's three callbacks.
#include "scene26_access.h"

using namespace velquora::scene26;

namespace {
constexpr uint32_t music_countdown = 0xA8;
constexpr uint32_t effect_task = 0x8008D5D4;  // the task the callbacks act on
}  // namespace

// scene26_cb_stop_effect(): the effect step; the effect task's child task destroyed
ZEPHR_FUNC void func_80242D00_5FC5B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = load_u32(rdram, effect_task);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::spawn_burst_at_next_part, t, 0.0f);
    if (missing(t)) return;  // the game does not check
    const uint32_t child = load_u32(rdram, t + 0x64);
    if (child == 0) return;
    call_guest(rdram, ctx, s6::destroy_task, child);
    store_u32(rdram, t + 0x64, 0);
}

// scene26_cb_flicker(): the colour flicker of the effect task
ZEPHR_FUNC void func_80242D50_5FC600(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::run_color_flicker_sequence, load_u32(rdram, effect_task), uint32_t{255}, uint32_t{64});
}

// scene26_cb_place_player(): the player to (f32 at 0x80249B30, z -328.0), the flicker back to its first state; -> game_state
ZEPHR_FUNC void func_80242D7C_5FC62C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = player_record(rdram);
    if (!missing(p)) {
        store_f32(rdram, p + kind::x, f32_at(rdram, 0x80249B30));
        store_f32(rdram, p + kind::z, -328.0f);
    }
    store_u16(rdram, game_state + 0xB9A, 0);
    return_s32(ctx, static_cast<int32_t>(game_state));
}

// scene26_script_spawn(task, objects): flag 8 ends it; with the bank: sounds saved, sound 7, the type-88 actor
ZEPHR_FUNC void func_80242DB4_5FC664(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (flag_test(rdram, ctx, 8)) return destroy(rdram, ctx, t);
    if (!bank_ready(rdram, ctx, t, retire_actor_task)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::save_playing_sound_ids);
        call_guest(rdram, ctx, s6::play_sound, uint32_t{7});
    }
    store_u16(rdram, t + music_countdown, 30);
    become_actor(rdram, ctx, t, 88, 2, 4, own(0x80242E44));
}

// scene26_script_start(task, objects): the event script, event slot 0
ZEPHR_FUNC void func_80242E44_5FC6F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::init_event_script_address), t, own(0x80245E78));
        store_u32(rdram, game_state + 0x1088, t);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::event_slots_ready_address));
    }
    set_handler(rdram, ctx, t, 0x80242E90);
}

// scene26_script_run(task, objects): the position in thousandths, music 99 after the countdown, the script
ZEPHR_FUNC void func_80242E90_5FC740(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t k = first_part_record(rdram, t);
    if (!missing(k)) mirror_floats(rdram, gs::actor_mirror, k + kind::x, 3);
    GuestFrame frame(ctx, 0x18);
    const uint16_t c = load_u16(rdram, t + music_countdown);
    if (c == 1) {
        store_u16(rdram, t + music_countdown, 0);
        call_guest(rdram, ctx, s6::play_music, uint32_t{99});
    } else if (c > 1) {
        store_u16(rdram, t + music_countdown, static_cast<uint16_t>(c - 1));
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s17::run_event_script_address), t, objects);
}
