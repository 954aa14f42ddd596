// Before the character task is handed to another handler, the current action
// runs on one step a frame through its own mode until the character stands
// idle (0x1680041); the driver answers 1 then. Actions without a mode of
// their own are brought to a stand by the fallback step.
#include "character_access.h"
#include "velquora/game_globals.h"

using namespace velquora::guest;

namespace {

namespace gs = velquora::section11::game_state;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section17;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
using namespace velquora::section17::access;

void save_for_field_support(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::save_current_combatant_state_address));
}

// Both callers change the flags of the motion block first and then call this, so that the model's
// parts get the new flags too.
void reapply(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    hand_motion_to_parts(rdram, ctx, objects, model);
}

// The model result comes from step_model_in_place, so the model has to be stepped before its mode
// runs.
void run_mode(uint8_t* rdram, zephr_context* ctx, zephr_func_t* mode, uint32_t task, uint32_t objects, uint32_t model,
              uint32_t model_result) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, mode, task, objects, model, model_result);
}
// The fifth argument travels on the guest stack. The crawl mode gets 0 there and the fall mode
// gets the task's controller pointer.
void run_mode(uint8_t* rdram, zephr_context* ctx, zephr_func_t* mode, uint32_t task, uint32_t objects, uint32_t model,
              uint32_t model_result, uint32_t fifth) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, mode, task, objects, model, model_result, fifth);
}

// This reaches handover_fallback_mode at the end of the file through a guest call, with its own
// frame and the three arguments that function reads.
void fallback(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t model) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, velquora::section_17::handover_fallback_mode, task, objects, model);
}

// Bit 0x200 is raised again on each airborne step, before the model and the mode run; hand_over
// removes it once the character stands.
void airborne_step(uint8_t* rdram, zephr_context* ctx, zephr_func_t* mode, uint32_t task, uint32_t objects,
                   uint32_t model) {
    store_movement_flags(rdram, movement_flags(rdram) | 0x200);
    const uint32_t result = step_model_in_place(rdram, ctx, objects, model);
    run_mode(rdram, ctx, mode, task, objects, model, result);
}

void standing_up(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t model) {
    const uint32_t result = step_model_in_place(rdram, ctx, objects, model);
    run_mode(rdram, ctx, velquora::section_17::update_crawl_states, task, objects, model, result, 0);
}

// What the field support module and the part mask get when the hand-over goes on.
void hand_over(uint8_t* rdram, zephr_context* ctx) {
    set_overlay14_request_byte(rdram, ctx, 1);
    set_player_part_mask(rdram, ctx, normal_part_mask(rdram));
    // The mask clears bits 0x0F0E and keeps the rest: 0x0228 becomes 0x0020. Bit 0x20, which
    // reports the finished hand-over, survives it.
    store_movement_flags(rdram, movement_flags(rdram) & 0xF0F1);
    save_for_field_support(rdram, ctx);
}

}  // namespace

