// The active strike: the opponent's reaction to a strike that will reach it,
// the strike window, a contact turned into a hit once, the limb's position
// and the motion sequence to its end; and the two short states that replace
// the follow-through after an early contact with a low gauge.
#include "strike_handlers.h"

using namespace velquora::section156;
using namespace velquora::section156::strike;

namespace {

namespace s156 = velquora::section_156;

// Each handler here runs one frame of its state and moves on by installing another handler on the
// task. The active handler finds the strike entry, lets the opponent react, opens the window,
// answers a contact and only then steps the motion sequence. The record's contact_state and
// contact_handled carry the contact between frames and into the follow-through. When the sequence
// ends, the model gets its next descriptor; an early contact at low gauge goes through the hold
// and recover handlers to the end handler instead.
constexpr uint32_t impact_recover_motion = 0x01900157;

// The six conditions under which the opponent may react to the strike.
bool reaction_may_start(const uint8_t* rdram, uint32_t task, uint32_t model, uint32_t entry) {
    const uint32_t own = record_of(rdram, task);
    // A reaction task that is already set blocks another start, and the frame must be exactly 1,
    // so a strike that has moved past that frame no longer qualifies.
    return game_u8(rdram, reactions_allowed) != 0 && object_type(rdram, task) != type_285 &&
           load_u32(rdram, g::game_state + reaction_task) == 0 &&
           load_u32(rdram, model + model_sequence) == load_u32(rdram, entry + strike_entry::strike) &&
           load_u16(rdram, model + model_frame) == 1 && load_u16(rdram, own + rec::gauge_copy) >= 100;
}

}  // namespace

// strike_active_handler(task, part array)
ZEPHR_FUNC void func_80361BCC_8057EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    const uint32_t entry = active_strike_entry(rdram, ctx, task, "strike_active_handler");
    // active_strike_entry has already installed the end handler and set the marker to 4, so
    // nothing is left to do here.
    if (missing(entry)) return;
    const uint8_t action = load_u8(rdram, own + rec::action);
    if (reaction_may_start(rdram, task, model, entry)) {
        // The random number is drawn only for model kinds of 2 and up; a draw above 0 stops the
        // reaction.
        const bool drawn_out = load_u8(rdram, model + model_kind) >= 2 && call_guest(rdram, ctx, s11::rng_next, 3u) > 0;
        if (!drawn_out && call_guest(rdram, ctx, s156::classify_strike_reach, task, uint32_t{action}) != 0) {
            start_reaction(rdram, ctx, task);
            // This must follow start_reaction, because it reads the reaction task from the game
            // state, which was 0 until now. A window end of 20 at speed 1.5 gives a budget of 35.
            set_reaction_budget(rdram, model, entry);
        }
    } else {
        side_byte(rdram, ctx, task, 1);
    }
    // On the window's first frame this clears the contact fields, so it has to run before they are
    // tested below.
    open_window(rdram, ctx, task, objects, entry);
    if (load_u8(rdram, own + rec::contact_state) >= 2 && load_u8(rdram, own + rec::contact_handled) == 0) {
        store_u8(rdram, own + rec::contact_handled, 1);
        end_parts(rdram, ctx, task, objects, own);
        mark_hit_direction(rdram, ctx, task, objects, opp);
        rumble_by_progress(rdram, ctx, task);
        landed_hook(rdram, ctx, task);
        const float speed = load_f32(rdram, model + model_speed);
        const float window_end = static_cast<float>(load_u16(rdram, entry + strike_entry::window_end));
        // Early means still in the strike descriptor and before the scaled window end; a gauge of
        // 100 or more keeps the normal follow-through.
        if (load_u32(rdram, model + model_sequence) == load_u32(rdram, entry + strike_entry::strike) &&
            load_u16(rdram, model + model_frame) < scaled_frame_f(rdram, ctx, speed, window_end) &&
            load_u16(rdram, own + rec::gauge_copy) < 100) {
            model_flag_call(rdram, ctx, s6::set_model_flag_0002, objects, model);
            install(rdram, ctx, task, s156::strike_impact_hold_handler_address);
        }
        hit_opponent(rdram, ctx, task, objects, true);
    }
    // The push takes its direction from the limb's current position minus the recorded one, so the
    // record is refreshed only after hit_opponent. Refreshed earlier, the difference would vanish
    // and the push would fall back to the body's facing.
    limb_to_record(rdram, ctx, task, objects);
    if (step_strike_sequence(rdram, ctx, task, objects) != 0) {
        if (load_u8(rdram, own + rec::contact_state) >= 2) {
            end_parts(rdram, ctx, task, objects, own);
            part_models(rdram, ctx, task, objects, 0);
            follow_through(rdram, ctx, opp, model, entry);
        } else {
            // Ending mode 2 tells follow_through_frame that no contact was answered yet, so it
            // still checks for a late one.
            store_u8(rdram, model + model_ending_mode, 2);
            store_u16(rdram, model + model_sequence_state, 2);
            store_u32(rdram, model + model_sequence, load_u32(rdram, entry + strike_entry::recovery));
        }
        install(rdram, ctx, task, s156::strike_follow_through_handler_address);
    }
    marker(rdram, own, 4);
}

// strike_impact_hold_handler(task, part array): the strike motion backwards to its start.
ZEPHR_FUNC void func_803621A8_805DC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    model_flag_call(rdram, ctx, s6::set_model_flag_0002, objects, model);
    if (step_motion(rdram, ctx, objects, model) != 0) install(rdram, ctx, task, s156::strike_impact_recover_handler_address);
    marker(rdram, record_of(rdram, task), 0);
}

// strike_impact_recover_handler(task, part array)
ZEPHR_FUNC void func_80362234_805E54(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const Motion m = combatant_motion(rdram, ctx, task, impact_recover_motion);
    // A nonzero result from the blend, set to 10 frames, hands the task to the end handler.
    if (blend_into(rdram, ctx, objects, model_of(rdram, task), m, 10) != 0) install_end(rdram, ctx, task);
    marker(rdram, record_of(rdram, task), 0);
}
