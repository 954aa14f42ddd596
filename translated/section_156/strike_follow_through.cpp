// The follow-through after a strike (or the recovery after a miss), with a
// late contact still turned into a hit, and the common last state of an
// action that hands the combatant back to the fight layer.
#include "strike_handlers.h"

using namespace velquora::section156;
using namespace velquora::section156::strike;

namespace {

namespace s156 = velquora::section_156;

}  // namespace

namespace velquora::section156::strike {

// chain_rule: a miss against an opponent in state 9 or 10 leaves the striker
// in state 15 with the side selector on the opponent's side.
bool follow_through_frame(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t entry, bool chain_rule) {
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task), model = model_of(rdram, task);
    if (load_u8(rdram, model + model_ending_mode) == 2) {
        if (load_u8(rdram, own + rec::contact_state) < 2 || load_u8(rdram, own + rec::contact_handled) != 0) {
            const uint32_t recovery = load_u32(rdram, entry + strike_entry::recovery);
            if (!missing(recovery) && load_u32(rdram, model + model_motion) == load_u32(rdram, recovery) &&
                load_u16(rdram, model + model_frame) == 2) {
                store_u8(rdram, model + model_ending_mode, 2);
                end_parts(rdram, ctx, task, objects, own);
                part_models(rdram, ctx, task, objects, 0);
                miss_sound(rdram, ctx, task, own);
                store_f32(rdram, own + rec::strike_progress, 0.0f);
                if (chain_rule && is_chain_state(load_u8(rdram, opp + rec::state_class))) {
                    select_side(rdram, own_side(rdram, opponent_of(rdram, task)));
                    store_u8(rdram, own + rec::state_class, state_missed_chain);
                }
            }
        } else {
            store_u8(rdram, own + rec::contact_handled, 1);
            end_parts(rdram, ctx, task, objects, own);
            rumble_by_progress(rdram, ctx, task);
            part_models(rdram, ctx, task, objects, 0);
            landed_hook(rdram, ctx, task);
            mark_hit_direction(rdram, ctx, task, objects, opp);
            hit_opponent(rdram, ctx, task, objects, true);
            follow_through(rdram, ctx, opp, model, entry);
        }
        limb_to_record(rdram, ctx, task, objects);
    }
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s14::step_combatant_animation_sequence_address), task, objects, 1u) == 0) return false;
    const uint8_t mode = load_u8(rdram, model + model_ending_mode);
    if (mode == 2) store_u8(rdram, own + rec::end_flag, 1);
    if ((mode & load_u8(rdram, entry + strike_entry::flip_mask)) != 0) set_mirror_bits(rdram, own, mirror_bits(rdram, own) ^ 1u);
    return true;
}

}  // namespace velquora::section156::strike

// strike_follow_through_handler(task, part array)
ZEPHR_FUNC void func_803622EC_805F0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const uint32_t entry = entry_or_end(rdram, ctx, task, "strike_follow_through_handler");
    if (!missing(entry) && follow_through_frame(rdram, ctx, task, objects, entry, true)) install_end(rdram, ctx, task);
    marker(rdram, record_of(rdram, task), 4);
}

// end_combatant_strike_handler(task, part array): back to the fight layer's next state.
ZEPHR_FUNC void func_8036265C_80627C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    side_byte(rdram, ctx, task, 0);
    store_u8(rdram, own + hold_byte, load_u8(rdram, own + hold_byte) & 0x1F);
    const uint32_t descriptor = load_u32(rdram, model_of(rdram, task) + model_sequence);
    const uint32_t blend = missing(descriptor) ? 0 : load_u16(rdram, descriptor + 6);
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_step_action_state_address), task, objects, blend);
}
