// Ring burst, drifting debris and alpha pulse: objects flying outward from a
// ring while they scale; debris tumbling and drifting away from the centre,
// placed anew once far off; one object whose opacity rises and falls over the
// life. And the two set-ups that make one object for updates of other families.
#include <cmath>

#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace work = fx::work;
namespace obj = fx::object_record;
namespace bd = fx::burst_debris;

// The *_update addresses are guest addresses: a setup hands one to s14_address and
// set_task_handler, and the routine whose func_ name carries the same address then runs as the
// task's handler.
constexpr uint32_t ring_burst_update = 0x801D2AA4;
constexpr uint32_t alpha_pulse_update = 0x801D3998;
constexpr uint32_t randomize_effect_placement = 0x801D3B78;
constexpr uint32_t drifting_debris_update = 0x801D3D5C;
constexpr uint32_t effect_update_animated_grandparent = 0x801CF758;
constexpr uint32_t growth_step_update = 0x801D12FC;
// Compared with a strict greater-than, so an object exactly 50.0 out still drifts on.
constexpr double drift_limit = 50.0;

float centre(const uint8_t* rdram, uint32_t task, uint32_t axis) { return load_f32(rdram, task + work::position_x + 4 * axis); }
// The draw becomes a double so that divisions such as / 10.0 keep their fraction.
double drawn(uint8_t* rdram, zephr_context* ctx, uint32_t n) { return static_cast<double>(rng(rdram, ctx, n)); }
void place_randomly(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t record) {
    call_s14(rdram, ctx, randomize_effect_placement, task, record);
}
void turn_masked(uint8_t* rdram, uint32_t address, int32_t by) {
    // The mask keeps the angle in 0..0x1FFF and also wraps negative turns: angle 16 turned by -48
    // gives -32, stored as 8160.
    store_u16(rdram, address, static_cast<uint16_t>((load_u16(rdram, address) + by) & 0x1FFF));
}

// One object, then `update`.
template <uint32_t Update>
void single_object_setup(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // The count is stored first so that it is in place when set_up_objects runs. If that call
    // answers false, the task keeps its old handler.
    store_u8(rdram, task + work::object_count, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    set_task_handler(rdram, ctx, task, s14_address(Update));
}

}  // namespace

// ring_burst_setup(task, objects)
ZEPHR_FUNC void func_801D2914_5843A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        // A missing record takes no random draws, so it also shifts which draws the later objects
        // receive.
        if (missing(q)) continue;
        // Radius of the starting ring: a draw of 10 gives 10 / 20 + 4 = 4.5. The angle below is
        // drawn from 8192 units, one full turn.
        const float r = static_cast<float>(drawn(rdram, ctx, 20) / 20.0 + 4.0);
        const int16_t a = static_cast<int16_t>(rng(rdram, ctx, 8192));
        add_to_field(rdram, q, obj::position_y, drawn(rdram, ctx, 180) / 10.0);
        // The ring offset is added to the position already in the record. The update later works
        // from the offset to the task's centre, so this offset decides the direction of flight.
        store_f32(rdram, q + obj::position_x, load_f32(rdram, q + obj::position_x) + r * cos_13bit(rdram, ctx, a));
        store_f32(rdram, q + obj::position_z, load_f32(rdram, q + obj::position_z) + r * sin_13bit(rdram, ctx, a));
    }
    set_task_handler(rdram, ctx, task, s14_address(ring_burst_update));
}

// ring_burst_update(task, objects)
ZEPHR_FUNC void func_801D2AA4_584534(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    update_colours_by_age(rdram, ctx, task, objects);
    // Both factors are read once, ahead of the loop, and shared by the whole ring.
    const double ko = section_f64(rdram, bd::burst_outward), kg = section_f64(rdram, bd::burst_scale);
    const float cx = centre(rdram, task, 0), cz = centre(rdram, task, 2);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        // The step is a share of the present offset, so objects speed up as they leave. With a
        // factor of 0.25 an offset of 4 becomes 5, then 6.25. An offset of 0 stays 0, and the
        // height is not changed.
        add_to_field(rdram, q, obj::position_x, static_cast<double>(load_f32(rdram, q + obj::position_x) - cx) * ko);
        add_to_field(rdram, q, obj::position_z, static_cast<double>(load_f32(rdram, q + obj::position_z) - cz) * ko);
        // scale_z serves as the base for the new scale; the other axes are not read.
        store_scales(rdram, q, static_cast<float>(static_cast<double>(load_f32(rdram, q + obj::scale_z)) * kg));
    }
    end_test(rdram, ctx, task, objects);
}

