// The struck combatant's reaction frame by frame: the motion events of the
// playing motion, the strike's push, the turn of a side hit, the knock-back
// wall check, and the next state once the reaction sequence has played out.
#include "hit_reactions.h"

using namespace velquora::section156;

namespace {

namespace s14 = velquora::section_14;
namespace s156 = velquora::section_156;

constexpr uint32_t motion_frame_event_table = 0x80386830;  // 8 bytes an entry: id, u16 frame, u8 code
constexpr uint32_t side_turn = 2048;


bool pushes_this_frame(const uint8_t* rdram, uint32_t own, uint32_t other) {
    const uint8_t state = load_u8(rdram, other + rec::state_class);
    const bool pushing_state = state == 0 || state == 1 || state == 12 || (state == 19 && load_u8(rdram, other + rec::action) < 5);
    const uint8_t level = load_u8(rdram, own + rec::hit_level);
    return pushing_state && (level <= 2 || level == 6);
}

void hand_on_after_reaction(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t own, uint32_t other) {
    const uint8_t state = load_u8(rdram, other + rec::state_class);
    if (state != 12 && state != 19) call_guest(rdram, ctx, LOOKUP_FUNC(s20::stop_task_rumble_address), task);
    const bool beaten = load_s16(rdram, own + rec::health) <= 0;
    if (beaten && down_bits(rdram, own) == 0) set_down(rdram, own, 1);
    const bool out = beaten || down_bits(rdram, own) != 0;
    const uint8_t sub = reaction_substate(rdram, own);
    if (stance_bits(rdram, own) != 0) {
        if (out) install(rdram, ctx, task, section20_handler(s20::combatant_return_to_neutral_address));
        else fight_call(rdram, ctx, s156::start_combatant_stance_recovery_address, task, objects);
    } else if (out) {
        set_stance_and_start_action(rdram, ctx, task, objects);
    } else if (sub == 1) {
        fight_call(rdram, ctx, s156::start_combatant_wait_state_1_address, task, objects);
    } else if (sub == 4 || load_u8(rdram, own + rec::stun_timer) != 0) {
        fight_call(rdram, ctx, s156::start_combatant_wait_state_4_address, task, objects);
    } else {
        install(rdram, ctx, task, s156::end_combatant_strike_handler_address);
    }
}

}  // namespace

// lookup_motion_frame_event(motion request): the code of the first entry for
// the motion, when its frame (scaled by the motion's speed) is the current one.
ZEPHR_FUNC void func_80364F74_808B94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t request = arg_u32(ctx, 0);
    const uint32_t id = load_u32(rdram, request);
    GuestFrame frame(ctx, 0x18);
    for (uint32_t entry = module_data(motion_frame_event_table); load_u32(rdram, entry) != 0; entry += 8) {
        if (load_u32(rdram, entry) != id) continue;
        const uint16_t at = scaled_frame_f(rdram, ctx, load_f32(rdram, request + 8), static_cast<float>(load_u16(rdram, entry + 4)));
        return return_u32(ctx, at == load_u16(rdram, request + 4) ? load_u8(rdram, entry + 6) : 0u);
    }
    return_u32(ctx, 0);
}

// step_combatant_hit_reaction(task, part array)
ZEPHR_FUNC void func_803650AC_808CCC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (fight_phase_of(rdram) == fight_frozen) return;
    const uint32_t own = record_of(rdram, task), other = other_record(own), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s156::mask_model_part_flags, task, objects);
    set_in_action(rdram, own, true);
    const auto code = static_cast<uint32_t>(call_guest(rdram, ctx, s156::lookup_motion_frame_event, model + model_motion)) & 0xFF;
    if (code != 0) call_guest(rdram, ctx, LOOKUP_FUNC(s156::play_impact_sound_and_rumble_address), task, objects, code);
    if (pushes_this_frame(rdram, own, other)) fight_call(rdram, ctx, s156::step_combatant_push_address, task, objects);
    const uint8_t direction = load_u8(rdram, own + rec::hit_direction);
    if (load_u16(rdram, model + model_sequence_state) == 2 && (direction == 1 || direction == 3)) {
        // The height byte never holds 3 here (0..2 or 4), so a sign rule keyed on it would never
        // fire: both sides turn by -2048, a mirrored combatant by +2048.
        const int32_t angle = mirrored(rdram, own) ? int32_t{side_turn} : -int32_t{side_turn};
        set_root_yaw(rdram, task, static_cast<uint32_t>(root_yaw(rdram, task) + angle));
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::rotate_combatant_bounds_address), task, static_cast<uint32_t>(angle));
    }
    const int32_t done = call_guest(rdram, ctx, LOOKUP_FUNC(s14::step_combatant_animation_sequence_address), task, objects, 0u);
    if (done != 0) {
        hand_on_after_reaction(rdram, ctx, task, objects, own, other);
    } else {
        const uint8_t level = load_u8(rdram, own + rec::hit_level);
        if (level >= 3 && level <= 5 &&
            call_guest(rdram, ctx, LOOKUP_FUNC(s156::check_knockback_wall_impact_address), task, objects) != 0)
            return;
    }
    store_u8(rdram, own + rec::bounds_notified, 0);
}
