// What the grab, hold and strike handlers of the combat companion module
// share: the record's bit fields they set, the mirror bits, motion requests
// built on the guest frame, the calls into the fight layer they make, and
// the guard with which every combat state handler opens.
#pragma once

#include <bit>
#include <cstdint>

#include "fight_sides.h"
#include "velquora/section_011.h"

namespace velquora::section156 {

namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;

// game_state fields.
inline constexpr uint32_t reactions_allowed = 0x1B;  // u8
inline constexpr uint32_t game_mode = 0x2C;          // u16
inline constexpr uint32_t camera_yaw = 0x232;        // s16
inline constexpr uint32_t separation = 0xB90;        // f32
inline constexpr uint32_t side_facing = 0xB98;       // s16
inline constexpr uint32_t side_selector = 0x1030;    // u8
inline constexpr uint32_t reaction_task = 0x1118;    // u32
// Model record fields.
inline constexpr uint32_t model_part_count = 0x0C, model_kind = 0x74, model_ending_mode = 0x84;
inline constexpr uint32_t model_size_a = 0x58, model_size_b = 0x5C, model_size_c = 0x60;
// Kind record fields of a part.
inline constexpr uint32_t kind_blend_progress = 0x50, kind_part_flags = 0x6C;
inline constexpr uint16_t striking_part = 0x0200;
// The task's pad (task word +0x68) and its fields.
inline constexpr uint32_t task_pad = 0x68;
inline constexpr uint32_t pad_held = 2, pad_pressed = 4, pad_stick_x = 6, pad_stick_y = 8;
inline constexpr uint16_t button_a = 0x8000, button_r = 0x0010;
inline constexpr uint16_t c_right = 0x0001, c_down = 0x0004, c_up = 0x0008;
// Motion request flags.
inline constexpr uint16_t flag_mirrored = 0x0010;
inline constexpr uint16_t type_285 = 285;
inline constexpr uint8_t fight_frozen = 15;

inline uint8_t game_u8(const uint8_t* rdram, uint32_t offset) { return load_u8(rdram, g::game_state + offset); }
inline void set_game_u8(uint8_t* rdram, uint32_t offset, uint8_t v) { store_u8(rdram, g::game_state + offset, v); }
inline uint8_t fight_phase_of(const uint8_t* rdram) { return game_u8(rdram, fight_phase); }

inline uint8_t own_side(const uint8_t* rdram, uint32_t task) { return is_first_side(rdram, task) ? 0 : 1; }
inline void select_side(uint8_t* rdram, uint8_t side) { set_game_u8(rdram, side_selector, side); }
// The side facing of the task: the second side faces the other way.
inline uint16_t own_facing(const uint8_t* rdram, uint32_t task) {
    return static_cast<uint16_t>((load_u16(rdram, g::game_state + side_facing) + (is_first_side(rdram, task) ? 0 : 4096)) & 0x1FFF);
}
inline uint16_t object_type(const uint8_t* rdram, uint32_t task) { return load_u16(rdram, task + task_type); }
// The kind record of entry i of an object array.
inline uint32_t part_kind(const uint8_t* rdram, uint32_t objects, uint32_t i) {
    const uint32_t object = load_u32(rdram, objects + 4 * i);
    return missing(object) ? 0 : load_u32(rdram, object + object_kind_record);
}
inline uint16_t root_yaw(const uint8_t* rdram, uint32_t task) {
    const uint32_t kind = first_kind_record(rdram, task);
    return missing(kind) ? 0 : load_u16(rdram, kind + kind_yaw);
}
inline void set_root_yaw(uint8_t* rdram, uint32_t task, uint32_t yaw) {
    const uint32_t kind = first_kind_record(rdram, task);
    if (!missing(kind)) store_u16(rdram, kind + kind_yaw, static_cast<uint16_t>(yaw & 0x1FFF));
}
// The shorter arc of a 13-bit difference, 0..4096.
inline uint32_t shorter_arc(uint32_t difference) {
    difference &= 0x1FFF;
    return (difference & 0x1000) != 0 ? 8192 - difference : (difference & 0xFFF);
}

// A bit field of a byte: `width` bits from `shift`.
inline uint8_t byte_bits(const uint8_t* rdram, uint32_t address, uint32_t shift, uint32_t width) {
    return static_cast<uint8_t>((load_u8(rdram, address) >> shift) & ((1u << width) - 1));
}
inline void set_byte_bits(uint8_t* rdram, uint32_t address, uint32_t shift, uint32_t width, uint32_t value) {
    const uint32_t mask = ((1u << width) - 1) << shift;
    store_u8(rdram, address, static_cast<uint8_t>((load_u8(rdram, address) & ~mask) | ((value << shift) & mask)));
}

// The hold byte +0x38 and the stage bits 5-7 of byte +0x32.
inline constexpr uint32_t hold_byte = 0x38;
inline uint8_t grab_phase(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + hold_byte, 5, 2); }
inline void set_grab_phase(uint8_t* rdram, uint32_t record, uint32_t v) { set_byte_bits(rdram, record + hold_byte, 5, 2, v); }
inline bool tied(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + hold_byte, 7, 1) != 0; }
inline void set_tied(uint8_t* rdram, uint32_t record, uint32_t v) { set_byte_bits(rdram, record + hold_byte, 7, 1, v); }
inline uint8_t hold_role(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + hold_byte, 2, 2); }
inline void set_hold_role(uint8_t* rdram, uint32_t record, uint32_t v) { set_byte_bits(rdram, record + hold_byte, 2, 2, v); }
inline bool behind(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + hold_byte, 4, 1) != 0; }
inline void set_behind(uint8_t* rdram, uint32_t record, uint32_t v) { set_byte_bits(rdram, record + hold_byte, 4, 1, v); }
inline constexpr uint8_t role_holder = 1, role_held = 2;
// Half-word +0x38 bits 7-9: the step direction code.
inline void set_step_direction(uint8_t* rdram, uint32_t record, uint32_t code) {
    const uint16_t h = load_u16(rdram, record + hold_byte);
    store_u16(rdram, record + hold_byte, static_cast<uint16_t>((h & ~0x0380u) | ((code & 7) << 7)));
}
inline uint8_t action_stage(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + 0x32, 5, 3); }
inline void set_action_stage(uint8_t* rdram, uint32_t record, uint32_t v) { set_byte_bits(rdram, record + 0x32, 5, 3, v); }

