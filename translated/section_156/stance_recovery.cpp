// After a reaction: a combatant left in a stance plays the stance's recovery
// motion, holds the stance while its countdown runs or Z is held, and plays
// the stance's exit sequence back to standing; and the waits of reaction
// sub-states 1 and 4 while the opponent stands.
#include "hit_reactions.h"

using namespace velquora::section156;

namespace {

namespace s14 = velquora::section_14;
namespace s156 = velquora::section_156;

// Address of a motion request in module data. It is copied before use and the copy's id is
// replaced according to the stance.
constexpr uint32_t recovery_template = 0x80386A00;
constexpr uint32_t exit_descriptor_stance_2 = 0x80386480, exit_descriptor_stance_3 = 0x80386470;
constexpr uint32_t exit_descriptor_other = 0x80386450;
constexpr uint32_t wait_1_motion = 0x01900073;
constexpr uint16_t loop_on_blend = 0x0100;
constexpr uint16_t button_z = 0x2000;
// Holding, leaving a stance and wait 4 advance normally in this phase only; a downed opponent lets
// the stance exit go ahead in other phases too, except the frozen one.
constexpr uint8_t phase_fighting = 5;

bool top_status_bit(const uint8_t* rdram, uint32_t record) { return (load_u8(rdram, record + rec::status_byte_0) & 0x80) != 0; }

void to_neutral(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    install(rdram, ctx, task, section20_handler(s20::combatant_return_to_neutral_address));
}
// The common way out of both waits, with the third argument fixed at 5.
void step_action_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_step_action_state_address), task, objects, 5u);
}

// Stances 2 and 3 have their own motion; stances 0 and 1 share the last one. The exit descriptors
// below are split in the same way.
uint32_t recovery_motion(uint8_t stance) {
    if (stance == 2) return 0x0190001C;
    return stance == 3 ? 0x0190001D : 0x0190001B;
}
uint32_t exit_descriptor(uint8_t stance) {
    if (stance == 2) return exit_descriptor_stance_2;
    return stance == 3 ? exit_descriptor_stance_3 : exit_descriptor_other;
}

// The descriptor is chosen from the stance at this moment, which matters because the stepping
// state changes the stance as the sequence plays. The side byte set to 1 here is put back to 0
// when that state finishes.
void begin_exit_sequence(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t own) {
    const uint32_t model = model_of(rdram, task);
    side_byte(rdram, ctx, task, 1);
    store_u32(rdram, model + model_sequence, module_data(exit_descriptor(stance_bits(rdram, own))));
    call_guest(rdram, ctx, s11::set_objects_vec5c_from_table, task, objects, 1u);
    store_u16(rdram, model + model_sequence_state, 2);
    install(rdram, ctx, task, s156::step_stance_exit_sequence_address);
}

// The start shared by both waits: the action bits and counters of the
// reaction cleared, the part values reset, then the wait's first state.
void start_wait(uint8_t* rdram, zephr_context* ctx, uint32_t handler) {
    // Both wait entries pass only the handler, so task and objects are read from the guest
    // arguments here. Neither the fight phase nor a knock-out is tested; the installed handler
    // does that on its first pass.
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    side_byte(rdram, ctx, task, 0);
    // 0x7E clears bits 7 and 0 together, so 0xFF becomes 0x7E. The next two masks clear bit 7 of
    // status byte 1 and the upper half of the hold byte.
    store_u8(rdram, own + rec::status_byte_0, load_u8(rdram, own + rec::status_byte_0) & 0x7E);
    store_u8(rdram, own + rec::status_byte_1, load_u8(rdram, own + rec::status_byte_1) & 0x7F);
    store_u8(rdram, own + hold_byte, load_u8(rdram, own + hold_byte) & 0x0F);
    store_u8(rdram, own + rec::readiness, 0);
    store_u8(rdram, own + rec::approach_flag, 0);
    store_u8(rdram, own + rec::hold_request, 0);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model_of(rdram, task));
    install(rdram, ctx, task, handler);
}

