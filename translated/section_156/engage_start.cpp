// The start of an engage action: the variant by the angle between the side
// facing and the target's heading, the action's entry, both models' motion
// sequences and roles, and the target's brace and hold while the actor walks
// up to it.
#include "combat_moves.h"
#include "engage.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t stance_byte_shift = 3;  // stance bits 19-20 in byte +0x31
constexpr uint32_t brace_motion_stance_1 = 0x01900017, brace_motion_stance_2 = 0x01900018;

// The default action of an engage state; a state outside 4..7 is set to 4.
uint8_t default_engage_action(uint8_t* rdram, uint32_t record) {
    switch (load_u8(rdram, record + rec::state_class)) {
    case 5: return 73;
    case 6: return 68;
    case 7: return 71;
    case 4: return 65;
    default: store_u8(rdram, record + rec::state_class, 4); return 65;
    }
}

uint32_t search_engage_table(const uint8_t* rdram, uint8_t action) {
    for (uint32_t at = module_data(engage_action_table);; at += engage_entry_size) {
        const uint8_t key = load_u8(rdram, at);
        if (key == action) return at;
        if (key == 87) return 0;
    }
}

}  // namespace

namespace velquora::section156 {

uint32_t engage_entry(uint8_t* rdram, uint32_t record) {
    const uint32_t entry = search_engage_table(rdram, load_u8(rdram, record + rec::action));
    if (!missing(entry)) return entry;
    // The game's table holds every state's default, so the second search finds
    // one; without it the search answers no entry instead of reading past the end.
    const uint8_t fallback = default_engage_action(rdram, record);
    store_u8(rdram, record + rec::action, fallback);
    return search_engage_table(rdram, fallback);
}

}  // namespace velquora::section156

// find_engage_entry(combatant_record): the entry of the record's action, else of its state's default.
ZEPHR_FUNC void func_803698D0_80D4F0(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, engage_entry(rdram, arg_u32(ctx, 0)));
}

// start_engage_action(task, object array)
ZEPHR_FUNC void func_80369994_80D5B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x38);
    const uint32_t own = record_of(rdram, task), other = opponent_record_of(rdram, task);
    const uint32_t opponent = opponent_of(rdram, task), model = model_of(rdram, task), opponent_model = model_of(rdram, opponent);
    const int32_t facing = load_s16(rdram, g::game_state + side_facing) + (is_first_side(rdram, opponent) ? 4096 : 0);
    const int32_t d = signed_13bit((facing & 0x1FFF) - root_yaw(rdram, opponent));

    set_action_stage(rdram, own, 0);
    store_u8(rdram, own + rec::impact_marker, 0);
    store_u8(rdram, other + rec::impact_marker, 0);

    const uint8_t state = load_u8(rdram, own + rec::state_class);
    uint8_t new_state = 0, action = 0;
    if (stance_bits(rdram, other) == 1) {
        if (state != 4 && state != 5) {
            new_state = d < 2048 ? 4 : 5;
            action = d < 2048 ? 66 : 74;
        }
    } else if (state != 6 && state != 7) {
        new_state = d <= 2048 ? 7 : 6;
        action = d <= 2048 ? 71 : 68;
    }
    if (new_state != 0) {
        store_u8(rdram, own + rec::state_class, new_state);
        store_u8(rdram, own + rec::action, action);
        store_u8(rdram, own + rec::hold_scaling, 0);
        store_u32(rdram, own + rec::action_entry, 0x801842A0u + 28u * action);
    }
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);

    store_u8(rdram, own + rec::status_byte_2, load_u8(rdram, own + rec::status_byte_2) & 0xEF);
    store_u8(rdram, other + rec::status_byte_0, load_u8(rdram, other + rec::status_byte_0) | 0x01);
    store_u8(rdram, other + rec::status_byte_2, load_u8(rdram, other + rec::status_byte_2) | 0x10);

    const uint32_t entry = engage_entry(rdram, own);
    if (!missing(entry)) {
        store_u32(rdram, model + model_sequence, load_u32(rdram, entry + 0x18));
        store_u32(rdram, opponent_model + model_sequence, load_u32(rdram, entry + 0x1C));
    }
    store_u16(rdram, opponent_model + model_blend, 10);
    store_u16(rdram, model + model_blend, 10);
    store_u16(rdram, opponent_model + model_sequence_state, 3);
    store_u16(rdram, model + model_sequence_state, 3);

    blend_into(rdram, ctx, objects, model, character_motion(rdram, ctx, task, 0), 1);
    install(rdram, ctx, task, s156::engage_settle_handler_address);
    with_objects_of(rdram, ctx, opponent, task,
                    [&](uint32_t array) { call_guest(rdram, ctx, s6::reset_model_part_values, array, opponent_model); });
    install(rdram, ctx, opponent, s156::engage_target_brace_handler_address);
}

// engage_target_brace_handler(task, object array): the target blends into its brace stance.
ZEPHR_FUNC void func_8036AFBC_80EBDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x30);
    const uint32_t own = record_of(rdram, task);
    const uint8_t actor_state = load_u8(rdram, opponent_record_of(rdram, task) + rec::state_class);
    const bool wide = actor_state == 6 || actor_state == 7;
    set_byte_bits(rdram, own + rec::status_byte_1, stance_byte_shift, 2, wide ? 2 : 1);
    const Motion m = combatant_motion(rdram, ctx, task, wide ? brace_motion_stance_2 : brace_motion_stance_1);
    if (blend_into(rdram, ctx, objects, model_of(rdram, task), m, 5) != 0) {
        install(rdram, ctx, task, s156::engage_target_hold_handler_address);
    }
}

// engage_target_hold_handler(task, object array): the brace loops until the actor is aligned.
ZEPHR_FUNC void func_8036B0D4_80ECF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const uint32_t model = model_of(rdram, task);
    set_action_stage(rdram, record_of(rdram, task), 0);
    call_guest(rdram, ctx, s11::set_type_action_part_models, task, objects, 0u);
    model_flag_call(rdram, ctx, s6::set_model_flag_0100, objects, model);
    step_motion(rdram, ctx, objects, model);
}
