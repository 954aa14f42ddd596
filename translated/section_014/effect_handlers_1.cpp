// Coloured effect handlers, first set: the single standard effect (and the
// plain update handler other set-ups install), the fan, the ambient tint and
// the two scatter effects. Each set-up makes the objects and installs its
// update handler; each update steps colours and shapes, then runs the end test.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

using velquora::section14::field_data_address;
namespace work = fx::work;
namespace obj = fx::object_record;

constexpr uint32_t effect_update_standard = 0x801CE7A8;
constexpr uint32_t effect_update_fan = 0x801CE9DC;
constexpr uint32_t effect_update_ambient_tint = 0x801CEB64;
constexpr uint32_t effect_update_scatter_a = 0x801CECA4;
constexpr uint32_t effect_update_scatter_b = 0x801CEF84;

// The common set-up: the object count (when the effect fixes one), the
// objects, then `extra` on them and the update handler.
template <typename Extra>
void set_up(uint8_t* rdram, zephr_context* ctx, int fixed_count, uint32_t update, Extra extra) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (fixed_count >= 0) store_u8(rdram, task + work::object_count, static_cast<uint8_t>(fixed_count));
    if (!set_up_objects(rdram, ctx, task)) return;
    extra(task, objects);
    set_task_handler(rdram, ctx, task, s14_address(update));
}

void place_near(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t record) {
    call_s14(rdram, ctx, random_position_near_task, task, record);
}

// The scatter update: per object a cycle of `period` frames by (age + i);
// early in the cycle it is placed anew; it rises, spins by `spin`, takes the
// colours of its phase and shrinks with it.
void scatter(uint8_t* rdram, zephr_context* ctx, uint32_t period, uint32_t threshold_offset, double spin) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const double threshold = load_f64(rdram, field_data_address(threshold_offset));
    const uint32_t age = load_u16(rdram, task + work::age);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t record = effect_record(rdram, objects, i);
        const uint32_t r = (age + i) % period;
        const float p = static_cast<float>(static_cast<double>(r) / static_cast<double>(period));
        if (static_cast<double>(p) < threshold) place_near(rdram, ctx, task, record);
        if (missing(record)) continue;
        store_f32(rdram, record + obj::position_y, static_cast<float>(static_cast<double>(load_f32(rdram, record + obj::position_y)) + 0.5));
        const int32_t half = static_cast<int32_t>(object_count(rdram, task) / 2);
        turn_angle(rdram, record + obj::angle_z, (static_cast<double>(static_cast<int32_t>(i) - half) - 0.5) * spin);
        lerp_both_colours(rdram, ctx, task, record, p);
        const float s = static_cast<float>((1.0 - static_cast<double>(p)) * static_cast<double>(load_f32(rdram, task + work::scale_x)));
        store_scales(rdram, record, s);
    }
    end_test(rdram, ctx, task, objects);
}

}  // namespace

// effect_setup_single(task, objects): one object, then the standard update.
ZEPHR_FUNC void func_801CE760_5801F0(uint8_t* rdram, zephr_context* ctx) {
    set_up(rdram, ctx, 1, effect_update_standard, [](uint32_t, uint32_t) {});
}

// effect_update_standard(task, objects): colours by age; animated groups (5
// and 13..21) step their animation and end only once it is at its end (or the
// task's bit 0x20 lets them end with their life).
ZEPHR_FUNC void func_801CE7A8_580238(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint8_t g = load_u8(rdram, task + work::kind_group);
    bool gate = true;
    if (g == fx::group::last_model || g >= fx::group::first_animated) {
        const uint32_t record = effect_record(rdram, objects, 0);
        const uint16_t status = missing(record) ? 0 : load_u16(rdram, record + obj::animation_status);
        update_task_animation(rdram, ctx, task);
        gate = (status & 1) != 0 || (load_u32(rdram, task + work::end_flags) & work::end_with_life) != 0;
    }
    update_colours_by_age(rdram, ctx, task, objects);
    end_test(rdram, ctx, task, objects, gate);
}

