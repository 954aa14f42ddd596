// The multi-impact actions (20-29): a motion sequence with a landing moment,
// played once or three times; each landing sounds, rumbles, counts and
// launches an impact marker from body part 29. At the end the action's status
// bits are cleared and the combatant goes back to the fight layer.
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;
namespace s11 = velquora::section_11;

constexpr uint16_t type_49 = 49;
constexpr uint32_t landing_motion_a = 0x0190000A, landing_motion_b = 0x019100AF;

// Used for the first pass and for each repeat, so the type must give the same sequence both times.
uint32_t sequence_for(const uint8_t* rdram, uint32_t task) {
    return module_data(load_u16(rdram, task + task_type) == type_49 ? g::multi_impact_sequence_type49 : g::multi_impact_sequence);
}

// Odd actions from 21 to 29 land three times; even ones, and numbers outside 20-29, land once.
// Action 23 gives 3 and action 24 gives 1.
uint8_t landings_of(uint32_t action) {
    return action >= 20 && action <= 29 && (action & 1) != 0 ? 3 : 1;
}

}  // namespace

// start_multi_impact_action(task, object array)
ZEPHR_FUNC void func_8035C048_7FFC68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t record = record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_20::face_side_direction_address), task, 0u);
    store_u8(rdram, g::game_state + presentation_flag, 0);
    // Clears the low three bits and sets bit 7, keeping bits 3-6: 0x47 becomes 0xC0.
    store_u8(rdram, record + rec::status_byte_1, static_cast<uint8_t>((load_u8(rdram, record + rec::status_byte_1) & 0xF8) | 0x80));
    store_u8(rdram, record + rec::status_byte_0, static_cast<uint8_t>(load_u8(rdram, record + rec::status_byte_0) | 0x81));
    // The end handler waits on both of these slots, so entries left from an earlier action must
    // not survive into this one.
    set_current_action_effect_task(rdram, 0);
    set_current_hit_effect_task(rdram, 0);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
    clear_model_flag_0001_if_set(rdram, ctx, objects, model);
    install(rdram, ctx, task, s156::begin_multi_impact_motion_address);
}

// begin_multi_impact_motion(task, object array)
ZEPHR_FUNC void func_8035C11C_7FFD3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t record = record_of(rdram, task), other = opponent_record_of(rdram, task);
    store_u8(rdram, record + rec::bounds_notified, 0);
    GuestFrame frame(ctx, 0x18);
    // A nonzero result means the facing is not settled yet. The handler stays installed and tries
    // again on its next call.
    if (call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_20::combatant_settle_facing_address), task, objects) != 0) return;
    call_guest(rdram, ctx, s11::set_type_action_part_models, task, objects, 2u);
    // An opponent in state class 13 with readiness 0 also delays the start. The part models above
    // are then set again on each retry.
    if (load_u8(rdram, other + rec::state_class) == 13 && load_u8(rdram, other + rec::readiness) == 0) return;
    const uint32_t model = model_of(rdram, task);
    store_u32(rdram, model + model_sequence, sequence_for(rdram, task));
    store_u16(rdram, model + model_blend, 6);
    store_u16(rdram, model + model_sequence_state, 2);
    // Must be 0 before the step handler runs, since that handler both picks the sound and decides
    // when to stop from this count.
    store_u8(rdram, record + rec::strike_count, 0);
    install(rdram, ctx, task, s156::step_multi_impact_motion_address);
}

