// Effect tasks: spawn_effect_task_at creates one from the module's descriptor
// on layer 4; its first state runs the kind's start routine once and hands
// over to the run state, which keeps the task pausable only while the pause
// screen is open, runs the kind's frame routine and moves the effect by its
// velocity. The kind tables are the module's data.
#include "effect_system.h"
#include "velquora/section_011/descriptor_task.h"

using namespace velquora::section153;

namespace {

// The free task nodes an effect leaves at the least (the particle spawner's rule too).
constexpr int32_t reserved_task_nodes = 32;
constexpr uint32_t effect_layer = 4;

// The kind's word of one of the two kind tables; 0 for a kind past their end.
uint32_t kind_routine(const uint8_t* rdram, uint32_t table, uint8_t kind) {
    if (kind >= kind_count) return 0;
    return load_u32(rdram, module_address(table) + 4u * kind);
}

void call_kind_routine(uint8_t* rdram, zephr_context* ctx, uint32_t routine, uint32_t task, uint32_t objects) {
    if (missing(routine)) return;
    set_arguments(rdram, ctx, task, objects);
    LOOKUP_FUNC(routine)(rdram, ctx);
}

}  // namespace

// effect_task_start(task, objects)
ZEPHR_FUNC void func_80380E90_7F33F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_pausable, task);
    call_kind_routine(rdram, ctx, kind_routine(rdram, g::effect_kind_start_table, load_u8(rdram, task + effect::kind)), task,
                      objects);
    set_task_handler(rdram, ctx, task, s153::effect_task_run_address);
}

// effect_task_run(task, objects)
ZEPHR_FUNC void func_80380EEC_7F344C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const bool pausable = (load_u16(rdram, gs::address + gs::control_flags) & pause_screen_open) != 0;
    call_guest(rdram, ctx, pausable ? s6::set_task_pausable : s6::clear_task_pausable, task);
    call_kind_routine(rdram, ctx, kind_routine(rdram, g::effect_kind_frame_table, load_u8(rdram, task + effect::kind)), task,
                      objects);
    // The velocity is read after the routine, which may have changed it.
    for (uint32_t axis = 0; axis < 3; ++axis) {
        const uint32_t at = task + effect::position + 4 * axis;
        store_f32(rdram, at, load_f32(rdram, at) + load_f32(rdram, task + effect::velocity + 4 * axis));
    }
}

// spawn_effect_task_at(x f12, y f14, z a2, vx a3, vy sp+0x10, vz sp+0x14, kind sp+0x18) -> 1 when created
ZEPHR_FUNC void func_80380F94_7F34F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t x = std::bit_cast<uint32_t>(arg_f32(ctx, 0)), y = std::bit_cast<uint32_t>(arg_f32(ctx, 1));
    const uint32_t z = arg_u32(ctx, 2), vx = arg_u32(ctx, 3);
    const uint32_t vy = arg_word(rdram, ctx, 4), vz = arg_word(rdram, ctx, 5);
    const auto kind = static_cast<uint8_t>(arg_word(rdram, ctx, 6));
    GuestFrame frame(ctx, 0x28);
    // A kind past the tables would run a word beyond them: such an effect is not started.
    if (kind >= kind_count || call_guest(rdram, ctx, s6::count_free_tasks) <= reserved_task_nodes) return return_u32(ctx, 0);
    const uint32_t task = velquora::section11::create_from_descriptor(
        rdram, ctx, frame, load_u32(rdram, gs::address + gs::area_root_task), module_address(g::module_effect_task_descriptor),
        effect_layer);
    if (missing(task)) return return_u32(ctx, 0);
    store_u32(rdram, task + effect::position, x);
    store_u32(rdram, task + effect::position + 4, y);
    store_u32(rdram, task + effect::position + 8, z);
    store_u32(rdram, task + effect::velocity, vx);
    store_u32(rdram, task + effect::velocity + 4, vy);
    store_u32(rdram, task + effect::velocity + 8, vz);
    for (uint32_t field : {effect::counter, effect::angle, effect::field_a2, effect::field_a4}) store_u16(rdram, task + field, 0);
    store_u8(rdram, task + effect::kind, kind);
    return_u32(ctx, 1);
}

// empty_callback(a0, a1): keeps its arguments in the caller's argument slots
ZEPHR_FUNC void func_80381078_7F35D8(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, ctx->r29, arg_u32(ctx, 0));
    store_u32(rdram, ctx->r29 + 4, arg_u32(ctx, 1));
}