// randomize_effect_placement(task, record)
ZEPHR_FUNC void func_801D3B78_585608(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), q = arg_u32(ctx, 1);
    // Returning here lets drifting_debris_setup pass records without testing them first.
    if (missing(q)) return;
    // These are subtracted from the draw before the division, which moves the range: a draw of 75
    // with an offset of 50 gives +2.5.
    const double px = section_f64(rdram, bd::place_x_offset), pz = section_f64(rdram, bd::place_z_offset);
    // The position is built from the task's centre and not from the record's old one, so debris
    // that has drifted off comes back near the centre.
    store_f32(rdram, q + obj::position_y, static_cast<float>(static_cast<double>(centre(rdram, task, 1)) + drawn(rdram, ctx, 200) / 10.0));
    store_f32(rdram, q + obj::position_x, static_cast<float>(static_cast<double>(centre(rdram, task, 0)) + (drawn(rdram, ctx, 100) - px) / 10.0));
    store_f32(rdram, q + obj::position_z, static_cast<float>(static_cast<double>(centre(rdram, task, 2)) + (drawn(rdram, ctx, 100) - pz) / 10.0));
    for (uint32_t f : {obj::angle_x, obj::angle_y, obj::angle_z}) store_u16(rdram, q + f, static_cast<uint16_t>(rng(rdram, ctx, 8192)));
    // The size is a percentage of the task's own scale: a draw of 25 gives 75, and with scale_x
    // 2.0 the result is 1.5. Using the task's scale keeps repeated placements from compounding.
    const int32_t m = rng(rdram, ctx, 50) + 50;
    const float product = static_cast<float>(m) * load_f32(rdram, task + work::scale_x);
    store_scales(rdram, q, static_cast<float>(static_cast<double>(product) / 100.0));
}

// drifting_debris_setup(task, objects)
ZEPHR_FUNC void func_801D3CC8_585758(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) place_randomly(rdram, ctx, task, effect_record(rdram, objects, i));
    set_task_handler(rdram, ctx, task, s14_address(drifting_debris_update));
}

// drifting_debris_update(task, objects)
ZEPHR_FUNC void func_801D3D5C_5857EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    update_colours_by_age(rdram, ctx, task, objects);
    const double kd = section_f64(rdram, bd::drift_step);
    // Stands in for a distance of 0, so the division below is not 0 / 0.
    const float axis_distance = section_f32(rdram, bd::axis_distance);
    const float cx = centre(rdram, task, 0), cz = centre(rdram, task, 2);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        // The index and the divided counts are made signed because the differences below can be
        // negative.
        const int32_t index = static_cast<int32_t>(i);
        // Turn speed and direction depend on the index. With 12 objects, object 0 turns by -64,
        // -96 and -48 on the three axes, while object 4 stands still on x.
        turn_masked(rdram, q + obj::angle_x, (index - static_cast<int32_t>(object_count(rdram, task) / 3)) * 16);
        turn_masked(rdram, q + obj::angle_y, (index - static_cast<int32_t>(object_count(rdram, task) / 2)) * 16);
        turn_masked(rdram, q + obj::angle_z, (index - static_cast<int32_t>(object_count(rdram, task) / 4)) * 16);
        const float dx = load_f32(rdram, q + obj::position_x) - cx, dz = load_f32(rdram, q + obj::position_z) - cz;
        float d = sqrt_f32(rdram, ctx, dx * dx + dz * dz);
        if (d <= 0.0f) d = axis_distance;
        // Only the x/z distance counts. A new placement also replaces the angles just turned.
        if (static_cast<double>(d) > drift_limit) {
            place_randomly(rdram, ctx, task, q);
        } else {
            // dx / d and dz / d form a unit direction, so the step has the same length at any
            // distance: offsets 3 and 4 give 0.6 and 0.8 of kd.
            add_to_field(rdram, q, obj::position_x, static_cast<double>(dx / d) * kd);
            add_to_field(rdram, q, obj::position_z, static_cast<double>(dz / d) * kd);
        }
    }
    end_test(rdram, ctx, task, objects);
}

// alpha_pulse_setup(task, objects)
ZEPHR_FUNC void func_801D3950_5853E0(uint8_t* rdram, zephr_context* ctx) { single_object_setup<alpha_pulse_update>(rdram, ctx); }

// alpha_pulse_update(task, objects)
ZEPHR_FUNC void func_801D3998_585428(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // Runs before the loop so that the pulse has the last word on the alpha byte.
    update_colours_by_age(rdram, ctx, task, objects);
    const double age = effect_age(rdram, task);
    // Lifetime 0 gives 0/0 and then 2/0; the masked FPU's NaN and inf become 255.
    const double h = (age + age) / static_cast<double>(effect_lifetime(rdram, task));
    // A triangle over the life: with lifetime 40, age 10 gives 0.5, age 20 gives 1.0 and age 40
    // gives 0.0.
    const double f = 1.0 - std::fabs(h - 1.0);
    const double start = load_u8(rdram, task + work::colour1_start + 3);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        // The pulse scales the task's starting alpha, not the record's present one: start 200 at f
        // 0.5 stores 100.
        if (!missing(q)) store_u8(rdram, q + obj::colour1 + 3, static_cast<uint8_t>(zephr::trunc_to_u64(f * start) & 0xFF));
    }
    end_test(rdram, ctx, task, objects);
}

// single_animated_setup(task, objects)
ZEPHR_FUNC void func_801D2FD0_584A60(uint8_t* rdram, zephr_context* ctx) {
    single_object_setup<effect_update_animated_grandparent>(rdram, ctx);
}
// single_growth_setup(task, objects)
ZEPHR_FUNC void func_801D3018_584AA8(uint8_t* rdram, zephr_context* ctx) { single_object_setup<growth_step_update>(rdram, ctx); }
