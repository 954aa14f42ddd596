// The three-part model: three objects posed every frame from three part
// transforms, which the overlay blends over a span of event time between two
// sets of its own; and the block of seven effect parameters.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace pt = velquora::section60::part_transform;

constexpr uint32_t blend_key_a = 3, blend_key_b = 8433;

bool blend_reached(uint8_t* rdram, zephr_context* ctx, float seconds) {
    return call_guest(rdram, ctx, state(s60::event_timer_reached_seconds_address), blend_key_a, blend_key_b, seconds) != 0;
}

void lerp_nine(uint8_t* rdram, uint32_t dest, uint32_t from, uint32_t to, float t) {
    for (uint32_t i = 0; i < 9; ++i) {
        const float a = load_f32(rdram, from + 4 * i), b = load_f32(rdram, to + 4 * i);
        store_f32(rdram, dest + 4 * i, a + (b - a) * t);
    }
}

}  // namespace

// set_event_param_block(seven words)
ZEPHR_FUNC void func_801C7A74_6BAFE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t from = arg_u32(ctx, 0);
    for (uint32_t k = 0; k < 7; ++k) set_word(rdram, g::event_param_block + 4 * k, load_u32(rdram, from + 4 * k));
}

// spawn_three_part_model() -> 1 or 0
ZEPHR_FUNC void func_801C7B3C_6BB0AC(uint8_t* rdram, zephr_context* ctx) {
    if (missing(spawn_effect_task(rdram, ctx, g::three_part_descriptor))) return return_u32(ctx, 0);
    set_word(rdram, g::three_part_alive, 1);
    set_word(rdram, g::three_part_visible, 1);
    return_u32(ctx, 1);
}

// set_three_part_visible(value)
ZEPHR_FUNC void func_801C7B9C_6BB10C(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::three_part_visible, arg_u32(ctx, 0));
}

// start_transform_blend_timer()
ZEPHR_FUNC void func_801C7BE4_6BB154(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, state(s60::start_event_timer_address), blend_key_a, blend_key_b);
}

// step_transform_blend(start, end, from set, to set) -> 1 once the end time is reached
ZEPHR_FUNC void func_801C7C08_6BB178(uint8_t* rdram, zephr_context* ctx) {
    const float start = arg_f32(ctx, 0), end = arg_f32(ctx, 1);
    const uint32_t from = arg_u32(ctx, 2), to = arg_u32(ctx, 3);
    GuestFrame frame(ctx, 0x20);
    if (blend_reached(rdram, ctx, end)) {
        call_guest(rdram, ctx, state(s60::stop_event_timer_address), blend_key_a, blend_key_b);
        return return_u32(ctx, 1);
    }
    if (!blend_reached(rdram, ctx, start)) return return_u32(ctx, 0);
    call_guest(rdram, ctx, state(s60::event_timer_elapsed_us_address), blend_key_a, blend_key_b);
    const uint64_t us = result_u64(ctx);
    call_guest(rdram, ctx, __ull_to_d_zephr, DoubleWord{us});
    const double e = result_f64(ctx) / load_f64(rdram, g::transform_blend_unit_us);
    // The same fraction for the three parts; end = start gives IEEE's infinity or NaN.
    const float t = static_cast<float>(e - static_cast<double>(start)) / (end - start);
    for (uint32_t k = 0; k < 3; ++k)
        call_guest(rdram, ctx, state(s60::lerp_nine_floats_address), g::three_part_transforms + pt::size * k, from + pt::size * k,
                   to + pt::size * k, std::bit_cast<uint32_t>(t));
    return_u32(ctx, 0);
}

// lerp_nine_floats(dest, from, to, t bits) -> f0 = dest[8]; each pair is read before its write
ZEPHR_FUNC void func_801C8AB8_6BC028(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t dest = arg_u32(ctx, 0);
    lerp_nine(rdram, dest, arg_u32(ctx, 1), arg_u32(ctx, 2), arg_word_f32(rdram, ctx, 3));
    return_f32(ctx, load_f32(rdram, dest + 32));
}

// three_part_model_update(task, objects): the three objects posed from the transforms
ZEPHR_FUNC void func_801C95AC_6BCB1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t count = collect(rdram, ctx, task);
    const uint8_t visible = word(rdram, g::three_part_visible) != 0 ? 1 : 0;
    for (uint32_t k = 0; k < 3 && k < count; ++k) {
        const uint32_t object = load_u32(rdram, objects + 4 * k);
        if (missing(object)) continue;
        store_u8(rdram, object + gobj::visible, visible);
        const uint32_t r = record_of(rdram, object);
        if (missing(r)) continue;
        const uint32_t t = g::three_part_transforms + pt::size * k;
        for (uint32_t i = 0; i < 3; ++i) {
            store_u32(rdram, r + obj::position + 4 * i, load_u32(rdram, t + pt::position + 4 * i));
            store_u16(rdram, r + obj::angles + 2 * i, degrees_to_angle(load_f32(rdram, t + pt::angles + 4 * i)));
            store_u32(rdram, r + obj::scale + 4 * i, load_u32(rdram, t + pt::scale + 4 * i));
        }
    }
    if (word(rdram, g::three_part_alive) == 0) destroy(rdram, ctx, task);
}
