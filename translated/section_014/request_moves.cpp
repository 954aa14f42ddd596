// The scripted movement sub-modes of the request-mode machine that a requester
// chains on the player's task: stand, loop or play an animation once, walk to
// a point, approach it and then step onto it facing a look-at point, or hold
// until released. The first family (request modes 1, 4 and 6) and the second
// (mode 3) run the same steps over their own triple, command and status.
#include "move_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;
using namespace velquora::section14::move_steps;

namespace {

namespace act = velquora::section14::action;
namespace mv = velquora::section14::move;

constexpr uint32_t step_and_face_triple = 0x80388500;  // kept by the module resident at that address
constexpr uint32_t face_step = 256;
constexpr uint32_t one_step_bits = 0x3F800000;     // 1.0f

struct Family {
    uint32_t (*triple)();
    uint32_t command, status;
    uint32_t dispatcher, stand_setup;
};
constexpr Family first{move_request, act::move_command, act::move_status, 0x801C1A34, 0x801C1B38};
constexpr Family second{dmove_request, act::dmove_command, act::dmove_status, 0x801C3070, 0x801C3174};

// Blends into the family's triple while armed; then one step. False while the blend runs.
bool settle_and_step(uint8_t* rdram, zephr_context* ctx, const Family& f, uint32_t task, uint32_t objects,
                     int32_t* step_result = nullptr) {
    const uint32_t model = model_record(rdram, task);
    if (play_request(rdram, ctx, play_armed_animation_request, objects, model, f.triple(), 10) != 0) return false;
    const int32_t r = step_model(rdram, ctx, objects, model);
    if (step_result != nullptr) *step_result = r;
    return true;
}

// The standing animation in the family's triple, the task stopped, the model armed.
void stand_still(uint8_t* rdram, const Family& f, uint32_t task) {
    reset_move(rdram, task);
    fill_request(rdram, f.triple(), default_request_id, default_mode_bits, one_bits);
    arm_request(rdram, task);
}

// Waits for a command once the animation has settled: 1 the next sub-mode, 2 hand back.
void wait_for_command(uint8_t* rdram, zephr_context* ctx, const Family& f) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!settle_and_step(rdram, ctx, f, task, arg_u32(ctx, 1))) return;
    set_state_u16(rdram, f.status, 1);
    const uint16_t command = state_u16(rdram, f.command);
    if (command == 1) next_state(rdram, ctx, task, f.dispatcher);
    else if (command == 2) hand_back(rdram, ctx, task);
}

void steer_to_target(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    steer_with_offset(rdram, ctx, task, state_word(rdram, act::walk_target_x), state_word(rdram, act::walk_target_z),
                      state_u16(rdram, mv::facing_offset), state_word(rdram, mv::walk_speed));
}
bool within_target(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    return task_outside_radius(rdram, ctx, task, state_word(rdram, act::walk_target_x),
                               state_word(rdram, act::walk_target_z), near_radius_bits) == 0;
}

void walk(uint8_t* rdram, zephr_context* ctx, const Family& f) {
    const uint32_t task = arg_u32(ctx, 0);
    steer_to_target(rdram, ctx, task);
    if (within_target(rdram, ctx, task)) return next_state(rdram, ctx, task, f.stand_setup);
    if (state_u16(rdram, f.command) == 1) {
        arm_request(rdram, task);
        return next_state(rdram, ctx, task, f.stand_setup);
    }
    settle_and_step(rdram, ctx, f, task, arg_u32(ctx, 1));
}

void step_and_face(uint8_t* rdram, zephr_context* ctx, const Family& f, bool reports_status) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    store_u32(rdram, task + 0x54, 1);
    const uint32_t player = kind_record(rdram, state_word(rdram, act::player_object));
    const uint32_t y_bits = missing(player) ? 0 : load_u32(rdram, player + 0x08);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::move_task_toward_point, task, state_word(rdram, act::walk_target_x), y_bits,
                   state_word(rdram, act::walk_target_z), one_step_bits);
    }
    const uint32_t model = model_record(rdram, task);
    if (play_request(rdram, ctx, play_armed_animation_request, objects, model, step_and_face_triple, 10) != 0) return;
    step_model(rdram, ctx, objects, model);
    int32_t turning;
    {
        GuestFrame frame(ctx, 0x18);
        turning = call_guest(rdram, ctx, s11::turn_task_toward_xz, task, state_word(rdram, mv::look_at_x),
                             state_word(rdram, mv::look_at_z), face_step);
    }
    if (turning != 0) return;
    arm_request(rdram, task);
    if (reports_status) set_state_u16(rdram, f.status, 1);
    next_state(rdram, ctx, task, f.stand_setup);
}

void hold(uint8_t* rdram, zephr_context* ctx, const Family& f) {
    if (state_u16(rdram, f.command) == 2) hand_back(rdram, ctx, arg_u32(ctx, 0));
}

}  // namespace

