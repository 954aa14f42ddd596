// The start of a strike and the approach before its set-up: the record and
// model prepared, the action substituted by type and part count, and the
// wait for the opponent, the turn and the step-in that can come first.
#include "strike_handlers.h"

using namespace velquora::section156;
using namespace velquora::section156::strike;

namespace {

namespace s156 = velquora::section_156;

// Takes a strike from its request to the point where its motion is loaded, one task handler per
// stage. The start either goes through the hold and the wait for the opponent, or straight on;
// both ways then branch on approach_flag to the step-in or the set-up. The step-in may pass
// through a turn before its motion plays, and also ends in the set-up. The set-up writes the
// strike into the model and hands over to an active handler. The side selector is shared game
// state, so it must be back on the own side before the approach begins.
constexpr uint8_t approach_motion = 29;
constexpr uint8_t state_hold_wanted = 12;

// Used both by the direct start and after the wait, so the two paths agree on whether a step-in
// comes first.
uint32_t after_approach(const uint8_t* rdram, uint32_t own) {
    return load_u8(rdram, own + rec::approach_flag) != 0 ? s156::strike_step_in_handler_address : s156::strike_setup_handler_address;
}
// Rows are 28 bytes, so action 35 gives 0x801842A0 + 980 = 0x80184674. Without with_entry the
// record keeps its former row, and the set-up takes the motion rate from that one.
void set_action(uint8_t* rdram, uint32_t own, uint8_t action, bool with_entry) {
    store_u8(rdram, own + rec::action, action);
    if (with_entry) store_u32(rdram, own + rec::action_entry, 0x801842A0u + 28u * action);
}

}  // namespace

// begin_combatant_strike(task, part array)
ZEPHR_FUNC void func_80360818_804438(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    store_u8(rdram, own + rec::contact_state, 0);
    store_u8(rdram, own + rec::contact_handled, 0);
    store_u8(rdram, own + rec::status_byte_2, load_u8(rdram, own + rec::status_byte_2) & 0x1F);
    store_u8(rdram, own + rec::window_open, 0);
    store_u8(rdram, own + rec::end_flag, 0);
    store_f32(rdram, own + rec::motion_rate, 1.0f);
    call_guest(rdram, ctx, s156::mask_model_part_flags, task, objects);
    store_u8(rdram, model + model_ending_mode, 0);
    const uint16_t parts = load_u16(rdram, model + model_part_count);
    const uint32_t pad = load_u32(rdram, task + task_pad);
    const uint16_t type = object_type(rdram, task);
    // The pad is tested for missing before its buttons are read. Action 35 needs 24 parts and
    // state class 1; the step-in for types 329 and 243 is decided separately, so both can apply in
    // one run.
    if (load_u16(rdram, g::game_state + game_mode) == 10 && !missing(pad) && (load_u16(rdram, pad + pad_held) & c_down) != 0) {
        if (parts >= 24 && load_u8(rdram, own + rec::state_class) == 1) set_action(rdram, own, 35, true);
        if (type == 329 || type == 243) {
            store_u8(rdram, own + rec::approach_flag, 1);
            store_u16(rdram, own + rec::hold_counter, static_cast<uint16_t>(load_u16(rdram, own + rec::hold_counter) + 10));
        }
    }
    const uint8_t action = load_u8(rdram, own + rec::action);
    // Action 36 belongs to type 285 alone: that type is forced to it, and others holding it get 8.
    // Action 35 with fewer than 24 parts also becomes 8; the record is read again there because
    // the line before may have changed it.
    if (type == type_285) {
        if (action != 36) set_action(rdram, own, 36, false);
    } else {
        if (action == 36) set_action(rdram, own, 8, false);
        if (load_u8(rdram, own + rec::action) == 35 && parts < 24) set_action(rdram, own, 8, false);
    }
    store_f32(rdram, own + rec::strike_progress, 0.0f);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::update_combatant_distance_address));
    // The opponent must come out of its hold first, so the selector goes to the opponent's side
    // for the time being. strike_wait_turn_handler sets it back and clears hold_path.
    if (load_u8(rdram, opp + rec::hold_request) != 0 || load_u8(rdram, opp + rec::state_class) == state_hold_wanted) {
        select_side(rdram, own_side(rdram, opponent_of(rdram, task)));
        store_u8(rdram, own + rec::hold_path, 1);
        return install(rdram, ctx, task, s156::strike_hold_handler_address);
    }
    select_side(rdram, own_side(rdram, task));
    install(rdram, ctx, task, after_approach(rdram, own));
}