// The mirror bits (status bits 21-22, bits 5-6 of byte +0x31).
inline uint8_t mirror_bits(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + rec::status_byte_1, 5, 2); }
inline void set_mirror_bits(uint8_t* rdram, uint32_t record, uint32_t v) { set_byte_bits(rdram, record + rec::status_byte_1, 5, 2, v); }
inline bool mirrored(const uint8_t* rdram, uint32_t record) { return mirror_bits(rdram, record) == 3; }
// Mirror bits 0 take (seed + 2) & 3 from the record's mirror seed.
inline void fix_mirror_bits(uint8_t* rdram, uint32_t record) {
    if (mirror_bits(rdram, record) == 0) set_mirror_bits(rdram, record, load_u8(rdram, record + rec::mirror_seed) + 2u);
}
inline uint8_t class_bits(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + rec::status_byte_1, 0, 3); }
inline uint8_t reaction_substate(const uint8_t* rdram, uint32_t record) { return static_cast<uint8_t>(status_field(rdram, record, 25, 0xF)); }
inline void clear_reaction_substate(uint8_t* rdram, uint32_t record) {
    store_u32(rdram, record + rec::status, load_u32(rdram, record + rec::status) & ~(0xFu << 25));
}
inline bool in_action(const uint8_t* rdram, uint32_t record) { return (load_u8(rdram, record + rec::status_byte_0) & 1) != 0; }

// A motion request (12 bytes: id, frame, flags, speed) as the three words handed on by value.
struct Motion {
    uint32_t id = 0;
    uint16_t frame = 0, flags = 0;
    float speed = 1.0f;
    uint32_t word1() const { return (uint32_t{frame} << 16) | flags; }
    uint32_t word2() const { return std::bit_cast<uint32_t>(speed); }
    void mirror_if(bool on) {
        if (on) flags ^= flag_mirrored;
    }
};
inline Motion load_motion(const uint8_t* rdram, uint32_t at) {
    return {load_u32(rdram, at), load_u16(rdram, at + 4), load_u16(rdram, at + 6), load_f32(rdram, at + 8)};
}
inline void store_motion(uint8_t* rdram, uint32_t at, const Motion& m) {
    store_u32(rdram, at, m.id);
    store_u16(rdram, at + 4, m.frame);
    store_u16(rdram, at + 6, m.flags);
    store_f32(rdram, at + 8, m.speed);
}
// {id, frame 0, flags 0 (mirrored when asked), speed 1.0}.
inline Motion plain_motion(uint32_t id, bool mirror) {
    Motion m{id, 0, 0, 1.0f};
    m.mirror_if(mirror);
    return m;
}

