// The steps the coloured effects share: their routines' addresses, the kind
// record of an object of the array, the guest calls of the colour and set-up
// routines, the standard end test and the finishing of an effect.
#pragma once

#include <cstdint>

#include "field_calls.h"
#include "velquora/game_globals.h"
#include "velquora/section_014/coloured_effects.h"
#include "zephr/convert.h"

namespace velquora::section14::effect_steps {

using namespace velquora::section14::calls;
namespace fx = velquora::section14::effects;

// The section's effect routines at their link addresses.
inline constexpr uint32_t lerp_u8 = 0x801CD500;
inline constexpr uint32_t lerp_effect_color1 = 0x801CD5E0;
inline constexpr uint32_t lerp_effect_objects_color1 = 0x801CD668;
inline constexpr uint32_t lerp_effect_color2 = 0x801CD728;
inline constexpr uint32_t lerp_effect_objects_color2 = 0x801CD7B0;
inline constexpr uint32_t update_effect_colors_by_age = 0x801CD878;
inline constexpr uint32_t set_ambient_toward_color = 0x801CD924;
inline constexpr uint32_t set_ambient_toward_color_u8 = 0x801CD994;
inline constexpr uint32_t create_effect_objects = 0x801CDA0C;
inline constexpr uint32_t setup_effect_objects_model = 0x801CDCE4;
inline constexpr uint32_t setup_effect_objects_entry_address = 0x801CDE00;
inline constexpr uint32_t setup_effect_objects_animated = 0x801CDF5C;
inline constexpr uint32_t setup_effect_objects = 0x801CE0E8;
inline constexpr uint32_t find_effect_kind_entry = 0x801CE170;
inline constexpr uint32_t spawn_colored_effect = 0x801CE1C8;
inline constexpr uint32_t spawn_colored_effect_uniform_scale = 0x801CE330;
inline constexpr uint32_t destroy_effect_objects = 0x801CE5B0;
inline constexpr uint32_t random_position_near_task = 0x801CE618;
inline constexpr uint32_t effect_self_destroy = 0x801CE898;
inline constexpr uint32_t set_scene_ambient_color = 0x801CBC70;
inline constexpr uint32_t set_scene_light_color = 0x801CBCA0;
inline constexpr uint32_t set_scene_light_direction = 0x801CBCD0;
inline constexpr uint32_t set_default_scene_lights = 0x801CBD70;
inline constexpr uint32_t set_model_draw_pass = 0x801CBDBC;
inline constexpr uint32_t burst_task_end_handler = 0x801CD208;
inline constexpr uint32_t wait_child_effects_handler = 0x801CD1CC;

// The small kind record (object word +0x30) of object i of the array at `objects`.
inline uint32_t effect_record(const uint8_t* rdram, uint32_t objects, uint32_t i) {
    const uint32_t object = load_u32(rdram, objects + 4 * i);
    return missing(object) ? 0 : load_u32(rdram, object + velquora::kernel::game_object::small_record);
}
inline uint32_t object_count(const uint8_t* rdram, uint32_t task) {
    return load_u8(rdram, task + fx::work::object_count);
}

inline void call_effect_routine(uint8_t* rdram, zephr_context* ctx, uint32_t routine, uint32_t task, uint32_t second) {
    call_s14(rdram, ctx, routine, task, second);
}
inline void update_colours_by_age(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    call_effect_routine(rdram, ctx, update_effect_colors_by_age, task, objects);
}
inline void update_task_animation(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::update_task_animation, task);
}

// setup_effect_objects(task, &counter) with a zeroed counter byte in this
// caller's frame; true when every object was made.
inline bool set_up_objects(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x20);
    const uint32_t counter = static_cast<uint32_t>(frame.at(0x18));
    store_u8(rdram, counter, 0);
    return (call_guest(rdram, ctx, s14_function(setup_effect_objects), task, counter) & 0xFF) == 0;
}

// The standard end test: the age counts on; the effect ends when its life is
// over (and the gate is open) or when its parent asks its effects to stop.
inline uint32_t parent_of(const uint8_t* rdram, uint32_t task) {
    return missing(task) ? 0 : load_u32(rdram, task + velquora::kernel::game_task::parent);
}
inline bool stop_requested(const uint8_t* rdram, uint32_t task) {
    return !missing(task) && (load_u16(rdram, task + fx::work::finished) & fx::work::stop_request) != 0;
}
inline void count_finished(uint8_t* rdram, uint32_t task) {
    if (!missing(task))
        store_u16(rdram, task + fx::work::finished, static_cast<uint16_t>(load_u16(rdram, task + fx::work::finished) + 1));
}
// The end test with the stop request of `stopper` (the parent, or for some effects the grandparent).
inline bool effect_ends_by(uint8_t* rdram, uint32_t task, bool gate_open, uint32_t stopper) {
    const uint16_t age = load_u16(rdram, task + fx::work::age);
    store_u16(rdram, task + fx::work::age, static_cast<uint16_t>(age + 1));
    if (load_u16(rdram, task + fx::work::lifetime) < age && gate_open) return true;
    return stop_requested(rdram, stopper);
}
inline bool effect_ends(uint8_t* rdram, uint32_t task, bool gate_open = true) {
    return effect_ends_by(rdram, task, gate_open, parent_of(rdram, task));
}
// Its objects go; next frame the task counts itself finished and ends.
inline void finish_effect(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    call_effect_routine(rdram, ctx, destroy_effect_objects, task, objects);
    set_task_handler(rdram, ctx, task, s14_address(effect_self_destroy));
}
inline void end_test(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, bool gate_open = true) {
    if (effect_ends(rdram, task, gate_open)) finish_effect(rdram, ctx, task, objects);
}

