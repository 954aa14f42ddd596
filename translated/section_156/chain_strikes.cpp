// Chain strikes of a combatant in state 9 or 10: the active strike of a
// chain, the choice of the follow-through, the pause and the start of the
// next strike (or the end of the chain), and the state-9 wait for the fight
// layer before each further strike.
#include "strike_handlers.h"

using namespace velquora::section156;
using namespace velquora::section156::strike;

namespace {

namespace s156 = velquora::section_156;

// The chain is complete once the count reaches the length. With a length of 3, counts 0 to 2 leave
// it open and 3 closes it; a length of 0 is complete from the start.
bool chain_complete(const uint8_t* rdram, uint32_t own) {
    return load_u8(rdram, own + rec::chain_count) >= load_u8(rdram, own + rec::chain_length);
}
bool opponent_idle_state(const uint8_t* rdram, uint32_t opp) {
    const uint8_t state = load_u8(rdram, opp + rec::state_class);
    return state == state_missed_chain || state == 0 || state == 1;
}
// Both callers test chain_complete first, so this runs only while the chain is still open. The
// sequence is advanced on the record before begin_combatant_strike gets the task and its part
// array.
void next_strike(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    call_guest(rdram, ctx, s11::advance_action_sequence, record_of(rdram, task));
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::clamp_side_gauge_address));
    call_guest(rdram, ctx, s156::begin_combatant_strike, task, objects);
}

}  // namespace

// chain_strike_active_handler(task, part array)
ZEPHR_FUNC void func_80363340_806F60(uint8_t* rdram, zephr_context* ctx) {
    // Runs again for as long as step_strike_sequence returns 0. A non-zero result ends the active
    // part: the model is set up for a landed or a missed strike, and then another handler takes
    // over.
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    const uint32_t entry = active_strike_entry(rdram, ctx, task, "chain_strike_active_handler");
    if (missing(entry)) return;
    const uint32_t pad = load_u32(rdram, task + task_pad);
    // A missing pad counts as A not held, so a task without a pad can still start a reaction.
    const bool a_held = !missing(pad) && (load_u16(rdram, pad + pad_held) & button_a) != 0;
    // All the conditions must hold together, including model frame exactly 1 and no reaction task
    // yet. A gauge copy of 100 passes, while 99 goes to the side_byte call instead.
    if (game_u8(rdram, reactions_allowed) != 0 && !a_held && object_type(rdram, task) != type_285 &&
        load_u32(rdram, g::game_state + reaction_task) == 0 && load_u16(rdram, model + model_frame) == 1 &&
        load_u16(rdram, own + rec::gauge_copy) >= 100) {
        start_reaction(rdram, ctx, task);
        set_reaction_budget(rdram, model, entry);
    } else {
        side_byte(rdram, ctx, task, 1);
    }
    open_window(rdram, ctx, task, objects, entry);
    // contact_handled is a latch. Contact state stays readable for the landed-or-missed test
    // further down, so without the latch each later run of the same strike would apply the hit
    // again.
    if (load_u8(rdram, own + rec::contact_state) >= 2 && load_u8(rdram, own + rec::contact_handled) == 0) {
        store_u8(rdram, own + rec::contact_handled, 1);
        end_parts(rdram, ctx, task, objects, own);
        rumble_by_progress(rdram, ctx, task);
        landed_hook(rdram, ctx, task);
        mark_hit_direction(rdram, ctx, task, objects, opp);
        hit_opponent(rdram, ctx, task, objects, false);
    }
    limb_to_record(rdram, ctx, task, objects);
    if (step_strike_sequence(rdram, ctx, task, objects) != 0) {
        // The contact state alone decides the outcome. The miss branch takes the recovery sequence
        // from the strike entry and leaves ending mode 2, which select_chain_follow_up and the
        // later chain handlers read as a miss.
        if (load_u8(rdram, own + rec::contact_state) >= 2) {
            end_parts(rdram, ctx, task, objects, own);
            part_models(rdram, ctx, task, objects, 0);
            rumble_by_progress(rdram, ctx, task);
            follow_through(rdram, ctx, opp, model, entry);
        } else {
            miss_sound(rdram, ctx, task, own);
            store_u16(rdram, model + model_sequence_state, 2);
            store_u32(rdram, model + model_sequence, load_u32(rdram, entry + strike_entry::recovery));
            store_u8(rdram, model + model_ending_mode, 2);
        }
        // This must come after the ending mode is set, because select_chain_follow_up reads it. A
        // downed opponent or a finished chain skips that choice and takes the closing
        // follow-through.
        if (opponent_down(rdram, task) || chain_complete(rdram, own)) install(rdram, ctx, task, s156::strike_follow_through_handler_address);
        else call_guest(rdram, ctx, s156::select_chain_follow_up, task);
    }
    marker(rdram, own, 4);
}

