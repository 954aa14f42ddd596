// The cut-scene actor, its spawn and steps 1 to 17: each step waits for a
// motion end (with no message, in some), a completed blend or the director's
// go (flag 0x73), then sets part values, talks, frames a view, moves the
// player or answers with flag 0x77; steps 7, 11 and 13 have their own shapes.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t go_flag = 0x73;
constexpr uint32_t done_flag = 0x77;

bool take_go(uint8_t* rdram, zephr_context* ctx) { return consume_flag(rdram, ctx, go_flag); }
uint32_t root_of(const uint8_t* rdram, uint32_t objects) { return large_record(rdram, object(rdram, objects, 0)); }
void add_yaw(uint8_t* rdram, uint32_t objects, int16_t step) {
    const uint32_t root = root_of(rdram, objects);
    if (!missing(root)) store_u16(rdram, root + kind::yaw, static_cast<uint16_t>(load_u16(rdram, root + kind::yaw) + step));
}
// The director's go taken: the message, the part values of 0x80254AD0 and `next`.
void talk_on_go(uint8_t* rdram, zephr_context* ctx, uint32_t message, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!take_go(rdram, ctx)) return;
    start_message(rdram, ctx, section, message);
    set_parts_motion(rdram, ctx, objects, own(0x80254AD0));
    set_handler(rdram, ctx, t, next);
}

}  // namespace

// scene32_contact_actor_spawn(task) -> the actor's task, or 0 when no actor record is free (the state runs again).
// Flags 0 make the task itself the actor; the message chain's spawn (0x8024A990) is the same call.
ZEPHR_FUNC void func_8024EF34_61BCB4(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, become_actor(rdram, ctx, arg_u32(ctx, 0), 48, 0, 4, own(0x8024EF6C)));
}

// scene32_actor_step01_place(task, objects): at (27.0, -130.0, 406.0) facing 2048 with its first motion
ZEPHR_FUNC void func_8024EF6C_61BCEC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (const uint32_t root = root_of(rdram, objects); !missing(root)) {
        store_f32(rdram, root + kind::x, 27.0f);
        store_f32(rdram, root + kind::y, -130.0f);
        store_f32(rdram, root + kind::z, 406.0f);
        store_u16(rdram, root + kind::yaw, 2048);
    }
    set_parts_motion(rdram, ctx, objects, own(0x80254AB8));
    set_handler(rdram, ctx, t, 0x8024F024);
}

// scene32_actor_step02_first_cue(task, objects): the model step; the director's go: a view, a motion and a message
ZEPHR_FUNC void func_8024F024_61BDA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    animate_model_ended(rdram, ctx, t, objects);  // the model keeps moving; its answer is not used
    if (!take_go(rdram, ctx)) return;
    show_view(rdram, ctx, t, {0x80259BFC, 944, {0x8025A090, 0x8025A094, 0x8025A098, 27.5f, 0x8025A09C, 0x8025A0A0}});
    set_parts_motion(rdram, ctx, objects, own(0x80254AC4));
    start_message(rdram, ctx, section, 0x80254CE0);
    set_handler(rdram, ctx, t, 0x8024F188);
}

// scene32_contact_actor_move_player(task, objects): motion end and no message: a message, the next motion and the
// player put at x 150.0 (y kept)
ZEPHR_FUNC void func_8024F188_61BF08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!step_done_and_quiet(rdram, ctx)) return;
    start_message_if_idle(rdram, ctx, section, 0x80254D64);
    set_parts_motion(rdram, ctx, objects, own(0x80254AD0));
    if (const uint32_t player = player_record(rdram); !missing(player)) {
        store_f32(rdram, player + kind::x, 150.0f);
        store_f32(rdram, player + kind::z, f32_at(rdram, 0x8025A0A4));
    }
    set_handler(rdram, ctx, t, 0x8024F24C);
}

// scene32_actor_step04_retarget(task, objects): motion end and no message: the next motion
ZEPHR_FUNC void func_8024F24C_61BFCC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!step_done_and_quiet(rdram, ctx)) return;
    set_parts_motion(rdram, ctx, objects, own(0x80254ADC));
    set_handler(rdram, ctx, t, 0x8024F2D4);
}

// scene32_actor_step05_turn_talk(task, objects): turns by -58 a frame (unmasked); the motion end brings a message
ZEPHR_FUNC void func_8024F2D4_61C054(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    add_yaw(rdram, objects, -58);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    start_message(rdram, ctx, section, 0x80254E1C);
    set_handler(rdram, ctx, t, 0x8024F334);
}

// scene32_actor_step06_blend_motion(task, objects): the blend toward 0x80254AF4 (10 frames), then that motion
ZEPHR_FUNC void func_8024F334_61C0B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (blend_then_set_motion(rdram, ctx, t, arg_u32(ctx, 1), own(0x80254AF4), 10)) set_handler(rdram, ctx, t, 0x8024F3D8);
}

