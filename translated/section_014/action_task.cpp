// The overlay-14 action task: scripted actions of the player's character
// (walk to a point, run a requested animation, turn to a heading) that other
// code requests through game_state's action fields. Its idle state starts the
// requested action; the states here are action 5's last one and action 6's
// walk and closing turn. Every state first checks the restart bit, which a
// new request sets while one runs, and then goes back to idle.
#include "action_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;
using velquora::section14::steps::restarted;
using velquora::section14::steps::walk_to_block_point;

namespace {

namespace act = velquora::section14::action;
namespace walk = velquora::section14::action::walk_parameters;
namespace anim = velquora::section14::action::animation_parameters;
namespace data = velquora::section14::data;
using velquora::section14::field_data_address;

constexpr uint32_t idle_state = 0x801C2580;
constexpr uint32_t action2_walk = 0x801C2820;
constexpr uint32_t action3_play = 0x801C29BC;
constexpr uint32_t action4_play = 0x801C2A74;
constexpr uint32_t action5_play = 0x801C2B00;
constexpr uint32_t walk_to_point_state = 0x801C2C80;
constexpr uint32_t closing_turn_state = 0x801C2E20;

constexpr uint32_t set_half_18e = 0x801C3B10;
constexpr uint32_t set_half_190 = 0x801C3B2C;
constexpr uint32_t set_half_1a4 = 0x801C3B48;
constexpr uint32_t take_result = 0x801C3B5C;
constexpr uint32_t set_half_1b2 = 0x801C3BAC;
constexpr uint32_t get_half_1b2 = 0x801C3BBC;
constexpr uint32_t restore_part_mask = 0x801C3BF0;

constexpr uint32_t keep_walk_request_id = 0x01680041;
constexpr uint32_t heading_fraction_bits = 0x3DCCCCCD; // 0.1f

uint32_t action_request() { return field_data_address(data::action_request); }

void hand_back(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    set_task_handler(rdram, ctx, task, s17_address(character_control_handler));
}

// Fills the action request from the parameters and arms it.
void start_action(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint16_t id) {
    const bool walking = id == 2 || id == 6;
    if (id == 2 || id == 4 || id == 6) store_u32(rdram, task + 0x2C, load_u32(rdram, task + 0x2C) & ~0x4000u);
    const uint32_t request = action_request();
    if (walking)
        fill_request(rdram, request, state_word(rdram, walk::animation_id), state_u16(rdram, walk::mode_bits),
                     state_word(rdram, walk::animation_speed));
    else
        fill_request(rdram, request, state_word(rdram, anim::animation_id), state_u16(rdram, anim::mode_bits),
                     state_word(rdram, anim::speed));
    arm_request(rdram, task);
    if (id == 4) {
        const RequestWords w = request_words(rdram, request);
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, set_parts_animation_by_mask, objects, w.id_word, w.halves, w.speed_word, 0x00FFFFFFu);
    }
    static constexpr uint32_t first_states[] = {action2_walk, action3_play, action4_play, action5_play,
                                                walk_to_point_state};
    set_task_handler(rdram, ctx, task, s14_address(first_states[id - 2]));
}

}  // namespace

// overlay14_action_idle(task, objects): starts the requested action, or ends the task.
ZEPHR_FUNC void func_801C2580_574010(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint16_t id = static_cast<uint16_t>(call_s14(rdram, ctx, get_half_1b2));
    if (id == 0) return;
    if (id >= 7) {
        call_s14(rdram, ctx, set_half_18e, 0);
        call_s14(rdram, ctx, set_half_1b2, 0);
        hand_back(rdram, ctx, task);
        return;
    }
    if (id == 1) {
        call_s14(rdram, ctx, set_half_18e, 0);
        call_s14(rdram, ctx, set_half_1b2, 0);
        call_s14(rdram, ctx, set_half_190, 0);
        store_u32(rdram, action_request() + velquora::section14::anim_request::speed, state_word(rdram, act::saved_speed));
        call_s14(rdram, ctx, restore_part_mask);
        store_u32(rdram, task + 0x2C, load_u32(rdram, task + 0x2C) | 0x40);
        call_s14(rdram, ctx, take_result);
        hand_back(rdram, ctx, task);
        return;
    }
    start_action(rdram, ctx, task, objects, id);
}

