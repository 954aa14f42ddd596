// The break out of a hold: the breaker plays its break motion, the released
// combatant its own (with a recoil after a front hold), and both return to
// the fight layer; a refused break re-clinches with both motions backwards.
#include "combat_moves.h"
#include "hold_motions.h"

using namespace velquora::section156;
using namespace velquora::section156::hold;

namespace {

namespace s156 = velquora::section_156;

constexpr GuardForm freeze_only{PhaseRule::freeze_only, false};

bool break_allowed(uint8_t* rdram, zephr_context* ctx) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s20::fight_hook_true_address)) != 0;
}
// The fraction is dropped, not rounded: speed 0.5 with 13 frames gives 6.5 and so frame 6. Scaling
// by the speed keeps a checkpoint at the same place in the motion at any playback rate.
uint16_t truncated_frame(float speed, float frames) { return static_cast<uint16_t>(zephr::trunc_to_s32(speed * frames)); }

// The opening shared by the released combatant's and the breaker's end states.
bool break_state_stops(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    const uint32_t own = record_of(rdram, task);
    // Cleared ahead of the guard, so it is reset even on a frame the guard stops.
    store_u8(rdram, own + rec::bounds_notified, 0);
    if (combat_guard_stops(rdram, ctx, task, objects, freeze_only)) return true;
    side_byte(rdram, ctx, task, 1);
    // Phase 2 is written again every frame of the break. hold_control_handler demands phase 0 of
    // the opponent before it accepts A or R, so neither can start while this stands.
    set_grab_phase(rdram, own, 2);
    return false;
}

}  // namespace

// start_hold_break(breaker task, object array)
ZEPHR_FUNC void func_8035EF60_802B80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task);
    const uint32_t opponent = opponent_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    start_move(rdram, ctx, task, objects, 1);
    play_mapped_sound(rdram, ctx, task, 939);
    // Both records leave the hold together, before either motion is chosen. A record still tied
    // would go on meeting one of the conditions for a paired action.
    set_tied(rdram, opp, 0);
    set_tied(rdram, own, 0);
    set_grab_phase(rdram, opp, 2);
    set_grab_phase(rdram, own, 2);
    set_action_stage(rdram, opp, 1);
    set_action_stage(rdram, own, 1);
    side_byte(rdram, ctx, task, 1);
    // The breaker's record decides front or behind for both, so the two motions form a matching
    // pair; each is still mirrored by its own combatant's flag.
    const bool from_behind = behind(rdram, own);
    apply_motion(rdram, ctx, objects, plain_motion(from_behind ? break_behind : break_front, mirrored(rdram, own)));
    // The breaker goes straight to the finish state. The released combatant gets the held step
    // instead, where the break can still be refused, and that refusal replaces both handlers.
    install(rdram, ctx, task, s156::hold_break_finish_address);
    const Motion released = plain_motion(from_behind ? released_behind : released_front, mirrored(rdram, opp));
    with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) { apply_motion(rdram, ctx, array, released); });
    install(rdram, ctx, opponent, s156::hold_break_held_step_address);
}

// hold_break_held_step(released task, object array)
ZEPHR_FUNC void func_8035F224_802E44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (combat_guard_stops(rdram, ctx, task, objects, freeze_only)) return;
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    side_byte(rdram, ctx, task, 1);
    set_grab_phase(rdram, own, 2);
    // Speed and frame are read after this step, so the checkpoints below see the frame just
    // reached.
    const int32_t ended = step_motion(rdram, ctx, objects, model);
    const float speed = load_f32(rdram, model + model_speed);
    const uint16_t now = load_u16(rdram, model + model_frame);
    if (!behind(rdram, own)) {
        // In a front hold the decision falls once the motion is past frame 30 at speed 1.0, that
        // is on frame 31. Either outcome leaves this state: recoil if allowed, a new clinch if
        // refused.
        if (truncated_frame(speed, 30.0f) < now) {
            if (break_allowed(rdram, ctx)) install(rdram, ctx, task, s156::hold_break_recoil_address);
            else call_guest(rdram, ctx, s156::hold_break_reclinch, task, objects);
        }
        return;
    }
    // From behind, the permission is asked on one exact frame, 13 at speed 1.0. If it is granted
    // the motion simply plays on to its end and the finish state follows.
    if (now == truncated_frame(speed, 13.0f) && !break_allowed(rdram, ctx)) {
        call_guest(rdram, ctx, s156::hold_break_reclinch, task, objects);
        return;
    }
    if (ended != 0) install(rdram, ctx, task, s156::hold_break_finish_address);
}

