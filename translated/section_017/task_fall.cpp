// Small routines of field-object tasks that keep a position and a velocity in
// their work area: put the task on the ground below it, mark it, start its
// fall, place its first object above it, and one frame of falling with
// gravity that lands on the first surface below (any kind but 22) and stops
// outside the ±1000 box.
#include "character_access.h"
#include "velquora/game_globals.h"
#include "velquora/section_017/field_records.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace ft = velquora::section17::falling_task;
using namespace velquora::section17::access;

bool nearest_hit(uint8_t* rdram, zephr_context* ctx, float x, float y0, float z, float y1) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::raycast_nearest_any_surface, x, y0, z, x, y1, z) != 0;
}

float hit_y(const uint8_t* rdram) { return load_f32(rdram, gs::address + gs::cast_hit_point + 4); }

bool outside_box(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s17::point_outside_1000_box, load_f32(rdram, task + ft::x), load_f32(rdram, task + ft::y),
                      load_f32(rdram, task + ft::z)) != 0;
}

void raise_flags(uint8_t* rdram, uint32_t task, uint16_t bits) {
    store_u16(rdram, task + ft::flags, static_cast<uint16_t>(load_u16(rdram, task + ft::flags) | bits));
}

}  // namespace

// snap_task_to_ground(task, objects): onto whatever surface lies within 1000 below
ZEPHR_FUNC void func_80201D60_5B2D60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;  // the game does not check
    const float x = load_f32(rdram, task + ft::x), y = load_f32(rdram, task + ft::y), z = load_f32(rdram, task + ft::z);
    if (nearest_hit(rdram, ctx, x, y, z, y - 1000.0f)) store_f32(rdram, task + ft::y, hit_y(rdram));
}

// set_task_flag_a8_bit0(task, objects)
ZEPHR_FUNC void func_80201DC0_5B2DC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!missing(task)) raise_flags(rdram, task, ft::flag_0001);
}

// start_task_fall(task, objects): the falling flag of step_task_fall
ZEPHR_FUNC void func_80201DD4_5B2DD4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!missing(task)) raise_flags(rdram, task, ft::falling);
}

// place_first_object_above_task(task, objects): the first object 1.5 above the task
ZEPHR_FUNC void func_80201DE8_5B2DE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;  // the game does not check
    const uint32_t object = load_u32(rdram, task + ft::first_object);
    if (missing(object)) return;
    const uint32_t record = load_u32(rdram, object + ft::object_record);
    if (missing(record)) return;
    store_f32(rdram, record + 0x04, load_f32(rdram, task + ft::x));
    store_f32(rdram, record + 0x08, static_cast<float>(static_cast<double>(load_f32(rdram, task + ft::y)) + 1.5));
    store_f32(rdram, record + 0x0C, load_f32(rdram, task + ft::z));
}

// empty_task_routine(task, objects)
ZEPHR_FUNC void func_80201E38_5B2E38(uint8_t*, zephr_context*) {}

// step_task_fall(task, objects): one frame of the fall
ZEPHR_FUNC void func_80201E44_5B2E44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;  // the game does not check
    if (outside_box(rdram, ctx, task)) {
        store_f32(rdram, task + ft::velocity_x, 0.0f);
        store_f32(rdram, task + ft::velocity_y, 0.0f);
        store_f32(rdram, task + ft::velocity_z, 0.0f);
        return;
    }
    if ((load_u16(rdram, task + ft::flags) & ft::falling) != 0) {
        const float y = load_f32(rdram, task + ft::y) + load_f32(rdram, task + ft::velocity_y);
        const float vy = static_cast<float>(static_cast<double>(load_f32(rdram, task + ft::velocity_y)) -
                                            data_f64(rdram, g::task_fall_gravity));
        store_f32(rdram, task + ft::y, y);
        store_f32(rdram, task + ft::velocity_y, vy);
        const float x = load_f32(rdram, task + ft::x), z = load_f32(rdram, task + ft::z);
        const float below = static_cast<float>(static_cast<double>(y) - data_f64(rdram, g::task_fall_probe_depth));
        if (nearest_hit(rdram, ctx, x, y - 2.0f * vy, z, below) &&
            load_u8(rdram, gs::address + gs::cast_surface_type) != ft::never_landed_on) {
            store_f32(rdram, task + ft::y, hit_y(rdram));
            store_f32(rdram, task + ft::velocity_y, 0.0f);
        }
    }
    if (outside_box(rdram, ctx, task)) {
        store_u16(rdram, task + ft::flags, static_cast<uint16_t>(load_u16(rdram, task + ft::flags) & ~ft::falling));
        store_f32(rdram, task + ft::velocity_y, 0.0f);
    }
}