// The opening every wait state shares; true when the state must stop here.
bool wait_opening_stops(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t own) {
    // The flag is cleared even in the frozen phase. The phase is tested before the knock-out, so a
    // downed combatant is not handed over until the freeze has ended.
    store_u8(rdram, own + rec::bounds_notified, 0);
    if (fight_phase_of(rdram) == fight_frozen) return true;
    if (is_down(rdram, own)) {
        set_stance_and_start_action(rdram, ctx, task, objects);
        return true;
    }
    return false;
}

}  // namespace

// start_combatant_stance_recovery(task, part array)
ZEPHR_FUNC void func_80365FE0_809C00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // In the frozen phase nothing is written and no handler is installed, so the task keeps its
    // current one. The stance fall handler, for example, stays in place and can call here again.
    if (fight_phase_of(rdram) == fight_frozen) return;
    const uint32_t own = record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    store_u8(rdram, own + rec::impact_marker, 0);
    store_u8(rdram, own + hold_byte, load_u8(rdram, own + hold_byte) & 0x0F);
    // Clears bits 5-6 of the byte and keeps the rest, so 0xFF becomes 0x9F.
    store_u8(rdram, own + rec::status_byte_1, load_u8(rdram, own + rec::status_byte_1) & 0x9F);
    call_guest(rdram, ctx, s156::mask_model_part_flags, task, objects);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model_of(rdram, task));
    // The resets above are done once; the installed state is the one that repeats until its blend
    // is complete.
    install(rdram, ctx, task, s156::play_stance_recovery_motion_address);
}

// play_stance_recovery_motion(task, part array)
ZEPHR_FUNC void func_80366090_809CB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    // The order decides what wins: the combatant's own knock-out, then the opponent's, and only
    // then the freeze. Either knock-out therefore changes the handler even in the frozen phase.
    if (is_down(rdram, own)) return to_neutral(rdram, ctx, task);
    if (is_down(rdram, other)) return install(rdram, ctx, task, s156::start_stance_exit_sequence_address);
    if (fight_phase_of(rdram) == fight_frozen) return;
    if (class_bits(rdram, own) == 5) return spawn_action_task(rdram, ctx, task);
    Motion request = load_motion(rdram, module_data(recovery_template));
    request.id = recovery_motion(stance_bits(rdram, own));
    // Zero means the blend is not finished, so the state stays installed and builds the same
    // request again on its next pass. Once it is done, the motion is applied and stepped once
    // before the hold begins.
    if (blend_into(rdram, ctx, objects, model, request, 3) == 0) return;
    apply_motion(rdram, ctx, objects, request);
    step_motion(rdram, ctx, objects, model);
    install(rdram, ctx, task, s156::hold_combatant_stance_address);
}

