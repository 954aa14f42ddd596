// The acting side of the opponent-motion actions (19, 35, 36, 37): the
// opponent's model is put into the presentation; for action 19 it plays a
// motion sequence chosen by its stance and is then held until the sequence
// has run out or released toward its removal in fight phase 14.
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;
namespace s14 = velquora::section_14;

constexpr uint32_t effect_action = 0x30;
constexpr uint32_t held_task_word = 0x64;  // work word of the opponent's task
constexpr uint16_t type_285 = 285;
constexpr uint8_t removal_phase = 14;

// Entry k of the ten opponent-motion entries (16 bytes each); the follow-up of
// a first entry is the entry before it.
uint32_t opponent_entry(uint32_t k) { return module_data(g::opponent_motion_sequences) + 16 * k; }

// All results are odd entries, because the entry before each is its follow-up. The type 285 case
// is tested first and overrides the stance: with mode byte other than 2 and posture 0 it takes
// entry 1. Otherwise stance 2, for example, takes entry 5, which lies 80 bytes into the table.
uint32_t first_entry_for(const uint8_t* rdram, uint32_t opponent) {
    const uint32_t record = record_of(rdram, opponent);
    if (load_u16(rdram, opponent + task_type) == type_285 && load_u8(rdram, record + rec::mode_byte) != 2 &&
        status_field(rdram, record, bits::posture_shift, bits::posture_mask) == 0)
        return opponent_entry(1);
    switch (status_field(rdram, record, bits::stance_shift, bits::stance_mask)) {
    case 1: return opponent_entry(7);
    case 2: return opponent_entry(5);
    case 3: return opponent_entry(3);
    default: return opponent_entry(9);
    }
}

// Works back from the address stored in the model, so the choice need not be kept elsewhere: entry
// 5 gives entry 4. An address that is no first entry gets entry 8, the same as the default stance.
uint32_t follow_up_of(uint32_t first) {
    for (uint32_t k : {1u, 3u, 5u, 7u, 9u})
        if (first == opponent_entry(k)) return opponent_entry(k - 1);
    return opponent_entry(8);
}

// One halfword of the effect task serves both as a progress count and as the holder of the stop
// bit. Counting adds to it, while stopping uses OR so that the count is kept and a repeated stop
// does no harm.
void add_progress(uint8_t* rdram, uint32_t effect, uint16_t bits_or_count, bool set_bits) {
    const uint16_t p = task_u16(rdram, effect, effects_ended);
    set_task_u16(rdram, effect, effects_ended, static_cast<uint16_t>(set_bits ? (p | bits_or_count) : p + bits_or_count));
}

// Steps the opponent's sequence with the object array filled for it, then for the actor again.
int32_t step_opponent_sequence(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t opponent, uint32_t objects) {
    // Both combatants use the one object array. It has to hold the opponent's objects during the
    // step and the actor's again before returning, since the caller goes on as the actor's task.
    refill_objects(rdram, ctx, opponent);
    const int32_t r = call_guest(rdram, ctx, LOOKUP_FUNC(s14::step_combatant_animation_sequence_address), opponent, objects, 0u);
    refill_objects(rdram, ctx, task);
    return r;
}

}  // namespace

// arm_opponent_motion_action(task, object array)
ZEPHR_FUNC void func_8035991C_7FD53C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t opponent = opponent_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    // This switch to the opponent and back is made on each call, including those that only wait
    // for the effect's progress to leave 0.
    refill_objects(rdram, ctx, opponent);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::enter_combatant_state_display_address), opponent, objects);
    refill_objects(rdram, ctx, task);
    const uint32_t effect = current_action_effect_task(rdram);
    if (task_u16(rdram, effect, effects_ended) == 0) return;
    const uint8_t n = task_u8(rdram, effect, effect_action);
    // Actions 35-37 play no sequence on the opponent and go straight to waiting for progress above
    // 4. Only 19 continues below; for another number this handler stays installed.
    if (n >= 35 && n <= 37) return install(rdram, ctx, task, s156::stop_action_effects_after_5_address);
    if (n != 19) return;
    const uint32_t model = model_of(rdram, opponent);
    // The resume entry and the saved sequence fields must both be taken before the model is given
    // its new sequence, because they are the way back to the motion interrupted here.
    fill_motion_resume_entry(rdram, model);
    call_guest(rdram, ctx, s156::save_motion_sequence_state, opponent);
    refill_objects(rdram, ctx, opponent);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
    clear_model_flag_0001_if_set(rdram, ctx, objects, model);
    refill_objects(rdram, ctx, task);
    // Starts the entry chosen for the opponent, with a blend count of 10 and sequence state 3.
    store_u32(rdram, model + model_sequence, first_entry_for(rdram, opponent));
    store_u16(rdram, model + model_blend, 10);
    store_u16(rdram, model + model_sequence_state, 3);
    // Hold states 1 and 2 both become 3; other values stay as they are.
    const uint8_t hold = load_u8(rdram, model + model_hold_state);
    if (hold == 1 || hold == 2) store_u8(rdram, model + model_hold_state, 3);
    install(rdram, ctx, task, s156::run_opponent_motion_action_address);
}

