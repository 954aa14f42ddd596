// The clinch after a catch: both combatants blend into their clinch motions,
// play them out together and go on to the hold loop (or to a paired action).
#include "combat_moves.h"
#include "hold_motions.h"

using namespace velquora::section156;
using namespace velquora::section156::hold;

namespace {

namespace s156 = velquora::section_156;

// The two-sided guard: whichever combatant is down starts its action through
// the fight layer and the other its stance sequence; phase 15 freezes.
bool clinch_guard_stops(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    const uint32_t opponent = opponent_of(rdram, task);
    if (is_down(rdram, record_of(rdram, task))) {
        set_stance_and_start_action(rdram, ctx, task, objects);
        with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) { start_stance_sequence(rdram, ctx, opponent, array); });
        return true;
    }
    if (is_down(rdram, opponent_record_of(rdram, task))) {
        with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) { set_stance_and_start_action(rdram, ctx, opponent, array); });
        start_stance_sequence(rdram, ctx, task, objects);
        return true;
    }
    return fight_phase_of(rdram) == fight_frozen;
}

}  // namespace

// clinch_start(task, object array): one frame of both blends; on to the settle when both complete together.
ZEPHR_FUNC void func_8035D3C8_800FE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    if (clinch_guard_stops(rdram, ctx, task, objects)) return;
    const uint32_t own = record_of(rdram, task), opponent = opponent_of(rdram, task);
    Motion holder = load_motion(rdram, module_data(g::holder_clinch_template));
    Motion held = load_motion(rdram, module_data(g::held_clinch_template));
    const bool from_behind = behind(rdram, own);
    holder.id = from_behind ? clinch_holder_behind : clinch_holder_front;
    held.id = from_behind ? clinch_held_behind : clinch_held_front;
    if (mirrored(rdram, own)) {
        holder.flags = held.flags ^ flag_mirrored;
        held.flags = holder.flags;
    }
    int32_t done = blend_into(rdram, ctx, objects, model_of(rdram, task), holder, 3);
    refill_objects(rdram, ctx, opponent);
    done += blend_into(rdram, ctx, g::task_object_array, model_of(rdram, opponent), held, 3);
    place_held(rdram, ctx, opponent, 1);
    refill_objects(rdram, ctx, task);
    if (done == 2) install(rdram, ctx, task, s156::clinch_settle_address);
}

// clinch_settle(task, object array): both clinch motions to their end, then the hold loop.
ZEPHR_FUNC void func_8035D660_801280(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    if (clinch_guard_stops(rdram, ctx, task, objects)) return;
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task);
    const uint32_t opponent = opponent_of(rdram, task);
    int32_t ended = step_motion(rdram, ctx, objects, model_of(rdram, task));
    refill_objects(rdram, ctx, opponent);
    ended += step_motion(rdram, ctx, g::task_object_array, model_of(rdram, opponent));
    place_held(rdram, ctx, opponent, 1);
    refill_objects(rdram, ctx, task);
    if (ended != 2) return;
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::stop_task_rumble_address), opponent);
    set_grab_phase(rdram, own, 0);
    set_grab_phase(rdram, opp, 0);
    set_action_stage(rdram, own, 0);
    set_action_stage(rdram, opp, 0);
    Motion holder = load_motion(rdram, module_data(g::hold_loop_template)), held = holder;
    if (behind(rdram, own)) {
        holder.id = loop_holder;
        held.id = loop_held;
    }
    if (mirrored(rdram, own)) {
        holder.flags ^= flag_mirrored;
        held.flags = holder.flags;
    }
    apply_motion(rdram, ctx, objects, holder);
    with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) { apply_motion(rdram, ctx, array, held); });
    if (fight_phase_of(rdram) == 7 && load_u8(rdram, own + rec::state_class) == 2) {
        store_u8(rdram, own + rec::actor_flag, 1);
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_156::start_paired_action_address), task, objects);
        return;
    }
    install(rdram, ctx, task, s156::hold_control_handler_address);
    install(rdram, ctx, opponent, s156::hold_control_handler_address);
}