// hold_combatant_stance(task, part array)
ZEPHR_FUNC void func_80366278_809E98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own);
    GuestFrame frame(ctx, 0x20);
    if (is_down(rdram, own)) return to_neutral(rdram, ctx, task);
    // Done before the opponent and phase tests, so these bits are cleared even on passes that go
    // no further.
    store_u8(rdram, own + rec::status_byte_0, load_u8(rdram, own + rec::status_byte_0) & 0x7E);
    store_u8(rdram, own + rec::status_byte_2, load_u8(rdram, own + rec::status_byte_2) & 0x1F);
    if (is_down(rdram, other)) return install(rdram, ctx, task, s156::start_stance_exit_sequence_address);
    if (fight_phase_of(rdram) == fight_frozen) return;
    // Sub-state 3 is turned into 0, which lets the code below treat it as an ordinary hold with a
    // countdown.
    if (reaction_substate(rdram, own) == 3) set_reaction_substate(rdram, own, 0);
    if (fight_phase_of(rdram) != phase_fighting || top_status_bit(rdram, own)) return;
    if (class_bits(rdram, own) == 5) return spawn_action_task(rdram, ctx, task);
    // The hold raises this flag, while the exit and wait states in this file clear it.
    store_u8(rdram, own + rec::bounds_notified, 1);
    // Sub-state 4 stops before the motion is stepped, so the pose stands still. Sub-state 1 is
    // tested after the step, so the motion plays on, but neither of them runs the countdown.
    if (reaction_substate(rdram, own) == 4) return;
    step_motion(rdram, ctx, objects, model_of(rdram, task));
    if (reaction_substate(rdram, own) == 1) return;
    const uint16_t countdown = load_u16(rdram, own + rec::percent_312);
    // Falls by one per pass, and the button is not looked at until a pass finds it at 0. A
    // countdown of 3 takes three passes to run out, and the fourth reads the pad.
    if (countdown != 0) return store_u16(rdram, own + rec::percent_312, static_cast<uint16_t>(countdown - 1));
    const uint32_t pad = load_u32(rdram, task + task_pad);
    // Sub-state 2 marks a stance kept up by the button. It passes the tests above, so the pad is
    // read again on the next pass and releasing Z leads to the exit. A missing pad counts as Z not
    // held.
    if (!missing(pad) && (load_u16(rdram, pad + pad_held) & button_z) != 0) return set_reaction_substate(rdram, own, 2);
    set_reaction_substate(rdram, own, 0);
    install(rdram, ctx, task, s156::start_stance_exit_sequence_address);
}

// start_stance_exit_sequence(task, part array)
ZEPHR_FUNC void func_8036648C_80A0AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own);
    GuestFrame frame(ctx, 0x20);
    store_u8(rdram, own + rec::bounds_notified, 0);
    if (is_down(rdram, own)) return to_neutral(rdram, ctx, task);
    if (fight_phase_of(rdram) == fight_frozen) return;
    // A downed opponent skips all the tests in this block, so the exit starts whatever the
    // sub-state or pending action. Otherwise an unmet condition returns with this handler still
    // installed, and the exit is tried again on the next pass.
    if (!is_down(rdram, other)) {
        if (fight_phase_of(rdram) != phase_fighting) return;
        if (class_bits(rdram, own) == 5) return spawn_action_task(rdram, ctx, task);
        const uint8_t sub = reaction_substate(rdram, own);
        if (top_status_bit(rdram, own) || sub == 4 || sub == 1) return;
    }
    begin_exit_sequence(rdram, ctx, task, objects, own);
}

// step_stance_exit_sequence(task, part array)
ZEPHR_FUNC void func_80366648_80A268(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    store_u8(rdram, own + rec::bounds_notified, 0);
    // Only health is tested here, not the down bits that is_down also covers, so those bits alone
    // do not interrupt the exit.
    if (load_s16(rdram, own + rec::health) <= 0) return to_neutral(rdram, ctx, task);
    if (fight_phase_of(rdram) == fight_frozen) return;
    if (class_bits(rdram, own) == 5) return spawn_action_task(rdram, ctx, task);
    const uint32_t motion = load_u32(rdram, model + model_motion);
    // The stance follows the motion the sequence is playing; any other motion leaves it unchanged.
    // The motion id was read before the step below, so a motion started by that step affects the
    // stance on the next pass.
    if (motion == 0x0190001A) set_stance(rdram, own, 3);
    else if (motion == 0x01900075 || motion == 0x01900077) set_stance(rdram, own, 0);
    int32_t facing = call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_facing_within_half_arc_address), task);
    // The second check is made only if the first gives 0, and it takes the record instead of the
    // task. Bit 7 of status byte 3 is set if either is nonzero and cleared if both are 0.
    if (facing == 0) facing = call_guest(rdram, ctx, LOOKUP_FUNC(s20::other_resistance_byte_56_address), own);
    set_byte_bits(rdram, own + rec::status_byte_3, 7, 1, facing != 0 ? 1 : 0);
    // Zero means the sequence is still running. When it ends, the side byte set at its start is
    // cleared before the handler changes.
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s14::step_combatant_animation_sequence_address), task, objects, 0u) == 0) return;
    side_byte(rdram, ctx, task, 0);
    install(rdram, ctx, task, s156::end_combatant_strike_handler_address);
}