inline int32_t rng(uint8_t* rdram, zephr_context* ctx, uint32_t n) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::rng_next, n);
}
inline void set_default_lights(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14_function(set_default_scene_lights));
}
// The three scales of a kind record.
inline void store_scales(uint8_t* rdram, uint32_t record, float v) {
    if (missing(record)) return;
    for (uint32_t field : {fx::object_record::scale_z, fx::object_record::scale_y, fx::object_record::scale_x})
        store_f32(rdram, record + field, v);
}
inline double section_f64(const uint8_t* rdram, uint32_t offset) {
    return load_f64(rdram, velquora::section14::field_data_address(offset));
}
inline float section_f32(const uint8_t* rdram, uint32_t offset) {
    return load_f32(rdram, velquora::section14::field_data_address(offset));
}
inline uint32_t effect_age(const uint8_t* rdram, uint32_t task) { return load_u16(rdram, task + fx::work::age); }
inline uint32_t effect_lifetime(const uint8_t* rdram, uint32_t task) { return load_u16(rdram, task + fx::work::lifetime); }

// Both colours of the task onto one record at factor t.
inline void lerp_both_colours(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t record, float t) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14_function(lerp_effect_color1), task, record, std::bit_cast<uint32_t>(t));
    call_guest(rdram, ctx, s14_function(lerp_effect_color2), task, record, std::bit_cast<uint32_t>(t));
}
// A kind-record coordinate moved by `v`, the sum in double, stored single.
inline void add_to_field(uint8_t* rdram, uint32_t record, uint32_t field, double v) {
    store_f32(rdram, record + field, static_cast<float>(static_cast<double>(load_f32(rdram, record + field)) + v));
}

// An s16 angle turned by `turn` (double), truncated, stored, then kept to 13 bits.
inline void turn_angle(uint8_t* rdram, uint32_t address, double turn) {
    const double turned = turn + static_cast<double>(load_angle(rdram, address));
    store_angle(rdram, address, zephr::trunc_to_s32(turned));
    store_u16(rdram, address, static_cast<uint16_t>(load_u16(rdram, address) & 0x1FFF));
}

// The colours of spawn_colored_effect, each {R, G, B, A}.
struct Rgba {
    uint32_t r, g, b, a;
};
// spawn_colored_effect with its 28 argument words `w` (a0..a3, then sp + 0x10..).
inline uint32_t spawn_with_words(uint8_t* rdram, zephr_context* ctx, const uint32_t (&w)[28]) {
    GuestFrame frame(ctx, 0x78);
    set_arguments(rdram, ctx, w[0], w[1], w[2], w[3]);
    for (uint32_t i = 4; i < 28; ++i) frame.set_stack_argument(rdram, 4 * i, w[i]);
    s14_function(spawn_colored_effect)(rdram, ctx);
    return result_u32(ctx);
}
// spawn_colored_effect(parent, kind, x, y, z, colours, count, lifetime, scale x, y, z, parameter, flags).
inline uint32_t spawn_effect(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t kind, const uint32_t position[3],
                             const Rgba (&colours)[4], uint32_t count, uint32_t lifetime, uint32_t scale,
                             uint32_t parameter, uint32_t flags) {
    uint32_t w[28] = {parent, kind, position[0], position[1], position[2]};
    for (uint32_t c = 0; c < 4; ++c) {
        w[5 + 4 * c] = colours[c].r;
        w[6 + 4 * c] = colours[c].g;
        w[7 + 4 * c] = colours[c].b;
        w[8 + 4 * c] = colours[c].a;
    }
    w[21] = count;
    w[22] = lifetime;
    w[23] = w[24] = w[25] = scale;
    w[26] = parameter;
    w[27] = flags;
    return spawn_with_words(rdram, ctx, w);
}

// spawn_colored_effect_uniform_scale(parent, kind, x, y, z, colour 1 start and end, count, lifetime, scale, flags).
inline uint32_t spawn_uniform(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t kind, const uint32_t position[3],
                              Rgba start, Rgba end, uint32_t count, uint32_t lifetime, uint32_t scale, uint32_t flags) {
    GuestFrame frame(ctx, 0x48);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s14_function(spawn_colored_effect_uniform_scale), parent, kind,
                                            position[0], position[1], position[2], start.r, start.g, start.b, start.a,
                                            end.r, end.g, end.b, end.a, count, lifetime, scale, flags));
}

}  // namespace velquora::section14::effect_steps
