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
constexpr uint32_t block_size = 0x20;

// set_camera_goal(tag, number, owner, mode; kind 1, the eye and target with rate 0.0, 0.0, 35.0, -1, -1).
void camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner, uint32_t mode,
                 const float eye[3], const float target[3]) {
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, s11::set_camera_goal, own50(tag), number, owner, mode, uint32_t{1}, 0.0f, eye[0], eye[1],
               eye[2], 0.0f, target[0], target[1], target[2], 0.0f, 35.0f, int32_t{-1}, int32_t{-1});
}

// The support action's parameter block lives in the frame; only the fields
// an action lists are written (the others keep what the stack held).
class ActionBlock {
public:
    ActionBlock(uint8_t* rdram, zephr_context* ctx) : rdram_(rdram), ctx_(ctx), frame_(ctx, 0x18 + block_size + 8) {}
    ActionBlock& u16_at(uint32_t offset, uint16_t v) { return store_u16(rdram_, at() + offset, v), *this; }
    ActionBlock& u32_at(uint32_t offset, uint32_t v) { return store_u32(rdram_, at() + offset, v), *this; }
    ActionBlock& f32_at(uint32_t offset, float v) { return store_f32(rdram_, at() + offset, v), *this; }
    void start(uint32_t action) {
        call_guest(rdram_, ctx_, LOOKUP_FUNC(s14::start_overlay14_action_address), action, at());
    }

private:
    uint32_t at() const { return static_cast<uint32_t>(frame_.at(0x18)); }
    uint8_t* rdram_;
    zephr_context* ctx_;
    GuestFrame frame_;
};

bool action_running(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::get_overlay14_action_id_address)) != 0;
}
void section14_half(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t value) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(address), value);
}
void section17_flag(uint8_t* rdram, zephr_context* ctx, uint32_t address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(address));
}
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
    section17_flag(rdram, ctx, s17::clear_overlay17_flag_36644_address);
    store_u16(rdram, t + arrival_counter, 0);
    install50(rdram, ctx, t, s50::scene50_arrival_setup_address);
}

// scene50_arrival_setup(task, objects): the shot and the placed player on the second frame, action 2 on the 31st
ZEPHR_FUNC void func_80240968_677418(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t n = load_u16(rdram, t + arrival_counter);
    if (n == 1) {
        const float eye[3] = {data_f32(rdram, arrival_eye), data_f32(rdram, arrival_eye + 4),
                              data_f32(rdram, arrival_eye + 8)};
        const float target[3] = {-231.0f, data_f32(rdram, arrival_target), data_f32(rdram, arrival_target + 4)};
        camera_goal(rdram, ctx, first_tag, 153, t, 0, eye, target);
        store_u8(rdram, game_state + gs::arrival_stage, 1);
        place_player(rdram);
        section14_half(rdram, ctx, s14::set_game_state_half_190_address, 2);
        section14_half(rdram, ctx, s14::set_game_state_half_18e_address, 1);
    }
    store_u16(rdram, t + arrival_counter, static_cast<uint16_t>(n + 1));
    if (n < 30) return;
    ActionBlock(rdram, ctx)
        .f32_at(0x00, -231.0f)
        .f32_at(0x04, data_f32(rdram, walk_second))
        .f32_at(0x08, 0.0f)
        .u16_at(0x0C, 4352)
        .u32_at(0x10, 0x0168003E)
        .f32_at(0x14, 1.0f)
        .u16_at(0x18, 0)
        .u16_at(0x1A, 150)
        .start(2);
    install50(rdram, ctx, t, s50::scene50_arrival_wait_walk_address);
}

// scene50_arrival_wait_walk(task, objects): action 2 over, action 5
ZEPHR_FUNC void func_80240B24_6775D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    ActionBlock(rdram, ctx).u16_at(0x00, 4096).u32_at(0x04, 0x0410002C).f32_at(0x08, 4.0f).u16_at(0x0C, 30).start(5);
    store_u16(rdram, t + arrival_counter, 0);
    store_u8(rdram, game_state + gs::arrival_stage, 4);
    install50(rdram, ctx, t, s50::scene50_arrival_finish_address);
}

// scene50_arrival_finish(task, objects): action 5 over, the camera requested where it stands, action 1, the player back
ZEPHR_FUNC void func_80240BA0_677650(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    const uint32_t c = camera_record(rdram);
    if (!missing(c)) {
        const float eye[3] = {load_f32(rdram, c + kind50::eye), load_f32(rdram, c + kind50::eye + 4),
                              load_f32(rdram, c + kind50::eye + 8)};
        const float target[3] = {load_f32(rdram, c + kind50::target), load_f32(rdram, c + kind50::target + 4),
                                 load_f32(rdram, c + kind50::target + 8)};
        camera_goal(rdram, ctx, last_tag, 212, t, 2, eye, target);
    }
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_overlay14_action_address), uint32_t{1}, uint32_t{0});
    }
    section17_flag(rdram, ctx, s17::set_overlay17_flag_36644_address);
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
