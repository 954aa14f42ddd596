// The riser trio: three translucent copies of one model that stay hidden
// until flag 421, then rise at three speeds, drifting with the sine and cosine
// of the first copy's height, and vanish (the task ends) at -400.
#include "scene50_access.h"

using namespace velquora::scene50;

namespace {
constexpr uint32_t trio_display = 0x80250F40;
constexpr uint32_t scale_divisors = 0x802570D8;  // three doubles
constexpr uint32_t drift_amplitude = 0x802570F0;

void trio_visible(uint8_t* rdram, uint32_t objects, uint8_t visible) {
    for (uint32_t i = 0; i < 3; ++i) set_visible(rdram, object(rdram, objects, i), visible);
}
}  // namespace


// scene50_riser_trio_setup(task, objects): three hidden copies sized by spawn byte +0x11
ZEPHR_FUNC void func_80243A2C_67A4DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    pausable(rdram, ctx, t);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    for (int i = 0; i < 3; ++i) create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    place_from_spawn(rdram, ctx, t, 0);
    const double size = static_cast<double>(spawn_u8(rdram, t, spawn::delay)) / 200.0;
    const uint32_t r0 = scenery_record(rdram, objects, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t r = scenery_record(rdram, objects, i);
        or_u32(rdram, r, kind::flags, 0x60300);
        put_u32(rdram, r, kind::display, module_block(trio_display));
        put_colour(rdram, r, kind::colour_1, 255, 255, 255);
        put_colour(rdram, r, kind::colour_2, 255, 255, 255);
        put_u8(rdram, r, kind::alpha, 85);
        sort_key(rdram, ctx, object(rdram, objects, i), 0x80000500);
        set_bank_entry(rdram, ctx, t, i, 3, 4);
        set_model(rdram, ctx, t, 0x502, 6, i);
        const double d = data_f64(rdram, scale_divisors + 8 * i);
        put_scale(rdram, r, static_cast<float>(size), static_cast<float>(size / d), static_cast<float>(size));
        if (i == 0 || missing(r0)) continue;
        const float dx = i == 1 ? 3.0f : -3.0f;
        const float dy = i == 1 ? -3.0f : -6.0f;
        put_position(rdram, r, load_f32(rdram, r0 + kind::x) + dx, load_f32(rdram, r0 + kind::y) + dy,
                     load_f32(rdram, r0 + kind::z) + dx);
    }
    trio_visible(rdram, objects, 0);
    install50(rdram, ctx, t,
              flag_test(rdram, ctx, 421) ? s50::scene50_riser_trio_end_address : s50::scene50_riser_trio_wait_address);
}

// scene50_riser_trio_wait(task, objects): flag 421: the copies shown
ZEPHR_FUNC void func_802440B4_67AB64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!flag_test(rdram, ctx, 421)) return;
    trio_visible(rdram, objects, 1);
    install50(rdram, ctx, t, s50::scene50_riser_trio_rise_address);
}

// scene50_riser_trio_rise(task, objects): v/10, v/15, v/20 a frame up with the drift; gone at -400
ZEPHR_FUNC void func_80244110_67ABC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t r0 = first_scenery_record(rdram, t);
    if (missing(r0)) return;
    const double v = static_cast<double>(spawn_u8(rdram, t, spawn::variant));
    const double amplitude = data_f64(rdram, drift_amplitude);
    const double divisors[3] = {10.0, 15.0, 20.0};
    // The angle: object 0's height truncated to a signed halfword, passed sign-extended.
    const auto angle = [&] {
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(zephr::trunc_to_s32(load_f32(rdram, r0 + kind::y)))));
    };
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t r = scenery_record(rdram, objects, i);
        step_f64(rdram, r, kind::y, v / divisors[i]);
        step_f64(rdram, r, kind::x, static_cast<double>(sin13(rdram, ctx, angle())) * amplitude);
        step_f64(rdram, r, kind::z, static_cast<double>(cos13(rdram, ctx, angle())) * amplitude);
    }
    if (load_f32(rdram, r0 + kind::y) < -400.0f) return;
    trio_visible(rdram, objects, 0);
    install50(rdram, ctx, t, s50::scene50_riser_trio_end_address);
}

// scene50_riser_trio_end(task, objects)
ZEPHR_FUNC void func_80244458_67AF08(uint8_t* rdram, zephr_context* ctx) { destroy(rdram, ctx, arg_u32(ctx, 0)); }
