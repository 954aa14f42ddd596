// The side throw of a combatant in a stance against an opponent in a stance:
// the turn to the side direction, the walk to the point beside the opponent,
// the blend into the throw, the throw that connects at its seventh (scaled)
// frame, and the thrown combatant's fall into the other stance, turned half
// a turn, before its stance recovery.
#include <bit>

#include "hit_reactions.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t side_bounds_factor = 0x8038B128, side_extent_factor = 0x8038B130;  // f64
constexpr uint32_t side_throw_speed = 0x8038B138;                                    // f32
constexpr uint32_t side_throw_request = 0x80387B2C, side_fall_request = 0x80387B38;
constexpr uint32_t throw_motion = 0x019001C0;
constexpr uint32_t throw_sound = 957;
constexpr uint32_t model_bound_50 = 0x50, model_bound_60 = 0x60, model_bound_68 = 0x68;

uint32_t bits_of(float v) { return std::bit_cast<uint32_t>(v); }

// The side direction: the first side's is the side facing turned half a turn.
int32_t side_direction(const uint8_t* rdram, uint32_t task) {
    return (load_s16(rdram, g::game_state + side_facing) + (is_first_side(rdram, task) ? 4096 : 0)) & 0x1FFF;
}

// The guards of the thrower's handlers: true when the handler must stop. The
// approach and the blend pass 0 as the action task's flag; the settle and the
// throw are taken to pass 0 as well, the flag having no other value here.
bool side_throw_guard_stops(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    if (fight_phase_of(rdram) == fight_frozen) return true;
    const uint32_t own = record_of(rdram, task);
    if (is_down(rdram, own)) {
        set_stance_and_start_action(rdram, ctx, task, objects);
        return true;
    }
    if (class_bits(rdram, own) == 5) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_spawn_action_task_address), task, 0u);
        return true;
    }
    return false;
}

// The opponent can be thrown: in a stance, not down, with health left.
bool opponent_qualifies(const uint8_t* rdram, uint32_t task) {
    const uint32_t other = opponent_record_of(rdram, task);
    return stance_bits(rdram, other) != 0 && !is_down(rdram, other);
}

struct Plane {
    float x, z;
};
Plane goal_offset(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x28);
    const auto out = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s156::side_throw_goal_offset, out, task);
    return {load_f32(rdram, out), load_f32(rdram, out + 8)};
}

void to_control_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    install(rdram, ctx, task, section20_handler(s20::combatant_control_handler_address));
}

}  // namespace

// start_side_throw(task, object array): only an opponent in a stance is thrown.
ZEPHR_FUNC void func_8036DD08_811928(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (stance_bits(rdram, opponent_record_of(rdram, task)) != 0) install(rdram, ctx, task, s156::side_throw_settle_handler_address);
}

// side_throw_goal_offset(out, task): the offset from the opponent to the point beside it, on the side direction's side.
ZEPHR_FUNC void func_8036DD64_811984(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0), task = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    side_byte(rdram, ctx, task, 1);
    const uint32_t opponent = opponent_of(rdram, task);
    const uint32_t yaw = root_yaw(rdram, opponent);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, yaw), c = call_guest_f32(rdram, ctx, s6::cos_13bit, yaw);
    const int32_t side = side_direction(rdram, task);
    const uint32_t model = model_of(rdram, task), opponent_model = model_of(rdram, opponent);
    const float extent = load_f32(rdram, model + model_bound_50) - load_f32(rdram, model + model_bound_60);
    float l = static_cast<float>(load_f64(rdram, module_data(side_bounds_factor)) * static_cast<double>(load_f32(rdram, opponent_model + model_bound_68)) +
                                 load_f64(rdram, module_data(side_extent_factor)) * static_cast<double>(extent));
    if (((static_cast<uint32_t>(side) - yaw) & 0x1FFF) > 4096) l = -l;
    store_f32(rdram, out, l * c);
    store_f32(rdram, out + 4, 0.0f);
    store_f32(rdram, out + 8, -l * s);
}

// side_throw_settle_handler(task, object array): the turn to the side direction, then the approach.
ZEPHR_FUNC void func_8036DF48_811B68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const Plane off = goal_offset(rdram, ctx, task);
    if (side_throw_guard_stops(rdram, ctx, task, objects)) return;
    if (!opponent_qualifies(rdram, task)) return to_control_handler(rdram, ctx, task);
    if (settle_facing(rdram, ctx, task, objects) != 0) return;
    call_guest(rdram, ctx, s156::start_engage_approach, task, objects, bits_of(off.x), bits_of(off.z));
    install(rdram, ctx, task, s156::side_throw_approach_handler_address);
}

