// Scripted character moves: two families of states that section 14 installs
// on the player's character task, chosen by game_state's request mode. The
// move family (request modes 1, 4 and 6) idles between moves on a default
// animation; the dispatched family (request mode 3) runs one move per id.
// The requester drives both through a command halfword (1 next move, 2 end)
// and reads a status halfword (1 when a move has finished).
#include "move_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;
using namespace velquora::section14::move_steps;

namespace {

namespace act = velquora::section14::action;
namespace mv = velquora::section14::move;
namespace data = velquora::section14::data;
using velquora::section14::field_data_address;

constexpr uint32_t move_dispatcher = 0x801C1A34;
constexpr uint32_t move_idle_wait_state = 0x801C1C1C;
constexpr uint32_t move_handback_wait = 0x801C1E74;
constexpr uint32_t move_walk_step = 0x801C2170;
constexpr uint32_t dmove_id1_start = 0x801C3174;
constexpr uint32_t dmove_id7_wait = 0x801C3374;
constexpr uint32_t dmove_pose_wait_state = 0x801C3618;
constexpr uint32_t dmove_arrival = 0x801C3A1C;
constexpr uint32_t dmove_walk_state = 0x801C3888;

constexpr uint32_t heavy_request_id = 0x01680042;  // request mode 4
constexpr uint32_t nine_bits = 0x41100000;  // 9.0f

bool heavy_mode(const uint8_t* rdram) { return state_u16(rdram, act::request_mode) == 4; }

}  // namespace

// move_idle_start(task, objects): the default animation between moves; move id 7 hands back at once.
ZEPHR_FUNC void func_801C1B38_5735C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (state_u16(rdram, act::move_id) == 7) {
        set_task_handler(rdram, ctx, task, s17_address(character_control_handler));
        return;
    }
    reset_move(rdram, task);
    const bool heavy = heavy_mode(rdram);
    fill_request(rdram, move_request(), heavy ? heavy_request_id : default_request_id, default_mode_bits,
                 heavy ? nine_bits : one_bits);
    arm_request(rdram, task);
    next_state(rdram, ctx, task, move_idle_wait_state);
}

// move_idle_wait(task, objects): plays the default animation out, then follows the command.
ZEPHR_FUNC void func_801C1C1C_5736AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = model_record(rdram, task);
    const uint32_t frames = heavy_mode(rdram) ? 15 : 10;
    if (play_request(rdram, ctx, play_armed_animation_request, objects, model, move_request(), frames) != 0) return;
    step_model(rdram, ctx, objects, model);
    const uint16_t command = state_u16(rdram, act::move_command);
    set_state_u16(rdram, act::move_status, 1);
    if (command == 1) next_state(rdram, ctx, task, move_dispatcher);
    else if (state_u16(rdram, act::move_id) == 7) set_task_handler(rdram, ctx, task, s17_address(character_control_handler));
    else if (command == 2) hand_back(rdram, ctx, task);
}

// move_id7_finish(task, objects): one more animation step, then the hand-back wait.
ZEPHR_FUNC void func_801C1E2C_5738BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    step_model(rdram, ctx, arg_u32(ctx, 1), model_record(rdram, task));
    set_state_u16(rdram, act::move_status, 1);
    next_state(rdram, ctx, task, move_handback_wait);
}

// move_walk_start(task, objects): the walk's animation, then the walk state.
ZEPHR_FUNC void func_801C2110_573BA0(uint8_t* rdram, zephr_context* ctx) {
    start_with_parameters(rdram, ctx, move_request(), move_walk_step);
}

// func_801C3070_574B00(task, objects): the dispatched family's dispatcher by the move id.
ZEPHR_FUNC void func_801C3070_574B00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    reset_move(rdram, task);
    const uint16_t id = state_u16(rdram, act::dmove_id);
    set_state_u16(rdram, act::dmove_command, 0);
    set_state_u16(rdram, act::dmove_status, 2);
    static constexpr uint32_t first_states[] = {dmove_id1_start, 0x801C3698, 0x801C3468, 0x801C35B8,
                                                0x801C3828,      dmove_arrival, 0x801C32EC};
    if (id >= 1 && id <= 7) next_state(rdram, ctx, task, first_states[id - 1]);
}

// dmove_id7_start(task, objects): the default animation, then its wait.
ZEPHR_FUNC void func_801C32EC_574D7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    reset_move(rdram, task);
    fill_request(rdram, dmove_request(), default_request_id, default_mode_bits, one_bits);
    arm_request(rdram, task);
    next_state(rdram, ctx, task, dmove_id7_wait);
}

// dmove_pose_start(task, objects): the pose's animation, then its wait.
ZEPHR_FUNC void func_801C35B8_575048(uint8_t* rdram, zephr_context* ctx) {
    start_with_parameters(rdram, ctx, dmove_request(), dmove_pose_wait_state);
}

// dmove_pose_wait(task, objects): once the request is done and the model finishes, move 1.
ZEPHR_FUNC void func_801C3618_5750A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = model_record(rdram, task);
    if (play_request(rdram, ctx, play_armed_animation_request, objects, model, dmove_request(), 10) != 0) return;
    if (step_model(rdram, ctx, objects, model) != 0) next_state(rdram, ctx, task, dmove_id1_start);
}

// dmove_walk_start(task, objects): the walk's animation, then the walk.
ZEPHR_FUNC void func_801C3828_5752B8(uint8_t* rdram, zephr_context* ctx) {
    start_with_parameters(rdram, ctx, dmove_request(), dmove_walk_state);
}

// dmove_walk(task, objects): steers to the walk target; the end command beats the
// next-move command, and both beat the arrival within 3.0.
ZEPHR_FUNC void func_801C3888_575318(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t x_bits = state_word(rdram, act::walk_target_x), z_bits = state_word(rdram, act::walk_target_z);
    steer_with_offset(rdram, ctx, task, x_bits, z_bits, state_u16(rdram, mv::facing_offset),
                      state_word(rdram, mv::walk_speed));

    const uint16_t command = state_u16(rdram, act::dmove_command);
    if (command == 2) return hand_back(rdram, ctx, task);
    if (command == 1) {
        arm_request(rdram, task);
        return next_state(rdram, ctx, task, dmove_id1_start);
    }
    if (task_outside_radius(rdram, ctx, task, x_bits, z_bits, near_radius_bits) == 0) {
        arm_request(rdram, task);
        return next_state(rdram, ctx, task, dmove_arrival);
    }
    const uint32_t model = model_record(rdram, task);
    if (play_request(rdram, ctx, play_armed_animation_request, objects, model, dmove_request(), 10) == 0)
        step_model(rdram, ctx, objects, model);
}
