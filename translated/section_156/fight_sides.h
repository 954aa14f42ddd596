// What every handler of the combat companion module shares: finding its own
// combatant record and its opponent, the module's data and BSS where the
// section is loaded, the object array refills around work on the other
// fighter, and the calls into the fight layer (section 20) and the field
// support overlay (section 14) that load beside it.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_014/combatant_records.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"
#include "velquora/section_data.h"
#include "zephr/convert.h"
#include "zephr/func.h"

namespace velquora::section156 {

using namespace velquora::guest;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace rec = velquora::section14::combatant::record;
namespace bits = velquora::section14::combatant::status_bits;

// game_state fields.
inline constexpr uint32_t current_task_word = 0xDC, other_task_word = 0xEC;
inline constexpr uint32_t fight_phase = 0x1031, presentation_flag = 0x1035;
inline constexpr uint32_t strike_vector = 0x1038;  // f32 x 3
inline constexpr uint32_t scene_light_set = 0x1168;

// Task header and work-area fields.
inline constexpr uint32_t task_first_child = 0x08, task_parent = 0x0C, task_handler = 0x1C;
inline constexpr uint32_t task_objects = 0x24, task_type = 0x36, task_model = 0x5C;
inline constexpr uint32_t effects_ended = 0x4C, effects_spawned = 0x4E;  // u16 each
inline constexpr uint16_t stop_bit = 0x8000;
// Object and kind record fields.
inline constexpr uint32_t object_kind_record = 0x2C;
inline constexpr uint32_t kind_x = 0x04, kind_y = 0x08, kind_z = 0x0C, kind_yaw = 0x12, kind_lighting = 0x34;
// Model record fields.
inline constexpr uint32_t model_type = 0x0E, model_motion = 0x1C, model_motion_low = 0x1E, model_frame = 0x20;
inline constexpr uint32_t model_flags = 0x22, model_speed = 0x24, model_size = 0x50;
inline constexpr uint32_t model_sequence = 0x7C, model_sequence_state = 0x80, model_blend = 0x82;
inline constexpr uint32_t model_saved_sequence = 0x94, model_saved_state = 0x98, model_saved_blend = 0x9A;
inline constexpr uint32_t model_hold_state = 0x9C;
inline constexpr uint32_t model_bounds_a = 0xB0, model_bounds_b = 0xC8;  // six f32 each

inline uint32_t game_state_word(const uint8_t* rdram, uint32_t offset) { return load_u32(rdram, g::game_state + offset); }

// The rule every handler uses: the task in game_state+0xDC owns the first
// record, any other task the second; the opponent is the other task.
inline bool is_first_side(const uint8_t* rdram, uint32_t task) { return task == game_state_word(rdram, current_task_word); }
inline uint32_t record_of(const uint8_t* rdram, uint32_t task) {
    return g::game_state + (is_first_side(rdram, task) ? rec::current : rec::other);
}
inline uint32_t opponent_record_of(const uint8_t* rdram, uint32_t task) {
    return g::game_state + (is_first_side(rdram, task) ? rec::other : rec::current);
}
inline uint32_t opponent_of(const uint8_t* rdram, uint32_t task) {
    return game_state_word(rdram, is_first_side(rdram, task) ? other_task_word : current_task_word);
}
// The same rule for a record: the first record's other is the second, any other's the first.
inline uint32_t other_record(uint32_t record) {
    const uint32_t first = g::game_state + rec::current;
    return record == first ? g::game_state + rec::other : first;
}

inline uint32_t model_of(const uint8_t* rdram, uint32_t task) { return missing(task) ? 0 : load_u32(rdram, task + task_model); }
// The kind record of a task's first object (the root: position and yaw); 0 when there is none.
inline uint32_t first_kind_record(const uint8_t* rdram, uint32_t task) {
    if (missing(task)) return 0;
    const uint32_t object = load_u32(rdram, task + task_objects);
    return missing(object) ? 0 : load_u32(rdram, object + object_kind_record);
}

inline uint32_t status_field(const uint8_t* rdram, uint32_t record, uint32_t shift, uint32_t mask) {
    return (load_u32(rdram, record + rec::status) >> shift) & mask;
}
inline bool is_down(const uint8_t* rdram, uint32_t record) {
    return load_s16(rdram, record + rec::health) <= 0 || status_field(rdram, record, bits::down_shift, bits::down_mask) != 0;
}

// The end-of-action clearing of bits 0-2 and 7 of byte +0x31 and bits 0 and 7 of byte +0x30.
inline void clear_action_status_bits(uint8_t* rdram, uint32_t record) {
    store_u8(rdram, record + rec::status_byte_1, load_u8(rdram, record + rec::status_byte_1) & 0xF8 & 0x7F);
    store_u8(rdram, record + rec::status_byte_0, load_u8(rdram, record + rec::status_byte_0) & 0x7F & 0xFE);
}

// The end of an action: the status and hold words saved before it put back,
// then the action's bits cleared from them.
inline void restore_saved_status(uint8_t* rdram, uint32_t record) {
    store_u32(rdram, record + rec::status, load_u32(rdram, record + rec::saved_status));
    store_u32(rdram, record + rec::status_2, load_u32(rdram, record + rec::saved_status_2));
    clear_action_status_bits(rdram, record);
}

// An address of the module's data or BSS where section 156 is loaded now.
inline uint32_t module_data(uint32_t datum) { return relocated_address(156, velquora::section_156::link_address, datum); }
inline uint32_t section14_data(uint32_t datum) { return relocated_address(14, velquora::section_14::link_address, datum); }
// A handler of section 20 named by its link address, where section 20 is loaded now.
inline uint32_t section20_handler(uint32_t address) { return relocated_address(20, velquora::section_20::link_address, address); }

inline uint32_t current_action_effect_task(const uint8_t* rdram) { return load_u32(rdram, module_data(g::current_action_effect_task)); }
inline void set_current_action_effect_task(uint8_t* rdram, uint32_t task) { store_u32(rdram, module_data(g::current_action_effect_task), task); }
inline uint32_t current_hit_effect_task(const uint8_t* rdram) { return load_u32(rdram, module_data(g::current_hit_effect_task)); }
inline void set_current_hit_effect_task(uint8_t* rdram, uint32_t task) { store_u32(rdram, module_data(g::current_hit_effect_task), task); }

// The u16 of a task that may be missing (a failed create): 0 then, and writes are skipped.
inline uint16_t task_u16(const uint8_t* rdram, uint32_t task, uint32_t offset) { return missing(task) ? 0 : load_u16(rdram, task + offset); }
inline void set_task_u16(uint8_t* rdram, uint32_t task, uint32_t offset, uint16_t value) {
    if (!missing(task)) store_u16(rdram, task + offset, value);
}
inline uint8_t task_u8(const uint8_t* rdram, uint32_t task, uint32_t offset) { return missing(task) ? 0 : load_u8(rdram, task + offset); }

// The calls every handler makes (the caller holds a GuestFrame big enough for the stack words).
inline void install(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}
inline void refill_objects(uint8_t* rdram, zephr_context* ctx, uint32_t task) { call_guest(rdram, ctx, s6::collect_task_objects, task); }
inline void play_sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) { call_guest(rdram, ctx, s6::play_sound, id); }
inline void rumble(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t strength, uint32_t duration) {
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_20::rumble_task_controller_address), task, strength, duration);
}
// round_u16_scaled of the frame scaled by the model's motion speed, as the frame a handler waits for.
inline uint16_t scaled_frame(uint8_t* rdram, zephr_context* ctx, uint32_t model, float frame) {
    const int32_t k = zephr::trunc_to_s32(static_cast<double>(load_f32(rdram, model + model_speed)) * static_cast<double>(frame));
    return static_cast<uint16_t>(call_guest(rdram, ctx, s6::round_u16_scaled, static_cast<uint32_t>(static_cast<uint16_t>(k))));
}

