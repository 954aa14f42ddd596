// Particle-like coloured effects: the sparkle (points that pulse through a
// 20-frame cycle above the origin, sinking and flipping a quarter turn a
// frame), the radial burst (points flying straight outward, spinning at one of
// eight rates) and the directed burst (points thrown along the parent's
// direction, then moved relative to the parent's point every frame).
#include <cmath>

#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace work = fx::work;
namespace obj = fx::object_record;
namespace k = fx::constants;
namespace dp = fx::directed_parent;

constexpr uint32_t sparkle_effect_update = 0x801D0594;
constexpr uint32_t radial_burst_update = 0x801D1080;
constexpr uint32_t directed_burst_update = 0x801D0C1C;
constexpr uint32_t random_position_above_task = 0x801CE6F8;
constexpr uint32_t axes[3] = {obj::position_x, obj::position_y, obj::position_z};

// The sparkle's triangle: 1.0 at phase 0, 0.0 at 10, 0.9 at 19.
float triangle(uint32_t phase) {
    return static_cast<float>(std::fabs(static_cast<double>(static_cast<float>(phase)) - 10.0) / 10.0);
}
void place_above(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t record) {
    call_s14(rdram, ctx, random_position_above_task, task, record);
}
float coordinate(const uint8_t* rdram, uint32_t record, uint32_t axis) { return load_f32(rdram, record + axis); }

// Each coordinate's offset from `centre` grows by `step` / (age + 1) of itself.
void move_from(uint8_t* rdram, uint32_t record, const float (&centre)[3], double step, uint32_t age) {
    for (uint32_t k3 = 0; k3 < 3; ++k3) {
        const float v = coordinate(rdram, record, axes[k3]);
        const float offset = v - centre[k3];
        store_f32(rdram, record + axes[k3],
                  static_cast<float>(static_cast<double>(offset) / (static_cast<double>(age) + 1.0) * step + static_cast<double>(v)));
    }
}

// The directed burst's set-up with its constants: the parent's direction made
// a unit vector (or divided by `divisor` when it has no length), each object
// thrown along it by its own factor with a spread on every axis.
void set_up_directed(uint8_t* rdram, zephr_context* ctx, uint32_t divisor, uint32_t speed, uint32_t spread) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    const uint32_t parent = parent_of(rdram, task);
    float d[3] = {};
    if (!missing(parent))
        for (uint32_t i = 0; i < 3; ++i)
            d[i] = load_f32(rdram, parent + (i == 0 ? dp::direction_x : i == 1 ? dp::direction_y : dp::direction_z));
    const float m = sqrt_f32(rdram, ctx, (d[1] * d[1] + d[0] * d[0]) + d[2] * d[2]);
    const float by = 0.0 < static_cast<double>(m) ? m : section_f32(rdram, divisor);
    const float u[3] = {d[0] / by, d[1] / by, d[2] / by};
    const double k1 = section_f64(rdram, speed), k2 = section_f64(rdram, spread);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t record = effect_record(rdram, objects, i);
        const float s = static_cast<float>(static_cast<double>(rng(rdram, ctx, 100)) / 100.0 + k1);
        for (uint32_t k3 = 0; k3 < 3; ++k3) {
            const double r = static_cast<double>(rng(rdram, ctx, 200) - 100);
            if (missing(record)) continue;
            store_f32(rdram, record + axes[k3],
                      static_cast<float>((r / k2 + static_cast<double>(u[k3])) * static_cast<double>(s) +
                                         static_cast<double>(coordinate(rdram, record, axes[k3]))));
        }
    }
    set_task_handler(rdram, ctx, task, s14_address(directed_burst_update));
}

}  // namespace

// sparkle_effect_setup(task, objects): object i shown at phase i mod 20 at a random point above the origin.
ZEPHR_FUNC void func_801D03F4_581E84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t record = effect_record(rdram, objects, i);
        const float t = triangle(i % 20);
        place_above(rdram, ctx, task, record);
        if (missing(record)) continue;
        lerp_both_colours(rdram, ctx, task, record, t);
        store_scales(rdram, record,
                     static_cast<float>((1.0 - static_cast<double>(t)) * static_cast<double>(load_f32(rdram, record + obj::scale_z))));
    }
    set_task_handler(rdram, ctx, task, s14_address(sparkle_effect_update));
}