// side_throw_approach_handler(task, object array): one step of the walk; the blend once arrived.
ZEPHR_FUNC void func_8036E0A4_811CC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const Plane off = goal_offset(rdram, ctx, task);
    if (side_throw_guard_stops(rdram, ctx, task, objects)) return;
    face_side(rdram, ctx, task, 0);
    if (!opponent_qualifies(rdram, task)) return to_control_handler(rdram, ctx, task);
    if (call_guest(rdram, ctx, s156::step_engage_approach, task, objects, bits_of(off.x), bits_of(off.z)) != 0) {
        install(rdram, ctx, task, s156::side_throw_blend_handler_address);
    }
}

// side_throw_blend_handler(task, object array): five frames of blending into the throw.
ZEPHR_FUNC void func_8036E204_811E24(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    if (side_throw_guard_stops(rdram, ctx, task, objects)) return;
    face_side(rdram, ctx, task, 0);
    const uint32_t model = model_of(rdram, task);
    if (!opponent_qualifies(rdram, task)) {
        call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
        return to_control_handler(rdram, ctx, task);
    }
    Motion request = combatant_motion(rdram, ctx, task, throw_motion);
    request.speed = load_f32(rdram, module_data(side_throw_speed));
    if (blend_into(rdram, ctx, objects, model, request, 5) != 0) install(rdram, ctx, task, s156::side_throw_handler_address);
}

// side_throw_handler(task, object array): the throw motion; it connects on its seventh scaled frame.
ZEPHR_FUNC void func_8036E39C_811FBC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (side_throw_guard_stops(rdram, ctx, task, objects)) return;
    const uint32_t model = model_of(rdram, task);
    const auto connect_frame = static_cast<uint16_t>(zephr::trunc_to_s32(7.0 * static_cast<double>(load_f32(rdram, model + model_speed))));
    if (load_u16(rdram, model + model_frame) == connect_frame && stance_bits(rdram, opponent_record_of(rdram, task)) != 0) {
        call_guest(rdram, ctx, s156::side_throw_connect, task);
    }
    if (step_motion(rdram, ctx, objects, model) != 0) {
        install(rdram, ctx, task, section20_handler(s20::combatant_clear_status_and_step_address));
    }
}

// side_throw_connect(task): the opponent takes the thrown motion of its stance.
ZEPHR_FUNC void func_8036E578_812198(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    Motion request = load_motion(rdram, module_data(side_throw_request));
    const int32_t side = side_direction(rdram, task);
    side_byte(rdram, ctx, task, 1);
    const uint32_t opponent = opponent_of(rdram, task);
    // A signed difference: its bit 12 tells the sides apart without a mask.
    const int32_t d = side - int32_t{static_cast<int16_t>(root_yaw(rdram, opponent))};
    if ((d & 0x1000) == 0) request.flags |= flag_mirrored;
    switch (stance_bits(rdram, opponent_record_of(rdram, task))) {
    case 1: request.id = 0x019001C1; break;
    case 2: request.id = 0x019001C2; break;
    case 3: request.id = 0x019001C3; break;
    default: break;
    }
    with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) {
        call_guest(rdram, ctx, s6::reset_model_part_values, array, model_of(rdram, opponent));
        apply_motion(rdram, ctx, array, request);
    });
    play_sound(rdram, ctx, throw_sound);
    install(rdram, ctx, opponent, s156::side_throw_fall_handler_address);
}

// side_throw_fall_handler(task, object array): the thrown motion, then the other stance facing the other way.
ZEPHR_FUNC void func_8036E780_8123A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    Motion request = load_motion(rdram, module_data(side_fall_request));
    store_u8(rdram, own + rec::status_byte_0, load_u8(rdram, own + rec::status_byte_0) | 0x81);
    if (is_down(rdram, own)) return install(rdram, ctx, task, section20_handler(s20::combatant_return_to_neutral_address));
    if (fight_phase_of(rdram) == fight_frozen) return;
    if (class_bits(rdram, own) == 5) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_spawn_action_task_address), task, 1u);
        return;
    }
    side_byte(rdram, ctx, task, 1);
    if (step_motion(rdram, ctx, objects, model) == 0) return;
    if (stance_bits(rdram, own) == 1) {
        set_stance(rdram, own, 2);
        request.id = 0x0190001C;
    } else {
        set_stance(rdram, own, 1);
        request.id = 0x0190001B;
    }
    const uint32_t kind = part_kind(rdram, objects, 0);
    if (!missing(kind)) store_u16(rdram, kind + kind_yaw, static_cast<uint16_t>((load_u16(rdram, kind + kind_yaw) + 4096) & 0x1FFF));
    apply_motion(rdram, ctx, objects, request);
    step_motion(rdram, ctx, objects, model);
    side_byte(rdram, ctx, task, 0);
    call_guest(rdram, ctx, s156::start_combatant_stance_recovery, task, objects);
}
