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

// ---- colours, the light object, the drift and the light display list ----

namespace {

constexpr uint32_t light_fade_key_a = 1;
constexpr uint32_t display_list_flag = 0x40000000;
constexpr uint32_t end_command = 0xDF000000;
constexpr uint32_t kind_record_word = 0x30;  // of an object: its kind record
constexpr uint32_t tint_bytes[] = {0x801BCB10, 0x801BCB11, 0x801BCB12, 0x801BCB13, 0x801BCB14,
                                   0x801BCB15, 0x801BCB19, 0x801BCB1A, 0x801BCB1B};

void store_colour(uint8_t* rdram, uint32_t at, uint32_t r, uint32_t g_, uint32_t b) {
    for (uint32_t copy = 0; copy < 8; copy += 4) {
        store_u8(rdram, at + copy, static_cast<uint8_t>(r));
        store_u8(rdram, at + copy + 1, static_cast<uint8_t>(g_));
        store_u8(rdram, at + copy + 2, static_cast<uint8_t>(b));
        store_u8(rdram, at + copy + 3, 0);
    }
}
void copy_count_command(uint8_t* rdram, uint32_t n) {
    const uint32_t to = word(rdram, g::light_count_command_word), from = g::light_count_commands + 8 * n;
    if (missing(to)) return;
    store_u32(rdram, to, load_u32(rdram, from));
    store_u32(rdram, to + 4, load_u32(rdram, from + 4));
}
float lerp(uint8_t* rdram, zephr_context* ctx, float a, float b, float t) {
    return call_guest_f32(rdram, ctx, s60_function(s60::lerp_float_address), a, b, std::bit_cast<uint32_t>(t));
}

}  // namespace

// set_event_ambient_color(r, g, b): the low bytes, in the colour and its copy
ZEPHR_FUNC void func_801CCE50_6C03C0(uint8_t* rdram, zephr_context* ctx) {
    store_colour(rdram, g::event_light_set + set::ambient, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2));
}

// set_event_light_color(i, r, g, b). As for the direction, an index past the
// set is refused.
ZEPHR_FUNC void func_801CCE88_6C03F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t i = arg_u32(ctx, 0);
    if (i >= set::light_room) return;
    store_colour(rdram, g::event_light_set + set::light(i), arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3));
}

// init_event_light_object(task, objects) -> 1: a new object drawing the light
// display list, one light, everything black
ZEPHR_FUNC void func_801CCF48_6C04B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t layer_task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_object, layer_task, g::light_object_descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, layer_task);
    set_word(rdram, g::event_light_count, 1);
    copy_count_command(rdram, 1);
    call_guest(rdram, ctx, s60_function(s60::set_event_ambient_color_address), 0, 0, 0);
    for (uint32_t i = 0; i < 5; ++i) {
        call_guest(rdram, ctx, s60_function(s60::set_event_light_color_address), i, 0, 0, 0);
        call_guest(rdram, ctx, s60_function(s60::set_event_light_direction_address), i, 0, 0, 0);
    }
    // The game attaches the list whether or not the object was made; without
    // an object (or its kind record) there is nothing to attach it to.
    const uint32_t object = missing(objects) ? 0 : load_u32(rdram, objects);
    const uint32_t kind = missing(object) ? 0 : load_u32(rdram, object + kind_record_word);
    if (missing(kind)) return return_s32(ctx, 1);
    store_u32(rdram, kind + 0x30, g::light_display_list | display_list_flag);
    store_u32(rdram, kind + 0x28, 0);
    return_s32(ctx, 1);
}

// clear_scene_tint_bytes(): the environment colour bytes of the game state
ZEPHR_FUNC void func_801CD044_6C05B4(uint8_t* rdram, zephr_context*) {
    for (uint32_t at : tint_bytes) store_u8(rdram, at, 0);
}

// start_event_timer_1(k): event timer (1, k)
ZEPHR_FUNC void func_801CD074_6C05E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t key = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::start_event_timer_address), light_fade_key_a, key);
}

