// Posture modes 1, 2 and 5 of a combatant: the per-frame states that keep the
// posture's motion going, watch the opponent, the fight phase and the pad, and
// hand the task on when the mode ends. The posture phase is bits 3-4 of the
// record's byte +0x33 (1 settling, 2 holding, 3 released).
#include "combat_moves.h"
#include "special_modes.h"
#include "velquora/section_014.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t mode1_motion = 0x0190013C, mode5_hold_motion = 0x03200062;
constexpr uint32_t mode5_sequence = 0x80387B60, mode2_loop_template = 0x80387B7C, mode2_leave_template = 0x80387B88;
constexpr uint16_t button_z = 0x2000;
constexpr uint16_t paired_gauge_floor = 30;  // the paired action needs a gauge above this
constexpr uint8_t phase_released = 3;

// Shift 3 and width 2 pick bits 3-4, so a byte of 0x10 reads as phase 2 and 0x18 as phase 3.
uint8_t posture_phase(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + rec::status_byte_3, 3, 2); }
void set_posture_phase(uint8_t* rdram, uint32_t record, uint32_t v) { set_byte_bits(rdram, record + rec::status_byte_3, 3, 2, v); }
void clear_frame_marker(uint8_t* rdram, uint32_t record) { store_u8(rdram, record + rec::bounds_notified, 0); }
uint16_t pad_word(const uint8_t* rdram, uint32_t task, uint32_t field) { return load_u16(rdram, load_u32(rdram, task + task_pad) + field); }

// A pressed, the opponent not in an action and a gauge above 30.
bool paired_action_wanted(const uint8_t* rdram, uint32_t task, uint32_t own, uint32_t other) {
    // The gauge test is strict: 30 refuses and 31 passes. Nothing is deducted here; this only
    // answers whether the action may start.
    return (pad_word(rdram, task, pad_pressed) & button_a) != 0 && (load_u8(rdram, other + rec::status_byte_0) & 1) == 0 &&
           load_u16(rdram, own + rec::gauge) > paired_gauge_floor;
}
void spawn_paired_action(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_spawn_paired_action_task_address), task, objects);
}
// The parts' next motion from a template's first two words and the record's speed.
void set_parts_from_template(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t own, uint32_t template_address) {
    const uint32_t t = module_data(template_address);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_objects_vec5c_mask, objects, load_u32(rdram, t), load_u32(rdram, t + 4), load_u32(rdram, own + rec::rate));
}
// The result matters to the settling state, which takes nonzero as its cue to start the loop; the
// mode 2 handler ignores it.
int32_t step_model(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    GuestFrame frame(ctx, 0x18);
    return step_motion(rdram, ctx, objects, model);
}
void turn_to_side(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    face_side(rdram, ctx, task, 0);
}
void install_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, handler);
}

}  // namespace

// posture_mode1_handler(task, object array)
ZEPHR_FUNC void func_8036EA80_8126A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    // Cleared ahead of the checks, so the marker is reset even on frames that return early. The
    // mode 5 and mode 2 handlers clear it last instead, and their early returns leave it alone.
    clear_frame_marker(rdram, own);
    // The pending-action check runs only if the first one lets the state act. Either way out
    // leaves phase, stage and motion untouched.
    if (!special_state_may_act(rdram, ctx, task, objects) || pending_action_started(rdram, ctx, task, objects)) return;
    set_posture_phase(rdram, own, 1);
    set_action_stage(rdram, own, 1);
    const Motion m = combatant_motion(rdram, ctx, task, mode1_motion);
    // A zero result keeps this state installed, so phase and stage 1 are written again and the
    // blend continues the next time it runs. Nonzero hands over to the strike state.
    if (blend_into(rdram, ctx, objects, model_of(rdram, task), m, 6) != 0) install_state(rdram, ctx, task, s156::combatant_mode1_strike_state_address);
}

// start_posture_mode5(task, object array)
ZEPHR_FUNC void func_8036F084_812CA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    // The reset comes before the three model writes below, so it cannot disturb the sequence,
    // blend and state values they set up.
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
    store_u32(rdram, model + model_sequence, module_data(mode5_sequence));
    store_u16(rdram, model + model_blend, 5);
    store_u16(rdram, model + model_sequence_state, 3);
    // Called directly rather than through turn_to_side, because this function already holds a
    // guest frame open.
    face_side(rdram, ctx, task, 0);
    install(rdram, ctx, task, s156::posture_mode5_handler_address);
}