// start_combatant_wait_state_1(task, part array)
ZEPHR_FUNC void func_803667C4_80A3E4(uint8_t* rdram, zephr_context* ctx) { start_wait(rdram, ctx, s156::play_wait_state_1_motion_address); }

// play_wait_state_1_motion(task, part array)
ZEPHR_FUNC void func_80366888_80A4A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own);
    GuestFrame frame(ctx, 0x20);
    if (wait_opening_stops(rdram, ctx, task, objects, own)) return;
    if (class_bits(rdram, own) == 5) return spawn_action_task(rdram, ctx, task);
    // The wait holds only while the sub-state is 1 and the opponent is up; if either fails, the
    // combatant leaves before any motion is blended.
    if (reaction_substate(rdram, own) != 1 || is_down(rdram, other)) return step_action_state(rdram, ctx, task, objects);
    Motion request = combatant_motion(rdram, ctx, task, wait_1_motion);
    // The flag is added to this pass's request, which is built afresh each time until the blend
    // over 5 reports completion.
    request.flags |= loop_on_blend;
    if (blend_into(rdram, ctx, objects, model_of(rdram, task), request, 5) != 0)
        install(rdram, ctx, task, s156::hold_wait_state_1_address);
}

// hold_wait_state_1(task, part array)
ZEPHR_FUNC void func_80366A0C_80A62C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own);
    GuestFrame frame(ctx, 0x20);
    if (wait_opening_stops(rdram, ctx, task, objects, own)) return;
    if (class_bits(rdram, own) == 5) return spawn_action_task(rdram, ctx, task);
    // With sub-state 1 and a living opponent there are three outcomes: down bits on the opponent
    // end the wait, phase 5 steps the motion, and any other phase holds the pose. The return below
    // keeps the last two from falling through to the exit call.
    if (reaction_substate(rdram, own) == 1 && load_s16(rdram, other + rec::health) > 0) {
        if (down_bits(rdram, other) != 0) step_action_state(rdram, ctx, task, objects);
        else if (fight_phase_of(rdram) == phase_fighting) step_motion(rdram, ctx, objects, model_of(rdram, task));
        return;
    }
    step_action_state(rdram, ctx, task, objects);
}

// start_combatant_wait_state_4(task, part array)
ZEPHR_FUNC void func_80366B30_80A750(uint8_t* rdram, zephr_context* ctx) { start_wait(rdram, ctx, s156::hold_wait_state_4_address); }

// hold_wait_state_4(task, part array)
ZEPHR_FUNC void func_80366BF4_80A814(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own);
    GuestFrame frame(ctx, 0x20);
    if (wait_opening_stops(rdram, ctx, task, objects, own)) return;
    // This comes before the phase test, so the timer and sub-state are cleared in other phases as
    // well. With the sub-state at 0, the test further down no longer holds the wait, and the
    // combatant leaves on the first pass in phase 5 unless an action is pending.
    if (is_down(rdram, other)) {
        store_u8(rdram, own + rec::stun_timer, 0);
        set_reaction_substate(rdram, own, 0);
    }
    if (fight_phase_of(rdram) != phase_fighting) return;
    // A pending action is started only in phase 5 here, whereas wait 1 starts it in any phase but
    // the frozen one.
    if (class_bits(rdram, own) == 5) return spawn_action_task(rdram, ctx, task);
    // No motion is stepped while this wait lasts, unlike wait 1; the state simply returns until
    // the sub-state changes or the opponent's health runs out.
    if (reaction_substate(rdram, own) == 4 && load_s16(rdram, other + rec::health) > 0) return;
    step_action_state(rdram, ctx, task, objects);
}
