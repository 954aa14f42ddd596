// The grab: the reach for the opponent, the catch that ties both combatants
// into a hold, the miss and its recovery, and the empty handler the held
// combatant keeps while the holder drives both.
#include "combat_moves.h"
#include "hold_motions.h"
#include "velquora/section_156/fight_records.h"

using namespace velquora::section156;
using namespace velquora::section156::hold;

namespace {

namespace s156 = velquora::section_156;

constexpr GuardForm full_guard{};
// Both ends are included, so six objects carry the flag during a reach.
constexpr uint32_t first_grab_part = 7, last_grab_part = 12;
constexpr uint8_t reach_marker = 4;

// Changes only the striking bit and keeps the other flags of each part. A part without a kind
// record is skipped, not taken as the end of the list.
void set_grab_part_flags(uint8_t* rdram, uint32_t objects, bool on) {
    for (uint32_t i = first_grab_part; i <= last_grab_part; ++i) {
        const uint32_t kind = part_kind(rdram, objects, i);
        if (missing(kind)) continue;
        const uint16_t flags = load_u16(rdram, kind + kind_part_flags);
        store_u16(rdram, kind + kind_part_flags, on ? flags | striking_part : flags & ~striking_part);
    }
}

// How far the opponent's root yaw is from the task's facing, as the shorter arc.
uint32_t facing_gap(const uint8_t* rdram, uint32_t task) {
    // A small gap means both face nearly the same way, so the task stands behind its opponent. A
    // gap of 2048 still counts as behind, here and in the catch.
    return shorter_arc(static_cast<uint32_t>(own_facing(rdram, task) - root_yaw(rdram, opponent_of(rdram, task))));
}

// Puts both records into the same hold state, with only the role differing, and then gives each
// task its new handler. The gap is passed in because the caller measured it before stepping the
// motion.
void catch_opponent(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t gap) {
    const uint32_t own = record_of(rdram, task), opp = opponent_record_of(rdram, task);
    const uint32_t opponent = opponent_of(rdram, task);
    play_mapped_sound(rdram, ctx, task, 957);
    rumble(rdram, ctx, opponent, 20, 5);
    rumble(rdram, ctx, task, 5, 7);
    start_move(rdram, ctx, task, objects, 0);
    set_byte_bits(rdram, opp + rec::status_byte_3, 7, 1, 0);
    if (reaction_substate(rdram, opp) == 3) clear_reaction_substate(rdram, opp);
    // Both fighters must end with equal mirror bits. In this branch the first record sets them,
    // whoever did the grabbing; in the other the grabber does, whose bits were already fixed when
    // the reach began.
    if (!fight::mode_without_computer(rdram)) {
        const uint32_t first = g::game_state + rec::current, second = g::game_state + rec::other;
        fix_mirror_bits(rdram, first);
        set_mirror_bits(rdram, second, mirror_bits(rdram, first));
    } else {
        set_mirror_bits(rdram, opp, mirror_bits(rdram, own));
    }
    set_grab_phase(rdram, own, 1);
    set_grab_phase(rdram, opp, grab_phase(rdram, own));
    set_tied(rdram, own, 1);
    set_tied(rdram, opp, 1);
    set_step_direction(rdram, own, 0);
    set_step_direction(rdram, opp, 0);
    set_action_stage(rdram, own, 1);
    set_action_stage(rdram, opp, 1);
    set_hold_role(rdram, own, role_holder);
    set_hold_role(rdram, opp, role_held);
    // Each catch adds 10 to the held side's counter, which wraps as a u16.
    store_u16(rdram, opp + rec::hold_counter, static_cast<uint16_t>(load_u16(rdram, opp + rec::hold_counter) + 10));
    const uint32_t from_behind = gap <= 2048 ? 1 : 0;
    set_behind(rdram, own, from_behind);
    set_behind(rdram, opp, from_behind);
    const uint32_t opponent_model = model_of(rdram, opponent);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model_of(rdram, task));
    // The shared object array has to hold the opponent's objects for this work and the task's own
    // again afterwards, since the caller still clears the grab flags through it.
    with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) {
        call_guest(rdram, ctx, s6::reset_model_part_values, array, opponent_model);
        model_flag_call(rdram, ctx, s6::clear_model_flag_0001, array, opponent_model);
    });
    install(rdram, ctx, task, s156::clinch_start_address);
    // The opponent gets an empty handler, so it does nothing by itself from here on and cannot
    // work against the holder.
    install(rdram, ctx, opponent, s156::held_idle_handler_address);
}

void miss_opponent(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    if (fight_phase_of(rdram) == 7 && load_u8(rdram, own + rec::state_class) == 2) {
        store_u8(rdram, own + rec::end_flag, 1);
        set_byte_bits(rdram, own + rec::status_byte_0, 0, 1, 0);
    }
    set_grab_phase(rdram, own, 0);
    // The running motion tells which reach was used, so it must be read before the next line
    // replaces it. Whatever is not reach_front gets the miss from behind.
    const uint32_t id = load_u32(rdram, model + model_motion) == reach_front ? miss_after_front : miss_after_behind;
    apply_model_motion(rdram, ctx, objects, model, plain_motion(id, mirrored(rdram, own)));
    // Flipped only after the miss motion has been started, so that motion still plays with the old
    // mirroring.
    set_mirror_bits(rdram, own, mirror_bits(rdram, own) ^ 1u);
    install(rdram, ctx, task, s156::grab_miss_recovery_address);
}

}  // namespace