// hold_break_recoil(released task, object array): the recoil after a front hold.
ZEPHR_FUNC void func_8035F544_803164(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (break_state_stops(rdram, ctx, task, objects)) return;
    const uint32_t own = record_of(rdram, task);
    // Class 5 leaves the break for a separate action task. The grab phase that break_state_stops
    // has just set to 2 must be cleared first, or it would outlast the break.
    if (class_bits(rdram, own) == 5) {
        set_grab_phase(rdram, own, 0);
        return spawn_action_task(rdram, ctx, task);
    }
    Motion m = load_motion(rdram, module_data(g::hold_recoil_template));
    m.mirror_if(mirrored(rdram, own));
    // Runs once a frame until the blend reports completion; the finish state then plays the recoil
    // motion to its end.
    if (blend_into(rdram, ctx, objects, model_of(rdram, task), m, 6) != 0) install(rdram, ctx, task, s156::hold_break_finish_address);
}

// hold_break_finish(task, object array): the break motion to its end, then back to the fight layer.
ZEPHR_FUNC void func_8035F6B4_8032D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (break_state_stops(rdram, ctx, task, objects)) return;
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    if (class_bits(rdram, own) == 5) {
        set_grab_phase(rdram, own, 0);
        set_action_stage(rdram, own, 0);
        return spawn_action_task(rdram, ctx, task);
    }
    if (step_motion(rdram, ctx, objects, model) == 0) return;
    const uint32_t root = part_kind(rdram, objects, 0);
    // A missing root part counts as settled. With one present, its blend progress must be exactly
    // zero before the turn below may be applied.
    const bool settled = missing(root) || load_f32(rdram, root + kind_blend_progress) == 0.0f;
    // The held side of a behind hold ends facing the other way. The turn motion, its first step
    // and the half turn of 4096 units all happen in this one call, so pose and yaw change
    // together.
    if (settled && behind(rdram, own) && hold_role(rdram, own) == role_held) {
        apply_model_motion(rdram, ctx, objects, model, plain_motion(held_turn, mirrored(rdram, own)));
        step_motion(rdram, ctx, objects, model);
        set_root_yaw(rdram, task, root_yaw(rdram, task) + 4096u);
    }
    store_u8(rdram, own + hold_byte, load_u8(rdram, own + hold_byte) & 0x0F);
    set_action_stage(rdram, own, 0);
    install(rdram, ctx, task, section20_handler(s20::combatant_clear_status_and_step_address));
}

// hold_break_reclinch(released task, object array): both break motions backwards into the clinch.
ZEPHR_FUNC void func_8035F8D8_8034F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t opponent = opponent_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    // The task here is the released combatant, so the rumble goes to the breaker whose attempt was
    // refused.
    rumble(rdram, ctx, opponent, 20, 2);
    model_flag_call(rdram, ctx, s6::set_model_flag_0002, objects, model_of(rdram, task));
    with_objects_of(rdram, ctx, opponent, task,
                    [&](uint32_t array) { model_flag_call(rdram, ctx, s6::set_model_flag_0002, array, model_of(rdram, opponent)); });
    // One handler must drive both models: clinch_settle steps the two motions itself and gives
    // both combatants hold_control_handler when both have ended. The breaker therefore just idles
    // until then.
    install(rdram, ctx, task, s156::clinch_settle_address);
    install(rdram, ctx, opponent, s156::held_idle_handler_address);
}