// The motion request of the model as every part's next motion.
inline void apply_motion(uint8_t* rdram, zephr_context* ctx, uint32_t objects, const Motion& m) {
    call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, m.id, m.word1(), m.word2());
}
// The model's motion request set and handed to every part.
inline void apply_model_motion(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model, const Motion& m) {
    store_motion(rdram, model + model_motion, m);
    apply_motion(rdram, ctx, objects, m);
}
// One frame of blending into a motion; non-zero once the blend is complete.
inline int32_t blend_into(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model, const Motion& m, uint32_t frames) {
    GuestFrame frame(ctx, 0x20);
    frame.set_stack_argument(rdram, 0x10, m.word2());
    frame.set_stack_argument(rdram, 0x14, frames);
    set_arguments(rdram, ctx, objects, model, m.id, m.word1());
    s6::blend_model_animation(rdram, ctx);
    return result_s32(ctx);
}
inline int32_t step_motion(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    return call_guest(rdram, ctx, s6::animate_model, objects, model);
}
// The model's flags half-word services (set/clear flag 0x0001, 0x0002, 0x0100).
inline int32_t model_flag_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service, uint32_t objects, uint32_t model) {
    return call_guest(rdram, ctx, service, objects, model + model_flags);
}
// round_u16_scaled of (int)(speed x frame), the product in single precision.
inline uint16_t scaled_frame_f(uint8_t* rdram, zephr_context* ctx, float speed, float frame) {
    const int32_t k = zephr::trunc_to_s32(speed * frame);
    return static_cast<uint16_t>(call_guest(rdram, ctx, s6::round_u16_scaled, static_cast<uint32_t>(k)));
}

// Calls into the fight layer (section 20).
inline void side_byte(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::store_combatant_side_byte_address), task, value);
}
inline int32_t face_side(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t flag) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s20::face_side_direction_address), task, flag);
}
inline int32_t settle_facing(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_settle_facing_address), task, objects);
}
inline void fight_call(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t task, uint32_t objects) {
    call_guest(rdram, ctx, LOOKUP_FUNC(address), task, objects);
}
inline void set_stance_and_start_action(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    fight_call(rdram, ctx, s20::combatant_set_stance_and_start_action_address, task, objects);
}
inline void start_stance_sequence(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    fight_call(rdram, ctx, s20::combatant_start_stance_sequence_address, task, objects);
}
inline void spawn_action_task(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_spawn_action_task_address), task);
}
inline void play_mapped_sound(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t id) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::play_combatant_sound_mapped_address), task, id);
}
// make_character_motion_request(buffer on the guest frame, task, index).
inline Motion character_motion(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t index) {
    GuestFrame frame(ctx, 0x28);
    const auto buffer = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::make_character_motion_request_address), buffer, task, index);
    return load_motion(rdram, buffer);
}
inline Motion combatant_motion(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t id) {
    GuestFrame frame(ctx, 0x28);
    const auto buffer = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::make_motion_request_address), buffer, task, id);
    return load_motion(rdram, buffer);
}
// Work on the opponent's model: the object array filled for it, then for the task again.
template <typename F>
void with_objects_of(uint8_t* rdram, zephr_context* ctx, uint32_t other, uint32_t task, F&& work) {
    refill_objects(rdram, ctx, other);
    work(g::task_object_array);
    refill_objects(rdram, ctx, task);
}

// The guard every combat state handler opens with: true when the handler
// must stop (the task was handed on, or the fight is frozen).
enum class PhaseRule { stance_sequence, freeze_only };
struct GuardForm {
    PhaseRule phase = PhaseRule::stance_sequence;
    bool class_five = true;
};
bool combat_guard_stops(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, GuardForm form);

}  // namespace velquora::section156
