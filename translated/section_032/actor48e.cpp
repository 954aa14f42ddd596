// Actor 48e: the type-48 actor that walks into the carrier's landing area,
// turns, steps to its mark and talks with the player in five steps under two
// fixed views, then takes its final pose. Each talk step waits for the model's
// motion to end and for the message before it to close.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t actor_counter = task::work_9c;

uint32_t root_record(const uint8_t* rdram, uint32_t objects) { return large_record(rdram, object(rdram, objects, 0)); }

void drift(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::apply_model_step_offset_address), t, 5.0f);
}
// A fixed view of six module floats.
void view_of(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t tag, uint32_t number, uint32_t first) {
    set_camera_block(rdram, six_floats(rdram, first));
    request_camera_from_block(rdram, ctx, section, t, tag, number, 0, 1);
}

}  // namespace

// scene32_spawn_actor48e(task) -> the actor's task, or 0
ZEPHR_FUNC void func_8024981C_61659C(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, become_actor(rdram, ctx, arg_u32(ctx, 0), 48, 0, 4, own(0x80249854)));
}

// scene32_actor48e_place(task, objects): at (0, -200, -100) facing 0x800, the first part values
ZEPHR_FUNC void func_80249854_6165D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t root = root_record(rdram, objects);
    if (!missing(root)) {
        store_f32(rdram, root + kind::x, 0.0f);
        store_f32(rdram, root + kind::y, -200.0f);
        store_f32(rdram, root + kind::z, -100.0f);
        store_u16(rdram, root + kind::yaw, 0x800);
    }
    set_parts_motion(rdram, ctx, objects, own(0x80253064));
    store_u16(rdram, t + actor_counter, 0);
    set_handler(rdram, ctx, t, 0x8024990C);
}

// scene32_actor48e_walk_to_x(task, objects): walks until x 80
ZEPHR_FUNC void func_8024990C_61668C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    animate_model_ended(rdram, ctx, t, objects);
    const uint32_t root = root_record(rdram, objects);
    if (!missing(root) && load_f32(rdram, root + kind::x) >= 80.0f) set_handler(rdram, ctx, t, 0x80249970);
}

// scene32_actor48e_turn(task, objects): turns by 91 a frame; the frame that reaches 4061 clamps there and walks on
ZEPHR_FUNC void func_80249970_6166F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    animate_model_ended(rdram, ctx, t, objects);
    const uint32_t root = root_record(rdram, objects);
    if (missing(root)) return;
    const int16_t yaw = static_cast<int16_t>(load_u16(rdram, root + kind::yaw) + 91);
    store_u16(rdram, root + kind::yaw, static_cast<uint16_t>(yaw));
    if (yaw < 4061) return;
    store_u16(rdram, root + kind::yaw, 4061);
    set_handler(rdram, ctx, t, 0x802499E8);
}

// scene32_actor48e_walk_to_z(task, objects): walks until its z (in double) reaches the module's mark
ZEPHR_FUNC void func_802499E8_616768(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    animate_model_ended(rdram, ctx, t, objects);
    const uint32_t root = root_record(rdram, objects);
    if (missing(root) || !(static_cast<double>(load_f32(rdram, root + kind::z)) <= f64_at(rdram, 0x80259178))) return;
    set_parts_motion(rdram, ctx, objects, own(0x80253070));
    set_handler(rdram, ctx, t, 0x80249A84);
}

// scene32_actor48e_first_talk(task, objects): faces 0 on its first frame; on the motion's end with no message the
// first view and message, else the drift
ZEPHR_FUNC void func_80249B54_6168D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_frame(rdram, t, actor_counter) == 0) {
        const uint32_t root = root_record(rdram, objects);
        if (!missing(root)) store_u16(rdram, root + kind::yaw, 0);
    }
    if (!step_done_and_quiet(rdram, ctx)) return drift(rdram, ctx, t);
    view_of(rdram, ctx, t, 0x80258FEC, 857, 0x80259180);
    start_message(rdram, ctx, section, 0x80253164);
    set_parts_motion(rdram, ctx, objects, own(0x80253088));
    set_handler(rdram, ctx, t, 0x80249CF8);
}

// scene32_actor48e_move_player(task, objects): the second message, and the player put at (100, -200, -180)
ZEPHR_FUNC void func_80249CF8_616A78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!step_done_and_quiet(rdram, ctx)) return;
    start_message(rdram, ctx, section, 0x802532B4);
    set_parts_motion(rdram, ctx, objects, own(0x80253094));
    const uint32_t player = player_record(rdram);
    if (!missing(player)) {
        store_f32(rdram, player + kind::x, 100.0f);
        store_f32(rdram, player + kind::y, -200.0f);
        store_f32(rdram, player + kind::z, -180.0f);
    }
    set_handler(rdram, ctx, t, 0x80249DD0);
}

// scene32_actor48e_second_view(task, objects): the second view and the third message
ZEPHR_FUNC void func_80249DD0_616B50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!step_done_and_quiet(rdram, ctx)) return;
    view_of(rdram, ctx, t, 0x8025902C, 903, 0x80259198);
    start_message(rdram, ctx, section, 0x80253300);
    set_parts_motion(rdram, ctx, objects, own(0x80253088));
    set_handler(rdram, ctx, t, 0x80249F30);
}

// scene32_actor48e_third_talk(task, objects): the fourth message
ZEPHR_FUNC void func_80249F30_616CB0(uint8_t* rdram, zephr_context* ctx) {
    talk_on_step(rdram, ctx, 0x802530A0, 0x80253410, false, 0x80249FC4);
}

// scene32_actor48e_fourth_view(task, objects): the third view, with its own distance value; no message
ZEPHR_FUNC void func_80249FC4_616D44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!step_done_and_quiet(rdram, ctx)) return;
    set_camera_block(rdram, {f32_at(rdram, 0x802591B0), f32_at(rdram, 0x802591B4), f32_at(rdram, 0x802591B8),
                             f32_at(rdram, 0x802591BC), -184.0f, f32_at(rdram, 0x802591C0)});
    request_camera_from_block(rdram, ctx, section, t, 0x8025906C, 944, 0, 1, 0.0f, 0.0f, f32_at(rdram, 0x802591C4));
    set_parts_motion(rdram, ctx, objects, own(0x802530AC));
    store_u16(rdram, t + actor_counter, 0);
    set_handler(rdram, ctx, t, 0x8024A120);
}

// scene32_actor48e_final_pose(task, objects): at x 112.5 on its first frame; on the motion's end the block of the
// last glide and the last part values
ZEPHR_FUNC void func_8024A120_616EA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_frame(rdram, t, actor_counter) == 0) {
        const uint32_t root = root_record(rdram, objects);
        if (!missing(root)) store_f32(rdram, root + kind::x, 112.5f);
    }
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    set_camera_block(rdram, six_floats(rdram, 0x802591C8));
    set_parts_motion(rdram, ctx, objects, own(0x802530B8));
    store_u16(rdram, t + actor_counter, 0);
    set_handler(rdram, ctx, t, 0x8024A224);
}