// scene32_actor_step07_follow_camera(task, objects): the camera follows the actor's z; from the threshold z the
// actor stands at z 454.0
ZEPHR_FUNC void func_8024F3D8_61C158(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    animate_model_ended(rdram, ctx, t, objects);  // the model keeps moving; its answer is not used
    const uint32_t root = root_of(rdram, objects);
    if (missing(root)) return;  // the game does not check
    const float z = load_f32(rdram, root + kind::z);
    store_f32(rdram, game_state + gs::camera_block + 0x08, static_cast<float>(static_cast<double>(z) - 3.5));
    store_f32(rdram, game_state + gs::camera_block + 0x14, z);
    const auto b = camera_block(rdram);
    {
        GuestFrame frame(ctx, 0x28);
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_move_toward_goal_address), t, b[0], b[1], b[2], b[3], b[4], b[5],
                   f32_at(rdram, 0x8025A0A8), 35.0f);
    }
    if (!(static_cast<double>(z) >= f64_at(rdram, 0x8025A0B0))) return;
    store_f32(rdram, root + kind::z, 454.0f);
    set_handler(rdram, ctx, t, 0x8024F4D4);
}

// scene32_actor_step08_blend_motion(task, objects): the blend toward 0x80254AE8 (40 frames) with no message
ZEPHR_FUNC void func_8024F4D4_61C254(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!blend_to_motion_ended(rdram, ctx, t, objects, own(0x80254AE8), 40) || !message_idle(rdram, ctx)) return;
    set_parts_motion(rdram, ctx, objects, own(0x80254AE8));
    set_handler(rdram, ctx, t, 0x8024F588);
}

// scene32_actor_step09_turn_talk(task, objects): turns by 58 a frame (unmasked); the motion end: a motion and a message
ZEPHR_FUNC void func_8024F588_61C308(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    add_yaw(rdram, objects, 58);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    set_parts_motion(rdram, ctx, objects, own(0x80254AD0));
    start_message(rdram, ctx, section, 0x80254F6C);
    set_handler(rdram, ctx, t, 0x8024F624);
}

// scene32_actor_step10_hand_over(task, objects): motion end and no message: list entry 8 as word +0x1A8, a motion
ZEPHR_FUNC void func_8024F624_61C3A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!step_done_and_quiet(rdram, ctx)) return;
    {
        GuestFrame frame(ctx, 0x18);
        const auto entry = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_game_state_list_entry, uint32_t{8}));
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_word_1a8_address), entry);
    }
    set_parts_motion(rdram, ctx, objects, own(0x80254AE8));
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024F6C4);
}

// scene32_actor_step11_spin(task, objects): from count 20 (a view at count 20 only) turns 116 a frame until its
// motion ends
ZEPHR_FUNC void func_8024F6C4_61C444(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t c = count_frame(rdram, t, task::work_90);
    if (c < 20) return;
    if (c == 20) show_view(rdram, ctx, t, {0x80259C3C, 1110, {0x8025A0B8, 0x8025A0BC, 0x8025A0C0, 0x8025A0C4, 0x8025A0C8, 0x8025A0CC}});
    add_yaw(rdram, objects, 116);
    if (animate_model_ended(rdram, ctx, t, objects)) set_handler(rdram, ctx, t, 0x8024F818);
}

// scene32_actor_step12_blend_motion(task, objects): the blend toward 0x80254B00 (10 frames), then that motion
ZEPHR_FUNC void func_8024F818_61C598(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!blend_then_set_motion(rdram, ctx, t, arg_u32(ctx, 1), own(0x80254B00), 10)) return;
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024F8C0);
}

// scene32_actor_step13_reply_and_move(task, objects): flag 0x77 at count 0; from count 120 the actor moved on
ZEPHR_FUNC void func_8024F8C0_61C640(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t c = count_frame(rdram, t, task::work_90);
    animate_model_ended(rdram, ctx, t, objects);  // the model keeps moving; its answer is not used
    if (c == 0) flag_set(rdram, ctx, done_flag);
    if (c < 120) return;
    if (const uint32_t root = root_of(rdram, objects); !missing(root)) {
        store_f32(rdram, root + kind::x, f32_at(rdram, 0x8025A0D0));
        store_f32(rdram, root + kind::z, f32_at(rdram, 0x8025A0D4));
        store_u16(rdram, root + kind::yaw, 2048);
    }
    set_handler(rdram, ctx, t, 0x8024F984);
}

// scene32_actor_step14_blend_motion(task, objects): the blend toward 0x80254AD0 (10 frames)
ZEPHR_FUNC void func_8024F984_61C704(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (blend_to_motion_ended(rdram, ctx, t, arg_u32(ctx, 1), own(0x80254AD0), 10)) set_handler(rdram, ctx, t, 0x8024F9F0);
}

// scene32_actor_step15_second_cue(task, objects): no model step; the director's go: a message and a motion
ZEPHR_FUNC void func_8024F9F0_61C770(uint8_t* rdram, zephr_context* ctx) {
    talk_on_go(rdram, ctx, 0x80254FE0, 0x8024FA7C);
}

// scene32_actor_step16_reply(task, objects): motion end and no message: flag 0x77 for the director
ZEPHR_FUNC void func_8024FA7C_61C7FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!step_done_and_quiet(rdram, ctx)) return;
    flag_set(rdram, ctx, done_flag);
    set_handler(rdram, ctx, t, 0x8024FAD8);
}

// scene32_contact_actor_message(task, objects): the director's go: a message and the part values, no model step
ZEPHR_FUNC void func_8024FAD8_61C858(uint8_t* rdram, zephr_context* ctx) { talk_on_go(rdram, ctx, 0x80255030, 0x8024FB64); }