// effect_setup_fan(task, objects): object i's three angles at i / count of a turn.
ZEPHR_FUNC void func_801CE8C8_580358(uint8_t* rdram, zephr_context* ctx) {
    set_up(rdram, ctx, -1, effect_update_fan, [&](uint32_t task, uint32_t objects) {
        for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
            const uint32_t record = effect_record(rdram, objects, i);
            const int32_t angle = static_cast<int32_t>(i * 8192) / static_cast<int32_t>(object_count(rdram, task));
            if (missing(record)) continue;
            for (uint32_t field : {obj::angle_x, obj::angle_y, obj::angle_z}) store_angle(rdram, record + field, angle);
        }
    });
}

// effect_update_fan(task, objects): colours by age; angle x of object i turns
// by ((i - count / 2) - K) * 16 a frame.
ZEPHR_FUNC void func_801CE9DC_58046C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    update_colours_by_age(rdram, ctx, task, objects);
    const double k = load_f64(rdram, field_data_address(fx::data::fan_angle_offset));
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t record = effect_record(rdram, objects, i);
        if (missing(record)) continue;
        const int32_t half = static_cast<int32_t>(object_count(rdram, task) / 2);
        turn_angle(rdram, record + obj::angle_x, (static_cast<double>(static_cast<int32_t>(i) - half) - k) * 16.0);
    }
    end_test(rdram, ctx, task, objects);
}

// effect_setup_ambient_tint(task, objects): one object, turned to the yaw of
// the grandparent's first object.
ZEPHR_FUNC void func_801CEAF8_580588(uint8_t* rdram, zephr_context* ctx) {
    set_up(rdram, ctx, 1, effect_update_ambient_tint, [&](uint32_t task, uint32_t objects) {
        const uint32_t parent = load_u32(rdram, task + velquora::kernel::game_task::parent);
        const uint32_t grandparent = missing(parent) ? 0 : load_u32(rdram, parent + velquora::kernel::game_task::parent);
        const uint32_t source = task_record(rdram, grandparent);
        const uint32_t record = effect_record(rdram, objects, 0);
        if (!missing(source) && !missing(record)) store_u16(rdram, record + obj::angle_y, load_u16(rdram, source + obj::angle_y));
    });
}

// effect_update_ambient_tint(task, objects): the scene ambient follows the
// object's colour 1 (its alpha the level); the default lights come back when
// the effect ends.
ZEPHR_FUNC void func_801CEB64_5805F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t record = effect_record(rdram, objects, 0);
    update_task_animation(rdram, ctx, task);
    update_colours_by_age(rdram, ctx, task, objects);
    if (!missing(record)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s14_function(set_ambient_toward_color_u8), load_u8(rdram, record + obj::colour1),
                   load_u8(rdram, record + obj::colour1 + 1), load_u8(rdram, record + obj::colour1 + 2),
                   load_u8(rdram, record + obj::colour1 + 3));
    }
    if (!effect_ends(rdram, task)) return;
    set_default_lights(rdram, ctx);
    finish_effect(rdram, ctx, task, objects);
}

// effect_setup_scatter_a(task, objects): every object at a random point near the origin.
ZEPHR_FUNC void func_801CEC10_5806A0(uint8_t* rdram, zephr_context* ctx) {
    set_up(rdram, ctx, -1, effect_update_scatter_a, [&](uint32_t task, uint32_t objects) {
        for (uint32_t i = 0; i < object_count(rdram, task); ++i) place_near(rdram, ctx, task, effect_record(rdram, objects, i));
    });
}
// effect_update_scatter_a(task, objects): a 20-frame cycle, spin 4096.
ZEPHR_FUNC void func_801CECA4_580734(uint8_t* rdram, zephr_context* ctx) {
    scatter(rdram, ctx, 20, fx::data::scatter_threshold_a, 4096.0);
}
// effect_setup_scatter_b(task, objects): as scatter A.
ZEPHR_FUNC void func_801CEEF0_580980(uint8_t* rdram, zephr_context* ctx) {
    set_up(rdram, ctx, -1, effect_update_scatter_b, [&](uint32_t task, uint32_t objects) {
        for (uint32_t i = 0; i < object_count(rdram, task); ++i) place_near(rdram, ctx, task, effect_record(rdram, objects, i));
    });
}
// effect_update_scatter_b(task, objects): a 10-frame cycle, spin 256.
ZEPHR_FUNC void func_801CEF84_580A14(uint8_t* rdram, zephr_context* ctx) {
    scatter(rdram, ctx, 10, fx::data::scatter_threshold_b, 256.0);
}
