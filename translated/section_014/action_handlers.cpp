// The handlers that carry out overlay-14 actions 2 to 5 on the player's task:
// walk to the block's point, blend into the block's animation, play it on all
// parts to its end, and blend then play. Each first honours the restart bit
// and, once done, leaves result 4 and goes back to the action mode.
#include "action_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;
using namespace velquora::section14::steps;

namespace {

namespace anim = velquora::section14::action::animation_parameters;

constexpr uint32_t play_to_end_handler = 0x801C2BDC;
constexpr uint32_t all_parts_mask = 0x00FFFFFF;

int32_t blend_over_block_frames(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    return play_request(rdram, ctx, play_animation_request, objects, model_record(rdram, task), action_animation(),
                        state_u16(rdram, anim::frames));
}

}  // namespace

// overlay14_walk_to_point_handler(task, objects): action 2.
ZEPHR_FUNC void func_801C2820_5742B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (restarted(rdram, ctx, task)) return;
    if (walk_to_block_point(rdram, ctx, task, arg_u32(ctx, 1))) finish_action(rdram, ctx, task);
}

// overlay14_animation_blend_handler(task, objects): action 3.
ZEPHR_FUNC void func_801C29BC_57444C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (restarted(rdram, ctx, task)) return;
    if (blend_over_block_frames(rdram, ctx, task, arg_u32(ctx, 1)) != 0) finish_action(rdram, ctx, task);
}

// overlay14_animation_play_handler(task, objects): action 4.
ZEPHR_FUNC void func_801C2A74_574504(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (restarted(rdram, ctx, task)) return;
    if (step_model(rdram, ctx, arg_u32(ctx, 1), model_record(rdram, task)) != 0) finish_action(rdram, ctx, task);
}

// overlay14_blend_then_play_handler(task, objects): action 5's blend; then every
// part takes the animation and the play-to-end stage follows.
ZEPHR_FUNC void func_801C2B00_574590(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (restarted(rdram, ctx, task)) return;
    if (blend_over_block_frames(rdram, ctx, task, objects) == 0) return;
    const RequestWords w = request_words(rdram, action_animation());
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, set_parts_animation_by_mask, objects, w.id_word, w.halves, w.speed_word, all_parts_mask);
    }
    set_task_handler(rdram, ctx, task, s14_address(play_to_end_handler));
}