// sparkle_effect_update(task, objects)
ZEPHR_FUNC void func_801D0594_582024(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t a = effect_age(rdram, task);
    const double size = load_f32(rdram, task + work::scale_x);
    const float sink = section_f32(rdram, k::sparkle_sink);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t record = effect_record(rdram, objects, i);
        const uint16_t p = static_cast<uint16_t>((a + i) % 20);
        const float t = triangle(p);
        if (p == 0) place_above(rdram, ctx, task, record);
        if (missing(record)) continue;
        store_f32(rdram, record + obj::position_y, coordinate(rdram, record, obj::position_y) - sink);
        const int32_t half = static_cast<int32_t>(object_count(rdram, task) / 2);
        turn_angle(rdram, record + obj::angle_z, (static_cast<double>(static_cast<int32_t>(i) - half) - 0.5) * 4096.0);
        lerp_both_colours(rdram, ctx, task, record, t);
        store_scales(rdram, record, static_cast<float>((1.0 - static_cast<double>(t)) * size));
    }
    end_test(rdram, ctx, task, objects);
}

// radial_burst_setup(task, objects): each object scattered by up to 100 / Kr on every axis.
ZEPHR_FUNC void func_801D0F54_5829E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    const double kr = section_f64(rdram, k::radial_scatter);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t record = effect_record(rdram, objects, i);
        for (uint32_t axis : axes) {
            const double r = static_cast<double>(rng(rdram, ctx, 200) - 100);
            if (!missing(record)) add_to_field(rdram, record, axis, r / kr);
        }
    }
    set_task_handler(rdram, ctx, task, s14_address(radial_burst_update));
}

// radial_burst_update(task, objects): the offsets from the origin grow by 1 / (age + 1)
// of themselves; object i spins at ((i & 7) - 3.5) * 16 a frame.
ZEPHR_FUNC void func_801D1080_582B10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const float centre[3] = {load_f32(rdram, task + work::position_x), load_f32(rdram, task + work::position_x + 4),
                             load_f32(rdram, task + work::position_x + 8)};
    update_colours_by_age(rdram, ctx, task, objects);
    const uint32_t a = effect_age(rdram, task);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t record = effect_record(rdram, objects, i);
        if (missing(record)) continue;
        move_from(rdram, record, centre, 1.0, a);
        const float rate = static_cast<float>(static_cast<double>(i & 7) - 3.5) * 16.0f;
        const int32_t turned = load_angle(rdram, record + obj::angle_z) + zephr::trunc_to_s32(rate);
        store_angle(rdram, record + obj::angle_z, turned);
        store_u16(rdram, record + obj::angle_z, static_cast<uint16_t>(load_u16(rdram, record + obj::angle_z) & 0x1FFF));
    }
    end_test(rdram, ctx, task, objects);
}

// directed_burst_setup_a(task, objects)
ZEPHR_FUNC void func_801D09F8_582488(uint8_t* rdram, zephr_context* ctx) {
    set_up_directed(rdram, ctx, k::directed_a_divisor, k::directed_a_speed, k::directed_a_spread);
}
// directed_burst_setup_b(task, objects)
ZEPHR_FUNC void func_801D1E64_5838F4(uint8_t* rdram, zephr_context* ctx) {
    set_up_directed(rdram, ctx, k::directed_b_divisor, k::directed_b_speed, k::directed_b_spread);
}

// directed_burst_update(task, objects): each offset from the parent's point grows
// by Kd / (age + 1) of itself.
ZEPHR_FUNC void func_801D0C1C_5826AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t parent = parent_of(rdram, task);
    float point[3] = {};
    if (!missing(parent))
        for (uint32_t i = 0; i < 3; ++i) point[i] = load_f32(rdram, parent + dp::point_x + 4 * i);
    update_colours_by_age(rdram, ctx, task, objects);
    const double kd = section_f64(rdram, k::directed_step);
    const uint32_t a = effect_age(rdram, task);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t record = effect_record(rdram, objects, i);
        if (!missing(record)) move_from(rdram, record, point, kd, a);
    }
    end_test(rdram, ctx, task, objects);
}
