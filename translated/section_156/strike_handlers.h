// What the strike, chain, defence and guard handlers share: blending into a
// character motion, the strike's contact handling, the sequence step and the
// calls into the fight layer they make.
#pragma once

#include <cstdint>

#include "combat_moves.h"
#include "strike_entry.h"
#include "velquora/section_014.h"

namespace velquora::section156::strike {

namespace s14 = velquora::section_14;

inline constexpr uint8_t state_chain_a = 9, state_chain_b = 10, state_countered = 13, state_missed_chain = 15;

inline bool is_chain_state(uint8_t state) { return state == state_chain_a || state == state_chain_b; }
// The opponent in state 13 with its target flag answers a strike with the contact feedback.
inline bool opponent_counters(const uint8_t* rdram, uint32_t opp) {
    return load_u8(rdram, opp + rec::state_class) == state_countered && load_u8(rdram, opp + rec::target_flag) != 0;
}
inline void marker(uint8_t* rdram, uint32_t record, uint8_t value) { store_u8(rdram, record + rec::bounds_notified, value); }

// Blends one frame into character motion n: 3 frames for a combatant with mirror bits, else 10.
inline int32_t blend_into_character_motion(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t n) {
    const Motion m = character_motion(rdram, ctx, task, n);
    const uint32_t frames = mirror_bits(rdram, record_of(rdram, task)) != 0 ? 3 : 10;
    return blend_into(rdram, ctx, objects, model_of(rdram, task), m, frames);
}
inline void start_character_motion(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t n) {
    apply_motion(rdram, ctx, objects, character_motion(rdram, ctx, task, n));
}

inline void part_models(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t index) {
    call_guest(rdram, ctx, s11::set_type_action_part_models, task, objects, index);
}
inline void end_parts(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t record) {
    call_guest(rdram, ctx, velquora::section_156::end_strike_parts, task, objects, record);
}
inline void limb_to_record(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    call_guest(rdram, ctx, velquora::section_156::get_strike_limb_position, record_of(rdram, task) + rec::limb_position, task, objects);
}
inline void miss_sound(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t record) {
    call_guest(rdram, ctx, velquora::section_156::play_strike_miss_sound, task, record);
}
inline void follow_through(uint8_t* rdram, zephr_context* ctx, uint32_t opp, uint32_t model, uint32_t entry) {
    call_guest(rdram, ctx, velquora::section_156::start_strike_follow_through, opp, model, entry);
}
// The rumble of a contact: strength 5 for the strike's progress scaled to 0..7 frames.
inline void rumble_by_progress(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const float p = call_guest_f32(rdram, ctx, velquora::section_156::get_strike_progress, task);
    const auto frames = static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(p) * 7.0));
    rumble(rdram, ctx, task, 5, frames);
}
inline void landed_hook(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    call_guest(rdram, ctx, velquora::section_156::strike_landed_hook, task);
}
inline void mark_hit_direction(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t opp) {
    store_u8(rdram, opp + rec::hit_direction,
             static_cast<uint8_t>(call_guest(rdram, ctx, velquora::section_156::classify_strike_side, task, objects)));
}
// The opponent's answer to a handled contact: the contact feedback for a
// countering opponent, else (with the push when asked) its hit reception.
inline void hit_opponent(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, bool push) {
    const uint32_t opp = opponent_record_of(rdram, task);
    if (opponent_counters(rdram, opp)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_156::strike_contact_feedback_address), task, objects, 10u);
        return;
    }
    if (push) call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_156::push_opponent_from_strike_address), task, objects, 15u);
    install(rdram, ctx, opponent_of(rdram, task), velquora::section_156::receive_combatant_hit_address);
}
// One step of the strike's motion sequence at the action's speed: +0x18 below
// action 14, +0x1C from 14 on, +0x10 when that is 0.0.
inline int32_t step_strike_sequence(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    const uint32_t own = record_of(rdram, task);
    float f = load_f32(rdram, own + (load_u8(rdram, own + rec::action) < 14 ? rec::strike_factor_low : rec::strike_factor_high));
    if (f == 0.0f) f = load_f32(rdram, own + rec::rate);
    const uint32_t flag = mirrored(rdram, own) ? 1 : 0;
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::step_animation_sequence_address), task, objects, f, flag);
}
// The reaction budget of the opponent's running reaction task: the window end scaled, plus 5.
inline void set_reaction_budget(uint8_t* rdram, uint32_t model, uint32_t entry) {
    const uint32_t reaction = load_u32(rdram, g::game_state + reaction_task);
    if (missing(reaction)) return;
    const float end = static_cast<float>(load_u16(rdram, entry + strike_entry::window_end));
    const double budget = static_cast<double>(end * load_f32(rdram, model + model_speed)) + 5.0;
    store_u16(rdram, reaction + 0x5C, static_cast<uint16_t>(zephr::trunc_to_s32(budget)));
}
inline void start_reaction(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_156::start_reaction_camera_shot_address), task, 1.0f);
}
// open_strike_window for the task's own and opponent records.
inline void open_window(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    frame.set_stack_argument(rdram, 0x10, opponent_record_of(rdram, task));
    set_arguments(rdram, ctx, task, objects, entry, record_of(rdram, task));
    velquora::section_156::open_strike_window(rdram, ctx);
}
inline void install_end(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    install(rdram, ctx, task, velquora::section_156::end_combatant_strike_handler_address);
}
// The strike entry of a handler, or the end of the strike (one line) when the table has none.
inline uint32_t entry_or_end(uint8_t* rdram, zephr_context* ctx, uint32_t task, const char* where) {
    const uint32_t own = record_of(rdram, task);
    const uint32_t entry = combatant_strike_entry(rdram, ctx, own);
    if (missing(entry)) {
        report_missing_strike_entry(rdram, where, own);
        install_end(rdram, ctx, task);
    }
    return entry;
}
// The opening of the active strike handlers: the side selector on the own
// side and the strike entry; without one the strike ends (frame marker 4).
inline uint32_t active_strike_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task, const char* where) {
    select_side(rdram, own_side(rdram, task));
    const uint32_t entry = entry_or_end(rdram, ctx, task, where);
    if (missing(entry)) marker(rdram, record_of(rdram, task), 4);
    return entry;
}
inline bool opponent_down(const uint8_t* rdram, uint32_t task) { return is_down(rdram, opponent_record_of(rdram, task)); }

// The follow-through frame shared by the plain and the chain variant; true when its descriptor has ended.
bool follow_through_frame(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t entry, bool chain_rule);

}  // namespace velquora::section156::strike