// One coloured effect through the field support overlay's spawners, the
// colours as bytes (R, G, B, A).
struct Rgba {
    uint8_t r, g, b, a;
};
// spawn_colored_effect_axis_scales / _uniform_scale: two colours, one scale.
inline void spawn_two_colour_effect(uint8_t* rdram, zephr_context* ctx, uint32_t spawner, uint32_t parent, uint8_t kind,
                                    float x, float y, float z, Rgba c1, Rgba c2, uint8_t count, uint16_t duration,
                                    float scale, uint8_t byte96) {
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, LOOKUP_FUNC(spawner), parent, uint32_t{kind}, x, y, z, uint32_t{c1.r}, uint32_t{c1.g},
               uint32_t{c1.b}, uint32_t{c1.a}, uint32_t{c2.r}, uint32_t{c2.g}, uint32_t{c2.b}, uint32_t{c2.a},
               uint32_t{count}, uint32_t{duration}, scale, uint32_t{byte96});
}
// spawn_colored_effect_full: colours A and B with start and end alphas.
inline void spawn_faded_effect(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint8_t kind, float x, float y,
                               float z, Rgba a, uint8_t a_end, Rgba b, uint8_t b_end, uint8_t count, uint16_t duration,
                               float scale, uint8_t byte96) {
    GuestFrame frame(ctx, 0x50);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_14::spawn_colored_effect_alpha_fade_address), parent,
               uint32_t{kind}, x, y, z, uint32_t{a.r}, uint32_t{a.g}, uint32_t{a.b}, uint32_t{a.a}, uint32_t{a_end},
               uint32_t{b.r}, uint32_t{b.g}, uint32_t{b.b}, uint32_t{b.a}, uint32_t{b_end}, uint32_t{count},
               uint32_t{duration}, scale, uint32_t{byte96});
}
// spawn_colored_effect: every field given.
inline void spawn_effect_direct(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint8_t kind, float x, float y,
                                float z, const Rgba (&colours)[4], uint8_t count, uint16_t duration, float sx, float sy,
                                float sz, float word88, uint8_t byte96) {
    GuestFrame frame(ctx, 0x78);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_14::spawn_colored_effect_address), parent, uint32_t{kind}, x,
               y, z, uint32_t{colours[0].r}, uint32_t{colours[0].g}, uint32_t{colours[0].b}, uint32_t{colours[0].a},
               uint32_t{colours[1].r}, uint32_t{colours[1].g}, uint32_t{colours[1].b}, uint32_t{colours[1].a},
               uint32_t{colours[2].r}, uint32_t{colours[2].g}, uint32_t{colours[2].b}, uint32_t{colours[2].a},
               uint32_t{colours[3].r}, uint32_t{colours[3].g}, uint32_t{colours[3].b}, uint32_t{colours[3].a},
               uint32_t{count}, uint32_t{duration}, sx, sy, sz, word88, uint32_t{byte96});
}

// combatant_bounds_footprint of a task over six floats of its model record
// from `bounds`: the turned centre and the two half-extents.
struct Footprint {
    float cx, cz, hx, hz;
    float larger_half_extent() const { return hx < hz ? hz : hx; }
};
inline Footprint bounds_footprint(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t bounds) {
    const uint32_t model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x30);
    const auto out = static_cast<uint32_t>(frame.at(0x20));
    for (uint32_t i = 0; i < 16; i += 4) store_f32(rdram, out + i, 0.0f);
    const auto bound = [&](uint32_t i) { return missing(model) ? 0u : load_u32(rdram, model + bounds + 4 * i); };
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_20::combatant_bounds_footprint_address), task, out, bound(0),
               bound(1), bound(2), bound(3), bound(4), bound(5));
    return {load_f32(rdram, out), load_f32(rdram, out + 4), load_f32(rdram, out + 8), load_f32(rdram, out + 12)};
}

// Shared by the own-motion and opponent-motion chains (own_motion_chain.cpp).
void fill_motion_resume_entry(uint8_t* rdram, uint32_t model);
void clear_model_flag_0001_if_set(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model);

}  // namespace velquora::section156
