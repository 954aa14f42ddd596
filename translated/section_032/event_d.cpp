// Event D: the player within 40.0 of (-380.0, -540.0) is taken over once
// (game flag 0x76), walked to his spot, shown the first words, and the scene
// handed to actor 48f on flag 0x73 until it hands it back; then the camera
// swings back behind the player, and once it has settled control returns
// with four music ids.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {
constexpr uint32_t played_flag = 0x76;
constexpr uint32_t cue_flag = 0x73;
constexpr uint32_t action_finished = 4;
}  // namespace

// scene32_event_d_wait_player(task, objects): the player close: the event marked played, the player taken over, the
// child task, sound 7
ZEPHR_FUNC void func_8024A434_6171B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_within(rdram, ctx, -380.0f, -540.0f, 40.0f)) return;
    flag_set(rdram, ctx, played_flag);
    flag_clear(rdram, ctx, cue_flag);
    take_player_control(rdram, ctx);
    create_child_task_in(rdram, ctx, t, 0x80253474, 0x8025A2C0);  // scene32_event_d_child_task
    store_u16(rdram, t + task::counter, 0);
    section17_flag(rdram, ctx, false);
    sound(rdram, ctx, 7);
    set_handler(rdram, ctx, t, 0x8024A4EC);
}

// scene32_event_d_walk_player(task, objects): once actions may start, the walk (action 2) and music 124
ZEPHR_FUNC void func_8024A4EC_61726C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!actions_ready(rdram, ctx)) return;
    start_action(rdram, ctx, 2, walk_block(-370.0f, -540.0f, f32_at(rdram, 0x802592E0), 0x1100, 0x0168003E, 1.0f, 0, 90));
    music(rdram, ctx, 124);
    set_handler(rdram, ctx, t, 0x8024A588);
}

// scene32_event_d_first_words(task, objects): every result read is taken; the walk's end (4) brings a pose and the message
ZEPHR_FUNC void func_8024A588_617308(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (static_cast<uint32_t>(take_action_result(rdram, ctx)) != action_finished) return;
    start_action(rdram, ctx, 3, pose_block(0, 0x0348007A, 10.0f, 20));
    start_message(rdram, ctx, section, 0x802534DC);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x8024A604);
}

// scene32_event_d_pause(task, objects): on the 23rd frame the cue for actor 48f
ZEPHR_FUNC void func_8024A604_617384(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::counter) > 21) set_handler(rdram, ctx, t, 0x8024A644);
}

// scene32_event_d_wait_cue(task, objects): actor 48f's flag 0x73 (left set): sound 7 and the camera's return
ZEPHR_FUNC void func_8024A780_617500(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, cue_flag)) return;
    sound(rdram, ctx, 7);
    set_handler(rdram, ctx, t, 0x8024A7C8);
}

// scene32_follow_camera_settle(task, objects): the camera moved toward 30.0 behind and 20.0 above the player, the
// goal taken afresh each frame; once settled a holding request, action 1, section 17's flag and music 38 to 41
ZEPHR_FUNC void func_8024A7C8_617548(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (camera_toward_player(rdram, ctx, t, f32_at(rdram, 0x802592F8), 30.0) != 0) return;
    hold_camera(rdram, ctx, section, t, 0x8025922C, 350);
    start_action_without_block(rdram, ctx, 1);
    section17_flag(rdram, ctx, true);
    for (uint32_t id : {38u, 39u, 40u, 41u}) music(rdram, ctx, id);
    set_handler(rdram, ctx, t, 0x8024A984);
}

// scene32_rest_event_d(task, objects): the event's end, and where a played event rests
ZEPHR_FUNC void func_8024A984_617704(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