// posture_mode5_handler(task, object array)
ZEPHR_FUNC void func_8036F0F0_812D10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own), model = model_of(rdram, task);
    if (!special_state_may_act(rdram, ctx, task, objects)) return;
    // Turning comes before the pending-action check, so the facing is updated even on the frame in
    // which another action takes over.
    turn_to_side(rdram, ctx, task);
    if (pending_action_started(rdram, ctx, task, objects)) return;
    // The record's mode can change while this handler is still installed. Gesture state and phase
    // are then cleared before the dispatcher runs, so the next mode does not inherit a mode 5
    // phase, and the return keeps the old sequence from being stepped.
    if (load_u8(rdram, own + rec::special_mode) != 5) {
        store_u8(rdram, own + rec::gesture_state, 0);
        set_posture_phase(rdram, own, 0);
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s156::combatant_mode_dispatch, task, objects);
        return;
    }
    // The action is accepted only during the hold motion, so a press of A while the posture is
    // still settling has no effect here.
    if (paired_action_wanted(rdram, task, own, other) && load_u32(rdram, model + model_motion) == mode5_hold_motion) {
        spawn_paired_action(rdram, ctx, task, objects);
        return;
    }
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_14::step_animation_sequence_address), task, objects, 4.0f,
                   uint32_t{mirrored(rdram, own) ? 1u : 0u});
    }
    // This runs before the release test, so a phase 3 present while the sequence state is 2 is
    // overwritten and does not end the mode on this frame.
    if (load_u16(rdram, model + model_sequence_state) == 2) set_posture_phase(rdram, own, 2);
    if (posture_phase(rdram, own) == phase_released) {
        // Phase and mode are both zeroed before control goes back to the control handler. The
        // posture sound task looks for mode 5 with phase 2, so this also ends its loop.
        set_posture_phase(rdram, own, 0);
        store_u8(rdram, own + rec::special_mode, 0);
        install_state(rdram, ctx, task, section20_handler(s20::combatant_control_handler_address));
    } else {
        // The phase is derived anew from the motion now playing: the hold motion gives 2, any
        // other gives 1. Reaching the hold is therefore what lets the posture sound begin.
        set_posture_phase(rdram, own, load_u32(rdram, model + model_motion) == mode5_hold_motion ? 2 : 1);
    }
    clear_frame_marker(rdram, own);
}

// posture_mode2_wait_settle(task, object array)
ZEPHR_FUNC void func_8036F40C_81302C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    if (!special_state_may_act(rdram, ctx, task, objects) || pending_action_started(rdram, ctx, task, objects)) return;
    store_u8(rdram, own + rec::special_mode, 2);
    set_posture_phase(rdram, own, 1);
    set_action_stage(rdram, own, 1);
    {
        GuestFrame frame(ctx, 0x18);
        // The model record itself, whose first half-word the flag service treats as the flags.
        call_guest(rdram, ctx, s6::clear_model_flags_0300, objects, model);
    }
    // When the motion reports nonzero, the loop starts within this same call and the phase 1
    // written above becomes 2.
    if (step_model(rdram, ctx, objects, model) != 0) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s156::start_posture_mode2_loop, task, objects);
    }
    clear_frame_marker(rdram, own);
}

// start_posture_mode2_loop(task, object array)
ZEPHR_FUNC void func_8036F528_813148(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    set_parts_from_template(rdram, ctx, objects, own, mode2_loop_template);
    store_u8(rdram, own + rec::special_mode, 2);
    set_posture_phase(rdram, own, 2);
    install_state(rdram, ctx, task, s156::posture_mode2_handler_address);
}

// posture_mode2_handler(task, object array): no fight-phase test of its own.
ZEPHR_FUNC void func_8036F5E8_813208(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own);
    // The combatant's own fall is handled first, so neither the fight phase nor the opponent's
    // state can hold it back.
    if (is_down(rdram, own)) {
        GuestFrame frame(ctx, 0x18);
        set_stance_and_start_action(rdram, ctx, task, objects);
        return;
    }
    const bool opponent_down = is_down(rdram, other);
    // Work goes on in fight phase 5, or in any phase once the opponent is down, but only with the
    // top bit of the own status clear. In phase 7 with the opponent standing the handler returns;
    // with the opponent down it continues.
    if (!(fight_phase_of(rdram) == 5 || opponent_down) || (load_u32(rdram, own + rec::status) & 0x80000000u) != 0) return;
    if (pending_action_started(rdram, ctx, task, objects)) return;
    if (reaction_substate(rdram, own) == 1 && !opponent_down) return;
    turn_to_side(rdram, ctx, task);
    step_model(rdram, ctx, objects, model_of(rdram, task));
    // Letting go of Z records the release. Nothing in this handler puts phase 2 back, so holding Z
    // again on a later frame does not cancel it.
    if ((pad_word(rdram, task, pad_held) & button_z) == 0) set_posture_phase(rdram, own, phase_released);
    // Tested before the release, so if A is pressed on the frame Z is let go, the paired action is
    // spawned and the mode is not left on that frame.
    if (paired_action_wanted(rdram, task, own, other)) {
        store_u8(rdram, own + rec::gesture_state, 0);
        spawn_paired_action(rdram, ctx, task, objects);
    } else if (posture_phase(rdram, own) == phase_released) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s156::leave_posture_mode2, task, objects);
    }
    clear_frame_marker(rdram, own);
}

// leave_posture_mode2(task, object array): object type 285 only.
ZEPHR_FUNC void func_8036F7D4_8133F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // Any other type returns before a change is made, so the mode 2 handler stays installed and
    // calls here again while the phase is 3.
    if (object_type(rdram, task) != type_285) return;
    const uint32_t own = record_of(rdram, task);
    set_mirror_bits(rdram, own, 2);
    set_parts_from_template(rdram, ctx, objects, own, mode2_leave_template);
    // Special mode and phase are not cleared here; coming from the mode 2 handler, the record
    // still holds mode 2 and phase 3 when the contact wait takes over.
    install_state(rdram, ctx, task, s156::combatant_contact_wait_state_address);
}