// request_hold_setup_handler(task, objects): stands still, one step, then the hold step.
ZEPHR_FUNC void func_801C1D90_573820(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    stand_still(rdram, first, task);
    step_model(rdram, ctx, arg_u32(ctx, 1), model_record(rdram, task));
    next_state(rdram, ctx, task, 0x801C1E2C);
}

// request_hold_handler(task, objects): holds until command 2 hands the task back.
ZEPHR_FUNC void func_801C1E74_573904(uint8_t* rdram, zephr_context* ctx) { hold(rdram, ctx, first); }

// request_loop_setup_handler(task, objects).
ZEPHR_FUNC void func_801C1EE0_573970(uint8_t* rdram, zephr_context* ctx) {
    start_with_parameters(rdram, ctx, first.triple(), 0x801C1F40);
}

// request_loop_handler(task, objects): the animation loops until a command.
ZEPHR_FUNC void func_801C1F40_5739D0(uint8_t* rdram, zephr_context* ctx) { wait_for_command(rdram, ctx, first); }

// request_once_setup_handler(task, objects).
ZEPHR_FUNC void func_801C2030_573AC0(uint8_t* rdram, zephr_context* ctx) {
    start_with_parameters(rdram, ctx, first.triple(), 0x801C2090);
}

// request_once_handler(task, objects): plays the animation to its end, then stands.
ZEPHR_FUNC void func_801C2090_573B20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    int32_t ended = 0;
    if (settle_and_step(rdram, ctx, first, task, arg_u32(ctx, 1), &ended) && ended != 0)
        next_state(rdram, ctx, task, first.stand_setup);
}

// request_walk_handler(task, objects): walks to the target, then stands.
ZEPHR_FUNC void func_801C2170_573C00(uint8_t* rdram, zephr_context* ctx) { walk(rdram, ctx, first); }

// request_approach_setup_handler(task, objects).
ZEPHR_FUNC void func_801C22A0_573D30(uint8_t* rdram, zephr_context* ctx) {
    start_with_parameters(rdram, ctx, first.triple(), 0x801C2300);
}

// request_approach_handler(task, objects): walks to the target (a release hands
// back at once, command 1 stands), then steps onto it facing the look-at point.
ZEPHR_FUNC void func_801C2300_573D90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    steer_to_target(rdram, ctx, task);
    const uint16_t command = state_u16(rdram, first.command);
    if (command == 2) return hand_back(rdram, ctx, task);
    if (command == 1) {
        arm_request(rdram, task);
        return next_state(rdram, ctx, task, first.stand_setup);
    }
    if (within_target(rdram, ctx, task)) {
        arm_request(rdram, task);
        return next_state(rdram, ctx, task, 0x801C2494);
    }
    settle_and_step(rdram, ctx, first, task, arg_u32(ctx, 1));
}

// request_step_and_face_handler(task, objects): part 0 only, onto the target, turns to the look-at point.
ZEPHR_FUNC void func_801C2494_573F24(uint8_t* rdram, zephr_context* ctx) { step_and_face(rdram, ctx, first, true); }

// request_b_stand_setup_handler(task, objects).
ZEPHR_FUNC void func_801C3174_574C04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    stand_still(rdram, second, task);
    next_state(rdram, ctx, task, 0x801C31FC);
}

// request_b_stand_handler(task, objects): stands until a command.
ZEPHR_FUNC void func_801C31FC_574C8C(uint8_t* rdram, zephr_context* ctx) { wait_for_command(rdram, ctx, second); }

// request_b_hold_step_handler(task, objects): settles into the standing animation, then holds.
ZEPHR_FUNC void func_801C3374_574E04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!settle_and_step(rdram, ctx, second, task, arg_u32(ctx, 1))) return;
    set_state_u16(rdram, second.status, 1);
    next_state(rdram, ctx, task, 0x801C33FC);
}

// request_b_hold_handler(task, objects).
ZEPHR_FUNC void func_801C33FC_574E8C(uint8_t* rdram, zephr_context* ctx) { hold(rdram, ctx, second); }

// request_b_loop_setup_handler(task, objects).
ZEPHR_FUNC void func_801C3468_574EF8(uint8_t* rdram, zephr_context* ctx) {
    start_with_parameters(rdram, ctx, second.triple(), 0x801C34C8);
}

// request_b_loop_handler(task, objects).
ZEPHR_FUNC void func_801C34C8_574F58(uint8_t* rdram, zephr_context* ctx) { wait_for_command(rdram, ctx, second); }

// request_b_walk_setup_handler(task, objects).
ZEPHR_FUNC void func_801C3698_575128(uint8_t* rdram, zephr_context* ctx) {
    start_with_parameters(rdram, ctx, second.triple(), 0x801C36F8);
}

// request_b_walk_handler(task, objects).
ZEPHR_FUNC void func_801C36F8_575188(uint8_t* rdram, zephr_context* ctx) { walk(rdram, ctx, second); }

// request_b_step_and_face_handler(task, objects): as the first family's, without the status.
ZEPHR_FUNC void func_801C3A1C_5754AC(uint8_t* rdram, zephr_context* ctx) { step_and_face(rdram, ctx, second, false); }
