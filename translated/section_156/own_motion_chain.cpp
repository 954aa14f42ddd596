// The combatant side of the own-motion actions (13, 14, 15, 33, 34): wait for
// the effect task's first effect, play the own-motion sequence to the resume
// entry, then restore the saved status and hand the task back.
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;
namespace s14 = velquora::section_14;

constexpr uint32_t effect_action = 0x30;  // u8 of the action effect task

// There is a single resume entry, used by this chain and the opponent-motion chain alike, so it
// can describe only one interrupted model at a time. Filling it again replaces the earlier motion.
uint32_t resume_entry() { return section14_data(g::motion_resume_entry); }

// Fills the resume entry from the model: its motion, its flags with bit 0 set,
// the motion word's low half, no next entry, its current frame.
void fill_resume_entry(uint8_t* rdram, uint32_t model) {
    const uint32_t entry = resume_entry();
    store_u32(rdram, entry + 0x0, load_u32(rdram, model + model_motion));
    store_u16(rdram, entry + 0x4, static_cast<uint16_t>(load_u16(rdram, model + model_flags) | 1));
    store_u16(rdram, entry + 0x6, load_u16(rdram, model + model_motion_low));
    // With no next entry the sequence stops here, which lets the handlers recognise the end by
    // comparing the model's sequence address with this entry.
    store_u32(rdram, entry + 0x8, 0);
    // Keeps the point of interruption: a model caught at frame 12 stores 12 here, so the motion is
    // taken up from there.
    store_u16(rdram, entry + 0xC, load_u16(rdram, model + model_frame));
}

// The guest routine is given the address of the flags halfword, not the model, and is called only
// when bit 0 is set.
void clear_flag_0001_if_set(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    if ((load_u16(rdram, model + model_flags) & 1) != 0)
        call_guest(rdram, ctx, s6::clear_model_flag_0001, objects, model + model_flags);
}

// The model's sequence entry, state and blend count into their saved copies, or back.
void copy_sequence_fields(uint8_t* rdram, uint32_t model, bool save) {
    // Without a model nothing is copied in either direction.
    if (missing(model)) return;
    // The two lambdas swap source and target. When saving, the blend count is read from
    // model_blend and written to model_saved_blend; when restoring, the same line runs the other
    // way.
    const auto from = [save](uint32_t live, uint32_t saved) { return save ? live : saved; };
    const auto to = [save](uint32_t live, uint32_t saved) { return save ? saved : live; };
    store_u32(rdram, model + to(model_sequence, model_saved_sequence), load_u32(rdram, model + from(model_sequence, model_saved_sequence)));
    store_u16(rdram, model + to(model_sequence_state, model_saved_state), load_u16(rdram, model + from(model_sequence_state, model_saved_state)));
    store_u16(rdram, model + to(model_blend, model_saved_blend), load_u16(rdram, model + from(model_blend, model_saved_blend)));
}

}  // namespace

namespace velquora::section156 {
// Shared with the opponent-motion chain.
void fill_motion_resume_entry(uint8_t* rdram, uint32_t model) { fill_resume_entry(rdram, model); }
void clear_model_flag_0001_if_set(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    clear_flag_0001_if_set(rdram, ctx, objects, model);
}
}  // namespace velquora::section156

// save_motion_sequence_state(task)
ZEPHR_FUNC void func_80359674_7FD294(uint8_t* rdram, zephr_context* ctx) {
    // A model has one set of saved fields, so a second save before the restore would overwrite the
    // first.
    copy_sequence_fields(rdram, model_of(rdram, arg_u32(ctx, 0)), true);
}

// restore_motion_sequence_state(task)
ZEPHR_FUNC void func_80359698_7FD2B8(uint8_t* rdram, zephr_context* ctx) {
    copy_sequence_fields(rdram, model_of(rdram, arg_u32(ctx, 0)), false);
}

// arm_own_motion_action(task, object array)
ZEPHR_FUNC void func_803596BC_7FD2DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    // Called again on each waiting tick, until the effect's progress is no longer 0.
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::enter_combatant_state_display_address), task, objects);
    const uint32_t effect = current_action_effect_task(rdram);
    if (task_u16(rdram, effect, effects_ended) == 0) return;
    const uint32_t model = model_of(rdram, task);
    // Saving and filling the resume entry come before the part reset and the new sequence, while
    // the model still describes the motion to return to.
    call_guest(rdram, ctx, s156::save_motion_sequence_state, task);
    fill_resume_entry(rdram, model);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
    clear_flag_0001_if_set(rdram, ctx, objects, model);
    const uint8_t action = task_u8(rdram, effect, effect_action);
    // Actions 33 and 34 use the second sequence; any other action number gets the first. Both are
    // started with blend count 3 and sequence state 3.
    store_u32(rdram, model + model_sequence,
              section14_data(action == 33 || action == 34 ? g::own_motion_sequence_b : g::own_motion_sequence));
    store_u16(rdram, model + model_blend, 3);
    store_u16(rdram, model + model_sequence_state, 3);
    install(rdram, ctx, task, s156::run_own_motion_action_address);
}

// run_own_motion_action(task, object array)
ZEPHR_FUNC void func_803597DC_7FD3FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::step_combatant_animation_sequence_address), task, objects, 0u);
    const uint32_t model = model_of(rdram, task);
    // The step has just run, so arrival at the resume entry is acted on in the same tick. The
    // address alone is not enough: the sequence state must also be 0, otherwise the handler keeps
    // stepping.
    if (load_u32(rdram, model + model_sequence) != resume_entry() || load_u16(rdram, model + model_sequence_state) != 0) return;
    const uint32_t effect = current_action_effect_task(rdram);
    // The stop bit is added with OR, which leaves the count of ended effects in place for whoever
    // reads it.
    set_task_u16(rdram, effect, effects_ended, static_cast<uint16_t>(task_u16(rdram, effect, effects_ended) | stop_bit));
    store_u8(rdram, g::game_state + presentation_flag, 0);
    install(rdram, ctx, task, s156::finish_combatant_action_address);
}

// finish_combatant_action(task, object array)
ZEPHR_FUNC void func_80359858_7FD478(uint8_t* rdram, zephr_context* ctx) {
    // Does all its work in a single call, undoing what the arm handler set up. Unlike the
    // opponent-motion finish, it restores the motion fields itself, since the run handler leaves
    // the model on the resume entry. It needs no object refill because the model belongs to the
    // task itself.
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t record = record_of(rdram, task);
    restore_saved_status(rdram, record);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s156::restore_motion_sequence_state, task);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::leave_lit_model_view_address), task, objects);
    // Bit 0 is cleared here without testing it first, unlike at the start of the action.
    call_guest(rdram, ctx, s6::clear_model_flag_0001, objects, model_of(rdram, task) + model_flags);
    // Installed last, so the handler that takes over finds status, motion and view already
    // restored.
    install(rdram, ctx, task, load_u32(rdram, record + rec::return_handler));
}