// finish_action_for_handover(task, objects, model): 1 once the character stands idle
ZEPHR_FUNC void func_801EF6F8_5A06F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = arg_u32(ctx, 2);
    const uint16_t mode = load_u16(rdram, gs::address + gs::request_value);
    // Requests 5 and 6 do not wait for the action to end. They are answered before the pointer
    // check, so they succeed even with a missing task or model.
    if (mode == 5 || mode == 6) {
        hand_over(rdram, ctx);
        store_movement_flags(rdram, movement_flags(rdram) | 0x20);
        return_u32(ctx, 1);
        return;
    }
    // The answer here is 0 with bit 0x20 left as it was, unlike the unfinished case at the end,
    // which clears it.
    if (missing(task) || missing(model)) {
        return_u32(ctx, 0);
        return;
    }

    // The branch is chosen by the motion at entry. The motion id is read again after the step,
    // since the step may have changed it.
    const uint32_t state = load_u32(rdram, model + block::motion_id);
    namespace s17f = velquora::section_17;
    if (state >= 0x1680012 && state <= 0x1680014) {
        const uint16_t flags = load_u16(rdram, model + block::flags);
        // The test makes the change a one-time step: once bit 0x2 is set, later calls go straight
        // to the crawl mode.
        if ((flags & 0x2) == 0) {
            store_u16(rdram, model + block::flags, static_cast<uint16_t>(flags | 0x2));
            reapply(rdram, ctx, objects, model);
        }
        standing_up(rdram, ctx, task, objects, model);
    } else if (state == 0x1680015 || state == 0x1680017) {
        set_overlay14_request_byte(rdram, ctx, 13);
        // The motion is switched before the crawl mode runs, so later calls find 0x1680016 and
        // take the plain branch below instead of starting it again.
        start_motion(rdram, ctx, objects, model, 0x1680016, 0, 0, 0.5f);
        set_player_part_mask(rdram, ctx, normal_part_mask(rdram));
        standing_up(rdram, ctx, task, objects, model);
    } else if (state == 0x1680016) {
        standing_up(rdram, ctx, task, objects, model);
    } else if (state == 0x168002A || (state >= 0x1680051 && state <= 0x1680053)) {
        airborne_step(rdram, ctx, s17f::fall_and_land_mode, task, objects, model);
    } else if (state == 0x168004C) {
        airborne_step(rdram, ctx, s17f::update_jump_states, task, objects, model);
    } else if (state == 0x168004F || state == 0x1680050) {
        // These are the steps of airborne_step written out, because this mode also needs the
        // controller as a fifth argument.
        store_movement_flags(rdram, movement_flags(rdram) | 0x200);
        const uint32_t result = step_model_in_place(rdram, ctx, objects, model);
        run_mode(rdram, ctx, s17f::update_fall_states, task, objects, model, result,
                 load_u32(rdram, task + task_field::controller));
    } else if (state >= 0x1680054 && state <= 0x1680058) {
        // These motions are cut off rather than played out. As the motion id is read again below,
        // the same call can already answer 1.
        start_motion(rdram, ctx, objects, model, s17::motion::idle, 0, 0, 1.0f);
    } else {
        fallback(rdram, ctx, task, objects, model);
    }

    // The horizontal velocity is cleared after the mode has run, so a speed the mode has just set
    // does not carry the character on. The integer 0 has the same bits as 0.0f.
    store_u32(rdram, task + task_field::velocity_z, 0);
    store_f32(rdram, task + task_field::velocity_x, 0.0f);

    if (load_u32(rdram, model + block::motion_id) == s17::motion::idle) {
        hand_over(rdram, ctx);
        set_work_bits(rdram, task, 0xE0);
        // This has to follow hand_over, which sets the normal part mask; for request 1 the mask
        // 0x3F replaces it.
        if (load_u16(rdram, gs::address + gs::request_value) == 1) set_player_part_mask(rdram, ctx, 0x3F);
        store_movement_flags(rdram, movement_flags(rdram) | 0x20);
        return_u32(ctx, 1);
        return;
    }
    // While the action is still running bit 0x20 stays down, so the flag and the return value tell
    // the same story.
    store_movement_flags(rdram, movement_flags(rdram) & ~0x20u);
    return_u32(ctx, 0);
}

// handover_fallback_mode(task, objects, model)
ZEPHR_FUNC void func_801ED1F4_59E1F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = arg_u32(ctx, 2);
    if (missing(model)) return;
    // The model is stepped first because update_stand_state needs the result. The flags are
    // cleared after that step and handed to the parts before the mode runs.
    const uint32_t result = step_model_in_place(rdram, ctx, objects, model);
    // The byte is set before update_stand_state is called, so that the mode already runs with it
    // in place.
    store_u8(rdram, gs::address + gs::under_sequence, 1);
    store_u16(rdram, model + block::flags, 0);
    reapply(rdram, ctx, objects, model);
    run_mode(rdram, ctx, velquora::section_17::update_stand_state, task, objects, model, result);
}