// select_chain_follow_up(task): the full follow-through or the one-frame one.
ZEPHR_FUNC void func_80363904_807524(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    const uint8_t action = load_u8(rdram, own + rec::action);
    // A miss gets the full follow-through only on chain count 0 against an idle opponent. For
    // example, ending mode 2, count 0 and opponent state 1 give the full form, while count 1 with
    // action 5 gives the quick one. Actions 6, 7, 32 and 33 take the full form regardless.
    const bool first_miss = load_u8(rdram, model_of(rdram, task) + model_ending_mode) == 2 &&
                            load_u8(rdram, own + rec::chain_count) == 0 && opponent_idle_state(rdram, opp);
    const bool full = first_miss || action == 6 || action == 7 || action == 32 || action == 33;
    install(rdram, ctx, task, full ? s156::chain_follow_through_handler_address : s156::chain_quick_follow_through_handler_address);
}

// chain_follow_through_handler(task, part array)
ZEPHR_FUNC void func_803639F0_807610(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const uint32_t entry = entry_or_end(rdram, ctx, task, "chain_follow_through_handler");
    // The handler stays installed until follow_through_frame reports completion. Only then does
    // the opponent's condition choose between ending the strike and the pause that leads to the
    // next one.
    if (!missing(entry) && follow_through_frame(rdram, ctx, task, objects, entry, false))
        install(rdram, ctx, task, opponent_down(rdram, task) ? s156::end_combatant_strike_handler_address : s156::chain_pause_handler_address);
    marker(rdram, record_of(rdram, task), 4);
}

// chain_quick_follow_through_handler(task, part array): one frame, then the pause.
ZEPHR_FUNC void func_80363D5C_80797C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    // Any other ending mode skips straight to the marker and the pause, with no sound, hit or part
    // work.
    if (load_u8(rdram, model + model_ending_mode) == 2) {
        // Contact state 2 with the latch clear is a hit that has not been applied yet, so it is
        // applied in the other branch. Contact state 1, or 2 with the latch already set, is closed
        // as a miss.
        if (load_u8(rdram, own + rec::contact_state) < 2 || load_u8(rdram, own + rec::contact_handled) != 0) {
            store_u8(rdram, model + model_ending_mode, 2);
            miss_sound(rdram, ctx, task, own);
            store_f32(rdram, own + rec::strike_progress, 0.0f);
        } else {
            store_u8(rdram, own + rec::contact_handled, 1);
            rumble_by_progress(rdram, ctx, task);
            landed_hook(rdram, ctx, task);
            mark_hit_direction(rdram, ctx, task, objects, opp);
            hit_opponent(rdram, ctx, task, objects, true);
            // The entry is needed only for the follow-through, so a missing one drops that step
            // but keeps the hit already applied.
            const uint32_t entry = combatant_strike_entry(rdram, ctx, own);
            if (!missing(entry)) follow_through(rdram, ctx, opp, model, entry);
        }
        end_parts(rdram, ctx, task, objects, own);
        part_models(rdram, ctx, task, objects, 0);
        limb_to_record(rdram, ctx, task, objects);
    }
    marker(rdram, own, 4);
    install(rdram, ctx, task, s156::chain_pause_handler_address);
}