// overlay14_action_wait_end(task, objects): action 5 ends when the model's animation does.
// The game writes the action id and the state twice; both writes are kept.
ZEPHR_FUNC void func_801C2BDC_57466C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (restarted(rdram, ctx, task)) return;
    if (step_model(rdram, ctx, objects, model_record(rdram, task)) == 0) return;
    call_s14(rdram, ctx, set_half_1b2, 0);
    set_task_handler(rdram, ctx, task, s14_address(idle_state));
    call_s14(rdram, ctx, set_half_1b2, 0);
    call_s14(rdram, ctx, set_half_1a4, 4);
    set_task_handler(rdram, ctx, task, s14_address(idle_state));
}

// overlay14_action_walk_to_point(task, objects): action 6 walks the character to the point,
// its body turned by the facing offset from its direction of travel.
ZEPHR_FUNC void func_801C2C80_574710(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (restarted(rdram, ctx, task)) return;
    if (!walk_to_block_point(rdram, ctx, task, objects)) return;
    store_u32(rdram, action_request() + velquora::section14::anim_request::animation_id, keep_walk_request_id);
    store_u16(rdram, action_request() + velquora::section14::anim_request::mode_bits, 0);
    set_task_handler(rdram, ctx, task, s14_address(closing_turn_state));
}

// overlay14_action_handler(task, objects): action 6's closing turn to the final heading.
ZEPHR_FUNC void func_801C2E20_5748B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (restarted(rdram, ctx, task)) return;
    const uint32_t player = kind_record(rdram, state_word(rdram, act::player_object));
    if (!missing(player)) {
        GuestFrame frame(ctx, 0x18);
        const int32_t yaw = call_guest(rdram, ctx, s17_function(lerp_angle_shortest), load_angle(rdram, player + 0x12),
                                       static_cast<int32_t>(load_s16(rdram, game_state + walk::final_heading)),
                                       heading_fraction_bits);
        store_angle(rdram, player + 0x12, yaw);
    }
    if (play_request(rdram, ctx, play_animation_request, objects, model_record(rdram, task), action_request(), 25) == 0)
        return;
    call_s14(rdram, ctx, set_half_1b2, 0);
    call_s14(rdram, ctx, set_half_1a4, 4);
    set_task_handler(rdram, ctx, task, s14_address(idle_state));
}

// set_game_state_half_1a4(value): the action result; v0 = 1.
ZEPHR_FUNC void func_801C3B48_5755D8(uint8_t* rdram, zephr_context* ctx) {
    set_state_u16(rdram, act::result, arg_u32(ctx, 0));
    return_s32(ctx, 1);
}

// set_game_state_word_1ac(value).
ZEPHR_FUNC void func_801C3B94_575624(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, game_state + act::word_1ac, arg_u32(ctx, 0));
}

// get_game_state_half_1b2(): the current action id.
ZEPHR_FUNC void func_801C3BBC_57564C(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, state_u16(rdram, act::action_id));
}

// save_current_combatant_part_mask(): keeps the first saved mask.
ZEPHR_FUNC void func_801C3BC8_575658(uint8_t* rdram, zephr_context*) {
    if (state_word(rdram, act::saved_part_mask) != 0) return;
    const uint32_t task = combatant_task(rdram);
    if (missing(task)) return;
    store_u32(rdram, game_state + act::saved_part_mask, load_u32(rdram, task + 0x54));
}

// override_current_combatant_part_mask(mask): only while a mask is saved.
ZEPHR_FUNC void func_801C3C3C_5756CC(uint8_t* rdram, zephr_context* ctx) {
    if (state_word(rdram, act::saved_part_mask) == 0) return;
    const uint32_t task = combatant_task(rdram);
    if (missing(task)) return;
    store_u32(rdram, task + 0x54, arg_u32(ctx, 0));
}

// current_combatant_flag_63_set(): 1 when there is a player object and the combatant's byte +0x63 is set.
ZEPHR_FUNC void func_801C3D90_575820(uint8_t* rdram, zephr_context* ctx) {
    if (state_word(rdram, act::player_object) == 0) return return_s32(ctx, 0);
    const uint32_t task = combatant_task(rdram);
    if (missing(task)) return return_s32(ctx, 0);
    return_s32(ctx, load_u8(rdram, task + 0x63) != 0 ? 1 : 0);
}
