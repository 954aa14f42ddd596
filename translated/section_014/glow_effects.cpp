// Light-tinting glow effects: one object that grows out of nothing while the
// scene's ambient light is tinted toward the effect's colour; the glow grows
// once over its life, the pulse grows, tells its parent, holds for twice its
// life and shrinks again. The default lights come back when either ends.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace work = fx::work;
namespace obj = fx::object_record;
namespace k = fx::constants;

constexpr uint32_t tinted_glow_update = 0x801CFD44;
constexpr uint32_t tinted_pulse_grow = 0x801CFFF4;
constexpr uint32_t tinted_pulse_hold = 0x801D0164;
constexpr uint32_t tinted_pulse_shrink = 0x801D01DC;
constexpr float setup_tint = 0.8f;

uint32_t tint(const uint8_t* rdram, uint32_t task, uint32_t k) { return load_u8(rdram, task + work::colour1_start + k); }

void ambient_toward(uint8_t* rdram, zephr_context* ctx, uint32_t task, float t) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14_function(set_ambient_toward_color), tint(rdram, task, 0), tint(rdram, task, 1),
               tint(rdram, task, 2), std::bit_cast<uint32_t>(t));
}
// The ambient toward the tint by the first object's colour-1 alpha times `factor`.
void ambient_by_alpha(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, double factor) {
    const uint32_t record = effect_record(rdram, objects, 0);
    const double alpha = missing(record) ? 0.0 : load_u8(rdram, record + obj::colour1 + 3);
    const uint32_t level = static_cast<uint32_t>(zephr::trunc_to_u64(factor * alpha) & 0xFF);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14_function(set_ambient_toward_color_u8), tint(rdram, task, 0), tint(rdram, task, 1),
               tint(rdram, task, 2), level);
}
void finish_with_lights(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    set_default_lights(rdram, ctx);
    finish_effect(rdram, ctx, task, objects);
}
void scale_objects(uint8_t* rdram, uint32_t task, uint32_t objects, float v) {
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) store_scales(rdram, effect_record(rdram, objects, i), v);
}
// (age + 1) / (lifetime + 1) with the two fields taken through f32.
double age_fraction(const uint8_t* rdram, uint32_t task) {
    const float a = static_cast<float>(effect_age(rdram, task));
    const float l = static_cast<float>(effect_lifetime(rdram, task));
    return (static_cast<double>(a) + 1.0) / (static_cast<double>(l) + 1.0);
}
float full_size(const uint8_t* rdram, uint32_t task) { return load_f32(rdram, task + work::scale_x); }

// One object a quarter turn about x, at `size_factor` times the size its
// set-up gave it, the scene 80 % toward the tint; then `update`.
void set_up_glow(uint8_t* rdram, zephr_context* ctx, uint32_t size_factor, uint32_t update) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    store_u8(rdram, task + work::object_count, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    const uint32_t record = effect_record(rdram, objects, 0);
    if (!missing(record)) {
        store_u16(rdram, record + obj::angle_x, 2048);
        store_scales(rdram, record,
                     static_cast<float>(section_f64(rdram, size_factor) * static_cast<double>(load_f32(rdram, record + obj::scale_z))));
    }
    ambient_toward(rdram, ctx, task, setup_tint);
    set_task_handler(rdram, ctx, task, s14_address(update));
}

// The grow and hold stages answer a stop request by restoring the lights and
// releasing their object; they then end through effect_self_destroy as the
// other stages do, so no handler runs again without its object.
void stop_stage(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    finish_with_lights(rdram, ctx, task, objects);
}

}  // namespace

// tinted_glow_setup(task, objects)
ZEPHR_FUNC void func_801CFCA0_581730(uint8_t* rdram, zephr_context* ctx) {
    set_up_glow(rdram, ctx, k::glow_size, tinted_glow_update);
}

// tinted_glow_update(task, objects): colours by age, the size up to full over
// the life, the tint following the colour-1 alpha.
ZEPHR_FUNC void func_801CFD44_5817D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    update_colours_by_age(rdram, ctx, task, objects);
    const double fraction = (static_cast<double>(effect_age(rdram, task)) + 1.0) / (static_cast<double>(effect_lifetime(rdram, task)) + 1.0);
    scale_objects(rdram, task, objects, static_cast<float>(fraction * static_cast<double>(full_size(rdram, task))));
    ambient_by_alpha(rdram, ctx, task, objects, section_f64(rdram, k::glow_ambient));
    if (effect_ends(rdram, task)) finish_with_lights(rdram, ctx, task, objects);
}

// tinted_pulse_setup(task, objects)
ZEPHR_FUNC void func_801CFF50_5819E0(uint8_t* rdram, zephr_context* ctx) {
    set_up_glow(rdram, ctx, k::pulse_size, tinted_pulse_grow);
}

// tinted_pulse_grow(task, objects): size and tint rise over the life (no colour
// step); at its end the parent counts one and the hold begins.
ZEPHR_FUNC void func_801CFFF4_581A84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const float t = static_cast<float>(age_fraction(rdram, task));
    scale_objects(rdram, task, objects, full_size(rdram, task) * t);
    ambient_toward(rdram, ctx, task, static_cast<float>(section_f64(rdram, k::pulse_tint) * static_cast<double>(t)));
    const uint32_t parent = parent_of(rdram, task);
    if (stop_requested(rdram, parent)) {
        count_finished(rdram, parent);
        return stop_stage(rdram, ctx, task, objects);
    }
    const uint32_t a = effect_age(rdram, task);
    store_u16(rdram, task + work::age, static_cast<uint16_t>(a + 1));
    if (effect_lifetime(rdram, task) < a) {
        store_u16(rdram, task + work::age, 0);
        count_finished(rdram, parent);
        set_task_handler(rdram, ctx, task, s14_address(tinted_pulse_hold));
    }
}

// tinted_pulse_hold(task, objects): size and tint kept for 2L + 2 frames.
ZEPHR_FUNC void func_801D0164_581BF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (stop_requested(rdram, parent_of(rdram, task))) return stop_stage(rdram, ctx, task, objects);
    const uint32_t a = effect_age(rdram, task);
    store_u16(rdram, task + work::age, static_cast<uint16_t>(a + 1));
    if (2 * effect_lifetime(rdram, task) < a) {
        store_u16(rdram, task + work::age, 0);
        set_task_handler(rdram, ctx, task, s14_address(tinted_pulse_shrink));
    }
}

// tinted_pulse_shrink(task, objects): from S * L / (L + 1) down to nothing while
// the colours run to their end and the tint follows the colour-1 alpha.
ZEPHR_FUNC void func_801D01DC_581C6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const float u = static_cast<float>(1.0 - age_fraction(rdram, task));
    update_colours_by_age(rdram, ctx, task, objects);
    scale_objects(rdram, task, objects, full_size(rdram, task) * u);
    ambient_by_alpha(rdram, ctx, task, objects, section_f64(rdram, k::pulse_ambient));
    if (effect_ends(rdram, task)) finish_with_lights(rdram, ctx, task, objects);
}
