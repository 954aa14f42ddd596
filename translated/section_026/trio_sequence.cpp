// The three-object task, grow, spin and message sequence: objects 0 and 1
// grow while turning, four messages with spin and colour steps between them,
// the byte step of object 1 from a falling counter, the shrink, object 2's
// withdrawal with flag 3, and the environment colour cycle as the last state.
#include "scene26_access.h"

using namespace velquora::scene26;

namespace {
constexpr uint32_t countdown = 0x94;
constexpr uint32_t scale = 0x90;    // f32: the scale of objects 0 and 1, later the colour phase
constexpr uint32_t falling = 0x98;  // f32: the falling counter of the byte step
uint32_t record_of(uint8_t* rdram, uint32_t i) { return scenery_record(rdram, object_array, i); }

// The byte step: the counter falls by `step`; byte +0x4D of object 1 = n rem 32 (the sign of n), low 8 bits.
void byte_step(uint8_t* rdram, uint32_t t, float step) {
    const float v = load_f32(rdram, t + falling) - step;
    store_f32(rdram, t + falling, v);
    const int32_t n = zephr::trunc_to_s32(v);
    const uint32_t r1 = record_of(rdram, 1);
    if (!missing(r1)) store_u8(rdram, r1 + kind::colour_1 + 5, static_cast<uint8_t>(n % 32));
}
// The listed angles of objects 0 and 1 each get `step`.
void spin(uint8_t* rdram, bool pitch, int32_t step) {
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t r = record_of(rdram, i);
        if (pitch) add_u16(rdram, field(r, kind::tilt), step);
        add_u16(rdram, field(r, kind::yaw), step);
    }
}
// Scale of objects 0 and 1 = f32 +0x90 stepped by `step` (f64), written +0x20, +0x1C, +0x18.
void rescale(uint8_t* rdram, uint32_t t, double step) {
    add_f64(rdram, t + scale, step);
    const float s = load_f32(rdram, t + scale);
    for (uint32_t i = 0; i < 2; ++i)
        for (uint32_t f : {kind::scale_z, kind::scale_y, kind::scale_x}) put_f32(rdram, field(record_of(rdram, i), f), s);
}
// The cycle states: the byte step, and after the countdown the next state.
void cycle(uint8_t* rdram, zephr_context* ctx, float step, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    byte_step(rdram, t, step);
    if (countdown_ended(rdram, t, countdown)) set_handler(rdram, ctx, t, next);
}
// The message states: once no message shows, the next message, sound 991, request word 1, countdown 15.
void next_message(uint8_t* rdram, zephr_context* ctx, uint32_t message, bool with_word, uint32_t word, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::start_message_if_idle, own(message));
    }
    sound_alt(rdram, ctx, 991);
    store_u16(rdram, game_state + mode_request::start, 1);
    if (with_word) store_u32(rdram, game_state + mode_request::p10, word);
    store_s16(rdram, t + countdown, 15);
    set_handler(rdram, ctx, t, next);
}
// The spin states with colour: object 1's colour byte `colour` += `step`, pitch and yaw += `turn`.
void colour_spin(uint8_t* rdram, zephr_context* ctx, uint32_t colour, int32_t step, int32_t turn, int16_t next_count,
                 uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    add_u8(rdram, field(record_of(rdram, 1), colour), step);
    spin(rdram, true, turn);
    if (!countdown_ended(rdram, t, countdown)) return;
    store_s16(rdram, t + countdown, next_count);
    set_handler(rdram, ctx, t, next);
}
float wrapped_phase(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::wrap_to_period, load_f32(rdram, t + scale));
}
float sdk_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, float w) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, function, w);
}
}  // namespace

// scene26_trio_grow(task, objects): grow and turn 254; then the first message
ZEPHR_FUNC void func_80241D7C_5FB62C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    rescale(rdram, t, f64_at(rdram, 0x80249AF8));
    spin(rdram, false, 254);
    if (!countdown_ended(rdram, t, countdown)) return;
    store_s16(rdram, t + countdown, 7);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::start_message, own(0x802456C0));
    }
    set_handler(rdram, ctx, t, 0x80241E64);
}

// scene26_trio_cycle_a(task, objects): byte step 9.0; then the mode-3 request
ZEPHR_FUNC void func_80241E64_5FB714(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    byte_step(rdram, t, 9.0f);
    if (!countdown_ended(rdram, t, countdown)) return;
    request_support_mode(rdram, 3, 0x02A80003, 0, 4096, 1.0f);
    set_handler(rdram, ctx, t, 0x80241F18);
}

// scene26_trio_message_b(task, objects): the second message
ZEPHR_FUNC void func_80241F18_5FB7C8(uint8_t* rdram, zephr_context* ctx) {
    next_message(rdram, ctx, 0x8024577C, true, 0x02A80004, 0x80241F88);
}

// scene26_trio_spin_a(task, objects): turn 127 a frame
ZEPHR_FUNC void func_80241F88_5FB838(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    spin(rdram, false, 127);
    if (!countdown_ended(rdram, t, countdown)) return;
    store_s16(rdram, t + countdown, 7);
    set_handler(rdram, ctx, t, 0x80241FEC);
}

// scene26_trio_cycle_b(task, objects): byte step 9.0
ZEPHR_FUNC void func_80241FEC_5FB89C(uint8_t* rdram, zephr_context* ctx) { cycle(rdram, ctx, 9.0f, 0x80242064); }

