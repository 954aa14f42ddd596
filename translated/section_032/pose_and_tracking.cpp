// The pose sequence (the trigger circle at (-400, 200), five player actions
// under a moving camera, then the closing actions) and the camera that tracks
// a moving task until it has passed z = -250.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t tracked_task = 0x8025A2B0;  // scene32_track_target_task

struct PoseStep {
    uint32_t action;
    uint16_t a;
    uint32_t animation;
    float speed;
    bool writes_d;  // the action-4 steps leave +0x0C unwritten (zero here)
};
constexpr PoseStep pose_steps[5] = {
    {3, 0, 0x03480014, 1.0f, true},      {4, 0, 0x03480014, 3.0f, false}, {3, 0, 0x03480015, 1.0f, true},
    {4, 0, 0x03480015, 3.0f, false},     {5, 0x1100, 0x0348007A, 5.0f, true},
};

}  // namespace

// scene32_pose_wait_player(task, objects): the player within 50 of (-400, 200) is taken over; flag 117 and the message
ZEPHR_FUNC void func_8024781C_61459C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_within(rdram, ctx, -400.0f, 200.0f, 50.0f)) return;
    flag_set(rdram, ctx, 117);
    take_player_control(rdram, ctx);
    start_message(rdram, ctx, section, 0x80252A44);
    section17_flag(rdram, ctx, false);
    set_handler(rdram, ctx, t, 0x802478B4);
}

// scene32_pose_sequence(task, objects): the camera moved each frame; on each frame with no action running the next of
// five actions (the fifth leaves for 0x80247DA0); the player turns during steps 0 and 2
ZEPHR_FUNC void func_80247B60_6148E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t d = load_u16(rdram, t + task::counter);
    const uint32_t player = player_record(rdram);
    if ((d == 0 || d == 2) && !missing(player))
        store_u16(rdram, player + kind::yaw, static_cast<uint16_t>(load_u16(rdram, player + kind::yaw) + 22));
    request_camera_from_block(rdram, ctx, section, t, 0x80258C0C, 262, 0, 2, f32_at(rdram, 0x80258D34), f32_at(rdram, 0x80258D38));
    if (action_running(rdram, ctx)) return;
    const uint16_t v = load_u16(rdram, t + task::counter);
    if (v < 5) {
        const PoseStep& s = pose_steps[v];
        start_action(rdram, ctx, s.action,
                     s.writes_d ? pose_block(s.a, s.animation, s.speed, 20) : pose_block(s.a, s.animation, s.speed));
        if (v == 4) set_handler(rdram, ctx, t, 0x80247DA0);
    }
    store_u16(rdram, t + task::counter, static_cast<uint16_t>(v + 1));
}

// scene32_pose_action3(task, objects): once no action runs, action 3
ZEPHR_FUNC void func_80247FA4_614D24(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    start_action(rdram, ctx, 3, pose_block(0, 0x03480017, 1.0f, 20));
    set_handler(rdram, ctx, t, 0x8024800C);
}

// scene32_pose_action5(task, objects): once no action runs, action 5 and a new camera eye
ZEPHR_FUNC void func_8024806C_614DEC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    start_action(rdram, ctx, 5, pose_block(0x1100, 0x0348007A, 5.0f, 20));
    store_u16(rdram, t + task::counter, 0);
    for (uint32_t i = 0; i < 3; ++i)
        store_f32(rdram, game_state + gs::camera_block + 4 * i, f32_at(rdram, 0x80258D70 + 4 * i));
    set_handler(rdram, ctx, t, 0x80248108);
}

// scene32_pose_end_sound(task, objects): after the message, sound 7
ZEPHR_FUNC void func_8024814C_614ECC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    sound(rdram, ctx, 7);
    set_handler(rdram, ctx, t, 0x80248190);
}

// scene32_track_camera(task, objects): the target converges on the tracked task (15 above it) by k a frame, the eye
// follows its z 30 behind plus a decaying offset; past z -250 a final cut
ZEPHR_FUNC void func_802488BC_61563C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t tracked = load_u32(rdram, own(tracked_task));
    if (missing(tracked)) return;  // the game reads through it unchecked
    const uint32_t record = large_record(rdram, load_u32(rdram, tracked + task::first_object));
    if (missing(record)) return;
    const double k = f64_at(rdram, 0x802590F0);
    const float tx = load_f32(rdram, record + kind::x);
    const float ty = load_f32(rdram, record + kind::y);
    const float tz = load_f32(rdram, record + kind::z);
    auto block = camera_block(rdram);
    const auto smooth = [k](float from, float to) {
        return static_cast<float>(static_cast<double>(from) + k * static_cast<double>(to - from));
    };
    block[3] = smooth(block[3], tx);
    block[4] = smooth(block[4], 15.0f + ty);
    block[5] = smooth(block[5], tz);
    set_camera_block(rdram, block);
    const float offset = load_f32(rdram, t + task::work_90);
    const float eye_z = static_cast<float>(static_cast<double>(offset) + (static_cast<double>(tz) + 30.0));
    request_camera(rdram, ctx, section, t, {0x80258DC0, 406, 0, 1, 0.0f, {block[0], block[1], eye_z}, 0.0f, {block[3], block[4], block[5]}});
    store_f32(rdram, t + task::work_90, scaled(offset, f64_at(rdram, 0x802590F8)));
    if (!(load_f32(rdram, record + kind::z) < -250.0f)) return;
    set_camera_block(rdram, {f32_at(rdram, 0x80259100), f32_at(rdram, 0x80259104), f32_at(rdram, 0x80259108),
                             f32_at(rdram, 0x8025910C), -187.0f, f32_at(rdram, 0x80259110)});
    request_camera_from_block(rdram, ctx, section, t, 0x80258E00, 421, 0, 1);
    const uint32_t player = player_record(rdram);
    if (!missing(player)) store_f32(rdram, player + kind::z, load_f32(rdram, player + kind::z) - 20.0f);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x80248B7C);
}

// scene32_track_idle(task, objects): the sequence's end
ZEPHR_FUNC void func_80249810_616590(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
