// The overlay-14 combatant state: a special action takes the combatant task
// over. A child task (the state task) stages the action's coloured effects
// while the combatant task loads the action's resources, plays a short
// animation sequence and, once the state task has ended, hands itself back to
// the combat code or to the field's character control.
#include "effect_steps.h"
#include "velquora/section_014/combatant_records.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

using velquora::section14::field_data_address;
namespace work = fx::work;

// Section-14 data and BSS of the state.
namespace cs = velquora::section14::combatant;
constexpr uint32_t state_task_descriptor = cs::state::task_descriptor;
constexpr uint32_t state_task_slot = cs::state::task_slot;
constexpr uint32_t load_step = cs::state::load_step;
constexpr uint32_t hold_entry = cs::state::hold_entry;
constexpr uint32_t long_sequence = cs::state::long_sequence, short_sequence = cs::state::short_sequence;
constexpr uint32_t resources[5] = {426, 427, 428, 429, 431};

// Handlers.
constexpr uint32_t combatant_state_load_handler = 0x801CCA44;
constexpr uint32_t combatant_state_sequence_handler = 0x801CCD58;
constexpr uint32_t combatant_state_exit_handler = 0x801CCDE4;
constexpr uint32_t enter_combatant_state_display = 0x801CBE04;
constexpr uint32_t exit_combatant_state_display = 0x801CBE90;
constexpr uint32_t step_combatant_animation_sequence = 0x801DB6B8;

// game_state fields.
constexpr uint32_t staged_action_running = 0x1035;  // u8
constexpr uint32_t combatant_mode = 0xEF0;          // u16
constexpr uint32_t current_record = cs::record::current, other_record = cs::record::other;
namespace record = cs::record;
namespace model = cs::sequence_model;
constexpr uint32_t state_action = cs::state::action;
constexpr uint32_t work_flag_control = 0x80;

uint32_t slot_word() { return field_data_address(state_task_slot); }
uint32_t record_of_task(const uint8_t* rdram, uint32_t task) {
    return game_state + (task == combatant_task(rdram) ? current_record : other_record);
}
bool in_combat(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 1;
}
bool long_sequence_action(uint32_t action) {
    return (action >= 5 && action <= 8) || (action >= 16 && action <= 18) || (action >= 30 && action <= 32);
}
// The saved animation triple back on the model and all its parts.
void restore_triple(uint8_t* rdram, zephr_context* ctx, uint32_t m, uint32_t objects) {
    for (uint32_t k = 0; k < 12; k += 4) store_u32(rdram, m + model::triple + k, load_u32(rdram, m + model::saved_triple + k));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, load_u32(rdram, m + model::triple),
               load_u32(rdram, m + model::frame), load_u32(rdram, m + model::triple + 8));
}

}  // namespace

// start_combatant_overlay14_state(task, objects): the state task under the
// combatant, the special draw set-up, then the load handler.
ZEPHR_FUNC void func_801CC9B0_57E440(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint8_t action = load_u8(rdram, record_of_task(rdram, task) + record::action);
    uint32_t state_task;
    {
        GuestFrame frame(ctx, 0x18);
        state_task = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, field_data_address(state_task_descriptor)));
    }
    // Without a free task there is nothing to stage: the take-over is skipped.
    if (state_task == 0) return;
    store_u32(rdram, slot_word(), state_task);
    store_u8(rdram, state_task + state_action, action);
    store_u32(rdram, task + work::work_flags, load_u32(rdram, task + work::work_flags) & ~work_flag_control);
    call_s14(rdram, ctx, enter_combatant_state_display, task, objects);
    set_task_handler(rdram, ctx, task, s14_address(combatant_state_load_handler));
}

