// The two actors at the lift: the type-48 actor (placed beside the platform,
// stepping through its part values as its motions end and trading flag 0x73
// with the lift scene) and the type-45 actor (on the platform, waiting for
// flag 0x77, then pacing between two part values to a rhythm of sounds until
// flag 0x77 sends it to its last state). Their "collision" is the model step
// and their "point test" the blend toward a part value.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t go_flag = 0x73;
constexpr uint32_t actor_flag = 0x77;

// The type-48 actor's part values.
constexpr uint32_t p1 = 0x8025294C;
constexpr uint32_t p2 = 0x80252958;
constexpr uint32_t p3 = 0x80252964;
constexpr uint32_t p5 = 0x80252970;
constexpr uint32_t p4 = 0x8025297C;
constexpr uint32_t p6 = 0x80252994;
// The type-45 actor's.
constexpr uint32_t q2 = 0x802529B8;
constexpr uint32_t q3 = 0x802529C4;
// The type-45 actor's last state, which flag 0x77 sends it to from its pacing.
constexpr uint32_t actor45_leave = 0x8024770C;

void near_sound(uint8_t* rdram, zephr_context* ctx) {
    if (camera_eye_near(rdram)) sound(rdram, ctx, 437);
}
void reset_parts(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, load_u32(rdram, t + task::model));
}
// The type-48 actor's blend toward a part value once its counter +0x90 has passed 30 frames; on completion the part
// values set, the near sound, then `next`. True in that frame.
bool blend_after_30(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t vector, uint32_t frames, uint32_t next) {
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_frame(rdram, t, task::work_90) < 30) return false;
    if (!blend_then_set_motion(rdram, ctx, t, objects, own(vector), frames)) return false;
    near_sound(rdram, ctx);
    set_handler(rdram, ctx, t, next);
    return true;
}
// The type-45 actor's pacing states end on flag 0x77, over whatever the state installed this frame.
void leave_on_actor_flag(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    if (consume_flag(rdram, ctx, actor_flag)) set_handler(rdram, ctx, t, actor45_leave);
}
// The type-45 actor's move to a part value (blend of 10 frames): on completion the part values set, then `next`; the
// flag test follows.
bool pace_to(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t vector, uint32_t next) {
    const bool arrived = blend_then_set_motion(rdram, ctx, t, arg_u32(ctx, 1), own(vector), 10);
    if (arrived) set_handler(rdram, ctx, t, next);
    return arrived;
}

}  // namespace

// scene32_spawn_lift_actor48(task) -> the actor's task, or 0
ZEPHR_FUNC void func_8024666C_6133EC(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, become_actor(rdram, ctx, arg_u32(ctx, 0), 48, 0, 4, own(0x802466A4)));
}

// scene32_lift_actor48_place(task, objects): beside the platform, facing 4096, the first part values
ZEPHR_FUNC void func_802466A4_613424(uint8_t* rdram, zephr_context* ctx) {
    place_actor(rdram, ctx, -278.0f, -125.0f, ViewValue(0x80258BB0u), 4096, p1, 0x80246760);
}

// scene32_lift_actor48_first_motion_end(task, objects): the first two motion ends lead on with sound 1639; later ones
// only count
ZEPHR_FUNC void func_80246760_6134E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    if (count_frame(rdram, t, task::work_90) >= 2) return;
    set_parts_motion(rdram, ctx, objects, own(p2));
    sound(rdram, ctx, 1639);
    set_handler(rdram, ctx, t, 0x802467FC);
}

// scene32_lift_actor48_second_motion_end(task, objects): on the motion's end the third part values
ZEPHR_FUNC void func_802467FC_61357C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    set_parts_motion(rdram, ctx, objects, own(p3));
    set_handler(rdram, ctx, t, 0x80246874);
}

// scene32_lift_actor48_wait_motion_end(task, objects): on the motion's end the return blend, its counter cleared
ZEPHR_FUNC void func_802469F8_613778(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!animate_model_ended(rdram, ctx, t, arg_u32(ctx, 1))) return;
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x80246A44);
}

// scene32_lift_actor48_return_blend(task, objects): from the 31st frame the blend back to the first part values
ZEPHR_FUNC void func_80246A44_6137C4(uint8_t* rdram, zephr_context* ctx) {
    blend_after_30(rdram, ctx, arg_u32(ctx, 0), p1, 20, 0x80246B38);
}

