// The fade-out sequence: the trigger circle that takes the player over, the
// fade of the sequence's first two objects, the 30-frame wait, and the walk
// that starts once flag 115 comes back with no message shown.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {
constexpr uint32_t triggered_flag = 120;
constexpr uint32_t hand_over_flag = 115;
}  // namespace

// scene32_fade_wait_player(task, objects): the player in the circle at (-65.0, [0x80258550]), radius 35.0, is taken over
ZEPHR_FUNC void func_80241928_60E6A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_within(rdram, ctx, -65.0f, f32_at(rdram, 0x80258550), 35.0f)) return;
    flag_set(rdram, ctx, triggered_flag);
    take_player_control(rdram, ctx);
    section17_flag(rdram, ctx, false);
    store_u16(rdram, t + task::counter, 0);
    take_action_result(rdram, ctx);  // drops a stale result
    set_handler(rdram, ctx, t, 0x802419BC);
}

// scene32_fade_idle(task, objects): the sequence has run already
ZEPHR_FUNC void func_802426EC_60F46C(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }

// scene32_fade_objects_out(task, objects): objects 0 and 1 fade by 16 a frame; once no action runs, sound 426 and action 3
ZEPHR_FUNC void func_80241C88_60EA08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t first = small_record(rdram, object(rdram, objects, 0));
    const uint32_t second = small_record(rdram, object(rdram, objects, 1));
    if (!missing(first)) {
        const uint8_t b = load_u8(rdram, first + kind::alpha);
        store_u8(rdram, first + kind::alpha, b > 16 ? static_cast<uint8_t>(b - 16) : 0);
        if (!missing(second)) store_u8(rdram, second + kind::alpha, load_u8(rdram, first + kind::alpha));
    }
    if (action_running(rdram, ctx)) return;
    sound(rdram, ctx, 426);
    start_action(rdram, ctx, 3, pose_block(4096, 0x04100044, 1.0f, 10));
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x80241D4C);
}

// scene32_fade_wait_30(task, objects): from the 31st frame, once no action runs, action 4
ZEPHR_FUNC void func_80241D4C_60EACC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::counter) < 30 || action_running(rdram, ctx)) return;
    start_action(rdram, ctx, 4, pose_block(4096, 0x04100044, 6.0f));
    set_handler(rdram, ctx, t, 0x80241DD0);
}

// scene32_fade_walk_on_flag(task, objects): on flag 115 with no message, the player walks to the point of the data (action 2)
ZEPHR_FUNC void func_8024244C_60F1CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, hand_over_flag) || !message_idle(rdram, ctx)) return;
    flag_clear(rdram, ctx, hand_over_flag);
    start_action(rdram, ctx, 2,
                 walk_block(f32_at(rdram, 0x802585CC), f32_at(rdram, 0x802585D0), 0.0f, 0x1100, 0x01B8001B, 1.0f, 0, 150));
    set_handler(rdram, ctx, t, 0x802424FC);
}