// combatant_state_load_handler(task, objects): in the field the five resources
// load in order; once the state task's effects have started, the hold entry and
// the sequence are set up.
ZEPHR_FUNC void func_801CCA44_57E4D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const bool combat = in_combat(rdram, ctx);
    const uint32_t step_byte = field_data_address(load_step);
    // A resource that is not loaded yet keeps the task here; it is asked for again next frame.
    if (!combat) {
        while (load_u8(rdram, step_byte) < 5) {
            GuestFrame frame(ctx, 0x18);
            if (call_guest(rdram, ctx, s11::request_resource_load_checked, task, resources[load_u8(rdram, step_byte)], 0) != 1) return;
            store_u8(rdram, step_byte, static_cast<uint8_t>(load_u8(rdram, step_byte) + 1));
        }
    }
    const uint32_t state_task = load_u32(rdram, slot_word());
    if (missing(state_task) || load_u16(rdram, state_task + work::finished) == 0) return;
    const uint32_t m = model_record(rdram, task);
    if (missing(m)) return;
    for (uint32_t k = 0; k < 12; k += 4) store_u32(rdram, m + model::saved_triple + k, load_u32(rdram, m + model::triple + k));
    const uint32_t hold = field_data_address(hold_entry);
    uint16_t mode = static_cast<uint16_t>(load_u16(rdram, m + model::mode) | 1);
    if (combat) mode = static_cast<uint16_t>(mode & ~0x10);
    store_u32(rdram, hold + 0x0, load_u32(rdram, m + model::triple));
    store_u16(rdram, hold + 0x4, mode);
    store_u32(rdram, hold + 0x8, 0);
    store_u16(rdram, hold + 0xC, load_u16(rdram, m + model::frame));
    store_u8(rdram, step_byte, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::reset_model_part_values, objects, m);
        if ((load_u16(rdram, m + model::mode) & 1) != 0) call_guest(rdram, ctx, s6::clear_model_flag_0001, objects, m + model::mode);
    }
    const uint8_t action = load_u8(rdram, state_task + state_action);
    store_u32(rdram, m + model::entry, field_data_address(long_sequence_action(action) ? long_sequence : short_sequence));
    store_u16(rdram, m + model::state, 3);
    store_u16(rdram, m + model::blend_frames, 3);
    if (!combat) {
        const uint32_t flags = game_state + current_record + 0x31;
        store_u8(rdram, flags, static_cast<uint8_t>((load_u8(rdram, flags) & 0x9F) | 0x40));
        if ((state_u16(rdram, combatant_mode) & 0x100) != 0) {
            store_u16(rdram, m + model::blend_frames, load_u8(rdram, velquora::globals::long_hold_choice) != 0 ? 130 : 65);
            store_u32(rdram, m + model::entry, hold);
        }
    }
    set_task_handler(rdram, ctx, task, s14_address(combatant_state_sequence_handler));
}

// combatant_state_sequence_handler(task, objects): while the staged action
// runs, one sequence step a frame; the end of the blend into the hold entry
// stops the state task's effects and moves on to the exit.
ZEPHR_FUNC void func_801CCD58_57E7E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (load_u8(rdram, game_state + staged_action_running) != 1) return;
    call_s14(rdram, ctx, step_combatant_animation_sequence, task, objects, 0);
    const uint32_t m = model_record(rdram, task);
    if (missing(m)) return;
    if (load_u32(rdram, m + model::entry) != field_data_address(hold_entry) || load_u16(rdram, m + model::state) != 0) return;
    const uint32_t state_task = load_u32(rdram, slot_word());
    if (!missing(state_task))
        store_u16(rdram, state_task + work::finished, static_cast<uint16_t>(load_u16(rdram, state_task + work::finished) | work::stop_request));
    store_u8(rdram, game_state + staged_action_running, 0);
    set_task_handler(rdram, ctx, task, s14_address(combatant_state_exit_handler));
}

// combatant_state_exit_handler(task, objects): once the state task is gone, the
// display and the animation come back and the task returns to the combat
// handler in its record, or to the field's character control.
ZEPHR_FUNC void func_801CCDE4_57E874(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (load_u32(rdram, slot_word()) != 0) return;
    const uint32_t m = model_record(rdram, task);
    if (in_combat(rdram, ctx)) {
        const uint32_t r = record_of_task(rdram, task);
        store_u32(rdram, r + record::status, load_u32(rdram, r + record::saved_status));
        store_u32(rdram, r + record::status_2, load_u32(rdram, r + record::saved_status_2));
        store_u8(rdram, r + record::status + 1, static_cast<uint8_t>(load_u8(rdram, r + record::status + 1) & 0x78));
        store_u8(rdram, r + record::status, static_cast<uint8_t>(load_u8(rdram, r + record::status) & 0x7E));
        call_s14(rdram, ctx, exit_combatant_state_display, task, objects);
        if (!missing(m)) restore_triple(rdram, ctx, m, objects);
        set_task_handler(rdram, ctx, task, load_u32(rdram, r + record::return_handler));
        return;
    }
    call_s14(rdram, ctx, exit_combatant_state_display, task, objects);
    if (!missing(m)) restore_triple(rdram, ctx, m, objects);
    store_u32(rdram, task + work::work_flags, load_u32(rdram, task + work::work_flags) | work_flag_control);
    set_state_u16(rdram, combatant_mode, state_u16(rdram, combatant_mode) & ~0x10u);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::resume_tasks);
    }
    set_task_handler(rdram, ctx, task, s17_address(character_control_handler));
}