// strike_hold_handler(task, part array): faces the side direction and blends into motion 0.
ZEPHR_FUNC void func_80360AA8_8046C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    // The result of the turn is not awaited here; the next handler settles the facing before it
    // goes on.
    if (object_type(rdram, task) != type_285) face_side(rdram, ctx, task, 0);
    fix_mirror_bits(rdram, own);
    if ((blend_into_character_motion(rdram, ctx, task, objects, 0) & 0xFF) != 0)
        install(rdram, ctx, task, s156::strike_wait_turn_handler_address);
    marker(rdram, own, 0);
}

// strike_wait_turn_handler(task, part array): waits for the facing and for the opponent's action to end.
ZEPHR_FUNC void func_80360BDC_8047FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    marker(rdram, own, 0);
    // Settled before the opponent is tested, so the turn advances on every run even while the
    // opponent is still in its action.
    const uint16_t settling = object_type(rdram, task) != type_285 ? static_cast<uint16_t>(settle_facing(rdram, ctx, task, objects)) : 0;
    if (in_action(rdram, opp) || settling != 0) return;
    // The selector is back on the own side before the clamp, so the clamp acts
    // on the own record; the steps give this order even where the opponent's
    // record might have been meant.
    select_side(rdram, own_side(rdram, task));
    store_u8(rdram, own + rec::hold_path, 0);
    // The request is used up here; left set, it would send the next strike against this opponent
    // down the hold path again.
    if (load_u8(rdram, opp + rec::hold_request) != 0) {
        store_u8(rdram, opp + rec::hold_request, 0);
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::clamp_side_gauge_address));
    }
    install(rdram, ctx, task, after_approach(rdram, own));
    marker(rdram, own, 0);
}

// strike_step_in_handler(task, part array): motion 0 first, then the turn or the step-in motion.
ZEPHR_FUNC void func_80360D0C_80492C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    side_byte(rdram, ctx, task, 1);
    const uint8_t turned = object_type(rdram, task) != type_285 ? static_cast<uint8_t>(face_side(rdram, ctx, task, 0)) : 0;
    const int32_t index = call_guest(rdram, ctx, LOOKUP_FUNC(s20::find_character_motion_index_address), model_of(rdram, task));
    uint16_t done = 1;
    // Index 0 means the model is already in motion 0, so done keeps its 1 and the blend is
    // skipped.
    if (index != 0) {
        fix_mirror_bits(rdram, own);
        done = static_cast<uint16_t>(blend_into_character_motion(rdram, ctx, task, objects, 0));
    }
    if (done != 0) {
        fix_mirror_bits(rdram, own);
        // A turn still open gets its own motion and handler first; otherwise the step-in motion
        // starts at once. Type 285 has turned fixed at 0 and never takes the turn.
        if (turned != 0) {
            fight_call(rdram, ctx, s20::start_combatant_turn_motion_address, task, objects);
            install(rdram, ctx, task, s156::strike_turn_handler_address);
        } else {
            start_character_motion(rdram, ctx, task, objects, approach_motion);
            install(rdram, ctx, task, s156::strike_step_handler_address);
        }
    }
    marker(rdram, own, 0);
}

// strike_turn_handler(task, part array)
ZEPHR_FUNC void func_80360EF8_804B18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    // No type test is needed, since the step-in handler installs this state only for types that
    // turn.
    if (settle_facing(rdram, ctx, task, objects) == 0) {
        start_character_motion(rdram, ctx, task, objects, approach_motion);
        install(rdram, ctx, task, s156::strike_step_handler_address);
    }
    marker(rdram, record_of(rdram, task), 0);
}

// strike_step_handler(task, part array): the step-in motion to its end, then motion 0 and the set-up.
ZEPHR_FUNC void func_80360F9C_804BBC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (step_motion(rdram, ctx, objects, model_of(rdram, task)) != 0) {
        start_character_motion(rdram, ctx, task, objects, 0);
        install(rdram, ctx, task, s156::strike_setup_handler_address);
    }
    marker(rdram, record_of(rdram, task), 0);
}

