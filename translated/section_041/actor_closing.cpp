// The large actor's closing sequence after the last pillar ram: two views
// from fixed eye points onto its part 6, a third in which the actor and the
// player are put at fixed places, a close-up until the body collision reports
// contact, and the end (a task started under the marker task halfway, the
// camera released where it stands, the fight's words cleared), then the
// actor's removal.
#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

constexpr uint32_t contact_begin = 0x80258F78;
constexpr uint32_t end_descriptor = 0x80258ECC;
constexpr uint32_t timer = task::param;  // u16 +0x90
constexpr uint32_t word_54 = 0x54;

// While the player stands below 199.0 the low camera holds and the state does nothing more this frame.
bool low_player(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s41::scene41_low_player_camera_a, t) != 0;
}

// A view onto part 6 from the eye (x, y, the module float at `eye_z`).
void view_part_6(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t tag, uint32_t number,
                 float x, float y, uint32_t eye_z) {
    const Vec3 p = part_position(rdram, ctx, t, objects, 6);
    camera_goal(rdram, ctx, t, {tag, number, {x, y, data_f32(rdram, eye_z)}, p});
}

}  // namespace

// scene41_finale_begin(task, objects): the first view; once the contact test passes, the tracking view with 51 frames
ZEPHR_FUNC void func_802475F0_659DA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (low_player(rdram, ctx, t)) return;
    view_part_6(rdram, ctx, t, objects, 0x8025C290, 1216, 80.0f, 213.0f, 0x8025C5C0);
    set_var_u8(rdram, bss::follow_camera_on, 0);
    store_u8(rdram, game_state + 0x39C, 0);
    if (contact_pending(rdram, ctx, t, objects, contact_begin, 10)) return;
    set_var_u32(rdram, bss::marker_shown, 0);
    store_u16(rdram, t + timer, 51);
    store_u32(rdram, t + word_54, 0);
    clear_work_flags(rdram, t, 0x340);
    install41(rdram, ctx, t, s41::scene41_finale_track_address);
}

// scene41_finale_track(task, objects): the second view for the timer, then the placement view with 64 frames
ZEPHR_FUNC void func_80247754_659F04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (low_player(rdram, ctx, t)) return;
    animate_model_ended(rdram, ctx, t, objects);
    view_part_6(rdram, ctx, t, objects, 0x8025C2C8, 1240, 80.0f, 219.0f, 0x8025C5C4);
    if (count_down(rdram, t, timer)) return;
    store_u16(rdram, t + timer, 64);
    install41(rdram, ctx, t, s41::scene41_finale_place_address);
}

// scene41_finale_place(task, objects): at timer 63 the actor to (0, 200, 360) facing 0 and the player to
// (0, 200, 300); the third view for the timer, then the close-up
ZEPHR_FUNC void func_8024786C_65A01C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (low_player(rdram, ctx, t)) return;
    if (load_u16(rdram, t + timer) == 63) {
        const uint32_t a = first_part_record(rdram, t);
        put_position(rdram, a, 0.0f, 200.0f, 360.0f);
        if (!missing(a)) store_u16(rdram, a + kind::yaw, 0);
        put_position(rdram, player_record(rdram), 0.0f, 200.0f, 300.0f);
        store_u32(rdram, t + word_54, 0);
        clear_work_flags(rdram, t, 0x60);
    }
    view_part_6(rdram, ctx, t, objects, 0x8025C300, 1269, -112.0f, 217.0f, 0x8025C5C8);
    animate_model_ended(rdram, ctx, t, objects);
    if (count_down(rdram, t, timer)) return;
    store_u16(rdram, t + timer, 0xFFFF);
    install41(rdram, ctx, t, s41::scene41_finale_close_up_address);
}

// scene41_finale_close_up(task, objects): the close-up until the body collision, then the end with 128 frames
ZEPHR_FUNC void func_80247A1C_65A1CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    ShotGoal close_up{0x8025C338, 1285, {-5.0f, 254.0f, 292.0f}, {-2.0f, 228.0f, data_f32(rdram, 0x8025C5CC)}};
    close_up.transition = 2;
    close_up.eye_time = 1.0f;
    close_up.target_time = 1.5f;
    camera_goal(rdram, ctx, t, close_up);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    arm_blend(rdram, t);
    store_u16(rdram, t + timer, 128);
    install41(rdram, ctx, t, s41::scene41_finale_end_address);
}

// scene41_finale_end(task, objects): at timer 64 a task under the marker task; at 0 the camera released where it
// stands and the fight's words cleared (actor word 0, pillar stage 100, game_state +0x194 = 2), then the removal
ZEPHR_FUNC void func_80247B20_65A2D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (load_u16(rdram, t + timer) == 64) {
        // Without a marker task there is no parent to start the task under, so none is started.
        const uint32_t parent = var_u32(rdram, bss::marker_task);
        if (!missing(parent)) {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s6::create_task, parent, own41(end_descriptor));
        }
    }
    if (count_down(rdram, t, timer)) return;
    store_u16(rdram, t + timer, 0);
    ShotGoal release{0x8025C39C, 1313, camera_point(rdram, camera_kind::eye), camera_point(rdram, camera_kind::target)};
    release.eye_time = 10.0f;
    release.last = 0;
    camera_goal(rdram, ctx, t, release);
    set_var_u8(rdram, bss::follow_camera_on, 0);
    install41(rdram, ctx, t, s41::scene41_remove_actor_address);
    set_var_u32(rdram, bss::actor_task, 0);
    set_var_u8(rdram, bss::pillar_stage, 100);
    store_u16(rdram, game_state + 0x194, 2);
}

// scene41_remove_actor(task, objects): the actor word cleared, its registry entry removed, then replace_actor_task
ZEPHR_FUNC void func_802488D0_65B080(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_var_u32(rdram, bss::actor_task, 0);
    remove_registry(rdram, ctx, objects);
    install(rdram, ctx, t, retire_actor_task);
}
