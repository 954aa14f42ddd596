// The defence against the opponent's strike: a defence motion and an
// answering action chosen by the strike's level, the quarter turn after a
// strike from a side, and the counter strike once the opponent's strike has
// ended as a miss.
#include "strike_handlers.h"

using namespace velquora::section156;
using namespace velquora::section156::strike;

namespace {

namespace s156 = velquora::section_156;

// The value splits into low digit 4 and high digit 0, so it selects descriptor 4, escapes the
// mirror swap of digits 0 to 3, takes answering action entry 0 and leads to no turn.
constexpr uint8_t level_of_other_states = 4;

uint8_t opponent_level(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    return static_cast<uint8_t>(call_guest(rdram, ctx, s156::get_opponent_strike_level, task));
}
bool opponent_missed(const uint8_t* rdram, uint32_t task) {
    return load_u8(rdram, opponent_record_of(rdram, task) + rec::end_flag) != 0;
}
uint16_t scaled_by_speed(uint8_t* rdram, zephr_context* ctx, uint32_t model, double frames) {
    // The product is cut toward zero before the scaling call: speed 1.5 and 7 frames give 10.5, so
    // 10 is passed on.
    const int32_t k = zephr::trunc_to_s32(static_cast<double>(load_f32(rdram, model + model_speed)) * frames);
    return static_cast<uint16_t>(call_guest(rdram, ctx, s6::round_u16_scaled, static_cast<uint32_t>(k)));
}

}  // namespace

// get_opponent_strike_level(task): byte +3 of the opponent's unmirrored strike entry, 4 outside states 0, 1, 9, 10.
ZEPHR_FUNC void func_803626E0_806300(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t opp = opponent_record_of(rdram, arg_u32(ctx, 0));
    const uint8_t state = load_u8(rdram, opp + rec::state_class);
    // The state test comes before the lookup, so an action byte left over from another kind of
    // state is not read as a strike.
    if (state != 0 && state != 1 && !is_chain_state(state)) return return_u32(ctx, level_of_other_states);
    GuestFrame frame(ctx, 0x18);
    const auto entry = static_cast<uint32_t>(call_guest(rdram, ctx, s156::get_action_strike_entry, uint32_t{load_u8(rdram, opp + rec::action)}));
    // An action without an entry defends as the other states do.
    return_u32(ctx, missing(entry) ? level_of_other_states : load_u8(rdram, entry + strike_entry::level));
}

// strike_slot_marked(record, code): bit 15 of the slot mark of the code's high nibble, 1 for the others.
ZEPHR_FUNC void func_80362758_806378(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0), high = (arg_u32(ctx, 1) & 0xFF) >> 4;
    // Codes 0x40 and above have no slot mark and count as marked. Code 0x25 has high digit 2 and
    // reads the half-word at slot_marks + 4.
    if (high > 3) return return_u32(ctx, 1);
    return_u32(ctx, load_u16(rdram, record + rec::slot_marks + 2 * high) >> 15);
}

// lookup_defence_action(record, level): the answering action of the level's high nibble.
ZEPHR_FUNC void func_80362820_806440(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t level = arg_u32(ctx, 1) & 0xFF;
    // The table holds half-words indexed by the high digit alone: level 0x23 reads entry 2 at byte
    // offset 4. The record argument is not used.
    return_u32(ctx, load_u16(rdram, module_data(g::defence_action_table) + 2 * ((level & 0xF0) >> 4)));
}

// begin_combatant_defence(task, part array)
ZEPHR_FUNC void func_803628B8_8064D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    // The contact, window and reach state of the previous motion is cleared and the rate set back
    // to 1 before the new motion is chosen.
    store_u8(rdram, own + rec::contact_state, 0);
    store_u8(rdram, own + rec::window_open, 0);
    store_u8(rdram, own + rec::reach_band, 0);
    store_f32(rdram, own + rec::motion_rate, 1.0f);
    call_guest(rdram, ctx, s156::mask_model_part_flags, task, objects);
    // One level byte drives both choices: its low digit picks the defence motion and its high
    // digit the answering action.
    const uint8_t level = opponent_level(rdram, ctx, task);
    uint32_t lo = level & 0x0F;
    // A mirrored defender swaps the motions in pairs, 0 with 1 and 2 with 3. Digits from 4 up have
    // no mirrored partner and stay.
    if (lo < 4 && mirrored(rdram, own)) lo ^= 1;
    const uint32_t descriptor = load_u32(rdram, module_data(g::defence_descriptor_table) + 4 * lo);
    store_u32(rdram, model + model_sequence, descriptor);
    const auto action = static_cast<uint8_t>(call_guest(rdram, ctx, s156::lookup_defence_action, own, uint32_t{level}));
    store_u8(rdram, own + rec::action, action);
    // The entry address must agree with the action byte stored above. Entries are 28 bytes, so
    // action 3 lies 84 bytes into the table.
    store_u32(rdram, own + rec::action_entry, 0x801842A0u + 28u * action);
    // Without a descriptor the model keeps its motion, frame, flags and speed, but the action is
    // already set and the handler is still installed below.
    if (!missing(descriptor)) {
        store_u32(rdram, model + model_motion, load_u32(rdram, descriptor));
        store_u16(rdram, model + model_frame,
                  static_cast<uint16_t>(call_guest(rdram, ctx, s6::round_u16_scaled, uint32_t{load_u16(rdram, descriptor + 0xC)})));
        store_u16(rdram, model + model_flags, static_cast<uint16_t>(load_u16(rdram, descriptor + 4) + (mirrored(rdram, own) ? flag_mirrored : 0)));
        store_f32(rdram, model + model_speed, load_f32(rdram, own + rec::rate));
        apply_motion(rdram, ctx, objects, load_motion(rdram, model + model_motion));
    }
    side_byte(rdram, ctx, task, 1);
    install(rdram, ctx, task, s156::defence_handler_address);
}

