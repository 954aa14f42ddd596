// The homing orb: one object that flies at constant speed to a point the
// parent holds (or to a part of a tracked actor, followed every frame),
// pulses its colours, leaves a puff of its own colour on every other frame,
// and raises the parent's arrival flag when it gets there. It goes when it
// has arrived and its last puff has finished, or at once on a stop request.
#include <cstdlib>

#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace work = fx::work;
namespace obj = fx::object_record;
namespace hm = fx::homing;
namespace gobj = velquora::kernel::game_object;

constexpr uint32_t homing_orb_update = 0x801D2C28;
constexpr uint32_t homing_orb_wait_trail = 0x801D2F78;
constexpr float speed = 5.0f;
constexpr uint32_t pulse_period = 9;
constexpr uint32_t tracked_part = 26;
constexpr uint32_t trail_kind = 28, trail_lifetime = 24, trail_alpha = 128, trail_flags = 5;

void raise_arrival(uint8_t* rdram, uint32_t parent) {
    if (!missing(parent)) store_u8(rdram, parent + hm::parent::arrived, 1);
}
// The target follows part 26 of the tracked task; the array then holds this task's objects again.
void follow_tracked_part(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t parent) {
    const uint32_t tracked = load_u32(rdram, parent + hm::parent::tracked);
    if (missing(tracked)) return;
    GuestFrame frame(ctx, 0x28);
    const uint32_t point = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s6::collect_task_objects, tracked);
    call_guest(rdram, ctx, s11::get_part_world_position, point, velquora::globals::task_object_array,
               model_record(rdram, tracked), tracked_part);
    for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, task + hm::target_x + 4 * k, load_u32(rdram, point + 4 * k));
    call_guest(rdram, ctx, s6::collect_task_objects, task);
}
// One step of an object toward the target; true when it arrived.
bool fly(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t object, uint32_t q) {
    float p[3], d3[3];
    for (uint32_t k = 0; k < 3; ++k) {
        p[k] = load_f32(rdram, q + obj::position_x + 4 * k);
        d3[k] = load_f32(rdram, task + hm::target_x + 4 * k) - p[k];
    }
    const float d = sqrt_f32(rdram, ctx, d3[0] * d3[0] + d3[1] * d3[1] + d3[2] * d3[2]);
    if (d < speed) {
        store_u8(rdram, object + gobj::visible, 0);
        for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, q + obj::position_x + 4 * k, load_u32(rdram, task + hm::target_x + 4 * k));
        return true;
    }
    for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, q + obj::position_x + 4 * k, p[k] + speed * d3[k] / d);
    return false;
}
void trail_puff(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t q) {
    const uint32_t position[3] = {load_u32(rdram, q + obj::position_x), load_u32(rdram, q + obj::position_y),
                                  load_u32(rdram, q + obj::position_z)};
    const uint32_t r = load_u8(rdram, task + work::colour1_start), g = load_u8(rdram, task + work::colour1_start + 1),
                   b = load_u8(rdram, task + work::colour1_start + 2);
    spawn_uniform(rdram, ctx, task, trail_kind, position, {r, g, b, trail_alpha}, {r, g, b, 0}, 1, trail_lifetime,
                  std::bit_cast<uint32_t>(section_f32(rdram, hm::trail_scale)), trail_flags);
}

}  // namespace

// homing_orb_setup(task, objects)
ZEPHR_FUNC void func_801D2BC4_584654(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t parent = parent_of(rdram, task);
    if (!missing(parent))
        for (uint32_t k = 0; k < 3; ++k)
            store_u32(rdram, task + hm::target_x + 4 * k, load_u32(rdram, parent + hm::parent::target_x + 4 * k));
    store_u8(rdram, task + work::object_count, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    set_task_handler(rdram, ctx, task, s14_address(homing_orb_update));
}

// homing_orb_update(task, objects)
ZEPHR_FUNC void func_801D2C28_5846B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t parent = parent_of(rdram, task);
    if (!missing(parent) && load_u8(rdram, parent + hm::parent::track) != 0) follow_tracked_part(rdram, ctx, task, parent);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t object = load_u32(rdram, objects + 4 * i);
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        const uint32_t age = effect_age(rdram, task);
        const int32_t phase = static_cast<int32_t>(age % pulse_period);
        lerp_both_colours(rdram, ctx, task, q, static_cast<float>(static_cast<double>(std::abs(phase - 4)) * 0.25));
        if (fly(rdram, ctx, task, object, q)) raise_arrival(rdram, parent);
        store_u16(rdram, task + work::age, static_cast<uint16_t>(age + 1));
        if ((age & 1) != 0) trail_puff(rdram, ctx, task, q);
    }
    if (stop_requested(rdram, parent)) {
        raise_arrival(rdram, parent);
        return finish_effect(rdram, ctx, task, objects);
    }
    if (!missing(parent) && load_u8(rdram, parent + hm::parent::arrived) != 0)
        set_task_handler(rdram, ctx, task, s14_address(homing_orb_wait_trail));
}

// homing_orb_wait_trail(task, objects)
ZEPHR_FUNC void func_801D2F78_584A08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!stop_requested(rdram, parent_of(rdram, task)) &&
        load_u16(rdram, task + work::finished) < load_u16(rdram, task + work::spawned))
        return;
    finish_effect(rdram, ctx, task, objects);
}
