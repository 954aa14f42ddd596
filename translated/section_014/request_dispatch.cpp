// The request-mode machine's first two handlers on the player's task: the
// dispatcher that turns the accepted request's mode into the handler serving
// it, and the sub-mode dispatcher of the first movement family. Both test the
// mode's range before they dispatch, so no out-of-range value reaches a table.
#include "field_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace act = velquora::section14::action;
namespace mv = velquora::section14::move;

constexpr uint32_t scene_request_handler = 0x802488E8;  // in the scene module's slot at 0x802408F0
constexpr uint32_t submode_dispatcher = 0x801C1A34;
constexpr uint32_t action_mode_handler = 0x801C2580;
constexpr uint32_t second_family_dispatcher = 0x801C3070;
constexpr uint16_t control_flag_1000 = 0x1000;

// The first family's set-up by sub-mode 1..7.
constexpr uint32_t first_family_setups[] = {0x801C1B38, 0x801C2110, 0x801C1EE0, 0x801C2030,
                                            0x801C22A0, 0x801C2494, 0x801C1D90};

}  // namespace

// dispatch_request_mode_handler(task, objects): by the request mode, the handler that serves it.
ZEPHR_FUNC void func_801C1970_573400(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (state_u16(rdram, act::control_mode) != 2) {
        set_state_u16(rdram, act::control_mode, 0);
        set_task_handler(rdram, ctx, task, s17_address(character_control_handler));
        return;
    }
    set_state_u16(rdram, mv::character_flags, state_u16(rdram, mv::character_flags) & ~control_flag_1000);
    const uint16_t mode = state_u16(rdram, act::request_mode);
    if (mode > 6) return;
    switch (mode) {
    case 0:
    case 5: set_task_handler(rdram, ctx, task, scene_request_handler); break;
    case 2:
        store_u8(rdram, game_state + velquora::section14::request::action_mode_entered, 0);
        set_task_handler(rdram, ctx, task, s14_address(action_mode_handler));
        break;
    case 3: set_task_handler(rdram, ctx, task, s14_address(second_family_dispatcher)); break;
    default: set_task_handler(rdram, ctx, task, s14_address(submode_dispatcher)); break;  // 1, 4, 6
    }
}

// dispatch_request_submode_handler(task, objects): stops the task, clears the
// command, reports "started" and installs the sub-mode's set-up.
ZEPHR_FUNC void func_801C1A34_5734C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u32(rdram, task + 0x2C, (load_u32(rdram, task + 0x2C) & ~0x80u) | 0x20u);
    for (uint32_t axis = 0; axis < 3; ++axis) store_f32(rdram, task + 0x40 + 4 * axis, 0.0f);
    set_state_u16(rdram, act::move_command, 0);
    set_state_u16(rdram, act::move_status, 2);
    const uint16_t submode = state_u16(rdram, act::move_id);
    if (submode >= 1 && submode <= 7) set_task_handler(rdram, ctx, task, s14_address(first_family_setups[submode - 1]));
}
