// The paired hold without an impact: both combatants play their motions to
// a threshold of the actor's action, then back to the start, where the
// target decides whether the roles change, a hold break follows, or both
// are released to the hold control.
#include "hit_reactions.h"

using namespace velquora::section156;

namespace {

namespace s14 = velquora::section_14;
namespace s156 = velquora::section_156;

constexpr uint32_t hold_fraction = 0x8038AD60;  // f64
constexpr uint32_t release_template = 0x80385650;
constexpr uint32_t action_table = 0x801842A0, action_entry_size = 28;
constexpr uint8_t role_bit = 0x10;        // bit 12: bit 4 of byte +0x32
constexpr uint8_t wide_hold_bit = 0x10;   // bit 28: bit 4 of byte +0x38
constexpr uint8_t released_bit = 0x80;    // bit 31: bit 7 of byte +0x38

bool is_target(const uint8_t* rdram, uint32_t record) { return (load_u8(rdram, record + rec::status_byte_2) & role_bit) != 0; }

// The action byte and the entry address derived from it must change together. Action 79 gives
// 0x801842A0 + 28 * 79 = 0x80184B44.
void set_action(uint8_t* rdram, uint32_t record, uint8_t action) {
    store_u8(rdram, record + rec::action, action);
    store_u32(rdram, record + rec::action_entry, action_table + action_entry_size * action);
}

// Frame that the model's counter must pass before the hold turns back. Actions 59 to 61 use 0 and
// action 43 uses 10, whatever the motion's length; the others take a fraction of the motion's last
// frame, truncated toward zero.
uint16_t hold_threshold(uint8_t* rdram, zephr_context* ctx, uint8_t action, uint32_t model) {
    if (action >= 59 && action <= 61) return 0;
    if (action == 43) return 10;
    const auto last = static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_anim_last_frame, model + model_motion));
    return static_cast<uint16_t>(zephr::trunc_to_s32(static_cast<double>(last) * load_f64(rdram, module_data(hold_fraction))));
}

// Called on the target's task: own loses the role bit and becomes the actor, other gains it and
// becomes the target. From here on, task and model belong to the new actor.
void exchange_roles(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t own, uint32_t other) {
    const uint32_t opponent = opponent_of(rdram, task), model = model_of(rdram, task), opponent_model = model_of(rdram, opponent);
    store_u8(rdram, own + rec::status_byte_2, load_u8(rdram, own + rec::status_byte_2) & 0xEF);
    store_u8(rdram, other + rec::status_byte_2, load_u8(rdram, other + rec::status_byte_2) | role_bit);
    set_game_u8(rdram, side_selector, game_u8(rdram, side_selector) ^ 1);
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::clamp_side_gauge_address));
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::bump_side_counter_address));
    store_u8(rdram, own + rec::state_class, 2);
    const uint8_t action = load_u8(rdram, own + rec::action);
    // The new actor needs an action that suits its hold. With the wide bit set that is 79 alone;
    // otherwise 37 to 78 are kept and anything else becomes 78, so 40 stays 40 while 79 turns into
    // 78.
    if ((load_u8(rdram, own + hold_byte) & wide_hold_bit) != 0) {
        store_u8(rdram, own + rec::hold_path, 1);
        if (action != 79) set_action(rdram, own, 79);
    } else {
        store_u8(rdram, own + rec::hold_path, 0);
        if (action < 37 || action > 78) set_action(rdram, own, 78);
    }
    // The lookup reads the action byte back, so it has to follow the correction above.
    const auto entry = static_cast<uint32_t>(call_guest(rdram, ctx, s156::find_paired_action_entry, uint32_t{load_u8(rdram, own + rec::action)}));
    store_u8(rdram, own + rec::impact_marker, 0);
    store_u8(rdram, other + rec::impact_marker, 0);
    // An action without an entry keeps the sequences the models hold.
    if (!missing(entry)) {
        store_u32(rdram, model + model_sequence, load_u32(rdram, entry + 0x0C));
        store_u16(rdram, opponent_model + model_blend, 0);
        store_u32(rdram, opponent_model + model_sequence, load_u32(rdram, entry + 0x10));
        store_u16(rdram, model + model_blend, 0);
    }
    // Set even when no entry was found. The impact handler holds back the target's events and the
    // actor's general entry event until this state reads 0.
    store_u16(rdram, opponent_model + model_sequence_state, 2);
    store_u16(rdram, model + model_sequence_state, 2);
    call_guest(rdram, ctx, s156::start_reaction_camera_shot, task, 1.0f);
    install(rdram, ctx, task, s156::paired_impact_handler_address);
    install(rdram, ctx, opponent, s156::paired_impact_handler_address);
}

