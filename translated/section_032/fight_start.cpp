// The fight start after the hand-over: the opponent placed once it can move,
// the fade-in on the fifth frame, the waits for the fight to begin and end,
// and the four music requests after it.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {
constexpr uint32_t opponent_task = 0x8025A290;  // scene32_fight_opponent_task
constexpr uint32_t input_block = 0x80089354;

}  // namespace

// scene32_fight_place_opponent(task, objects): once the opponent can move, at (-150.0, -470.0, 325.0) facing 1024
ZEPHR_FUNC void func_80244998_611718(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t opponent = load_u32(rdram, own(opponent_task));
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::actor_accepts_requests, opponent) != 1) return;
        call_guest(rdram, ctx, s11::set_task_position, opponent, -150.0f, -470.0f, 325.0f);
        call_guest(rdram, ctx, s11::set_task_yaw, opponent, uint32_t{1024});
    }
    set_handler(rdram, ctx, t, 0x80244A04);
}

// scene32_fight_fade_in(task, objects): on the fifth frame input blocked (2), the fade bytes cleared, a 15-frame black fade
ZEPHR_FUNC void func_80244AC0_611840(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::counter) <= 3) return;
    store_u16(rdram, input_block, 2);
    store_u8(rdram, game_state + 0x164, 0);
    store_u8(rdram, game_state + 0x15D, 0);
    black_fade(rdram, ctx, t, 15, 2);
    set_handler(rdram, ctx, t, 0x80244B4C);
}

// scene32_fight_wait_start(task, objects): once the fight's records are in use, bytes +0xBA2 and +0xBA4 cleared
ZEPHR_FUNC void func_80244B4C_6118CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (fight_mode(rdram, ctx) == 0) return;
    store_u8(rdram, game_state + 0xBA2, 0);
    store_u8(rdram, game_state + 0xBA4, 0);
    set_handler(rdram, ctx, t, 0x80244B94);
}

// scene32_fight_wait_end(task, objects): once they are free again, music 38 to 41 and the rest
ZEPHR_FUNC void func_80244B94_611914(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (fight_mode(rdram, ctx) != 0) return;
    for (uint32_t id : {38u, 39u, 40u, 41u}) music(rdram, ctx, id);
    set_handler(rdram, ctx, t, 0x80244BF0);
}