// step_multi_impact_motion(task, object array)
ZEPHR_FUNC void func_8035C230_7FFE50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t record = record_of(rdram, task), model = model_of(rdram, task);
    store_u8(rdram, record + rec::bounds_notified, 0);
    GuestFrame frame(ctx, 0x18);
    // The landing test looks at the motion and frame as the previous step left them, before the
    // sequence is advanced below. It needs state 0 and an exact match with the scaled frame 3, so
    // later frames of the same motion don't count as landings.
    const uint32_t motion = load_u32(rdram, model + model_motion);
    if ((motion == landing_motion_a || motion == landing_motion_b) && load_u16(rdram, model + model_sequence_state) == 0 &&
        load_u16(rdram, model + model_frame) == scaled_frame(rdram, ctx, model, 3.0f)) {
        const uint8_t landed = load_u8(rdram, record + rec::strike_count);
        // The sound alternates with the landings counted so far: three landings play 934, 935,
        // 934.
        play_sound(rdram, ctx, (landed & 1) != 0 ? 935 : 934);
        rumble(rdram, ctx, task, 5, 7);
        store_u8(rdram, record + rec::strike_count, static_cast<uint8_t>(landed + 1));
        call_guest(rdram, ctx, s156::spawn_impact_marker_part29, task, objects);
    }
    const int32_t ended = call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_14::step_animation_sequence_address), task,
                                     objects, load_f32(rdram, record + rec::rate), 0u);
    if (ended == 0) return;
    // Reached when a pass of the sequence has ended. Action 21 ends its first pass with a count of
    // 1, not 3, and plays again until the third landing; action 20 is done after one. Because the
    // test is for equality, it relies on a pass adding no more than one landing.
    if (load_u8(rdram, record + rec::strike_count) == landings_of(load_u8(rdram, record + rec::action))) {
        if (load_u8(rdram, record + rec::mode_byte) == 5 &&
            status_field(rdram, record, bits::posture_shift, bits::posture_mask) != 0) {
            store_u8(rdram, record + rec::mode_byte, 0);
            // Clears bits 3 and 4 only. The light-flash bits 5 and 6 share this byte and must be
            // kept.
            store_u8(rdram, record + rec::status_byte_3, static_cast<uint8_t>(load_u8(rdram, record + rec::status_byte_3) & ~0x18));
        }
        return install(rdram, ctx, task, s156::end_multi_impact_action_address);
    }
    // Restarts the sequence from its first entry for the next landing. The blend count is 0 here,
    // where the first pass used 6, and strike_count is left alone so that it adds up over the
    // passes.
    store_u32(rdram, model + model_sequence, sequence_for(rdram, task));
    store_u16(rdram, model + model_blend, 0);
    store_u16(rdram, model + model_sequence_state, 2);
}

// end_multi_impact_action(task, object array)
ZEPHR_FUNC void func_8035C4C0_8000E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t record = record_of(rdram, task), other = opponent_record_of(rdram, task);
    store_u8(rdram, record + rec::bounds_notified, 0);
    // Nothing is cleaned up while an action effect task is still current; the handler just runs
    // again.
    if (!missing(current_action_effect_task(rdram))) return;
    const uint32_t hit = current_hit_effect_task(rdram);
    if (!missing(hit)) {
        // Once at least as many effects have ended as were spawned, the hit effect task gets its
        // stop bit. The handler returns either way, so cleanup waits for a later call that finds
        // the slot empty. Setting the bit again on repeated calls changes nothing.
        if (load_u16(rdram, hit + effects_ended) >= load_u16(rdram, hit + effects_spawned))
            store_u16(rdram, hit + effects_ended, static_cast<uint16_t>(load_u16(rdram, hit + effects_ended) | stop_bit));
        return;
    }
    store_u8(rdram, record + rec::impact_marker, 0);
    clear_action_status_bits(rdram, record);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_type_action_part_models, task, objects, 0u);
    store_u8(rdram, record + rec::end_flag, 1);
    const uint8_t other_class = load_u8(rdram, other + rec::state_class);
    const bool other_stays = other_class == 0 || other_class == 1 || other_class == 9 || other_class == 10 ||
                             other_class == 13 || other_class == 15;
    // The opponent keeps its status bits only when the actor flag is 0 and its state class is one
    // of the six above. Class 9 with flag 0 keeps them; class 2, or class 9 with the flag set,
    // loses them.
    if (load_u8(rdram, record + rec::actor_flag) != 0 || !other_stays) clear_action_status_bits(rdram, other);
    // The slot was empty at the wait above, so it is read again for a task that appeared during
    // the cleanup. That one is stopped at once, without comparing its counts.
    const uint32_t late_hit = current_hit_effect_task(rdram);
    if (!missing(late_hit))
        store_u16(rdram, late_hit + effects_ended, static_cast<uint16_t>(load_u16(rdram, late_hit + effects_ended) | stop_bit));
    install(rdram, ctx, task, section20_handler(velquora::section_20::combatant_clear_status_and_step_address));
}
