// Moving inside a hold: the tied pair steps in the stick's direction, or
// switches sides after a completed gesture and ends in a hold from behind.
#include "combat_moves.h"
#include "hold_motions.h"

using namespace velquora::section156;
using namespace velquora::section156::hold;

namespace {

namespace s156 = velquora::section_156;

// The motion ids for the task and its opponent, and the code that is stored in both records as the
// step direction.
struct Step {
    uint32_t own, opponent, code;
};

// The step pair of a direction relative to the facing.
Step step_for(uint32_t rel, bool from_behind) {
    // From behind there are just two steps, split by whether the direction lies within a quarter
    // turn of the facing.
    if (from_behind) return shorter_arc(rel) < 2048 ? Step{0x019000A2, 0x019000A3, 1} : Step{0x019000A4, 0x019000A5, 2};
    // From the front the turn is cut into four sectors centred on 0, 2048, 4096 and 6144. The
    // borders 1024 and 3072 go to code 4, and 5120 and 7168 to code 3, so a direction of 1024 is
    // already a side step.
    if (rel <= 1023 || rel >= 7169) return {0x01900082, 0x01900083, 1};
    if (rel <= 3072) return {0x01900088, 0x01900089, 4};
    if (rel <= 5119) return {0x01900084, 0x01900085, 2};
    return {0x01900086, 0x01900087, 3};
}

// Both motions take the same mirror flag, the one the caller passes. The opponent's motion goes
// onto the array handed to the lambda, because objects holds the task's own parts.
void start_step_pair(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, const Step& step, bool mirror) {
    apply_motion(rdram, ctx, objects, plain_motion(step.own, mirror));
    const uint32_t opponent = opponent_of(rdram, task);
    with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) { apply_motion(rdram, ctx, array, plain_motion(step.opponent, mirror)); });
}

}  // namespace

// hold_step_motion(task, object array, stick direction)
ZEPHR_FUNC void func_8035E89C_8024BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), direction = arg_u32(ctx, 2) & 0xFFFF;
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    set_tied(rdram, own, 1);
    const bool from_behind = behind(rdram, own), mirror = mirrored(rdram, own);
    uint32_t rel = (direction - own_facing(rdram, task)) & 0x1FFF;
    // Reflects the direction for a mirrored hold: 2048 becomes 6144, so code 4 turns into code 3.
    // The mask keeps 0 at 0 instead of 8192, which lies outside the 13-bit range.
    if (mirror && !from_behind) rel = (8192 - rel) & 0x1FFF;
    const Step step = step_for(rel, from_behind);
    const uint32_t id = load_u32(rdram, model + model_motion);
    // From the loop a step starts at once, with both action stages set to 1.
    if (is_loop_motion(id)) {
        set_action_stage(rdram, opp, 1);
        set_action_stage(rdram, own, action_stage(rdram, opp));
        return start_step_pair(rdram, ctx, task, objects, step, mirror);
    }
    if (is_step_motion(id)) {
        // A result of 0 means the step is still running. Until it ends, the held combatant alone
        // is placed again, with flag 1; at the end the flag is 0.
        if (step_motion(rdram, ctx, objects, model) == 0) {
            if (hold_role(rdram, own) == role_held) place_held(rdram, ctx, task, 1);
            return;
        }
        place_held(rdram, ctx, task, 0);
        start_move(rdram, ctx, task, objects, 3);
        apply_motion(rdram, ctx, objects, plain_motion(step.own, mirror));
        // From the front, the combatant whose call finishes the step becomes the holder, whatever
        // its role was. From behind the roles stay.
        if (!from_behind) {
            set_hold_role(rdram, own, role_holder);
            set_hold_role(rdram, opp, role_held);
        }
        set_step_direction(rdram, opp, step.code);
        set_step_direction(rdram, own, step.code);
        set_action_stage(rdram, own, 1);
        set_action_stage(rdram, opp, 1);
        const uint32_t opponent = opponent_of(rdram, task);
        with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) { apply_motion(rdram, ctx, array, plain_motion(step.opponent, mirror)); });
        return;
    }
    // In any other motion the task first blends back into its hold loop; a step can follow on a
    // later call, once the model's motion id is a loop or step motion.
    blend_into(rdram, ctx, objects, model, loop_motion(rdram, own), 10);
}

