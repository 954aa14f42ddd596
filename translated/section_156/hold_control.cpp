// The hold's per-frame control of both tied combatants: the pad's A asks for
// a paired action, R breaks the hold, a completed gesture switches sides, the
// stick steps, and otherwise the hold loop runs on.
#include "combat_moves.h"
#include "hold_motions.h"

using namespace velquora::section156;
using namespace velquora::section156::hold;

namespace {

namespace s156 = velquora::section_156;

uint16_t pad_u16(const uint8_t* rdram, uint32_t task, uint32_t field) {
    const uint32_t pad = load_u32(rdram, task + task_pad);
    // A task without a pad reads as no buttons pressed and a centred stick, so callers need no
    // test of their own.
    return missing(pad) ? 0 : load_u16(rdram, pad + field);
}
// False for both combatants in a front hold, which is why either of them may then ask for a paired
// action; the holder test below does the same for the break.
bool held_side_of_behind_hold(const uint8_t* rdram, uint32_t record) {
    return behind(rdram, record) && hold_role(rdram, record) == role_held;
}
bool holder_of_behind_hold(const uint8_t* rdram, uint32_t record) {
    return behind(rdram, record) && hold_role(rdram, record) == role_holder;
}
// Both records are reset together, so whichever combatant's handler gets here first leaves the
// pair in agreement.
void clear_step_state(uint8_t* rdram, uint32_t own, uint32_t opp) {
    set_step_direction(rdram, opp, 0);
    set_step_direction(rdram, own, 0);
    set_action_stage(rdram, opp, 0);
    set_action_stage(rdram, own, 0);
}

}  // namespace

// hold_control_handler(task, object array)
ZEPHR_FUNC void func_8035DF80_801BA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    // The order of these exits matters: being down wins over the fight phase, phases from 10 up
    // (except the frozen one) end the hold, and any remaining phase but 5 leaves the motion
    // standing still.
    if (is_down(rdram, own)) return set_stance_and_start_action(rdram, ctx, task, objects);
    const uint8_t phase = fight_phase_of(rdram);
    if (phase >= 10 && phase != fight_frozen) return start_stance_sequence(rdram, ctx, task, objects);
    if (phase != 5) return;
    if ((load_u8(rdram, own + rec::status_byte_0) & 0x80) != 0) return;
    set_grab_phase(rdram, own, 0);
    // Gestures count in a front hold. From behind the state is zeroed each frame, so it cannot
    // reach the 3 that starts a side switch below.
    if (behind(rdram, own)) store_u8(rdram, own + rec::gesture_state, 0);
    else call_guest(rdram, ctx, LOOKUP_FUNC(s20::track_stick_gesture_address), task);
    if (class_bits(rdram, own) == 5) {
        store_u8(rdram, own + rec::gesture_state, 0);
        return spawn_action_task(rdram, ctx, task);
    }
    const uint8_t substate = reaction_substate(rdram, own);
    if (substate == 2 || substate == 3) clear_reaction_substate(rdram, own);
    // Read again because substates 2 and 3 have just been cleared. Substates 1 and 4 keep the loop
    // running but ignore the pad.
    const uint8_t now = reaction_substate(rdram, own);
    if (now == 4 || now == 1) {
        call_guest(rdram, ctx, s156::hold_idle_motion, task, objects);
        return;
    }
    const uint16_t pressed = pad_u16(rdram, task, pad_pressed);
    // A is tested before R, so it wins when both are pressed and its conditions hold. The gauge
    // must be at least 31, the opponent must have health left and not be in a grab phase, and the
    // held side of a behind hold is shut out.
    if ((pressed & button_a) != 0 && tied(rdram, own) && grab_phase(rdram, opp) == 0 && !held_side_of_behind_hold(rdram, own) &&
        load_s16(rdram, own + rec::gauge) > 30 && load_s16(rdram, opp + rec::health) != 0) {
        store_u8(rdram, own + rec::gesture_state, 0);
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_spawn_paired_action_task_address), task);
        return;
    }
    if ((pressed & button_r) != 0 && grab_phase(rdram, opp) == 0 && !holder_of_behind_hold(rdram, own)) {
        store_u8(rdram, own + rec::gesture_state, 0);
        // Phase and stage are marked on both sides before the break starts, so the opponent's
        // phase test fails for any later request. start_hold_break then lowers both stages from 2
        // to 1.
        set_grab_phase(rdram, opp, 2);
        set_grab_phase(rdram, own, grab_phase(rdram, opp));
        set_action_stage(rdram, opp, 2);
        set_action_stage(rdram, own, action_stage(rdram, opp));
        call_guest(rdram, ctx, s156::start_hold_break, task, objects);
        return;
    }
    if (load_u8(rdram, own + rec::gesture_state) == 3) call_guest(rdram, ctx, s156::hold_side_switch, task, objects);
    else call_guest(rdram, ctx, s156::hold_stick_input, task, objects);
}