// chain_pause_handler(task, part array)
ZEPHR_FUNC void func_80363FFC_807C1C(uint8_t* rdram, zephr_context* ctx) {
    // Does no strike work; it only puts one extra handler step between the follow-through and the
    // next strike.
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, arg_u32(ctx, 0), s156::chain_next_strike_handler_address);
}

// chain_next_strike_handler(task, part array): the next strike, the state-9 wait, or the end of the chain.
ZEPHR_FUNC void func_80364024_807C44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    if (opponent_down(rdram, task) || chain_complete(rdram, own)) return install_end(rdram, ctx, task);
    // Returning without an install keeps this handler in place, so the test repeats until the
    // opponent leaves the idle states or its action bit clears. It applies only at chain count 0.
    if (load_u8(rdram, own + rec::chain_count) == 0 && opponent_idle_state(rdram, opp) && in_action(rdram, opp)) return;
    if (load_u8(rdram, own + rec::state_class) == state_chain_a) {
        // Replaces the three class bits with 2 and keeps the upper five, so 0x65 becomes 0x62.
        // chain_hold_handler waits for these bits to read 0, so the value written here is what
        // makes it wait.
        store_u8(rdram, own + rec::status_byte_1, static_cast<uint8_t>((load_u8(rdram, own + rec::status_byte_1) & 0xF8) | 2));
        // Sets only the top bit; the action bit that in_action reads from the same byte is
        // unchanged.
        store_u8(rdram, opp + rec::status_byte_0, load_u8(rdram, opp + rec::status_byte_0) | 0x80);
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::create_overlay20_aux_task_once_address), task);
        return install(rdram, ctx, task, s156::chain_hold_handler_address);
    }
    next_strike(rdram, ctx, task, objects);
}

// chain_hold_handler(task, part array): waits for stance value 0 with status bit 24 set.
ZEPHR_FUNC void func_80364174_807D94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    // Both conditions must hold in the same run; otherwise nothing is changed and the handler
    // stays installed.
    if (class_bits(rdram, own) != 0 || !in_action(rdram, own)) return;
    if (!chain_complete(rdram, own)) {
        // Clears bit 7 and leaves the mirror and class bits alone, so 0xE0 becomes 0x60.
        store_u8(rdram, own + rec::status_byte_1, load_u8(rdram, own + rec::status_byte_1) & 0x7F);
        return next_strike(rdram, ctx, task, objects);
    }
    // The hold is installed only with the chain open, so getting here means the count or length
    // changed during the wait. Ending mode 2 is closed as a miss; otherwise the opponent receives
    // the hit unless it counters.
    if (load_u8(rdram, model + model_ending_mode) == 2) {
        end_parts(rdram, ctx, task, objects, own);
        part_models(rdram, ctx, task, objects, 0);
        miss_sound(rdram, ctx, task, own);
        store_f32(rdram, own + rec::strike_progress, 0.0f);
    } else if (!opponent_counters(rdram, opp)) {
        // This handler goes on the opponent's task; the attacker's own next handler is chosen
        // below.
        install(rdram, ctx, opponent_of(rdram, task), s156::receive_combatant_hit_address);
    }
    // Sequence state 2 is what the active handler stores along with the recovery sequence, so that
    // case still goes through the follow-through handler. Any other state ends the strike
    // directly.
    if (load_u16(rdram, model + model_sequence_state) == 2) {
        end_parts(rdram, ctx, task, objects, own);
        install(rdram, ctx, task, s156::strike_follow_through_handler_address);
    } else {
        install_end(rdram, ctx, task);
    }
}
