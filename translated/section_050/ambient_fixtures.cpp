// Two single-object fixtures on bank 0x501 whose look follows flag 417: the
// ambient sound source (its large variant plays sound 1723 once and steers two
// parameters of sound 419 from the camera and the player every frame) and the
// tinted glow, an animated translucent model turned orange-red by the flag.
#include "scene50_access.h"

using namespace velquora::scene50;

namespace {
constexpr uint32_t source_display = 0x80250FA0;
constexpr uint32_t glow_display = 0x80251040;
constexpr uint16_t steered_sound = 419;

bool large_variant(const uint8_t* rdram, uint32_t task_address) {
    return spawn_u8(rdram, task_address, spawn::variant) != 0;
}
void sound_param(uint8_t* rdram, zephr_context* ctx, uint32_t kind_of_param, int16_t value) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_playing_sound_param, uint32_t{steered_sound}, kind_of_param,
               static_cast<int32_t>(value));
}
float square_root(uint8_t* rdram, zephr_context* ctx, float v) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sqrtf, v);
}

// The two parameters of sound 419: the depth below y = -520 scaled by the
// source's distance and side, and the camera's bearing. The constants are
// single-precision immediates, so the formulas run in single precision.
void steer_sound(uint8_t* rdram, zephr_context* ctx, uint32_t source) {
    const uint32_t cam = camera_record(rdram);
    const uint32_t player = player_record(rdram);
    if (missing(source) || missing(cam) || missing(player)) return;
    const float px = load_f32(rdram, source + kind::x);
    const float pz = load_f32(rdram, source + kind::z);
    const float ex = load_f32(rdram, cam + camera_kind::eye);
    const float ez = load_f32(rdram, cam + camera_kind::eye + 8);
    const float tx = load_f32(rdram, cam + camera_kind::target);
    const float tz = load_f32(rdram, cam + camera_kind::target + 8);
    const float below = load_f32(rdram, player + kind::y) + 520.0f;
    const uint32_t side = static_cast<uint32_t>(bearing(rdram, ctx, ex - px, ez - pz) + 6144) & 0x1FFF;
    const float depth = below < 0.0f ? -below : 0.0f;
    const float dist = square_root(rdram, ctx, (px - ex) * (px - ex) + (pz - ez) * (pz - ez));
    const float inner = dist * sin13(rdram, ctx, side) / 50.0f * -64.0f;
    sound_param(rdram, ctx, 1, static_cast<int16_t>(zephr::trunc_to_s32(depth * inner / 60.0f)));
    const int32_t b = load_f32(rdram, player + kind::z) > 620.0f ? bearing(rdram, ctx, tx - ex, tz - ez) - 6144
                                                                  : bearing(rdram, ctx, ex - tx, ez - tz) + 2048;
    const float c = cos13(rdram, ctx, static_cast<uint32_t>(b) & 0x1FFF);
    sound_param(rdram, ctx, 2, static_cast<int16_t>(zephr::trunc_to_s32(c * 127.0f)));
}
}  // namespace

// scene50_ambient_source_setup(task, objects): once the player actor is ready, the object of its variant
ZEPHR_FUNC void func_80242200_678CB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!player_ready(rdram)) return;
    pausable(rdram, ctx, t);
    create_scenery_keyed(rdram, ctx, t, 0x80000600);
    collect_objects(rdram, ctx, t);
    const bool large = large_variant(rdram, t);
    if (large) {
        set_bank_entry(rdram, ctx, t, 0, 0x501, 7);
        set_model(rdram, ctx, t, 0x501, 4, 0);
    } else {
        set_bank_entry(rdram, ctx, t, 0, 0x501, 6);
        set_model(rdram, ctx, t, 0x500, 3, 0);
    }
    const uint32_t r = scenery_record(rdram, objects, 0);
    put_u32(rdram, r, kind::display, module_block(source_display));
    or_u32(rdram, r, kind::flags, 0x4100);
    put_u8(rdram, r, kind::alpha, 220);
    put_colour(rdram, r, kind::colour_2, 0, 0, 255, 255);
    if (large) sound_alt(rdram, ctx, 1723);
    sort_key(rdram, ctx, object(rdram, objects, 0), 0x80000400);
    install50(rdram, ctx, t, s50::scene50_ambient_source_update_address);
}

// scene50_ambient_source_update(task, objects): sound 419 (large), the flag-417 model, colour 2's green cycling
ZEPHR_FUNC void func_802423B4_678E64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = scenery_record(rdram, arg_u32(ctx, 1), 0);
    const bool large = large_variant(rdram, t);
    if (large) steer_sound(rdram, ctx, r);
    if (flag_test(rdram, ctx, 417)) set_model(rdram, ctx, t, 0x500, large ? 2 : 4, 0);
    add_u8(rdram, r, kind::colour_2 + 1, large ? -6 : -2);
}

// scene50_tinted_glow_setup(task, objects): the animated cyan glow
ZEPHR_FUNC void func_80242688_679138(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    pausable(rdram, ctx, t);
    create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    set_bank_entry(rdram, ctx, t, 0, 0x501, 8);
    animate(rdram, ctx, t, 0x501, 9, 0.5f, 1, 0);
    const uint32_t r = scenery_record(rdram, objects, 0);
    or_u32(rdram, r, kind::flags, 0x300);
    sort_key(rdram, ctx, object(rdram, objects, 0), 0x800003FF);
    put_u32(rdram, r, kind::display, module_block(glow_display));
    put_colour(rdram, r, kind::colour_1, 255, 255, 255, 120);
    put_colour(rdram, r, kind::colour_2, 50, 255, 255);
    install50(rdram, ctx, t, s50::scene50_tinted_glow_update_address);
}

// scene50_tinted_glow_update(task, objects): orange-red with flag 417
ZEPHR_FUNC void func_802427B4_679264(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = scenery_record(rdram, arg_u32(ctx, 1), 0);
    if (flag_test(rdram, ctx, 417)) put_colour(rdram, r, kind::colour_2, 255, 19, 0);
}