// scene32_lift_actor48_wait_signal(task, objects): on a motion end, flag 0x73 resets the parts and leads on with sound
// 1639; without it the first part values again and the near sound
ZEPHR_FUNC void func_80246B38_6138B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    if (!consume_flag(rdram, ctx, go_flag)) {
        set_parts_motion(rdram, ctx, objects, own(p1));
        return near_sound(rdram, ctx);
    }
    store_u16(rdram, t + task::work_90, 0);
    reset_parts(rdram, ctx, t, objects);
    sound(rdram, ctx, 1639);
    set_handler(rdram, ctx, t, 0x80246C20);
}

// scene32_lift_actor48_timed_blend(task, objects): blends toward P5 every frame; on the 31st frame P4
ZEPHR_FUNC void func_80246C20_6139A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    blend_to_motion_ended(rdram, ctx, t, objects, own(p5), 15);  // its answer is not used
    if (count_frame(rdram, t, task::work_90) < 30) return;
    set_parts_motion(rdram, ctx, objects, own(p4));
    set_handler(rdram, ctx, t, 0x80246CDC);
}

// scene32_lift_actor48_restart(task, objects): on the motion's end the parts reset and the final blend
ZEPHR_FUNC void func_80246CDC_613A5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    store_u16(rdram, t + task::work_90, 0);
    reset_parts(rdram, ctx, t, objects);
    set_handler(rdram, ctx, t, 0x80246D34);
}

// scene32_lift_actor48_final_blend(task, objects): from the 31st frame the blend to P6; on completion its counter cleared
ZEPHR_FUNC void func_80246D34_613AB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (blend_after_30(rdram, ctx, t, p6, 15, 0x80246E34)) store_u16(rdram, t + task::work_90, 0);
}

// scene32_lift_actor48_hold_signal(task, objects): blends toward P1 every frame; flag 0x73 leads on
ZEPHR_FUNC void func_80246EB8_613C38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    blend_to_motion_ended(rdram, ctx, t, arg_u32(ctx, 1), own(p1), 15);  // its answer is not used
    if (!consume_flag(rdram, ctx, go_flag)) return;
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x80246F44);
}

// scene32_spawn_lift_actor45(task) -> the actor's task, or 0
ZEPHR_FUNC void func_8024714C_613ECC(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, become_actor(rdram, ctx, arg_u32(ctx, 0), 45, 0, 4, own(0x80247184)));
}

// scene32_lift_actor45_wait_signal(task, objects): flag 0x77 starts the actor
ZEPHR_FUNC void func_8024723C_613FBC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (consume_flag(rdram, ctx, actor_flag)) set_handler(rdram, ctx, t, 0x80247284);
}

// scene32_lift_actor45_wait_motion_end(task, objects): on the motion's end the parts reset
ZEPHR_FUNC void func_80247284_614004(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    reset_parts(rdram, ctx, t, objects);
    set_handler(rdram, ctx, t, 0x802472D4);
}

// scene32_lift_actor45_move_out(task, objects): at Q3 the cycle with its rhythm counter cleared; flag 0x77 wins
ZEPHR_FUNC void func_80247498_614218(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (pace_to(rdram, ctx, t, q3, 0x80247568)) store_u16(rdram, t + task::counter, 0);
    leave_on_actor_flag(rdram, ctx, t);
}

// scene32_lift_actor45_cycle(task, objects): while the camera's eye is near, the rhythm counter with sound 439 at 42, 54
// and 72; a motion end resets the parts and moves back; flag 0x77 wins
ZEPHR_FUNC void func_80247568_6142E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (camera_eye_near(rdram)) {
        const uint32_t c = count_frame(rdram, t, task::counter);
        if (c == 42 || c == 54 || c == 72) sound(rdram, ctx, 439);
    }
    if (animate_model_ended(rdram, ctx, t, objects)) {
        reset_parts(rdram, ctx, t, objects);
        set_handler(rdram, ctx, t, 0x8024763C);
    }
    leave_on_actor_flag(rdram, ctx, t);
}

// scene32_lift_actor45_move_back(task, objects): at Q2 the pacing again with its contact count cleared; flag 0x77 wins
ZEPHR_FUNC void func_8024763C_6143BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (pace_to(rdram, ctx, t, q2, 0x80247380)) store_u16(rdram, t + task::work_92, 0);
    leave_on_actor_flag(rdram, ctx, t);
}

// scene32_lift_actor45_collide(task, objects): the last state: the model keeps moving
ZEPHR_FUNC void func_802477B0_614530(uint8_t* rdram, zephr_context* ctx) {
    animate_model_ended(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1));
}