// hold_side_switch(task, object array): a gesture to one side starts the switch; to the front or back it is stick input.
ZEPHR_FUNC void func_8035F994_8035B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task);
    const uint32_t opponent = opponent_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    const uint32_t base = static_cast<uint32_t>(2048 - load_s16(rdram, g::game_state + camera_yaw)) & 0x1FFF;
    const uint32_t angle = load_u16(rdram, own + rec::gesture_angle);
    // Adding 1024 before the division centres the quadrants: a difference of 1000 gives 0, 2048
    // gives 1, and 7500 wraps to 332 and gives 0 again.
    uint32_t q = (((angle + base - own_facing(rdram, task)) + 1024) & 0x1FFF) / 2048;
    // Swaps quadrants 1 and 3 and leaves 0 and 2 alone, so the front or back test below is not
    // affected by mirroring.
    if (mirrored(rdram, own)) q = (4 - q) & 3;
    if (q % 2 == 0) {
        store_u8(rdram, own + rec::gesture_state, 0);
        call_guest(rdram, ctx, s156::hold_stick_input, task, objects);
        return;
    }
    // Quadrant 1 becomes entry 0 and quadrant 3 entry 1. Both motion tables are read with this
    // index, which keeps the two motions a matching pair.
    const uint32_t i = q / 2;
    apply_motion(rdram, ctx, objects, plain_motion(load_u32(rdram, module_data(g::side_switch_motions) + 4 * i), mirrored(rdram, own)));
    set_action_stage(rdram, own, 3);
    set_grab_phase(rdram, own, 1);
    // The combatant that made the gesture takes the holder role even if it was held before; the
    // step handler later reads the role to pick the loop and the turn.
    set_hold_role(rdram, own, role_holder);
    store_u8(rdram, own + rec::gesture_state, 4);
    side_byte(rdram, ctx, task, 1);
    store_u16(rdram, own + rec::hold_counter, static_cast<uint16_t>(load_u16(rdram, own + rec::hold_counter) + 10));
    install(rdram, ctx, task, s156::hold_side_switch_step_address);
    // Here the opponent's own mirror flag counts, unlike in the step pairs, where the task's flag
    // serves both.
    const Motion other = plain_motion(load_u32(rdram, module_data(g::side_switch_opponent_motions) + 4 * i), mirrored(rdram, opp));
    with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) { apply_motion(rdram, ctx, array, other); });
    set_action_stage(rdram, opp, 0);
    set_grab_phase(rdram, opp, 1);
    set_hold_role(rdram, opp, role_held);
    side_byte(rdram, ctx, opponent, 1);
    install(rdram, ctx, opponent, s156::hold_side_switch_step_address);
}

// hold_side_switch_step(task, object array): on both combatants until their own switch motion ends.
ZEPHR_FUNC void func_8035FCF8_803918(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    // When the guard stops the call, the motion does not advance and the state stays as it was.
    if (combat_guard_stops(rdram, ctx, task, objects, {PhaseRule::freeze_only, false})) return;
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    set_grab_phase(rdram, own, 1);
    side_byte(rdram, ctx, task, 1);
    if (step_motion(rdram, ctx, objects, model) == 0) return;
    store_u8(rdram, own + rec::gesture_state, 0);
    set_action_stage(rdram, own, 0);
    // Set when the switch motion has ended, so from here on placement and step choice take their
    // from-behind branches.
    set_behind(rdram, own, 1);
    Motion m = load_motion(rdram, module_data(g::hold_loop_template));
    if (hold_role(rdram, own) == role_holder) {
        m.id = loop_holder;
        // The holder alone turns by half a turn, for example from 1000 to 5096; the held combatant
        // keeps its yaw.
        set_root_yaw(rdram, task, root_yaw(rdram, task) + 4096u);
    } else {
        m.id = loop_held;
    }
    m.speed = 1.0f;
    m.mirror_if(mirrored(rdram, own));
    apply_model_motion(rdram, ctx, objects, model, m);
    // Steps the new loop once in the same call that applied it; the result is not needed here.
    step_motion(rdram, ctx, objects, model);
    // Each combatant gets here when its own motion ends, so one may already be under hold control
    // while the other is still switching.
    install(rdram, ctx, task, s156::hold_control_handler_address);
}
