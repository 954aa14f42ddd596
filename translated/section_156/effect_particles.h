// The particle bursts of the module's effect tasks: a row of a burst table
// fired through one of the field support overlay's coloured-effect spawners
// with the task as the parent (the spawner counts the task's +0x4E), the
// effect tasks' points, and the shared states that wait for the task's
// particles and destroy it.
#pragma once

#include "fight_sides.h"

namespace velquora::section156::effects {

struct Point {
    float x, y, z;
};
inline Point load_point(const uint8_t* rdram, uint32_t at) {
    return {load_f32(rdram, at), load_f32(rdram, at + 4), load_f32(rdram, at + 8)};
}
inline void store_point(uint8_t* rdram, uint32_t at, Point p) {
    store_f32(rdram, at, p.x);
    store_f32(rdram, at + 4, p.y);
    store_f32(rdram, at + 8, p.z);
}

// Work-area fields every effect task of the module keeps.
inline constexpr uint32_t effect_record = 0x68, effect_position = 0x6C;
inline constexpr uint32_t wait_for_child_effects = 0x8037118C, destroy_effect_task = 0x803711C8;

// One particle of spawn_colored_effect_uniform_scale: two colours, P, N, the
// scale word of the module's data, Q.
struct UniformParticle {
    uint8_t kind;
    Rgba c1, c2;
    uint8_t p;
    uint16_t n;
    uint32_t scale_word;
    uint8_t q;
};
// The row with the scale given as a value rather than a word of the module's data.
inline void fire_uniform_scaled(uint8_t* rdram, zephr_context* ctx, uint32_t spawner, uint32_t task, Point at,
                                const UniformParticle& row, float scale) {
    spawn_two_colour_effect(rdram, ctx, spawner, task, row.kind, at.x, at.y, at.z, row.c1, row.c2, row.p, row.n, scale, row.q);
}
inline void fire_uniform(uint8_t* rdram, zephr_context* ctx, uint32_t task, Point at, const UniformParticle& row) {
    fire_uniform_scaled(rdram, ctx, velquora::section_14::spawn_colored_effect_uniform_scale_address, task, at, row,
                        load_f32(rdram, module_data(row.scale_word)));
}

// One particle of spawn_colored_effect with the same scale on the three axes.
struct DirectParticle {
    uint8_t kind;
    Rgba colours[4];
    uint8_t p;
    uint16_t n;
    uint32_t scale_word;
    float w;
    uint8_t q;
};
inline void fire_direct(uint8_t* rdram, zephr_context* ctx, uint32_t task, Point at, const DirectParticle& row) {
    const float scale = load_f32(rdram, module_data(row.scale_word));
    spawn_effect_direct(rdram, ctx, task, row.kind, at.x, at.y, at.z, row.colours, row.p, row.n, scale, scale, scale,
                        row.w, row.q);
}

// The world position of a numbered part of the task's model, from the object array `objects`.
inline Point part_position(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t task, uint16_t part) {
    GuestFrame frame(ctx, 0x28);
    const auto out = static_cast<uint32_t>(frame.at(0x18));
    store_point(rdram, out, {0.0f, 0.0f, 0.0f});
    call_guest(rdram, ctx, velquora::section_11::get_part_world_position, out, objects, model_of(rdram, task), uint32_t{part});
    return load_point(rdram, out);
}

// A created child of `parent` from a task descriptor of the module's data; 0 when the pool is empty.
inline uint32_t create_effect_task(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t descriptor) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, module_data(descriptor)));
}

}  // namespace velquora::section156::effects