// clear_grab_part_flags(object array): the striking flag off on objects 7..12.
ZEPHR_FUNC void func_8035C910_800530(uint8_t* rdram, zephr_context* ctx) { set_grab_part_flags(rdram, arg_u32(ctx, 0), false); }

// start_combatant_grab(task, object array)
ZEPHR_FUNC void func_8035C98C_8005AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model_of(rdram, task));
    install(rdram, ctx, task, s156::grab_reach_start_address);
}

// grab_reach_start(task, object array): blends into the reach from behind or from the front.
ZEPHR_FUNC void func_8035C9D0_8005F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    // When the guard stops the move the handler leaves at once, without writing the marker at its
    // end.
    if (combat_guard_stops(rdram, ctx, task, objects, full_guard)) return;
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    side_byte(rdram, ctx, task, 1);
    Motion m = load_motion(rdram, module_data(g::grab_reach_template));
    // Chosen again on each call until the blend is done, so a turn by either fighter can still
    // change the reach.
    m.id = facing_gap(rdram, task) <= 2048 ? reach_behind : reach_front;
    m.speed = static_cast<float>(static_cast<double>(load_u8(rdram, own + rec::reach_speed)) / 100.0);
    // The speed is a percentage in a byte: 80 gives 0.8. As it cannot be negative, this catches
    // just the zero, which would otherwise freeze the motion.
    if (m.speed <= 0.0f) m.speed = 1.0f;
    fix_mirror_bits(rdram, own);
    m.mirror_if(mirrored(rdram, own));
    set_grab_phase(rdram, own, 1);
    set_action_stage(rdram, own, 1);
    side_byte(rdram, ctx, task, 1);
    // Until the blend reports its end this handler stays installed and repeats the setup above.
    // The striking flags go on only then, so the parts do not strike while blending.
    if (blend_into(rdram, ctx, objects, model, m, 3) != 0) {
        set_grab_part_flags(rdram, objects, true);
        // A factor of zero counts as unset; 1.0 is written back to the record before it becomes
        // the motion rate.
        if (load_f32(rdram, own + rec::reach_factor) == 0.0f) store_f32(rdram, own + rec::reach_factor, 1.0f);
        store_f32(rdram, own + rec::motion_rate, load_f32(rdram, own + rec::reach_factor));
        // Cleared before the reach is stepped, so an old contact cannot count as a catch.
        store_u8(rdram, own + rec::contact_state, 0);
        install(rdram, ctx, task, s156::grab_reach_step_address);
    }
    store_u8(rdram, own + rec::bounds_notified, reach_marker);
}

// grab_reach_step(task, object array): at the end of the reach, the catch or the miss.
ZEPHR_FUNC void func_8035CDA8_8009C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    if (combat_guard_stops(rdram, ctx, task, objects, full_guard)) return;
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    // Measured before the motion is stepped, so the catch judges the facing as it was at the start
    // of this call.
    const uint32_t gap = facing_gap(rdram, task);
    side_byte(rdram, ctx, task, 1);
    // Opened at frame 2 of the reach and closed below when the motion ends, whether it caught or
    // missed.
    if (load_u16(rdram, model + model_frame) == 2) store_u8(rdram, own + rec::window_open, 1);
    if (step_motion(rdram, ctx, objects, model) != 0) {
        // A contact state of 0 or 1 is a miss, and then the second test is not called at all.
        const bool caught = load_u8(rdram, own + rec::contact_state) > 1 &&
                            call_guest(rdram, ctx, LOOKUP_FUNC(s20::neither_combatant_special_address)) != 0;
        if (caught) catch_opponent(rdram, ctx, task, objects, gap);
        else miss_opponent(rdram, ctx, task, objects);
        // This cleanup comes after the outcome is settled, as the contact state is what decides
        // it.
        store_u8(rdram, own + rec::contact_state, 0);
        set_grab_part_flags(rdram, objects, false);
        store_u8(rdram, own + rec::window_open, 0);
    }
    store_u8(rdram, own + rec::bounds_notified, reach_marker);
}

// grab_miss_recovery(task, object array)
ZEPHR_FUNC void func_8035D9FC_80161C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (combat_guard_stops(rdram, ctx, task, objects, full_guard)) return;
    const uint32_t own = record_of(rdram, task);
    side_byte(rdram, ctx, task, 1);
    if (step_motion(rdram, ctx, objects, model_of(rdram, task)) != 0) {
        // The miss flipped bit 0; this sets bit 1 and leaves that flip in place.
        set_mirror_bits(rdram, own, mirror_bits(rdram, own) | 2u);
        // Keeps the low four bits and clears the high four: 0x35 becomes 0x05.
        store_u8(rdram, own + hold_byte, load_u8(rdram, own + hold_byte) & 0x0F);
        set_action_stage(rdram, own, 0);
        // This handler lives in another section, so its link address is turned into the place
        // where that section is loaded now.
        install(rdram, ctx, task, section20_handler(s20::combatant_clear_status_and_step_address));
    }
    // The recovery writes 0 on each call it completes, where the two reach handlers write 4.
    store_u8(rdram, own + rec::bounds_notified, 0);
}

// held_idle_handler(task, object array): the holder drives the held combatant.
ZEPHR_FUNC void func_8035DF74_801B94(uint8_t*, zephr_context*) {}