// scene26_trio_message_c(task, objects): the third message
ZEPHR_FUNC void func_80242064_5FB914(uint8_t* rdram, zephr_context* ctx) {
    next_message(rdram, ctx, 0x802458E0, false, 0, 0x802420C4);
}

// scene26_trio_spin_b(task, objects): colour +0x48 up 15, pitch and yaw 127
ZEPHR_FUNC void func_802420C4_5FB974(uint8_t* rdram, zephr_context* ctx) {
    colour_spin(rdram, ctx, kind::colour_1, 15, 127, 15, 0x80242164);
}

// scene26_trio_cycle_c(task, objects): byte step 12.0
ZEPHR_FUNC void func_80242164_5FBA14(uint8_t* rdram, zephr_context* ctx) { cycle(rdram, ctx, 12.0f, 0x802421DC); }

// scene26_trio_message_d(task, objects): the fourth message
ZEPHR_FUNC void func_802421DC_5FBA8C(uint8_t* rdram, zephr_context* ctx) {
    next_message(rdram, ctx, 0x80245AD0, true, 0x02A80003, 0x8024224C);
}

// scene26_trio_spin_c(task, objects): colour +0x49 down 14, pitch and yaw 511
ZEPHR_FUNC void func_8024224C_5FBAFC(uint8_t* rdram, zephr_context* ctx) {
    colour_spin(rdram, ctx, kind::colour_1 + 1, -14, 511, 31, 0x802422EC);
}

// scene26_trio_cycle_d(task, objects): byte step 11.0
ZEPHR_FUNC void func_802422EC_5FBB9C(uint8_t* rdram, zephr_context* ctx) { cycle(rdram, ctx, 11.0f, 0x80242364); }

// scene26_trio_wait_message(task, objects): the last message's end: request word, sound 446
ZEPHR_FUNC void func_80242364_5FBC14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    store_u32(rdram, game_state + mode_request::p10, 0x02A80003);
    store_s16(rdram, t + countdown, 31);
    sound_alt(rdram, ctx, 446);
    set_handler(rdram, ctx, t, 0x802423C0);
}

// scene26_trio_shrink(task, objects): shrink and spin 640; then x of objects 0 and 1 = 0.0
ZEPHR_FUNC void func_802423C0_5FBC70(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    rescale(rdram, t, -f64_at(rdram, 0x80249B00));
    spin(rdram, true, 640);
    if (!countdown_ended(rdram, t, countdown)) return;
    store_s16(rdram, t + countdown, 18);
    put_f32(rdram, field(record_of(rdram, 0), kind::x), 0.0f);
    put_f32(rdram, field(record_of(rdram, 1), kind::x), 0.0f);
    set_handler(rdram, ctx, t, 0x802424D8);
}

// scene26_trio_withdraw(task, objects): object 2 moves in z; then the mode-2 request, flag 3, objects hidden
ZEPHR_FUNC void func_802424D8_5FBD88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    add_f64(rdram, field(record_of(rdram, 2), kind::z), f64_at(rdram, 0x80249B08));
    if (!countdown_ended(rdram, t, countdown)) return;
    request_support_mode2(rdram, f32_at(rdram, 0x80249B10), 312.0f, 0x0168003E, 4096, 4354, f32_at(rdram, 0x80249B14),
                  f32_at(rdram, 0x80249B18));
    flag_set(rdram, ctx, 3);
    add_f32(rdram, field(record_of(rdram, 2), kind::z), 1000.0f);
    sound_alt(rdram, ctx, 455);
    store_u32(rdram, t + 0x2C, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t o = object(rdram, object_array, i);
        if (!missing(o)) store_u8(rdram, o + object_visible, 0);
    }
    set_handler(rdram, ctx, t, 0x802425F4);
}

// scene26_colour_cycle(task, objects): the environment colour bytes from the sine and cosine of the phase
ZEPHR_FUNC void func_802425F4_5FBEA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    add_f64(rdram, t + scale, f64_at(rdram, 0x80249B20));
    const float s = sdk_call(rdram, ctx, s6::sinf, wrapped_phase(rdram, ctx, t));
    store_u8(rdram, game_state + 0xF28, 40);
    store_u8(rdram, game_state + 0xF26, static_cast<uint8_t>(to_unsigned(40.0f * s + 40.0f)));
    const float c = sdk_call(rdram, ctx, s6::cosf, wrapped_phase(rdram, ctx, t));
    store_u8(rdram, game_state + 0xF32, 80);
    store_u8(rdram, game_state + 0xF33, 0);
    store_u8(rdram, game_state + 0xF34, 0);
    store_u8(rdram, game_state + 0xF27, static_cast<uint8_t>(to_unsigned(40.0f * c + 40.0f)));
    const float s2 = sdk_call(rdram, ctx, s6::sinf, wrapped_phase(rdram, ctx, t));
    store_u8(rdram, game_state + 0xF20, static_cast<uint8_t>(to_unsigned(40.0f * s2) + 150));
    store_u8(rdram, game_state + 0xF21, 128);
    store_u8(rdram, game_state + 0xF22, 128);
    store_u8(rdram, game_state + 0xF23, 255);
    store_u8(rdram, game_state + 0xF24, 0);
    store_u8(rdram, game_state + 0xF25, 0);
}