// defence_handler(task, part array)
ZEPHR_FUNC void func_80362A54_806674(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    // The facing is renewed on each call while this handler runs, except for object type 285.
    if (object_type(rdram, task) != type_285) face_side(rdram, ctx, task, 0);
    const uint32_t lo = opponent_level(rdram, ctx, task) & 0x0F;
    // The id is read before the step, so the choices below refer to the motion that was playing on
    // entry.
    const uint32_t id = load_u32(rdram, model + model_motion);
    if (step_motion(rdram, ctx, objects, model) != 0) {
        // While the opponent's end flag is clear, the handler stays installed and this branch is
        // tried again on a later call.
        if (!opponent_missed(rdram, task)) return;
        // A full turn is 8192 units, so digit 0 turns a quarter forward and digit 1 three
        // quarters, which equals a quarter back. Other digits do not turn.
        const uint32_t turn = lo == 0 ? 2048 : lo == 1 ? 6144 : 0;
        Motion m;
        if (id == 0x0190007A) m = combatant_motion(rdram, ctx, task, 0x0190007C);
        else if (id == 0x0190007B) m = combatant_motion(rdram, ctx, task, 0x0190007D);
        else m = character_motion(rdram, ctx, task, 0);
        const uint32_t root = part_kind(rdram, objects, 0);
        // The mask wraps the sum into one turn: yaw 7000 plus 2048 is 9048, stored as 856. The
        // bounds below get the same turn, to stay in line with the root.
        if (!missing(root)) store_u16(rdram, root + kind_yaw, static_cast<uint16_t>((load_u16(rdram, root + kind_yaw) + turn) & 0x1FFF));
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::rotate_combatant_bounds_address), task, turn);
        apply_motion(rdram, ctx, objects, m);
        // The follow-up motion is stepped once here, before the wait handler takes over.
        step_motion(rdram, ctx, objects, model);
        install(rdram, ctx, task, s156::defence_counter_wait_handler_address);
        return;
    }
    const uint16_t frame_now = load_u16(rdram, model + model_frame);
    // The frame is compared for equality, so the flag is set on the call that lands on the
    // speed-scaled frame, not on later ones.
    if (((id == 0x01900013 || id == 0x01900014) && frame_now == scaled_by_speed(rdram, ctx, model, 7.0)) ||
        (id == 0x01900015 && frame_now == scaled_by_speed(rdram, ctx, model, 10.0)))
        model_flag_call(rdram, ctx, s6::set_model_flag_0001, objects, model);
    // This follows the set above, so when both apply in one call the flag ends up cleared.
    if (opponent_missed(rdram, task)) model_flag_call(rdram, ctx, s6::clear_model_flag_0001, objects, model);
    marker(rdram, own, 0);
}

// defence_counter_wait_handler(task, part array): the counter strike once the opponent's strike missed.
ZEPHR_FUNC void func_80362DF4_806A14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    marker(rdram, own, 0);
    if (!opponent_missed(rdram, task)) return;
    // The gauge and counter calls below take no side argument, so the side has to be selected
    // before them.
    select_side(rdram, own_side(rdram, task));
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::clamp_side_gauge_address));
    // The class follows the answering action: 13 gives class 0, 14 gives class 1. It is stored
    // before the strike begins, together with the hold path.
    store_u8(rdram, own + rec::state_class, load_u8(rdram, own + rec::action) >= 14 ? 1 : 0);
    store_u8(rdram, own + rec::hold_path, 1);
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::bump_side_counter_address));
    call_guest(rdram, ctx, s156::begin_combatant_strike, task, objects);
}
