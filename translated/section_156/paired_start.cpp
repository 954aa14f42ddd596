// The start of a paired action: the actor's action byte fixed, both models
// handed the motion sequences of the action's entry and the roles marked,
// then the pair moved clear of nearby walls by one positioning motion pair
// (at most once per action) before the action proper begins.
#include "hit_reactions.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t paired_setup_count = 0x80387254;  // u8
constexpr uint32_t action_table = 0x801842A0, action_entry_size = 28;
constexpr uint8_t wide_hold_bit = 0x10;  // bit 28 of the word +0x38
constexpr uint8_t role_bit = 0x10;       // bit 12: bit 4 of byte +0x32
constexpr uint32_t first_positioning_motion = 0x01900082;

struct MotionPair {
    uint32_t actor, target;
};

bool wide_hold(const uint8_t* rdram, uint32_t record) { return (load_u8(rdram, record + hold_byte) & wide_hold_bit) != 0; }

void set_action(uint8_t* rdram, uint32_t record, uint8_t action) {
    store_u8(rdram, record + rec::action, action);
    store_u32(rdram, record + rec::action_entry, action_table + action_entry_size * action);
}

// Records with bit 28 take actions 57..61 only; the others 37..56, 77 and 78.
void normalise_action(uint8_t* rdram, uint32_t own) {
    const uint8_t action = load_u8(rdram, own + rec::action);
    if (wide_hold(rdram, own)) {
        if (action < 57 || action > 61) set_action(rdram, own, 57);
    } else if (!((action >= 37 && action <= 56) || action == 77 || action == 78)) {
        set_action(rdram, own, 38);
    }
}

MotionPair positioning_pair(const uint8_t* rdram, uint32_t own, uint32_t flags) {
    const bool wide = wide_hold(rdram, own);
    if ((flags & 3) == 1) return wide ? MotionPair{0x019000A2, 0x019000A3} : MotionPair{0x01900082, 0x01900083};
    if ((flags & 3) == 2) return wide ? MotionPair{0x019000A4, 0x019000A5} : MotionPair{0x01900084, 0x01900085};
    const uint8_t mirror = mirror_bits(rdram, own);
    const bool far_side = (mirror == 2 && (flags & 8) != 0) || (mirror == 3 && (flags & 4) != 0);
    return far_side ? MotionPair{0x01900088, 0x01900089} : MotionPair{0x01900086, 0x01900087};
}

}  // namespace

// start_paired_action(task, part array)
ZEPHR_FUNC void func_80367914_80B534(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own), opponent = opponent_of(rdram, task);
    const uint32_t model = model_of(rdram, task), opponent_model = model_of(rdram, opponent);
    GuestFrame frame(ctx, 0x20);
    store_u8(rdram, module_data(paired_setup_count), 0);
    normalise_action(rdram, own);
    const auto entry = static_cast<uint32_t>(call_guest(rdram, ctx, s156::find_paired_action_entry, uint32_t{load_u8(rdram, own + rec::action)}));
    store_u8(rdram, own + rec::impact_marker, 0);
    store_u8(rdram, other + rec::impact_marker, 0);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
    // An action the table does not hold keeps its byte and the sequences the models hold.
    if (!missing(entry)) store_u32(rdram, model + model_sequence, load_u32(rdram, entry + 0x0C));
    store_u8(rdram, own + rec::status_byte_2, load_u8(rdram, own + rec::status_byte_2) & 0xEF);
    set_in_action(rdram, other, true);
    store_u8(rdram, other + rec::status_byte_2, load_u8(rdram, other + rec::status_byte_2) | role_bit);
    store_u16(rdram, opponent_model + model_blend, 0);
    if (!missing(entry)) store_u32(rdram, opponent_model + model_sequence, load_u32(rdram, entry + 0x10));
    store_u16(rdram, model + model_blend, 0);
    store_u16(rdram, opponent_model + model_sequence_state, 2);
    store_u16(rdram, model + model_sequence_state, 2);

    const uint32_t k = load_u32(rdram, model + model_motion) - first_positioning_motion;
    if (k > 35 || (k >= 8 && k < 32)) {
        call_guest(rdram, ctx, s156::paired_positioning_step, task, objects);
        return;
    }
    // A positioning motion still playing: played out, or back to its start
    // on both models when less than half of it has run.
    model_flag_call(rdram, ctx, s6::clear_model_flags_0300, objects, model);
    with_objects_of(rdram, ctx, opponent, task,
                    [&](uint32_t array) { model_flag_call(rdram, ctx, s6::clear_model_flags_0300, array, opponent_model); });
    const int32_t last = call_guest(rdram, ctx, s6::get_anim_last_frame, model + model_motion);
    if (last / 2 > int32_t{load_u16(rdram, model + model_frame)}) {
        model_flag_call(rdram, ctx, s6::set_model_flag_0002, objects, model);
        with_objects_of(rdram, ctx, opponent, task,
                        [&](uint32_t array) { model_flag_call(rdram, ctx, s6::set_model_flag_0002, array, opponent_model); });
    }
    install(rdram, ctx, task, s156::paired_positioning_handler_address);
    install(rdram, ctx, opponent, s156::paired_idle_handler_address);
}

// paired_positioning_handler(task, part array): both positioning motions
// stepped; when the actor's ends, the pair is placed and positioning ends.
ZEPHR_FUNC void func_80367C30_80B850(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t opponent = opponent_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    side_byte(rdram, ctx, task, 1);
    side_byte(rdram, ctx, opponent, 1);
    with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) { step_motion(rdram, ctx, array, model_of(rdram, opponent)); });
    if (step_motion(rdram, ctx, objects, model_of(rdram, task)) == 0) return;
    call_guest(rdram, ctx, s156::place_held_combatant, task, 0u);
    call_guest(rdram, ctx, s156::paired_positioning_step, task, objects);
}

// paired_positioning_step(task, part array): the first call of an action
// probes the walls and may start a positioning motion pair; every later one
// begins the action proper.
ZEPHR_FUNC void func_80368020_80BC40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), opponent = opponent_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    const uint8_t old = load_u8(rdram, module_data(paired_setup_count));
    store_u8(rdram, module_data(paired_setup_count), static_cast<uint8_t>(old + 1));
    if (old >= 1 && old <= 254) {
        call_guest(rdram, ctx, s156::begin_paired_impact_phase, task, objects);
        return;
    }
    const auto flags = static_cast<uint32_t>(call_guest(rdram, ctx, s156::probe_walls_around_pair, task, objects));
    if (flags == 0 || flags == 15) {
        call_guest(rdram, ctx, s156::begin_paired_impact_phase, task, objects);
        return;
    }
    const MotionPair pair = positioning_pair(rdram, own, flags);
    apply_motion(rdram, ctx, objects, combatant_motion(rdram, ctx, task, pair.actor));
    install(rdram, ctx, task, s156::paired_positioning_handler_address);
    with_objects_of(rdram, ctx, opponent, task,
                    [&](uint32_t array) { apply_motion(rdram, ctx, array, combatant_motion(rdram, ctx, opponent, pair.target)); });
    install(rdram, ctx, opponent, s156::paired_idle_handler_address);
}
