// The landing of the target after a paired or engage action: the action's
// end turn, the landing stance its table entry names with that stance's
// motion (or the neutral motion), and the outcome once it has landed. Also
// the lookup of a paired action's table entry, the target's idle state while
// the pair is positioned, and the start of the action proper.
#include "hit_reactions.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t paired_action_table = 0x80387010, paired_entry_size = 20;
constexpr uint8_t table_end_key = 87;
constexpr uint32_t landing_template = 0x80387258, landing_motions = 0x80387264;
constexpr uint32_t paired_setup_count = 0x80387254;  // u8

void settle(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, int16_t turn, uint32_t mode) {
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, s156::settle_after_paired_action, task, objects, static_cast<uint32_t>(static_cast<int32_t>(turn)), mode);
}

}  // namespace

// find_paired_action_entry(action): the entry whose key is the action; 0 when
// the table's end (key 87) comes first, and the callers then go without it.
ZEPHR_FUNC void func_803677B0_80B3D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t action = arg_u32(ctx, 0) & 0xFFFF;
    for (uint32_t entry = module_data(paired_action_table);; entry += paired_entry_size) {
        const uint8_t key = load_u8(rdram, entry);
        if (key == table_end_key) return return_u32(ctx, 0);
        if (key == action) return return_u32(ctx, entry);
    }
}

// settle_after_paired_action(task, part array, end turn, landing mode)
ZEPHR_FUNC void func_80368E58_80CA78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    auto turn = static_cast<int16_t>(arg_u32(ctx, 2));
    const uint32_t mode = arg_u32(ctx, 3) & 3;
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x30);
    const bool mirror = mirrored(rdram, own);
    if (mirror) turn = static_cast<int16_t>(-turn);
    set_root_yaw(rdram, task, static_cast<uint32_t>(root_yaw(rdram, task) + turn));
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::rotate_combatant_bounds_address), task, static_cast<uint32_t>(static_cast<int32_t>(turn)));
    set_stance(rdram, own, mode);
    Motion landing = load_motion(rdram, module_data(landing_template));
    if (mode != 0) {
        landing.id = load_u32(rdram, module_data(landing_motions) + 4 * mode);
        landing.mirror_if(mirror);
    } else {
        landing = character_motion(rdram, ctx, task, 0);
    }
    apply_model_motion(rdram, ctx, objects, model, landing);
    step_motion(rdram, ctx, objects, model);
    if (mode != 0) {
        set_mirror_bits(rdram, own, 0);
        install(rdram, ctx, task, s156::landing_outcome_handler_address);
    } else {
        install(rdram, ctx, task, s156::end_combatant_strike_handler_address);
    }
}

// paired_target_end_handler(task, part array)
ZEPHR_FUNC void func_80369094_80CCB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t other = opponent_record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    const auto entry = static_cast<uint32_t>(
        call_guest(rdram, ctx, s156::find_paired_action_entry, uint32_t{load_u8(rdram, other + rec::action)}));
    // An action without an entry lands with no turn in the neutral motion.
    if (missing(entry)) return settle(rdram, ctx, task, objects, 0, 0);
    settle(rdram, ctx, task, objects, load_s16(rdram, entry + 0x08), load_u8(rdram, entry + 0x01) >> 6);
}

// engage_target_end_handler(task, part array)
ZEPHR_FUNC void func_8036B7EC_80F40C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const auto entry = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(s156::find_engage_entry_address), opponent_record_of(rdram, task)));
    if (missing(entry)) return settle(rdram, ctx, task, objects, 0, 0);
    settle(rdram, ctx, task, objects, load_s16(rdram, entry + 0x0C), (load_u8(rdram, entry + 0x01) >> 1) & 3);
}

// landing_outcome_handler(task, part array)
ZEPHR_FUNC void func_803690F8_80CD18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::stop_task_rumble_address), task);
    if (!is_down(rdram, own)) {
        store_u8(rdram, own + rec::impact_marker, 0);
        set_in_action(rdram, own, false);
        if (is_down(rdram, other)) install(rdram, ctx, task, s156::start_stance_exit_sequence_address);
        else call_guest(rdram, ctx, s156::start_combatant_stance_recovery, task, objects);
        return;
    }
    if (down_bits(rdram, own) == 0) set_down(rdram, own, 1);
    install(rdram, ctx, task, section20_handler(s20::combatant_return_to_neutral_address));
}

// paired_idle_handler(task, part array): the target's state while the actor positions the pair.
ZEPHR_FUNC void func_80367C24_80B844(uint8_t*, zephr_context*) {}

// begin_paired_impact_phase(task, part array): the action proper on both tasks.
ZEPHR_FUNC void func_8036780C_80B42C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t own = record_of(rdram, task), other = other_record(own), opponent = opponent_of(rdram, task);
    store_u8(rdram, module_data(paired_setup_count), 0);
    set_action_stage(rdram, other, 0);
    set_action_stage(rdram, own, action_stage(rdram, other));
    GuestFrame frame(ctx, 0x18);
    uint32_t handler = s156::paired_hold_handler_address;
    if (load_u8(rdram, own + rec::actor_flag) != 0 || load_u8(rdram, other + rec::state_class) == 18) {
        call_guest(rdram, ctx, s156::start_reaction_camera_shot, task, 1.0f);
        handler = s156::paired_impact_handler_address;
    }
    install(rdram, ctx, task, handler);
    install(rdram, ctx, opponent, handler);
}
