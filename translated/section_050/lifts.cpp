// The lifts: after a start delay a moving lift sinks to its floor, rests 128
// frames, rises to -470, rests, and so on, playing the next of five positional
// sounds each time it sets off; a fixed lift stands still. Every lift state
// keeps the model slot on flag 417 through the module's model switch. The red
// tint task's bank loader shares the lift's.
#include "scene50_access.h"

using namespace velquora::scene50;

namespace {
constexpr uint32_t hearing_radius2 = 0x80257064;
constexpr uint32_t volume_factors = 0x8025707C;  // five floats
constexpr uint32_t floor_height = 0x80257090;
constexpr float top_height = -470.0f;
constexpr uint16_t rest_frames = 128;
constexpr uint32_t counter = task::param;

void sync_model(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    call_own(rdram, ctx, s50::scene50_sync_model_with_flag_417_address, t);
}
void lift_sound(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    call_own(rdram, ctx, s50::scene50_play_lift_sound_address, t);
}
void load_then(uint8_t* rdram, zephr_context* ctx, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    pausable(rdram, ctx, t);
    if (bank_ready(rdram, ctx, t, retire_task)) install50(rdram, ctx, t, next);
}
// A rest: the count runs down, then the sound and the next move.
void rest_then(uint8_t* rdram, zephr_context* ctx, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    sync_model(rdram, ctx, t);
    if (count_down(rdram, t, counter)) return;
    lift_sound(rdram, ctx, t);
    install50(rdram, ctx, t, next);
}
// A move of 1.0 a frame (`step` gives the direction); at or past `end` the lift stands there and rests.
void move_then_rest(uint8_t* rdram, zephr_context* ctx, float step, float end, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    sync_model(rdram, ctx, t);
    const uint32_t r = first_scenery_record(rdram, t);
    if (missing(r)) return;
    const float y = load_f32(rdram, r + kind::y) + step;
    store_f32(rdram, r + kind::y, y);
    if (step < 0.0f ? y > end : y < end) return;
    store_f32(rdram, r + kind::y, end);
    store_u16(rdram, t + counter, rest_frames);
    install50(rdram, ctx, t, next);
}
}  // namespace

// scene50_sync_model_with_flag_417(task): bank 0x500 entry 1 with the flag, entry 0 without
ZEPHR_FUNC void func_80242810_6792C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    set_model(rdram, ctx, t, 0x500, flag_test(rdram, ctx, 417) ? 1 : 0, 0);
}

// scene50_play_lift_sound(task): within hearing, sound 793 + k with volume factor k, k taking turns 0..4
ZEPHR_FUNC void func_8024286C_67931C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = first_scenery_record(rdram, arg_u32(ctx, 0));
    const uint32_t e = camera_record(rdram);
    if (missing(p) || missing(e)) return;
    const float x = load_f32(rdram, p + kind::x);
    const float y = load_f32(rdram, p + kind::y);
    const float z = load_f32(rdram, p + kind::z);
    const float dx = x - load_f32(rdram, e + camera_kind::eye);
    const float dy = y - load_f32(rdram, e + camera_kind::eye + 4);
    const float dz = z - load_f32(rdram, e + camera_kind::eye + 8);
    if (data_f32(rdram, hearing_radius2) < dx * dx + dy * dy + dz * dz) return;
    const uint32_t step = own50(lift_sound_step);
    const uint32_t k = load_u32(rdram, step);
    if (k > 4) return store_u32(rdram, step, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::play_sound_at_position, x, y, z, 793 + k, data_f32(rdram, volume_factors + 4 * k),
                   1.0f);
    }
    store_u32(rdram, step, k == 4 ? 0 : k + 1);
}

// scene50_lift_load(task, objects)
ZEPHR_FUNC void func_80242A24_6794D4(uint8_t* rdram, zephr_context* ctx) {
    load_then(rdram, ctx, s50::scene50_lift_setup_address);
}

// scene50_lift_setup(task, objects): the placed lift; moving (start delay 2 x spawn byte +0x11) or fixed
ZEPHR_FUNC void func_80242A6C_67951C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    place_from_spawn(rdram, ctx, t, 0);
    sort_key(rdram, ctx, object(rdram, objects, 0), 0x80000C00);
    store_u32(rdram, own50(lift_sound_step), 0);
    const uint32_t r = scenery_record(rdram, objects, 0);
    scene_look(rdram, r);
    type_bank_entry(rdram, ctx, t, 0, spawn_u8(rdram, t, spawn::entry));
    set_model(rdram, ctx, t, 0x500, 0, 0);
    put_scale(rdram, r, 1.0f, 1.0f, 1.0f);
    if (spawn_u8(rdram, t, spawn::variant) != 0) return install50(rdram, ctx, t, s50::scene50_lift_fixed_address);
    store_u16(rdram, t + counter, static_cast<uint16_t>(2 * spawn_u8(rdram, t, spawn::delay)));
    install50(rdram, ctx, t, s50::scene50_lift_start_delay_address);
}

// scene50_lift_start_delay(task, objects)
ZEPHR_FUNC void func_80242BE8_679698(uint8_t* rdram, zephr_context* ctx) {
    rest_then(rdram, ctx, s50::scene50_lift_descend_address);
}

// scene50_lift_descend(task, objects): 1.0 a frame down to the floor
ZEPHR_FUNC void func_80242C38_6796E8(uint8_t* rdram, zephr_context* ctx) {
    move_then_rest(rdram, ctx, -1.0f, data_f32(rdram, floor_height), s50::scene50_lift_wait_low_address);
}

// scene50_lift_wait_low(task, objects)
ZEPHR_FUNC void func_80242CB8_679768(uint8_t* rdram, zephr_context* ctx) {
    rest_then(rdram, ctx, s50::scene50_lift_ascend_address);
}

// scene50_lift_ascend(task, objects): 1.0 a frame up to -470
ZEPHR_FUNC void func_80242D08_6797B8(uint8_t* rdram, zephr_context* ctx) {
    move_then_rest(rdram, ctx, 1.0f, top_height, s50::scene50_lift_wait_high_address);
}

// scene50_lift_wait_high(task, objects)
ZEPHR_FUNC void func_80242D88_679838(uint8_t* rdram, zephr_context* ctx) {
    rest_then(rdram, ctx, s50::scene50_lift_descend_address);
}

// scene50_lift_fixed(task, objects)
ZEPHR_FUNC void func_80242DD8_679888(uint8_t* rdram, zephr_context* ctx) { sync_model(rdram, ctx, arg_u32(ctx, 0)); }

// scene50_red_tint_load(task, objects)
ZEPHR_FUNC void func_80242DF8_6798A8(uint8_t* rdram, zephr_context* ctx) {
    load_then(rdram, ctx, s50::scene50_red_tint_setup_address);
}
