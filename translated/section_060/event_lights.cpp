// The event's light set (ambient colour and up to five directional lights)
// with its count and direction setters and the timed ambient fade, and the
// light direction channels that turn the first five lights frame by frame.
#include "event_calls.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace set = velquora::section60::event_light_set;
namespace ch = velquora::section60::effect_channel;

constexpr uint32_t fade_key_a = 1, fade_key_b = 22232;

// A direction component as the light takes it: never 0, never -128.
int8_t light_component(uint32_t value) {
    const int8_t c = static_cast<int8_t>(value & 0xFF);
    if (c == -128) return 127;
    return c == 0 ? 1 : c;
}

// A float to unsigned as the game converts a colour channel: truncation, with
// a negative or out-of-range value giving all ones.
uint32_t truncate_to_u32(float value) {
    if (!(value > -1.0f && value < 4294967296.0f)) return 0xFFFFFFFF;
    return static_cast<uint32_t>(value);
}

uint32_t channel(uint32_t c) { return g::effect_channels + ch::size * c; }
constexpr uint32_t component_offset[3] = {ch::x, ch::y, ch::z};
constexpr uint32_t step_offset[3] = {ch::x_step, ch::y_step, ch::z_step};

}  // namespace

// set_event_light_count(n) -> 1 for 0..5; above 5 the count is 4, below 0 it is 0 (v0 0)
ZEPHR_FUNC void func_801CCE0C_6C037C(uint8_t* rdram, zephr_context* ctx) {
    const int32_t n = arg_s32(ctx, 0);
    if (n >= 0 && n <= set::max_light_count) {
        set_word(rdram, g::event_light_count, static_cast<uint32_t>(n));
        return return_s32(ctx, 1);
    }
    set_word(rdram, g::event_light_count, n > set::max_light_count ? 4u : 0u);
    return_s32(ctx, 0);
}

// set_event_light_direction(i, x, y, z). The set holds lights 0..6; another
// index is refused rather than written past it.
ZEPHR_FUNC void func_801CCEC8_6C0438(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t i = arg_u32(ctx, 0);
    if (i >= set::light_room) return;
    const uint32_t at = g::event_light_set + set::light(i) + set::light_direction;
    for (int axis = 0; axis < 3; ++axis)
        store_s8(rdram, at + static_cast<uint32_t>(axis), light_component(arg_u32(ctx, 1 + axis)));
    store_u8(rdram, at + 3, 0);
}

// event_condition_true() -> 1
ZEPHR_FUNC void func_801CD03C_6C05AC(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// start_ambient_fade_timer()
ZEPHR_FUNC void func_801CD354_6C08C4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::start_event_timer_address), fade_key_a, fade_key_b);
}

// fade_event_ambient(duration, start r, g, b, end r, g, b) -> 1 when the
// duration has passed (the timer stopped, the last colour kept), else 0
ZEPHR_FUNC void func_801CD378_6C08E8(uint8_t* rdram, zephr_context* ctx) {
    const float duration = arg_f32(ctx, 0);
    const float start[3] = {arg_f32(ctx, 1), arg_word_f32(rdram, ctx, 2), arg_word_f32(rdram, ctx, 3)};
    const float end[3] = {arg_word_f32(rdram, ctx, 4), arg_word_f32(rdram, ctx, 5), arg_word_f32(rdram, ctx, 6)};
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s60_function(s60::event_timer_reached_seconds_address), fade_key_a, fade_key_b,
                   std::bit_cast<uint32_t>(duration)) != 0) {
        call_guest(rdram, ctx, s60_function(s60::stop_event_timer_address), fade_key_a, fade_key_b);
        return return_s32(ctx, 1);
    }
    call_guest(rdram, ctx, s60_function(s60::event_timer_elapsed_us_address), fade_key_a, fade_key_b);
    const double seconds = static_cast<double>(result_u64(ctx)) / load_f64(rdram, g::ambient_fade_unit_us);
    const float t = static_cast<float>(seconds) / duration;
    uint32_t colour[3];
    for (int c = 0; c < 3; ++c)
        colour[c] = truncate_to_u32(call_guest_f32(rdram, ctx, s60_function(s60::lerp_float_address), start[c], end[c],
                                                   std::bit_cast<uint32_t>(t))) & 0xFF;
    call_guest(rdram, ctx, s60_function(s60::set_event_ambient_color_address), colour[0], colour[1], colour[2]);
    return_s32(ctx, 0);
}

// set_effect_channel(c, on, axis flags, step) -> 1. Only the lowest axis flag
// counts. Channels exist for lights 0..4: another index is refused (v0 0).
ZEPHR_FUNC void func_801CD5C8_6C0B38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t c = arg_u32(ctx, 0), on = arg_u32(ctx, 1), flags = arg_u32(ctx, 2);
    if (c >= ch::count) return return_s32(ctx, 0);
    const int axis = (flags & 1) != 0 ? 0 : (flags & 2) != 0 ? 1 : (flags & 4) != 0 ? 2 : -1;
    if (axis < 0) return return_s32(ctx, 1);
    const uint32_t at = channel(c);
    const uint32_t enabled = at + ch::enabled + 4 * static_cast<uint32_t>(axis);
    if (on == 0) {
        store_u32(rdram, enabled, 0);
        return return_s32(ctx, 1);
    }
    store_u32(rdram, enabled, 1);
    store_u32(rdram, at + step_offset[axis], arg_u32(ctx, 3));
    store_u8(rdram, at + component_offset[axis],
             load_u8(rdram, g::event_light_set + set::light(c) + set::light_direction + static_cast<uint32_t>(axis)));
    return_s32(ctx, 1);
}

// clear_effect_channels() -> 1
ZEPHR_FUNC void func_801CD71C_6C0C8C(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t c = 0; c < ch::count; ++c) {
        for (int axis = 0; axis < 3; ++axis) {
            store_u32(rdram, channel(c) + ch::enabled + 4 * static_cast<uint32_t>(axis), 0);
            store_u32(rdram, channel(c) + step_offset[axis], 0);
            store_u8(rdram, channel(c) + component_offset[axis], 0);
        }
    }
    return_s32(ctx, 1);
}
