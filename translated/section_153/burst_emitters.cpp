// The burst emitters: sparks thrown out of the effect in one frame with
// random velocities, some with a flame or glow for a few frames more, the
// white smoke ring and the one-frame red burst (rows in
// effect_emitter_rows.h); and the violet burst, which also swells and fades
// the two spheres its start routine made.
#include "effect_emitter.h"

using namespace velquora::section153;

// effect_spark_burst_frame (kind 12)
ZEPHR_FUNC void func_8038480C_7F6D6C(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x8038480C>(rdram, ctx); }
// effect_big_spark_burst_frame (kind 13)
ZEPHR_FUNC void func_80384AEC_7F704C(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x80384AEC>(rdram, ctx); }
// effect_green_sparkle_frame (kind 16)
ZEPHR_FUNC void func_80385584_7F7AE4(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x80385584>(rdram, ctx); }
// effect_big_green_sparkle_frame (kind 17)
ZEPHR_FUNC void func_80385918_7F7E78(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x80385918>(rdram, ctx); }
// effect_smoke_ring_frame (kind 31)
ZEPHR_FUNC void func_8038755C_7F9ABC(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x8038755C>(rdram, ctx); }
// effect_red_spark_burst_frame (kind 33)
ZEPHR_FUNC void func_803877F0_7F9D50(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x803877F0>(rdram, ctx); }

namespace {
constexpr uint32_t violet_scale_step_0 = 0x80389D70, violet_scale_step_1 = 0x80389D78;  // doubles
constexpr uint8_t violet_fade = 16;

void swell(uint8_t* rdram, uint32_t kind_record, uint32_t step) {
    const float s = widen_add(load_f32(rdram, kind_record + record::scale), module_f64(rdram, step));
    store_scale3(rdram, kind_record, s, s, s);
}
}  // namespace

// effect_violet_burst_frame (kind 29)
ZEPHR_FUNC void func_80386FE0_7F9540(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t c = load_u16(rdram, task + effect::counter);
    if (c == 0) {
        store_u16(rdram, task + effect::counter, 1);
        const Point at = effect_position(rdram, task);
        for (uint32_t i = 0; i < violet_burst_sparks; ++i)
            emit_particle(rdram, ctx, evaluate_particle(rdram, ctx, violet_burst_spark, at, 0));
    } else {
        store_u16(rdram, task + effect::counter, static_cast<uint16_t>(c + 1));
    }
    const uint32_t first = own_object_record(rdram, task, 0), second = own_object_record(rdram, task, 1);
    // Without its first sphere the burst has nothing left to fade: it ends now.
    if (missing(first)) return destroy_task(rdram, ctx, task);
    swell(rdram, first, violet_scale_step_0);
    if (!missing(second)) swell(rdram, second, violet_scale_step_1);
    const uint8_t alpha = step_alpha(rdram, first, -violet_fade);
    if (!missing(second)) store_u8(rdram, second + record::alpha, alpha);
    if (alpha <= violet_fade) destroy_task(rdram, ctx, task);
}