// Both combatants released to the hold control in the release motion.
void release_both(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t own, uint32_t other) {
    const uint32_t opponent = opponent_of(rdram, task);
    // Each combatant is mirrored by its own record, so the template is loaded afresh for each
    // instead of sharing one motion.
    const auto release = [&](uint32_t who, uint32_t record, uint32_t array) {
        Motion m = load_motion(rdram, module_data(release_template));
        m.mirror_if(mirrored(rdram, record));
        const uint32_t model = model_of(rdram, who);
        store_motion(rdram, model + model_motion, m);
        apply_motion(rdram, ctx, array, m);
    };
    release(task, own, objects);
    set_in_action(rdram, own, false);
    // The bit stays in the hold byte until something clears it; the end of the impact phase does
    // so by masking off the upper four bits.
    store_u8(rdram, own + hold_byte, load_u8(rdram, own + hold_byte) | released_bit);
    install(rdram, ctx, task, s156::hold_control_handler_address);
    // The caller's part array belongs to task only, so the opponent's motion has to be applied
    // through the opponent's own array.
    with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) { release(opponent, other, array); });
    set_in_action(rdram, other, false);
    store_u8(rdram, other + hold_byte, load_u8(rdram, other + hold_byte) | released_bit);
    install(rdram, ctx, opponent, s156::hold_control_handler_address);
}

}  // namespace

// paired_hold_handler(task, part array)
ZEPHR_FUNC void func_8036920C_80CE2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::step_combatant_animation_sequence_address), task, objects, 0u);
    // Both tasks run this handler and both go by the actor's action, which the target reads from
    // the other record. The motion length and frame still come from each task's own model, so the
    // two may turn back on different frames.
    const uint8_t action = load_u8(rdram, (is_target(rdram, own) ? other_record(own) : own) + rec::action);
    // The comparison is strict: with a threshold of 10 the hold goes on at frame 10 and turns back
    // at 11.
    if (hold_threshold(rdram, ctx, action, model) < load_u16(rdram, model + model_frame)) {
        model_flag_call(rdram, ctx, s6::set_model_flag_0002, objects, model);
        install(rdram, ctx, task, s156::paired_release_handler_address);
    }
}

// paired_release_handler(task, part array)
ZEPHR_FUNC void func_803693E4_80D004(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own);
    GuestFrame frame(ctx, 0x20);
    // The step comes first in the condition so that both roles keep animating. The actor always
    // leaves here; it gets its next handler from the target, whose choice below is made once its
    // own motion reports its end.
    if (step_motion(rdram, ctx, objects, model_of(rdram, task)) == 0 || !is_target(rdram, own)) return;
    const uint8_t state = load_u8(rdram, own + rec::state_class);
    // State 16 or 17 without its matching flag falls through to the release, as does any other
    // state.
    if (state == 16 && load_u8(rdram, own + rec::target_flag) != 0) return exchange_roles(rdram, ctx, task, own, other);
    if (state == 17 && load_u8(rdram, own + rec::actor_flag) != 0) {
        call_guest(rdram, ctx, s156::start_hold_break, task, objects);
        return;
    }
    release_both(rdram, ctx, task, objects, own, other);
}
