// The scene's director: with game flag 416 the scripted arrival (the player
// placed, a fixed camera shot, the support actions 2 and 5 one after the
// other, then camera and player handed back), without it nothing; and the two
// routines the module's event scripts call.
#include "scene50_access.h"

using namespace velquora::scene50;

namespace {
constexpr uint32_t first_tag = 0x80256EB8;
constexpr uint32_t last_tag = 0x80256EF4;
constexpr uint32_t arrival_eye = 0x80256F30;     // three floats
constexpr uint32_t arrival_target = 0x80256F3C;  // target y and z
constexpr uint32_t walk_second = 0x80256F44;
constexpr uint32_t arrival_counter = 0x3C;       // u16 of the director task

void place_player(uint8_t* rdram) {
    const uint32_t p = player_record(rdram);
    put_position(rdram, p, -198.0f, -600.0f, 478.0f);
    if (!missing(p)) store_u16(rdram, p + kind::yaw, 7168);
}
}  // namespace

// scene50_entry(task, objects): flag 416 asks for the arrival once the player task exists
ZEPHR_FUNC void func_802408F0_6773A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 416)) return install50(rdram, ctx, t, s50::scene50_director_idle_address);
    if (missing(load_u32(rdram, game_state + gs::player_task))) return;
    flag_clear(rdram, ctx, 416);
    section17_flag(rdram, ctx, false);
    store_u16(rdram, t + arrival_counter, 0);
    install50(rdram, ctx, t, s50::scene50_arrival_setup_address);
}

// scene50_arrival_setup(task, objects): the shot and the placed player on the second frame, action 2 on the 31st
ZEPHR_FUNC void func_80240968_677418(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t n = load_u16(rdram, t + arrival_counter);
    if (n == 1) {
        const Vec3 target{-231.0f, data_f32(rdram, arrival_target), data_f32(rdram, arrival_target + 4)};
        request_camera(rdram, ctx, section, t, {first_tag, 153, 0, 1, 0.0f, vec3_at(rdram, own50(arrival_eye)), 0.0f, target});
        store_u8(rdram, game_state + gs::arrival_stage, 1);
        place_player(rdram);
        request_take_over(rdram, ctx);
    }
    store_u16(rdram, t + arrival_counter, static_cast<uint16_t>(n + 1));
    if (n < 30) return;
    start_action(rdram, ctx, 2, walk_block(-231.0f, data_f32(rdram, walk_second), 0.0f, 4352, 0x0168003E, 1.0f, 0, 150));
    install50(rdram, ctx, t, s50::scene50_arrival_wait_walk_address);
}

// scene50_arrival_wait_walk(task, objects): action 2 over, action 5
ZEPHR_FUNC void func_80240B24_6775D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    start_action(rdram, ctx, 5, pose_block(4096, 0x0410002C, 4.0f, 30));
    store_u16(rdram, t + arrival_counter, 0);
    store_u8(rdram, game_state + gs::arrival_stage, 4);
    install50(rdram, ctx, t, s50::scene50_arrival_finish_address);
}

// scene50_arrival_finish(task, objects): action 5 over, the camera requested where it stands, action 1, the player back
ZEPHR_FUNC void func_80240BA0_677650(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    hold_camera(rdram, ctx, section, t, last_tag, 212);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_overlay14_action_address), uint32_t{1}, uint32_t{0});
    }
    section17_flag(rdram, ctx, true);
    install50(rdram, ctx, t, s50::scene50_director_idle_address);
}

// scene50_director_idle(task, objects)
ZEPHR_FUNC void func_80240C74_677724(uint8_t*, zephr_context*) {}

// scene50_signal_side_task(): the signal of the task in game_state +0x1100 (none stored: nothing)
ZEPHR_FUNC void func_80241100_677BB0(uint8_t* rdram, zephr_context*) { signal_task_in(rdram, gs::side_task); }

// scene50_start_black_fade(): a 15-frame black fade (mode 2) under the task of event slot 0
ZEPHR_FUNC void func_80241114_677BC4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::start_screen_fade, load_u32(rdram, game_state + event_slot(0)), uint32_t{0},
               uint32_t{0}, uint32_t{0}, uint32_t{15}, uint32_t{0}, uint32_t{2}, uint32_t{0});
}