// hold_stick_input(task, object array): faces the side direction, then steps or idles.
ZEPHR_FUNC void func_8035E290_801EB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    uint32_t yaw = own_facing(rdram, task);
    // The held combatant of a behind hold is turned by half of the 8192-unit circle relative to
    // its own facing direction.
    if (held_side_of_behind_hold(rdram, own)) yaw += 4096;
    set_root_yaw(rdram, task, yaw);
    // The pad field is read unsigned, so the cast restores the sign: 0xFFD8 becomes -40.
    const int32_t sx = static_cast<int16_t>(pad_u16(rdram, task, pad_stick_x));
    const int32_t sy = static_cast<int16_t>(pad_u16(rdram, task, pad_stick_y));
    const auto fx = static_cast<float>(static_cast<double>(-sx) / 20.0);
    const auto fy = static_cast<float>(static_cast<double>(sy) / 20.0);
    GuestFrame frame(ctx, 0x18);
    // The stick must be more than 20 raw units from the centre. Raw (15, 15) gives 0.75 twice,
    // squares summing to 1.125, and steps; (10, 10) gives 0.5 and idles. In a behind hold the
    // holder alone may steer.
    if (fx * fx + fy * fy > 1.0f && (!behind(rdram, own) || hold_role(rdram, own) == role_holder)) {
        side_byte(rdram, ctx, task, 1);
        const int32_t a = call_guest(rdram, ctx, s6::atan2_13bit, fx, fy);
        // Makes the stick angle relative to the camera. The mask wraps the base into 0 to 8191,
        // negative differences included: a camera yaw of 3000 gives 7240, and 12000 gives -1760,
        // which becomes 6432.
        const uint32_t base = static_cast<uint32_t>(10240 - load_s16(rdram, g::game_state + camera_yaw)) & 0x1FFF;
        const auto direction = static_cast<uint16_t>(base + static_cast<uint32_t>(a));
        call_guest(rdram, ctx, s156::hold_step_motion, task, objects, uint32_t{direction});
        return;
    }
    call_guest(rdram, ctx, s156::hold_idle_motion, task, objects);
}

// hold_idle_motion(task, object array): the loop runs on, a step plays out, or the loop starts.
ZEPHR_FUNC void func_8035E438_802058(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    set_tied(rdram, own, 1);
    const uint32_t id = load_u32(rdram, model + model_motion);
    // The current motion decides the case. A step in progress must play to its end before the loop
    // returns, and this function is also what advances it once the stick is released.
    if (is_loop_motion(id)) {
        side_byte(rdram, ctx, task, 0);
        step_motion(rdram, ctx, objects, model);
        place_held(rdram, ctx, task, 0);
        model_flag_call(rdram, ctx, s6::set_model_flag_0100, objects, model);
        if (!behind(rdram, own)) {
            set_hold_role(rdram, opp, 0);
            set_hold_role(rdram, own, hold_role(rdram, opp));
            // The first side alone starts this move, on frame 3 of the loop, so the pair does not
            // start it twice.
            if (is_first_side(rdram, task) && load_u16(rdram, model + model_frame) == 3) start_move(rdram, ctx, task, objects, 4);
        }
        return clear_step_state(rdram, own, opp);
    }
    if (is_step_motion(id)) {
        side_byte(rdram, ctx, task, 1);
        if (step_motion(rdram, ctx, objects, model) == 0) {
            // While the step is still playing, the held side is placed again after each advance so
            // that it follows the holder.
            if (hold_role(rdram, own) == role_held) place_held(rdram, ctx, task, 1);
            return;
        }
        if (!behind(rdram, own)) {
            set_hold_role(rdram, opp, 0);
            set_hold_role(rdram, own, 0);
        }
        clear_step_state(rdram, own, opp);
        place_held(rdram, ctx, task, 0);
        Motion m = loop_motion(rdram, own);
        m.mirror_if(mirrored(rdram, own));
        return apply_model_motion(rdram, ctx, objects, model, m);
    }
    // Any other motion is blended towards the loop over successive calls; once the model's motion
    // is one of the loop ids, the first branch takes over.
    blend_into(rdram, ctx, objects, model, loop_motion(rdram, own), 10);
}
