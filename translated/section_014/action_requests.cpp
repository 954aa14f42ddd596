// The overlay-14 action interface that scene modules and the field code call:
// the starter, the readiness test, the running action's number, the small
// get and set functions over game_state's request fields and the routine
// that gives the current combatant task its saved part mask back.
#include "field_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace act = velquora::section14::action;
namespace data = velquora::section14::data;
using velquora::section14::field_data_address;

constexpr uint32_t get_half_18e = 0x801C3B20;
constexpr uint32_t get_half_190 = 0x801C3B3C;
constexpr uint32_t take_result = 0x801C3B5C;
constexpr uint32_t set_action_id = 0x801C3BAC;
constexpr uint32_t get_action_id = 0x801C3BBC;
constexpr uint32_t update_task_part_points = 0x801C4A5C;

constexpr uint32_t action_block_words = 8;

}  // namespace

// start_overlay14_action(number, block): v0 = 1 when started, 0 while the
// request is not accepted or not in the action mode (then nothing changes).
ZEPHR_FUNC void func_801C2F0C_57499C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t number = arg_u32(ctx, 0);
    const uint32_t block = arg_u32(ctx, 1);
    if (call_s14(rdram, ctx, get_half_18e) < 2) return return_s32(ctx, 0);
    if (call_s14(rdram, ctx, get_half_190) != 2) return return_s32(ctx, 0);
    if (block != 0)
        for (uint32_t i = 0; i < action_block_words; ++i)
            store_u32(rdram, game_state + act::parameters + 4 * i, load_u32(rdram, block + 4 * i));
    set_state_u16(rdram, act::restart, 0);
    if (call_s14(rdram, ctx, get_action_id) != 0) set_state_u16(rdram, act::restart, state_u16(rdram, act::restart) | 1);
    store_u32(rdram, game_state + act::saved_speed,
              load_u32(rdram, field_data_address(data::action_request) + velquora::section14::anim_request::speed));
    call_s14(rdram, ctx, set_action_id, number);
    call_s14(rdram, ctx, take_result);
    return_s32(ctx, 1);
}

// overlay14_action_ready(): 1 once the request is accepted (state >= 2) in the action mode 2.
ZEPHR_FUNC void func_801C2FF8_574A88(uint8_t* rdram, zephr_context* ctx) {
    if (call_s14(rdram, ctx, get_half_18e) < 2) return return_s32(ctx, 0);
    return_s32(ctx, call_s14(rdram, ctx, get_half_190) == 2 ? 1 : 0);
}

// get_overlay14_action_id(): the running action's number, 0 when none runs.
ZEPHR_FUNC void func_801C3044_574AD4(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, call_s14(rdram, ctx, get_action_id));
}

// set_game_state_half_18e(state): the request state.
ZEPHR_FUNC void func_801C3B10_5755A0(uint8_t* rdram, zephr_context* ctx) {
    set_state_u16(rdram, act::control_mode, arg_u32(ctx, 0));
}

// get_game_state_half_18e(): the request state.
ZEPHR_FUNC void func_801C3B20_5755B0(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, state_u16(rdram, act::control_mode));
}

// set_game_state_half_190(mode): the request mode.
ZEPHR_FUNC void func_801C3B2C_5755BC(uint8_t* rdram, zephr_context* ctx) {
    set_state_u16(rdram, act::request_mode, arg_u32(ctx, 0));
}

// get_game_state_half_190(): the request mode.
ZEPHR_FUNC void func_801C3B3C_5755CC(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, state_u16(rdram, act::request_mode));
}

// take_overlay14_action_result(): the action result, which is then cleared.
ZEPHR_FUNC void func_801C3B5C_5755EC(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t result = state_u16(rdram, act::result);
    set_state_u16(rdram, act::result, 0);
    return_s32(ctx, result);
}

// clear_overlay14_action_result().
ZEPHR_FUNC void func_801C3B70_575600(uint8_t* rdram, zephr_context*) {
    set_state_u16(rdram, act::result, 0);
}

// set_game_state_word_1a8(task): the task the current request concerns.
ZEPHR_FUNC void func_801C3B7C_57560C(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, game_state + act::activated_task, arg_u32(ctx, 0));
}

// get_game_state_word_1a8().
ZEPHR_FUNC void func_801C3B88_575618(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, static_cast<int32_t>(state_word(rdram, act::activated_task)));
}

// get_game_state_word_1ac().
ZEPHR_FUNC void func_801C3BA0_575630(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, static_cast<int32_t>(state_word(rdram, act::word_1ac)));
}

// set_overlay14_action_id(number): the running action's number.
ZEPHR_FUNC void func_801C3BAC_57563C(uint8_t* rdram, zephr_context* ctx) {
    set_state_u16(rdram, act::action_id, arg_u32(ctx, 0));
}

// restore_current_combatant_part_mask(): gives the saved part mask back once
// and rebuilds the task's part points to match it.
ZEPHR_FUNC void func_801C3BF0_575680(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t saved = state_word(rdram, act::saved_part_mask);
    if (saved == 0) return;
    const uint32_t task = combatant_task(rdram);
    if (!missing(task)) {
        store_u32(rdram, task + 0x54, saved);
        call_s14(rdram, ctx, update_task_part_points, task, 0);
    }
    store_u32(rdram, game_state + act::saved_part_mask, 0);
}
