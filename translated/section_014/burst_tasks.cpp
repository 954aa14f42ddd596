// Burst tasks: small tasks that fire one or two coloured effects and wait
// until every effect they spawned has finished.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

using velquora::section14::field_data_address;
namespace burst = fx::burst;
namespace work = fx::work;

void store_facing(uint8_t* rdram, uint32_t effect, uint32_t angle) {
    if (effect != 0) store_u16(rdram, effect + work::handler_state, static_cast<uint16_t>(angle));
}

}  // namespace

// create_burst_task(parent): v0 = the new task from the burst descriptor, or 0.
ZEPHR_FUNC void func_801CD3FC_57EE8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parent = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    return_u32(ctx, static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, field_data_address(burst::descriptor))));
}

// aimed_burst_handler(task): two effects at the task's position facing the
// direction (+0x7C, +0x84); each learns the facing angle in its +0x98.
ZEPHR_FUNC void func_801CCFEC_57EA7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t position[3] = {load_u32(rdram, task + burst::position), load_u32(rdram, task + burst::position + 4),
                                  load_u32(rdram, task + burst::position + 8)};
    uint32_t angle;
    {
        GuestFrame frame(ctx, 0x18);
        angle = static_cast<uint32_t>(call_guest(rdram, ctx, s6::atan2_13bit, load_f32(rdram, task + burst::direction_a),
                                                 load_f32(rdram, task + burst::direction_b)));
    }
    const uint32_t s = load_u32(rdram, field_data_address(burst::aimed_scale));
    store_u16(rdram, task + burst::facing, static_cast<uint16_t>(angle));
    store_u16(rdram, task + work::spawned, 0);
    const Rgba flash[4] = {{255, 255, 255, 192}, {64, 64, 64, 64}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    store_facing(rdram, spawn_effect(rdram, ctx, task, 24, position, flash, 7, 24, s, std::bit_cast<uint32_t>(5.0f), 1), angle);
    const Rgba streak[4] = {{255, 255, 0, 255}, {255, 255, 255, 0}, {0, 0, 0, 0}, {0, 0, 0, angle & 0xFF}};
    store_facing(rdram, spawn_effect(rdram, ctx, task, 23, position, streak, 1, 10, std::bit_cast<uint32_t>(0.15625f), 0, 4),
                 angle);
    set_task_handler(rdram, ctx, task, s14_address(wait_child_effects_handler));
}

// wait_child_effects_handler(task): once the finished count has reached the
// spawned count, the task ends next frame.
ZEPHR_FUNC void func_801CD1CC_57EC5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (load_u16(rdram, task + work::finished) >= load_u16(rdram, task + work::spawned))
        set_task_handler(rdram, ctx, task, s14_address(burst_task_end_handler));
}

// random_burst_handler(task): one effect of one or two objects at the parent's first object.
ZEPHR_FUNC void func_801CD420_57EEB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t record = task_record(rdram, load_u32(rdram, task + velquora::kernel::game_task::parent));
    uint32_t position[3] = {};
    if (!missing(record))
        for (uint32_t k = 0; k < 3; ++k) position[k] = load_u32(rdram, record + fx::object_record::position_x + 4 * k);
    int32_t count;
    {
        GuestFrame frame(ctx, 0x18);
        count = 1 + call_guest(rdram, ctx, s11::rng_next, 2);
    }
    spawn_uniform(rdram, ctx, task, 22, position, {255, 255, 255, 255}, {64, 64, 64, 0}, static_cast<uint32_t>(count), 24,
                  load_u32(rdram, field_data_address(burst::random_scale)), 1);
    set_task_handler(rdram, ctx, task, s14_address(wait_child_effects_handler));
}
