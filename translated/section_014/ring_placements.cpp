// Set-ups that only arrange a standard effect's objects, then hand the effect
// to effect_update_standard: three vertical rings (in the camera's plane, in
// the effect's own plane, and a unit ring of animated objects) and two random
// scatters.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace work = fx::work;
namespace obj = fx::object_record;

constexpr uint32_t effect_update_standard = 0x801CE7A8;
constexpr uint32_t camera_yaw = 0x232;  // game_state s16

struct Plane {
    float cos_c, sin_c;
};
Plane plane(uint8_t* rdram, zephr_context* ctx, int32_t c) { return {cos_13bit(rdram, ctx, c), sin_13bit(rdram, ctx, c)}; }
int32_t yaw(const uint8_t* rdram) { return load_s16(rdram, game_state + camera_yaw); }

// The ring placement in single precision with radius R read from +0x88 each time.
void place_on_ring(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t record, int32_t theta, const Plane& p) {
    const float ct = cos_13bit(rdram, ctx, theta), st = sin_13bit(rdram, ctx, theta);
    if (missing(record)) return;
    auto radius = [&] { return load_f32(rdram, task + work::parameter); };
    store_f32(rdram, record + obj::position_x, load_f32(rdram, record + obj::position_x) + (radius() * ct) * p.cos_c);
    store_f32(rdram, record + obj::position_z, load_f32(rdram, record + obj::position_z) + (radius() * ct) * p.sin_c);
    store_f32(rdram, record + obj::position_y, load_f32(rdram, record + obj::position_y) + radius() * st);
}
// The evenly spaced angle of object i from `phase`.
int32_t slot(uint32_t i, uint32_t n, int32_t phase) {
    return static_cast<int16_t>(static_cast<int32_t>(i * 8192) / static_cast<int32_t>(n) + phase);
}
void install_standard(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    set_task_handler(rdram, ctx, task, s14_address(effect_update_standard));
}
double draw_over(uint8_t* rdram, zephr_context* ctx, uint32_t n, double by) {
    return static_cast<double>(rng(rdram, ctx, n)) / by;
}

}  // namespace

// camera_ring_setup(task, objects): radius R in the camera's plane, each object
// lagging its even slot by up to half the spacing.
ZEPHR_FUNC void func_801D080C_58229C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const Plane p = plane(rdram, ctx, (yaw(rdram) + 6144) & 0x1FFF);
    if (!set_up_objects(rdram, ctx, task)) return;
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t n = object_count(rdram, task);
        const uint16_t step = static_cast<uint16_t>(8192u / n);
        const int32_t lag = rng(rdram, ctx, step / 2u);
        place_on_ring(rdram, ctx, task, effect_record(rdram, objects, i), slot(i, n, lag), p);
    }
    install_standard(rdram, ctx, task);
}

// heading_ring_setup(task, objects): radius R in the plane of the angle +0x98, from one random phase.
ZEPHR_FUNC void func_801D1A88_583518(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const Plane p = plane(rdram, ctx, load_s16(rdram, task + work::handler_state));
    if (!set_up_objects(rdram, ctx, task)) return;
    const int16_t phase = static_cast<int16_t>(rng(rdram, ctx, 8192));
    for (uint32_t i = 0; i < object_count(rdram, task); ++i)
        place_on_ring(rdram, ctx, task, effect_record(rdram, objects, i), slot(i, object_count(rdram, task), phase), p);
    install_standard(rdram, ctx, task);
}

// camera_unit_ring_setup(task, objects): always animated objects, on a ring of
// radius 1 in the camera's other plane, their sort keys one lower.
ZEPHR_FUNC void func_801D1C44_5836D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const Plane p = plane(rdram, ctx, (10240 - yaw(rdram)) & 0x1FFF);
    {
        GuestFrame frame(ctx, 0x20);
        const uint32_t counter = static_cast<uint32_t>(frame.at(0x18));
        store_u8(rdram, counter, 0);
        if ((call_guest(rdram, ctx, s14_function(setup_effect_objects_animated), task, counter) & 0xFF) != 0)
            return set_task_handler(rdram, ctx, task, s14_address(effect_self_destroy));
    }
    const int16_t phase = static_cast<int16_t>(rng(rdram, ctx, 8192));
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t object = load_u32(rdram, objects + 4 * i);
        if (!missing(object)) store_u32(rdram, object + fx::object_sort_key, load_u32(rdram, object + fx::object_sort_key) - 1);
        const int32_t theta = slot(i, object_count(rdram, task), phase);
        const float ct = cos_13bit(rdram, ctx, theta), st = sin_13bit(rdram, ctx, theta);
        const uint32_t record = effect_record(rdram, objects, i);
        if (missing(record)) continue;
        add_to_field(rdram, record, obj::position_x, (1.0 * static_cast<double>(ct)) * static_cast<double>(p.cos_c));
        add_to_field(rdram, record, obj::position_z, (1.0 * static_cast<double>(ct)) * static_cast<double>(p.sin_c));
        add_to_field(rdram, record, obj::position_y, 1.0 * static_cast<double>(st));
    }
    install_standard(rdram, ctx, task);
}

// scatter_xz_setup(task, objects): x and z each moved by -10.0 .. +9.9.
ZEPHR_FUNC void func_801D1598_583028(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t record = effect_record(rdram, objects, i);
        for (uint32_t field : {obj::position_x, obj::position_z}) {
            const double d = (static_cast<double>(rng(rdram, ctx, 200)) - 100.0) / 10.0;
            if (!missing(record)) add_to_field(rdram, record, field, d);
        }
    }
    install_standard(rdram, ctx, task);
}

// camera_scatter_setup(task, objects): up to 0.95 along the camera's direction
// and on each axis, and 2 to 9 times the size.
ZEPHR_FUNC void func_801D16BC_58314C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const Plane p = plane(rdram, ctx, (10240 - yaw(rdram)) & 0x1FFF);
    if (!set_up_objects(rdram, ctx, task)) return;
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t record = effect_record(rdram, objects, i);
        const float k = static_cast<float>(draw_over(rdram, ctx, 20, 20.0));
        const double dx = draw_over(rdram, ctx, 20, 20.0) + static_cast<double>(p.cos_c * k);
        const double dz_draw = draw_over(rdram, ctx, 20, 20.0);
        const double dz = dz_draw + static_cast<double>(p.sin_c * k);
        const double dy = draw_over(rdram, ctx, 20, 20.0);
        const double size = static_cast<double>(rng(rdram, ctx, 8)) + 2.0;
        if (missing(record)) continue;
        add_to_field(rdram, record, obj::position_x, dx);
        add_to_field(rdram, record, obj::position_z, dz);
        add_to_field(rdram, record, obj::position_y, dy);
        store_scales(rdram, record, static_cast<float>(size * static_cast<double>(load_f32(rdram, record + obj::scale_z))));
    }
    install_standard(rdram, ctx, task);
}
