// The sitter (variant 1 of the placed actors: idle with a sound every 70
// frames, a random reaction while the player is near) and the sound emitter
// (sound 1632 at its spawn position every 180 frames unless its flag is set).
#include "scene26_access.h"

using namespace velquora::scene26;

namespace {
constexpr uint32_t alternation = 0x91;       // u8
constexpr uint32_t reaction_counter = 0x92;  // u8
constexpr uint32_t sound_counter = 0x94;     // u8
constexpr uint32_t idle_anim = 0x80246C94;
constexpr uint32_t react_anim = 0x80246CA0;
constexpr uint32_t emitter_counter = 0x3C;   // u16

// Model check (answer not used) and the sitter held at z -30.0.
void hold(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    animate_model_ended(rdram, ctx, t, objects);
    put_f32(rdram, field(first_part_record(rdram, t), kind::z), -30.0f);
}
}  // namespace

// scene26_sitter_init(task, objects): placement, z -30.0, the idle animation on parts 21 to 23
ZEPHR_FUNC void func_8024388C_5FD13C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    place_from_spawn(rdram, ctx, t, 0);
    arm_blend(rdram, t);
    put_f32(rdram, field(first_part_record(rdram, t), kind::z), -30.0f);
    store_u8(rdram, t + sound_counter, 0);
    store_u8(rdram, t + alternation, 0);
    set_parts_motion(rdram, ctx, objects, 0x8017DC2C, 0xE00000);
    set_handler(rdram, ctx, t, 0x80243930);
}

// scene26_sitter_idle(task, objects): sound 1631 when the counter's rem 70 is 35; a random reaction near the player
ZEPHR_FUNC void func_80243930_5FD1E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (armed_blend_running(rdram, ctx, t, objects, own(idle_anim), 20)) return;
    hold(rdram, ctx, t, objects);
    const uint8_t b = load_u8(rdram, t + sound_counter);
    const uint32_t k = first_part_record(rdram, t);
    if (b % 70 == 35 && !missing(k))
        sound_at(rdram, ctx, {load_f32(rdram, k + kind::x), load_f32(rdram, k + kind::y), load_f32(rdram, k + kind::z)},
                 1631, f32_at(rdram, 0x80249B60), 1.0f);
    store_u8(rdram, t + sound_counter, static_cast<uint8_t>(b - 1));
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s26::scene26_player_within_50_address), t) != 1) return;
    }
    if (random_below(rdram, ctx, 80) != 0) return;
    store_u8(rdram, t + reaction_counter, static_cast<uint8_t>(random_below(rdram, ctx, 120) + 60));
    arm_blend(rdram, t);
    store_u32(rdram, own(0x80246CA8), load_u32(rdram, own(0x80249B64)));
    set_handler(rdram, ctx, t, 0x80243A70);
}

// scene26_sitter_react(task, objects): sounds 802/803 at u16 +0x70 = 25; back to idle after the countdown
ZEPHR_FUNC void func_80243A70_5FD320(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (armed_blend_running(rdram, ctx, t, objects, own(react_anim), 10)) return;
    hold(rdram, ctx, t, objects);
    if (load_u16(rdram, t + 0x70) == 25) {
        const uint8_t a = load_u8(rdram, t + alternation);
        sound_alt(rdram, ctx, a == 0 ? 802 : 803);
        store_u8(rdram, t + alternation, static_cast<uint8_t>(a ^ 1));
    }
    const uint8_t c = load_u8(rdram, t + reaction_counter);
    if (c > 1) {
        store_u8(rdram, t + reaction_counter, static_cast<uint8_t>(c - 1));
        return;
    }
    if (c == 1) store_u8(rdram, t + reaction_counter, 0);
    arm_blend(rdram, t);
    set_handler(rdram, ctx, t, 0x80243930);
}

// scene26_sound_emitter_init(task, objects): its flag ends it; with the bank, the position from the spawn record
ZEPHR_FUNC void func_80243B70_5FD420(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t spawn = load_u32(rdram, t + 0x38);
    if (missing(spawn)) return;  // no spawn record: nothing to place
    const uint16_t f = load_u16(rdram, spawn + 0x16);
    if (f != 0 && flag_test(rdram, ctx, f)) return destroy(rdram, ctx, t);
    pausable(rdram, ctx, t);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    for (uint32_t i = 0; i < 3; ++i)
        store_f32(rdram, t + 0x90 + 4 * i,
                  static_cast<float>(static_cast<double>(load_s16(rdram, spawn + 0x06 + 2 * i)) / 10.0));
    store_u16(rdram, t + emitter_counter, 0);
    set_handler(rdram, ctx, t, 0x80243C6C);
}

// scene26_sound_emitter_run(task, objects): sound 1632 every 180 frames
ZEPHR_FUNC void func_80243C6C_5FD51C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t c = load_u16(rdram, t + emitter_counter);
    if (c % 180 == 0)
        sound_at(rdram, ctx, {load_f32(rdram, t + 0x90), load_f32(rdram, t + 0x94), load_f32(rdram, t + 0x98)}, 1632, 1.5f,
                 1.0f);
    store_u16(rdram, t + emitter_counter, static_cast<uint16_t>(c + 1));
}
