// A placed piece of collidable scenery: once its bank is loaded it shows one
// model of its type's bank and carries that model's collision data (work flag
// 0x0800, word +0x74), so that the field's casts treat it as ground and walls.
// Every frame the handler picks the collision entry for the game mode, sweeps
// the scene's light direction when its spawn flags ask, and follows the
// environment colour.
#include "field_access.h"
#include "velquora/kernel/task_records.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace field = velquora::section17::field;
namespace object = velquora::kernel::game_object;
using velquora::section17::data_address;

constexpr uint32_t first_object = 0x24, work_flags = 0x2C, spawn_record = 0x38, collision = 0x74;
constexpr uint32_t position = 0x78, angle_84 = 0x84, yaw_86 = 0x86, angle_88 = 0x88, sweep_phase = 0x90;
constexpr uint32_t spawn_flags = 0x10, spawn_entry = 0x14, spawn_model = 0x15, spawn_alt_entry = 0x16;
constexpr uint32_t take_environment_colour = 0x0001, hidden = 0x0002, light_sweep = 0x0200;
constexpr uint32_t collidable = 0x0800;
constexpr uint32_t bank_owner = 0x80126EAC;
constexpr uint32_t light_direction = 0xF26;      // game_state bytes x, y, z
constexpr uint8_t default_entry_phase = 14;      // game_state +0x1031
// The transform record's fields.
constexpr uint32_t scale = 0x18, render_kind = 0x24, render_setup = 0x30, colour = 0x4C;
constexpr uint32_t environment_render_kind = 19;

uint32_t transform_of(const uint8_t* rdram, uint32_t task) {
    const uint32_t o = load_u32(rdram, task + first_object);
    return missing(o) ? 0 : load_u32(rdram, o + object::small_record);
}

uint32_t collision_data(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t index) {
    return field::bank_resource_address(rdram, ctx, task, index);
}

void follow_environment_colour(uint8_t* rdram, uint32_t transform) {
    for (uint32_t k = 0; k < 4; ++k) store_u8(rdram, transform + colour + k, load_u8(rdram, gs::address + gs::scene_colour + k));
}

float call_f32(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, float x) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, f, x);
}

}  // namespace

// collidable_scenery_setup(task, objects): once the bank is loaded, the model and its collision data
ZEPHR_FUNC void func_801E4AA0_595AA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = missing(task) ? 0 : load_u32(rdram, task + spawn_record);
    if (missing(r)) return;  // the game does not check
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::load_task_bank, task, bank_owner) == 0) return;
    }
    {
        // The object descriptor with its sort key replaced, on the stack.
        GuestFrame frame(ctx, 0x28);
        const uint32_t local = static_cast<uint32_t>(frame.at(0x18));
        for (uint32_t k = 0; k < 4; ++k) store_u32(rdram, local + 4 * k, load_u32(rdram, g::object_b_descriptor + 4 * k));
        call_guest(rdram, ctx, s6::set_task_pausable, task);
        store_u32(rdram, local + 4, 0x80000C00);
        call_guest(rdram, ctx, s6::create_object, task, local);
        call_guest(rdram, ctx, s6::collect_task_objects, task);
        call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 0u);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, task, 0u,
                   static_cast<uint32_t>(load_u8(rdram, r + spawn_model)));
    }
    const uint32_t t = transform_of(rdram, task);
    if (missing(t)) return;  // no object was made (the game does not check)
    for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, t + scale + 4 * k, 1.0f);
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) | collidable);
    store_u32(rdram, task + collision, collision_data(rdram, ctx, task, load_u8(rdram, r + spawn_entry)));
    for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, task + position + 4 * k, load_u32(rdram, t + 0x04 + 4 * k));
    store_s16(rdram, task + yaw_86, load_s16(rdram, t + 0x12));
    store_u16(rdram, task + angle_84, 0);
    store_u16(rdram, task + angle_88, 0);
    store_u32(rdram, t + render_setup, g::render_setup_1);
    const uint32_t flags = load_u32(rdram, r + spawn_flags);
    if ((flags & take_environment_colour) != 0) {
        store_u32(rdram, t + render_kind, environment_render_kind);
        {
            GuestFrame frame(ctx, 0x18);
            store_u32(rdram, t + render_setup,
                      call_guest(rdram, ctx, s6::get_object_render_setup, load_u32(rdram, task + first_object)));
        }
        follow_environment_colour(rdram, t);
    }
    if ((flags & hidden) != 0) store_u8(rdram, load_u32(rdram, task + first_object) + 0x22, 0);
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::collidable_scenery_handler_address));
}

// collidable_scenery_handler(task, objects): the collision entry, the light sweep, the colour
ZEPHR_FUNC void func_801E4CCC_595CCC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = missing(task) ? 0 : load_u32(rdram, task + spawn_record);
    if (missing(r)) return;  // the game does not check
    uint32_t index = load_u8(rdram, r + spawn_entry);
    int32_t mode;
    {
        GuestFrame frame(ctx, 0x18);
        mode = call_guest(rdram, ctx, s11::get_game_state_byte_3a0);
    }
    if (mode == 1 && load_u8(rdram, gs::address + gs::fight_phase) != default_entry_phase &&
        load_u8(rdram, r + spawn_alt_entry) != 0)
        index = load_u8(rdram, r + spawn_alt_entry);
    store_u32(rdram, task + collision, collision_data(rdram, ctx, task, index));
    const uint32_t flags = load_u32(rdram, r + spawn_flags);
    if ((flags & light_sweep) != 0) {
        const float phase = static_cast<float>(static_cast<double>(load_f32(rdram, task + sweep_phase)) +
                                               load_f64(rdram, data_address(g::light_sweep_step)));
        store_f32(rdram, task + sweep_phase, phase);
        const float s = 40.0f * call_f32(rdram, ctx, s6::sinf, call_f32(rdram, ctx, s6::wrap_to_period, phase)) + 40.0f;
        const float c = 40.0f * call_f32(rdram, ctx, s6::cosf, call_f32(rdram, ctx, s6::wrap_to_period, phase)) + 40.0f;
        const float l = call_f32(rdram, ctx, s6::sqrtf, 1600.0f + s * s + c * c);
        store_u8(rdram, gs::address + light_direction, static_cast<uint8_t>(zephr::trunc_to_s32(100.0f * s / l)));
        store_u8(rdram, gs::address + light_direction + 1, static_cast<uint8_t>(zephr::trunc_to_s32(100.0f * c / l)));
        store_u8(rdram, gs::address + light_direction + 2, static_cast<uint8_t>(zephr::trunc_to_s32(100.0f * 40.0f / l)));
    }
    if ((flags & take_environment_colour) != 0) {
        const uint32_t t = transform_of(rdram, task);
        if (!missing(t)) follow_environment_colour(rdram, t);
    }
}