// run_opponent_motion_action(task, object array)
ZEPHR_FUNC void func_80359B54_7FD774(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t opponent = opponent_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    // Stepped before the checks, so the opponent's animation goes on while the handler waits for
    // the effect.
    const int32_t ended = step_opponent_sequence(rdram, ctx, task, opponent, objects);
    const uint32_t effect = current_action_effect_task(rdram);
    // Two conditions must meet: the first sequence has ended and the effect's progress is at least
    // 2. Either one alone keeps the handler waiting.
    if (ended == 0 || task_u16(rdram, effect, effects_ended) <= 1) return;
    // With the actor flag set, the opponent is released and does not go back to its old motion.
    // Otherwise it plays the follow-up entry, and the hold handler sees it through to the resume
    // entry.
    if (load_u8(rdram, record_of(rdram, task) + rec::actor_flag) != 0) {
        add_progress(rdram, effect, 1, false);
        return install(rdram, ctx, task, s156::release_opponent_motion_action_address);
    }
    const uint32_t model = model_of(rdram, opponent);
    store_u32(rdram, model + model_sequence, follow_up_of(load_u32(rdram, model + model_sequence)));
    store_u16(rdram, model + model_blend, 10);
    store_u16(rdram, model + model_sequence_state, 3);
    install(rdram, ctx, task, s156::hold_opponent_motion_action_address);
}

// release_opponent_motion_action(task, object array)
ZEPHR_FUNC void func_80359CD0_7FD8F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Waits for progress of at least 4. If the run handler left at 2, its own addition made that
    // 3, so the effect must still advance once more. The opponent's sequence is not stepped here.
    if (task_u16(rdram, current_action_effect_task(rdram), effects_ended) <= 3) return;
    const uint32_t opponent = opponent_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    const uint32_t held = load_u32(rdram, opponent + held_task_word);
    if (!missing(held)) {
        call_guest(rdram, ctx, s6::destroy_task, held);
        // Cleared together with destroying the task, so the opponent doesn't keep a reference to a
        // task that is gone.
        store_u32(rdram, opponent + held_task_word, 0);
    }
    add_progress(rdram, current_action_effect_task(rdram), stop_bit, true);
    store_u8(rdram, g::game_state + presentation_flag, 0);
    install(rdram, ctx, task, s156::finish_opponent_motion_action_address);
    // Redirects the opponent rather than the actor: when the opponent's return handler is next
    // installed, it will wait for phase 14 and retire instead of resuming its former work.
    store_u32(rdram, record_of(rdram, opponent) + rec::return_handler, s156::await_fight_phase_14_address);
}

// hold_opponent_motion_action(task, object array)
ZEPHR_FUNC void func_80359DAC_7FD9CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t opponent = opponent_of(rdram, task);
    const uint32_t model = model_of(rdram, opponent);
    GuestFrame frame(ctx, 0x18);
    // These frame checks use the state left by the previous step, and are skipped while the
    // sequence state is not 0.
    if (load_u16(rdram, model + model_sequence_state) == 0) {
        const uint16_t at = load_u16(rdram, model + model_frame);
        if (at == 0) {
            // At frame 0 the opponent starts action 0, with the object array switched to it for
            // the call and back afterwards.
            refill_objects(rdram, ctx, opponent);
            call_guest(rdram, ctx, velquora::section_11::start_actor_task_action, opponent, objects, 0u);
            refill_objects(rdram, ctx, task);
        } else {
            // Entry 0 is the follow-up of the type 285 case and counts at frame 3 as it stands.
            // The other entries count at frame 39 after scaling. Matching the exact frame adds one
            // to the progress that the next handler waits for.
            const bool short_entry = load_u32(rdram, model + model_sequence) == opponent_entry(0);
            const uint16_t counted = short_entry ? uint16_t{3}
                                                 : static_cast<uint16_t>(call_guest(rdram, ctx, s6::round_u16_scaled, 39u));
            if (at == counted) add_progress(rdram, current_action_effect_task(rdram), 1, false);
        }
    }
    step_opponent_sequence(rdram, ctx, task, opponent, objects);
    // The opponent is back in its interrupted motion once the sequence has reached the resume
    // entry and its state is 0. Only then may the saved fields replace the live ones, as doing so
    // earlier would cut the follow-up short.
    if (load_u32(rdram, model + model_sequence) == section14_data(g::motion_resume_entry) &&
        load_u16(rdram, model + model_sequence_state) == 0) {
        call_guest(rdram, ctx, s156::restore_motion_sequence_state, opponent);
        install(rdram, ctx, task, s156::stop_action_effects_after_5_address);
    }
}

// stop_action_effects_after_5(task, object array)
ZEPHR_FUNC void func_80359F08_7FDB28(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t effect = current_action_effect_task(rdram);
    // Actions 35-37 and the held path of action 19 meet here. Progress of 5 or more lets the
    // effect be stopped; the count is raised elsewhere while this handler waits.
    if (task_u16(rdram, effect, effects_ended) <= 4) return;
    add_progress(rdram, effect, stop_bit, true);
    store_u8(rdram, g::game_state + presentation_flag, 0);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, s156::finish_opponent_motion_action_address);
}

// finish_opponent_motion_action(task, object array)
ZEPHR_FUNC void func_80359F54_7FDB74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t record = record_of(rdram, task);
    // The saved status belongs to the actor, whereas the view and model calls below concern the
    // opponent, hence the switch of the object array around them. Motion fields are not restored
    // here: the hold path has already done it, and on the release path the opponent is on its way
    // to removal.
    restore_saved_status(rdram, record);
    const uint32_t opponent = opponent_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    refill_objects(rdram, ctx, opponent);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::leave_lit_model_view_address), opponent, objects);
    call_guest(rdram, ctx, s6::clear_model_flag_0001, objects, model_of(rdram, opponent) + model_flags);
    refill_objects(rdram, ctx, task);
    // Hands the actor back to the handler its record names.
    install(rdram, ctx, task, load_u32(rdram, record + rec::return_handler));
}

// await_fight_phase_14(task, object array): on the released opponent.
ZEPHR_FUNC void func_8035A038_7FDC58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Polls the phase byte and does nothing until it equals 14, then passes the task to the retire
    // handler.
    if (load_u8(rdram, g::game_state + fight_phase) != removal_phase) return;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, velquora::section_11::retire_actor_task_handler_address);
}