// strike_setup_handler(task, part array): stands still and faces, then loads the strike.
ZEPHR_FUNC void func_8036104C_804C6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    const bool type_285_strike = object_type(rdram, task) == type_285;
    GuestFrame frame(ctx, 0x20);
    marker(rdram, own, 0);
    // With mirror bits of 0 the model must first finish blending into motion 0, turning meanwhile;
    // with other values the blend is skipped and only the facing is awaited.
    if (mirror_bits(rdram, own) == 0) {
        if ((blend_into_character_motion(rdram, ctx, task, objects, 0) & 0xFFFF) == 0) {
            if (!type_285_strike) face_side(rdram, ctx, task, 0);
            return;
        }
        fix_mirror_bits(rdram, own);
    }
    if (!type_285_strike && (settle_facing(rdram, ctx, task, objects) & 0xFF) != 0) return;
    fix_mirror_bits(rdram, own);
    const uint32_t entry = entry_or_end(rdram, ctx, task, "strike_setup_handler");
    // Leaves before anything is written to the model, as all that follows reads from the entry.
    if (missing(entry)) return;
    const uint8_t slot = load_u8(rdram, entry + strike_entry::limb_slot);
    call_guest(rdram, ctx, s156::mark_strike_limb_parts, objects, own, uint32_t{slot});
    const uint16_t blend = load_u16(rdram, entry + strike_entry::blend_count);
    store_u32(rdram, model + model_sequence, load_u32(rdram, entry + strike_entry::strike));
    store_u16(rdram, model + model_sequence_state, blend != 0 ? 3 : 2);
    store_u16(rdram, model + model_blend, blend);
    limb_to_record(rdram, ctx, task, objects);
    part_models(rdram, ctx, task, objects, 0);
    store_u8(rdram, own + rec::window_open, 0);
    const uint32_t descriptor = load_u32(rdram, own + rec::action_entry);
    // A percentage of 80 gives a motion rate of 0.8; without a descriptor the rate is 1.0.
    const uint16_t percent = missing(descriptor) ? 100 : load_u16(rdram, descriptor + 0x12);
    store_f32(rdram, own + rec::motion_rate, static_cast<float>(static_cast<double>(percent) / 100.0));
    const uint8_t action = load_u8(rdram, own + rec::action);
    // Action 36 keeps the sequence and blend count stored above, and its reach_band is not
    // touched.
    if (action != 36) {
        const auto band = call_guest(rdram, ctx, s156::classify_strike_reach, task, uint32_t{action});
        // Band 3, the closest, becomes reach_band 0, band 2 becomes 1, and bands 1 and 0 both
        // become 2. The factor stays 5 except in band 2.
        uint32_t m = 5;
        if (band == 3) {
            store_u8(rdram, own + rec::reach_band, 0);
        } else if (band == 2) {
            store_u8(rdram, own + rec::reach_band, 1);
            // The unmirrored action's slot; an action without an entry counts as slot 0.
            const auto plain = static_cast<uint32_t>(call_guest(rdram, ctx, s156::get_action_strike_entry, uint32_t{action}));
            m = !missing(plain) && load_u8(rdram, plain + strike_entry::limb_slot) != 0 ? 3 : 4;
        } else {
            store_u8(rdram, own + rec::reach_band, 2);
        }
        // Each row holds three pointers, one per reach_band. Slot 6 with reach_band 2 wraps to row
        // 1 and reads at offset 12 + 8 = 20.
        const uint32_t p = load_u32(rdram, module_data(g::strike_contact_table) + 12u * (slot % 5u) + 4u * load_u8(rdram, own + rec::reach_band));
        if (!missing(p)) {
            // The strike's sequence must be saved in p before p replaces it in the model; the
            // other way round p would point to itself.
            store_u32(rdram, p + 8, load_u32(rdram, model + model_sequence));
            store_u32(rdram, model + model_sequence, p);
            store_u16(rdram, p + 6, 0);
            store_u16(rdram, model + model_sequence_state, 3);
        }
        const float f = load_f32(rdram, own + (slot <= 1 ? rec::strike_factor_low : rec::strike_factor_high));
        // Replaces the entry's blend count, dropping the fraction: a factor of 1.5 with m at 5
        // gives 7.
        store_u16(rdram, model + model_blend, static_cast<uint16_t>(zephr::trunc_to_s32(f * static_cast<float>(m))));
    }
    install(rdram, ctx, task, is_chain_state(load_u8(rdram, own + rec::state_class)) ? s156::chain_strike_active_handler_address
                                                                                        : s156::strike_active_handler_address);
}