// fade_event_lights(i, k, duration, start r, [stack] start g, b, end r, g, b,
// start x, y, z, end x, y, z) -> 1 when the duration has passed (the timer
// stopped, the last values kept), else 0
ZEPHR_FUNC void func_801CD098_6C0608(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t light = arg_u32(ctx, 0), key = arg_u32(ctx, 1);
    const uint32_t duration_bits = arg_u32(ctx, 2);
    float v[13];  // start r, g, b, end r, g, b, start x, y, z, end x, y, z
    for (int i = 0; i < 13; ++i) v[i] = arg_word_f32(rdram, ctx, 3 + i);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s60_function(s60::event_timer_reached_seconds_address), light_fade_key_a, key,
                   duration_bits) != 0) {
        call_guest(rdram, ctx, s60_function(s60::stop_event_timer_address), light_fade_key_a, key);
        return return_s32(ctx, 1);
    }
    call_guest(rdram, ctx, s60_function(s60::event_timer_elapsed_us_address), light_fade_key_a, key);
    const double seconds = static_cast<double>(result_u64(ctx)) / load_f64(rdram, g::light_fade_unit_us);
    const float t = static_cast<float>(seconds) / std::bit_cast<float>(duration_bits);
    uint32_t colour[3], direction[3];
    for (int c = 0; c < 3; ++c) colour[c] = truncate_to_u32(lerp(rdram, ctx, v[c], v[3 + c], t)) & 0xFF;
    for (int a = 0; a < 3; ++a) {
        const float d = lerp(rdram, ctx, v[6 + a], v[9 + a], t);
        direction[a] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(static_cast<int32_t>(d) & 0xFF)));
    }
    call_guest(rdram, ctx, s60_function(s60::set_event_light_color_address), light, colour[0], colour[1], colour[2]);
    call_guest(rdram, ctx, s60_function(s60::set_event_light_direction_address), light, direction[0], direction[1],
               direction[2]);
    return_s32(ctx, 0);
}

// step_light_direction_drift() -> 1: each enabled axis moves by its step
// (wrapping as a byte); a light with a moved axis takes all three
ZEPHR_FUNC void func_801CD804_6C0D74(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    for (uint32_t c = 0; c < ch::count; ++c) {
        const uint32_t at = channel(c);
        bool changed = false;
        for (int axis = 0; axis < 3; ++axis) {
            if (load_u32(rdram, at + ch::enabled + 4 * static_cast<uint32_t>(axis)) == 0) continue;
            const uint32_t component = at + component_offset[axis];
            store_u8(rdram, component,
                     static_cast<uint8_t>(load_u8(rdram, component) + load_u8(rdram, at + step_offset[axis] + 3)));
            changed = true;
        }
        if (!changed) continue;
        call_guest(rdram, ctx, s60_function(s60::set_event_light_direction_address), c,
                   static_cast<int32_t>(load_s8(rdram, at + ch::x)), static_cast<int32_t>(load_s8(rdram, at + ch::y)),
                   static_cast<int32_t>(load_s8(rdram, at + ch::z)));
    }
    return_s32(ctx, 1);
}

// build_light_display_list() -> 1: the number-of-lights command, the lights
// in use (at least one while the count is 0), the ambient after them, the end
ZEPHR_FUNC void func_801CD8D0_6C0E40(uint8_t* rdram, zephr_context* ctx) {
    const int32_t n = static_cast<int32_t>(word(rdram, g::event_light_count));
    // The count setter keeps it within 0..5; the table has six entries.
    const uint32_t entry = n < 0 ? 0 : n > set::max_light_count ? static_cast<uint32_t>(set::max_light_count)
                                                                : static_cast<uint32_t>(n);
    copy_count_command(rdram, entry);
    const uint32_t k = n < 0 ? 0 : n == 0 ? 1 : entry;
    const uint32_t at = word(rdram, g::light_commands_word);
    if (missing(at)) return return_s32(ctx, 1);  // the list's word is module data
    for (uint32_t i = 0; i < k; ++i) {
        store_u32(rdram, at + 8 * i, 0xDC080000 | ((48 + 24 * i) / 8) << 8 | 0x0A);
        store_u32(rdram, at + 8 * i + 4, g::event_light_set + set::light(i));
    }
    store_u32(rdram, at + 8 * k, 0xDC08000A | ((((24 * k + 48) / 8) << 8) & 0xFFFF));
    store_u32(rdram, at + 8 * k + 4, g::event_light_set + set::ambient);
    store_u32(rdram, at + 8 * (k + 1), end_command);
    store_u32(rdram, at + 8 * (k + 1) + 4, 0);
    return_s32(ctx, 1);
}

// lerp_float(a, b, t bits in a2) -> f0 = a + (b - a) t
ZEPHR_FUNC void func_801CDBD4_6C1144(uint8_t*, zephr_context* ctx) {
    const float a = arg_f32(ctx, 0), b = arg_f32(ctx, 1);
    const float t = std::bit_cast<float>(arg_u32(ctx, 2));
    return_f32(ctx, a + (b - a) * t);
}
