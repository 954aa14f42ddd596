// The actor's walk to the goal point of an engage action: it settles into its
// side facing, then steps towards the goal with step motions chosen by the
// goal's direction and distance, and is placed on the goal once within 2 units.
#include <bit>

#include "combat_moves.h"
#include "engage.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t engage_side_byte = 0x8038CC60, sideways_correction = 0x8038B0E0;
constexpr uint32_t step_motion_table = 0x8023C280;  // section 20 data: 16 character motion indices

struct Plane {
    float x, z;
};

uint32_t bits_of(float v) { return std::bit_cast<uint32_t>(v); }

// The goal offset of the task, from engage_goal_offset.
Plane goal_offset(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    GuestFrame frame(ctx, 0x28);
    const auto out = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s156::engage_goal_offset, out, task, objects);
    return {load_f32(rdram, out), load_f32(rdram, out + 8)};
}
Plane goal_point(uint8_t* rdram, zephr_context* ctx, uint32_t task, float x, float z) {
    GuestFrame frame(ctx, 0x28);
    const auto out = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s156::engage_goal_point, out, task, bits_of(x), bits_of(z));
    return {load_f32(rdram, out), load_f32(rdram, out + 8)};
}

// The next step motion towards (dx, dz) at distance d, handed to every part.
void start_step_motion(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, float dx, float dz, float d) {
    GuestFrame frame(ctx, 0x20);
    frame.set_stack_argument(rdram, 0x10, bits_of(d));
    set_arguments(rdram, ctx, task, objects, bits_of(dx), bits_of(dz));
    s156::choose_step_motion(rdram, ctx);
    const auto index = static_cast<uint32_t>(result_s32(ctx));
    apply_motion(rdram, ctx, objects, character_motion(rdram, ctx, task, index));
}

}  // namespace

// choose_step_motion(task, object array, dx, dz, distance on the stack): the
// step motion by the eighth of a turn the goal lies in, long steps beyond 10 units.
ZEPHR_FUNC void func_8036A4AC_80E0CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const float dx = std::bit_cast<float>(arg_u32(ctx, 2)), dz = std::bit_cast<float>(arg_u32(ctx, 3));
    const float d = std::bit_cast<float>(load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 0x10));
    GuestFrame frame(ctx, 0x20);
    const uint32_t own = record_of(rdram, task);
    const uint32_t kind = part_kind(rdram, objects, 0);
    const uint16_t yaw = missing(kind) ? 0 : load_u16(rdram, kind + kind_yaw);
    const auto a = static_cast<uint32_t>(call_guest(rdram, ctx, s6::atan2_13bit, dx, dz));
    const auto delta = static_cast<int16_t>(a - yaw);
    uint32_t k = static_cast<uint32_t>((delta + 512) >> 10) & 7;
    if (mirrored(rdram, own)) k = (0u - k) & 7;
    if (static_cast<double>(d) > 10.0) {
        set_action_stage(rdram, own, 2);
        k += 8;
    }
    return_u32(ctx, load_u8(rdram, velquora::relocated_address(20, velquora::section_20::link_address, step_motion_table) + k));
}

// start_engage_approach(task, object array, offset x, offset z): the first step motion.
ZEPHR_FUNC void func_8036A5AC_80E1CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const float x = std::bit_cast<float>(arg_u32(ctx, 2)), z = std::bit_cast<float>(arg_u32(ctx, 3));
    GuestFrame frame(ctx, 0x28);
    const Plane g = goal_point(rdram, ctx, task, x, z);
    const uint32_t kind = part_kind(rdram, objects, 0);
    const float dx = g.x - load_f32(rdram, kind + kind_x), dz = g.z - load_f32(rdram, kind + kind_z);
    start_step_motion(rdram, ctx, task, objects, dx, dz, call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dz * dz));
}

// step_engage_approach(task, object array, offset x, offset z): one frame of
// the walk; 1 once the actor has been placed on the goal.
ZEPHR_FUNC void func_8036A680_80E2A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const float x = std::bit_cast<float>(arg_u32(ctx, 2)), z = std::bit_cast<float>(arg_u32(ctx, 3));
    GuestFrame frame(ctx, 0x28);
    const Plane g = goal_point(rdram, ctx, task, x, z);
    set_action_stage(rdram, record_of(rdram, task), 1);
    const bool ended = step_motion(rdram, ctx, objects, model_of(rdram, task)) != 0;
    const uint32_t kind = part_kind(rdram, objects, 0);
    float px = load_f32(rdram, kind + kind_x);
    const float dx = g.x - px, dz = g.z - load_f32(rdram, kind + kind_z);
    float d = call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dz * dz);
    if (ended) start_step_motion(rdram, ctx, task, objects, dx, dz, d);
    if (d >= 2.0f) {
        const int32_t n = call_guest(rdram, ctx, velquora::section_11::rng_next, 5u) - 2;
        const double j = load_f64(rdram, module_data(sideways_correction));
        px = static_cast<float>(static_cast<double>(px) + j * static_cast<double>(dx / d) * static_cast<double>(n));
        store_f32(rdram, kind + kind_x, px);
        const float ex = g.x - px;
        d = call_guest_f32(rdram, ctx, s6::sqrtf, ex * ex + dz * dz);
    }
    if (d < 2.0f) {
        store_f32(rdram, kind + kind_x, g.x);
        store_f32(rdram, kind + kind_z, g.z);
        return return_u32(ctx, 1);
    }
    return_u32(ctx, 0);
}

// engage_settle_handler(task, object array): once settled into its side facing, the approach starts.
ZEPHR_FUNC void func_8036A874_80E494(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    if (settle_facing(rdram, ctx, task, objects) != 0) return;
    store_u8(rdram, module_data(engage_side_byte), static_cast<uint8_t>(call_guest(rdram, ctx, s156::opponent_turn_side, task)));
    const Plane off = goal_offset(rdram, ctx, task, objects);
    call_guest(rdram, ctx, s156::start_engage_approach, task, objects, bits_of(off.x), bits_of(off.z));
    install(rdram, ctx, task, s156::engage_approach_handler_address);
}

// engage_approach_handler(task, object array): one step of the walk; aligned next once on the goal.
ZEPHR_FUNC void func_8036A8EC_80E50C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const Plane off = goal_offset(rdram, ctx, task, objects);
    face_side(rdram, ctx, task, 0);
    if (call_guest(rdram, ctx, s156::step_engage_approach, task, objects, bits_of(off.x), bits_of(off.z)) == 1) {
        install(rdram, ctx, task, s156::engage_align_handler_address);
    }
}
