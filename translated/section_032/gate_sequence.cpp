// The gate sequence: the player's walk-in and the two waits on the support
// actions' results (with the gate's animated object), then the opening: the
// cue, the two panels sliding apart with a decaying speed, and the camera
// brought back behind the player.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t gate_task_b = 0x8025A2A4;  // scene32_gate_task_b
constexpr uint32_t action_finished = 4;

}  // namespace

// scene32_gate_walk_in(task, objects): from the 12th frame actions may start, the walk (action 2); when it has finished,
// action 3, a camera cut and sound 7
ZEPHR_FUNC void func_80245588_612308(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!actions_ready(rdram, ctx)) return;
    const uint32_t c = count_frame(rdram, t, task::counter);
    if (c < 12) return;
    if (c == 12) {
        start_action(rdram, ctx, 2,
                     walk_block(-304.0f, f32_at(rdram, 0x80258AA8), 0.0f, 0x1100, 0x0168003F, f32_at(rdram, 0x80258AAC), 0, 0));
    }
    if (static_cast<uint32_t>(take_action_result(rdram, ctx)) != action_finished) return;
    start_action(rdram, ctx, 3, pose_block(4096, 0x01680041, 1.0f, 10));
    set_camera_block(rdram, six_floats(rdram, 0x80258AB0));
    request_camera_from_block(rdram, ctx, section, t, 0x802587C0, 588, 0, 1);
    store_u16(rdram, t + task::counter, 0);
    sound(rdram, ctx, 7);
    set_handler(rdram, ctx, t, 0x80245758);
}

// scene32_gate_wait_walk(task, objects): on the finished action, action 5 and side task b sent to the walker's exit;
// the gate object animated every frame
ZEPHR_FUNC void func_80245BCC_61294C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (static_cast<uint32_t>(take_action_result(rdram, ctx)) == action_finished) {
        start_action(rdram, ctx, 5, pose_block(4096, 0x04100022, 1.5f, 6));
        const uint32_t side = load_u32(rdram, own(gate_task_b));
        // The game redirects the word unchecked; without a side task that step is skipped.
        if (!missing(side)) set_handler(rdram, ctx, side, 0x8024770C);
        store_u16(rdram, t + task::counter, 0);
        set_handler(rdram, ctx, t, 0x80245C60);
    }
    grow_light_column(rdram, ctx, t, objects);
}

// scene32_gate_count_flag(task, objects): flag 119 once, on the counter's sixth frame; the finished action moves on
ZEPHR_FUNC void func_80245C60_6129E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint16_t b = load_u16(rdram, t + task::counter);
    if (b == 5) {
        store_u16(rdram, t + task::counter, 6);
        flag_set(rdram, ctx, 119);
    } else {
        store_u16(rdram, t + task::counter, static_cast<uint16_t>(b + 1));
    }
    if (static_cast<uint32_t>(take_action_result(rdram, ctx)) == action_finished) {
        store_u16(rdram, t + task::counter, 0);
        set_handler(rdram, ctx, t, 0x80245CE4);
    }
    grow_light_column(rdram, ctx, t, objects);
}

// scene32_gate_open_start(task, objects): action 5 and flag 115 on frame 31; from frame 91, on flag 115, a camera cut
// and the panels' start speed
ZEPHR_FUNC void func_80245E8C_612C0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t d = count_frame(rdram, t, task::counter);
    if (d == 30) {
        flag_set(rdram, ctx, 115);
        start_action(rdram, ctx, 5, pose_block(0x1100, 0x01680041, 1.0f, 10));
    }
    if (d < 90 || !flag_test(rdram, ctx, 115)) return;
    flag_clear(rdram, ctx, 115);
    set_camera_block(rdram, {-330.0f, f32_at(rdram, 0x80258B38), f32_at(rdram, 0x80258B3C), f32_at(rdram, 0x80258B40),
                             f32_at(rdram, 0x80258B44), f32_at(rdram, 0x80258B48)});
    request_camera_from_block(rdram, ctx, section, t, 0x80258940, 823, 0, 1);
    store_u16(rdram, t + task::counter, 0);
    store_f32(rdram, t + 0x40, f32_at(rdram, 0x80258B4C));
    set_handler(rdram, ctx, t, 0x80246020);
}

// scene32_gate_slide_open(task, objects): from the 16th frame the panels slide apart (panel 4 mirrors panel 3), the
// speed scaled each frame; below the stop speed a camera cut ends the opening
ZEPHR_FUNC void func_80246020_612DA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t b = count_frame(rdram, t, task::counter);
    if (b < 15) return;
    if (b == 15) sound(rdram, ctx, 441);
    const float s = load_f32(rdram, t + 0x40);
    const uint32_t panel3 = small_record(rdram, object(rdram, objects, 3));
    const uint32_t panel4 = small_record(rdram, object(rdram, objects, 4));
    if (!missing(panel3)) {
        store_f32(rdram, panel3 + kind::x, load_f32(rdram, panel3 + kind::x) - s);
        if (!missing(panel4)) store_f32(rdram, panel4 + kind::x, -load_f32(rdram, panel3 + kind::x));
    }
    const float speed = scaled(s, f64_at(rdram, 0x80258B50));
    store_f32(rdram, t + 0x40, speed);
    if (!(f64_at(rdram, 0x80258B58) > static_cast<double>(speed))) return;
    set_camera_block(rdram, six_floats(rdram, 0x80258B60));
    request_camera_from_block(rdram, ctx, section, t, 0x80258980, 861, 0, 1);
    store_u16(rdram, t + task::counter, 0);
    store_u32(rdram, t + 0x44, word_at(rdram, 0x80258B78));
    set_handler(rdram, ctx, t, 0x802461CC);
}

// scene32_gate_camera_behind(task, objects): the camera moved behind the player; on arrival a hold, action 1, the
// character-control flag and music 38 and 49
ZEPHR_FUNC void func_802463EC_61316C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (camera_toward_player(rdram, ctx, t, f32_at(rdram, 0x80258BA0)) != 0) return;
    hold_camera(rdram, ctx, section, t, 0x802589C0, 935);
    start_action_without_block(rdram, ctx, 1);
    section17_flag(rdram, ctx, true);
    music(rdram, ctx, 38);
    music(rdram, ctx, 49);
    set_handler(rdram, ctx, t, 0x802453F0);
}

// scene32_gate_idle(task, objects): the sequence's end, and where later visits start
ZEPHR_FUNC void func_802453F0_612170(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
